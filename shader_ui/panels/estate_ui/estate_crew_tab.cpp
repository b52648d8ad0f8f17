// Tab 1 of the estate window: the goblin roster (jobs, stamina, exams, firing) and the tavern
// (recruits, scouting, 3-in-1 fusion, the expeditions summary and the ale keg).
#include <algorithm>
#include <cmath>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/action_dispatcher/game_action_state.h"
#include "shader_ui/panels/estate_ui/estate_facilities_tab.h"
#include "shader_ui/panels/estate_ui/estate_production.h"
#include "shader_ui/panels/estate_ui/estate_tab_bodies.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/panel_kit.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {

constexpr std::string_view kCrewSep = "   \xC2\xB7   ";
constexpr uint64_t kStatusShowNs = 5'500'000'000ull;
constexpr uint8_t kCrewList = 23;
constexpr glm::vec4 kAmberBar{0.865f, 0.725f, 0.435f, 1.0f};
constexpr glm::vec4 kBlueBar{0.62f, 0.685f, 0.79f, 1.0f};

std::string_view crew_trim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

uint64_t crew_zen(int64_t zen) { return zen > 0 ? static_cast<uint64_t>(zen) : 0; }

UiAction crew_content(std::string_view sub, int32_t value, uint8_t a, uint8_t c) {
    return make_ui_action(UiActionKind::ContentAction, UiArgContent{"ESTATE", sub, value, a, 0, c, 0});
}

bool crew_away(const EstateWorker& w) { return w.building_index == kWorkerAway; }
bool crew_busy(const EstateWorker& w) { return estate_worker_away(w) != 0; }

struct CrewCtx {
    UiState& ui;
    std::vector<UiQuad>& quads;
    std::vector<ClickRegion>& regions;
    const EstateState& e;
    glm::vec2 cursor;
    int64_t zen;
};

void crew_disabled(CrewCtx& c, UiRect r, std::string_view label, float size) {
    ui_tab_button(c.ui, c.quads, c.regions, r, label, false, true, size, make_ui_action(UiActionKind::NoAction),
                  c.cursor);
}

void crew_row(CrewCtx& c, const EstateWorker& w, float x, float r, float row_w, float list_right) {
    EstateTabText t{c.ui, c.quads};
    const uint8_t rank = estate_worker_rank(w);
    const bool hovered = c.cursor.x >= x + 20.0f && c.cursor.x <= list_right && c.cursor.y >= r && c.cursor.y <= r + 80.0f;
    c.quads.push_back(widget_quad(c.ui, {x + 20.0f, r, row_w, 80.0f}, glm::vec4(hovered ? 1.0f : 0.0f, 29.0f, 1.0f, 0.0f),
                                  glm::vec4(estate_rank_tint(rank), 1.0f)));
    if (ui_atlas_region(c.ui.text_atlas, estate_rank_icon(rank)))
        ui_draw_sprite_fit(c.ui, c.quads, estate_rank_icon(rank), {x + 32.0f, r + 11.0f, 38.0f, 38.0f}, 1.0f,
                           glm::vec4(1.0f, 1.0f, 1.0f, 0.98f));
    const float R = x + 20.0f + row_w;
    std::array<char, 160> line{};
    t.fit(format_on_stack(line, "{}{}{}   Lv.{}/30", w.name, kCrewSep, estate_rank_name(rank), std::max<int>(w.level, 1)),
          x + 78.0f, r + 18.0f, row_w - 196.0f, 5, 12.6f, cool::kWhite);
    const EstateStamina st = estate_shown_stamina(w);
    const bool tired = st.shown == 0;
    std::array<char, 48> yb{};
    t.right(format_on_stack(yb, "+{}% Yield{}", estate_worker_boost(w), tired ? "  \xC2\xB7  TIRED" : ""), R - 16.0f,
            r + 18.0f, 160.0f, 5, 11.8f, tired ? cool::kGrey : cool::kGold);
    std::array<char, 96> job{};
    t.fit(format_on_stack(line, "{}{}Stamina {}/{}{}{}", estate_worker_job(c.e, w, job), kCrewSep, st.shown, st.max,
                          kCrewSep, estate_worker_trait(w)),
          x + 78.0f, r + 39.0f, row_w - 74.0f, 4, 11.4f, cool::kDim);

    // Progress bar and caption.
    std::array<char, 32> n{};
    std::string_view caption;
    float fill = 1.0f;
    glm::vec4 bar = kAmberBar;
    if (crew_busy(w)) {
        caption = format_on_stack(yb, "EXAM {}", ui_format_timer_into(n, estate_worker_away(w)));
        fill = 0.65f;
    } else if (w.level < 30) {
        caption = format_on_stack(yb, "XP {}%  \xC2\xB7  Exams: {}", std::min<int>(estate_worker_xp(w), 99),
                                  estate_worker_exams(w));
        fill = static_cast<float>(std::min<int>(estate_worker_xp(w), 100)) / 100.0f;
        bar = kBlueBar;
    } else {
        caption = format_on_stack(yb, "MAX  \xC2\xB7  Exams: {}", estate_worker_exams(w));
    }
    c.quads.push_back(widget_quad(c.ui, {x + 36.0f, r + 59.0f, 112.0f, 5.0f}, glm::vec4(fill, 29.0f, 4.0f, 0.0f), bar));
    t.fit(caption, x + 158.0f, r + 61.5f, 136.0f, 5, 10.8f, cool::kGrey);

    // Buttons, right to left.
    const int32_t id = static_cast<int32_t>(w.worker_id);
    float bx = R - 16.0f;
    const float by = r + 49.0f;
    const auto place = [&](float bw) {
        bx -= bw;
        const UiRect rect{bx, by, bw, 25.0f};
        bx -= 6.0f;
        return rect;
    };
    if (!crew_away(w) && !crew_busy(w)) {
        const UiAction fire = make_ui_action(UiActionKind::StrongholdDismissGoblin, UiArgI32{id});
        if (c.ui.actions.goblin_armed == id)
            ui_framed_button(c.ui, c.quads, c.regions, place(84.0f), "CONFIRM?", 10.6f, 9, true, fire, c.cursor);
        else
            ui_tab_button(c.ui, c.quads, c.regions, place(58.0f), "FIRE", false, false, 10.8f, fire, c.cursor);
    }
    if (w.building_index < kEstateFacilityKinds && !crew_busy(w))
        ui_tab_button(c.ui, c.quads, c.regions, place(80.0f), "UNASSIGN", false, false, 10.8f,
                      crew_content("ASSIGN_GOBLIN", id, 0, kWorkerIdle), c.cursor);
    if (st.shown < st.max)
        ui_tab_button(c.ui, c.quads, c.regions, place(58.0f), "FEED", st.shown == 0, false, 10.8f,
                      crew_content("FEED_WORKER", id, 0, 0), c.cursor);
    if (!crew_away(w) && !crew_busy(w) && estate_worker_rank(w) < 4 && w.level >= 10) {
        if (estate_worker_exams(w) > 0) {
            ui_tab_button(c.ui, c.quads, c.regions, place(96.0f),
                          format_on_stack(yb, "EXAM {}%", estate_exam_chance(w)), true, false, 10.8f,
                          crew_content("START_PROMO_EXAM", id, 0, 0), c.cursor);
        } else if (w.level >= 30) {
            ui_tab_button(c.ui, c.quads, c.regions, place(94.0f), "RESET EXAM", false, false, 10.8f,
                          crew_content("RESET_LV30_EXAM", id, 0, 0), c.cursor);
        }
    }
}

void crew_roster(CrewCtx& c, float x, float top, float rw, float h, uint64_t now_ns) {
    EstateTabText t{c.ui, c.quads};
    const EstateState& e = c.e;
    c.quads.push_back(widget_quad(c.ui, {x, top, rw, h}, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f)));
    std::array<char, 160> line{};
    t.fit(estate_crew_header(line, e), x + 20.0f, top + 31.0f, rw - 204.0f, 5, 12.4f, cool::kWhite);
    t.fit("Assign Goblins in [FACILITIES]  \xC2\xB7  Feed when Stamina runs low  \xC2\xB7  Exams unlock at Lv.10 / 20 / 30",
          x + 20.0f, top + 49.0f, rw - 204.0f, 4, 11.0f, cool::kDim);
    std::array<char, 32> fb{};
    const EstateFeedAll feed = estate_feed_all(e, c.zen, fb);
    if (feed.enabled)
        ui_button(c.ui, c.quads, c.regions, {x + rw - 168.0f, top + 20.0f, 148.0f, 30.0f}, feed.label, 11.8f,
                  crew_content("FEED_ALL_WORKERS", 0, 0, 0), c.cursor);
    else
        crew_disabled(c, {x + rw - 174.0f, top + 20.0f, 154.0f, 32.0f}, feed.label, 10.6f);

    // Status strip.
    GameActionUiState& a = c.ui.actions;
    const std::string_view status = crew_trim(estate_status_text(e));
    if (status.empty()) {
        a.estate_status_seen.clear();
        a.estate_status_deadline_ns = 0;
    } else if (status != a.estate_status_seen) {
        a.estate_status_seen.assign(status);
        a.estate_status_deadline_ns = now_ns + kStatusShowNs;
    }
    float list_top = top + 62.0f;
    if (now_ns < a.estate_status_deadline_ns) {
        const float left = static_cast<float>(a.estate_status_deadline_ns - now_ns) / 1e9f;
        const float alpha = std::min(left, 1.0f);
        if (alpha > 0.02f) {
            c.quads.push_back(widget_quad(c.ui, {x + 20.0f, top + 62.0f, rw - 40.0f, 28.0f},
                                          glm::vec4(0.0f, 29.0f, 1.0f, 1.0f)));
            glm::vec4 gold = cool::kGold;
            gold.a *= alpha;
            t.fit(status, x + 34.0f, top + 76.0f, rw - 68.0f, 5, 11.4f, gold);
            list_top += 36.0f;
        }
    }

    // Worker list.
    const float bottom = top + h - 20.0f;
    const uint64_t visible = estate_crew_visible_rows(list_top, bottom);
    const uint64_t total = e.workers.size();
    const uint64_t maximum = total > visible ? total - visible : 0;
    c.ui.scroll.maximum[kCrewList] = maximum;
    uint64_t& offset = c.ui.scroll.offset[kCrewList];
    offset = std::min(offset, maximum);
    if (total == 0) {
        t.centred("No Goblins hired yet \xE2\x80\x94 recruit workers from the Tavern on the right.", x + rw / 2.0f,
                  top + h / 2.0f, rw - 40.0f, 4, 12.0f, cool::kGrey);
        return;
    }
    const float row_w = total > visible ? rw - 54.0f : rw - 40.0f;
    for (uint64_t j = 0; j < visible && offset + j < total; ++j)
        crew_row(c, e.workers[offset + j], x, list_top + 90.0f * static_cast<float>(j), row_w, x + 20.0f + row_w);
    if (total > visible)
        ui_vscrollbar(c.ui, c.quads, c.regions, x + rw - 18.0f, list_top, static_cast<float>(visible) * 90.0f - 8.0f,
                      offset, visible, total, kCrewList, c.cursor);
}

void crew_tavern(CrewCtx& c, float tx, float top, float tw, float h, bool vip) {
    EstateTabText t{c.ui, c.quads};
    const EstateState& e = c.e;
    c.quads.push_back(widget_quad(c.ui, {tx, top, tw, h}, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f)));
    std::array<char, 160> line{};
    std::array<char, 32> n{};
    t.fit(format_on_stack(line, "TAVERN RECRUITS{}REFRESH IN {}", kCrewSep, ui_format_timer_into(n, e.refresh_seconds)),
          tx + 20.0f, top + 31.0f, tw - 164.0f, 5, 13.0f, cool::kWhite);
    t.fit("Each Goblin Tavern Tier unlocks +3 Crew Slots (up to 63 / 66 VIP) & rarer Goblins", tx + 20.0f, top + 49.0f,
          tw - 40.0f, 4, 11.0f, cool::kDim);
    const uint64_t zen = crew_zen(c.zen);
    const uint64_t scout = std::max<uint64_t>(crew_zen(estate_scout_cost(e)), 75'000);
    const UiRect scout_r{tx + tw - 130.0f, top + 20.0f, 110.0f, 30.0f};
    if (zen >= scout)
        ui_tab_button(c.ui, c.quads, c.regions, scout_r, "SCOUT (75K)", false, false, 10.8f,
                      crew_content("REROLL_TAVERN", 0, 0, 0), c.cursor);
    else
        crew_disabled(c, scout_r, "NEED 75K", 10.8f);

    // Recruits.
    const bool full = e.workers.size() >= std::max<size_t>(e.crew_capacity, 4);
    for (size_t i = 0; i < std::min<size_t>(e.tavern_candidates.size(), 3); ++i) {
        const TavernCandidate& rc = e.tavern_candidates[i];
        const float ry = top + 60.0f + 56.0f * static_cast<float>(i);
        const uint8_t rank = estate_recruit_rank(rc);
        const bool hovered = c.cursor.x >= tx + 20.0f && c.cursor.x <= tx + tw - 20.0f && c.cursor.y >= ry &&
                             c.cursor.y <= ry + 50.0f;
        c.quads.push_back(widget_quad(c.ui, {tx + 20.0f, ry, tw - 40.0f, 50.0f},
                                      glm::vec4(hovered ? 1.0f : 0.0f, 29.0f, 1.0f, 0.0f),
                                      glm::vec4(estate_rank_tint(rank), 1.0f)));
        if (ui_atlas_region(c.ui.text_atlas, estate_rank_icon(rank)))
            ui_draw_sprite_fit(c.ui, c.quads, estate_rank_icon(rank), {tx + 30.0f, ry + 9.0f, 32.0f, 32.0f}, 1.0f,
                               glm::vec4(1.0f, 1.0f, 1.0f, 0.98f));
        t.fit(format_on_stack(line, "{}{}{}  (+{}%)", rc.name, kCrewSep, estate_rank_name(rank), rc.candidate_u16),
              tx + 70.0f, ry + 16.0f, tw - 206.0f, 5, 11.8f, cool::kWhite);
        t.fit(rc.candidate_text_1, tx + 70.0f, ry + 35.0f, tw - 206.0f, 4, 10.8f, cool::kDim);
        const UiRect br{tx + tw - 126.0f, ry + 10.0f, 94.0f, 30.0f};
        const uint64_t cost = crew_zen(rc.candidate_i64);
        if (full) crew_disabled(c, br, "ROSTER FULL", 10.6f);
        else if (zen >= cost)
            ui_button(c.ui, c.quads, c.regions, br, format_on_stack(n, "HIRE ({}K)", cost / 1000), 11.8f,
                      crew_content("HIRE_GOBLIN", 0, 0, estate_recruit_slot(rc)), c.cursor);
        else crew_disabled(c, br, format_on_stack(n, "NEED {}K", (cost + 999) / 1000), 10.6f);
    }

    // Fusion.
    const float f = top + 238.0f;
    c.quads.push_back(widget_quad(c.ui, {tx + 20.0f, f, tw - 40.0f, 1.0f}, glm::vec4(0.0f), cool::kRule));
    t.fit("3-IN-1 GOBLIN FUSION   \xC2\xB7   COMBINE 3 SAME-RARITY WORKERS INTO +1 TIER", tx + 20.0f, f + 17.0f,
          tw - 40.0f, 5, 11.0f, cool::kWhite);
    t.fit("Automatically consumes your 3 lowest-level Goblins of that rarity so Lv.30 workers stay safe.", tx + 20.0f,
          f + 34.0f, tw - 40.0f, 4, 10.8f, cool::kDim);
    constexpr std::array<std::string_view, 4> cells{"3x Peon \xE2\x86\x92 Industrious",
                                                    "3x Industrious \xE2\x86\x92 Artisan",
                                                    "3x Artisan \xE2\x86\x92 Chaos Eng.",
                                                    "3x Chaos \xE2\x86\x92 Golden Foreman"};
    const float cw = std::floor((tw - 50.0f) / 2.0f);
    for (uint8_t k = 0; k < 4; ++k) {
        int count = 0;
        for (const EstateWorker& w : e.workers)
            if (estate_worker_rank(w) == k && !crew_busy(w) && !crew_away(w)) ++count;
        const float cx = k % 2 == 0 ? tx + 20.0f : tx + 30.0f + cw;
        const float cwid = k % 2 == 0 ? cw : tx + tw - 20.0f - cx;
        const UiRect cr{cx, f + 48.0f + 36.0f * static_cast<float>(k / 2), cwid, 30.0f};
        const bool ok = count >= 3;
        ui_tab_button(c.ui, c.quads, c.regions, cr, format_on_stack(line, "{} ({}/3)", cells[k], count), ok, !ok, 10.8f,
                      ok ? crew_content("PROMOTE_GOBLINS", 0, k, 0) : make_ui_action(UiActionKind::NoAction), c.cursor);
    }

    // Expeditions summary.
    const float s = f + 130.0f;
    const float g = std::max(top + h - 72.0f - s, 66.0f);
    const bool ready = estate_expedition_alert(e);
    const UiRect box{tx + 20.0f, s, tw - 40.0f, g};
    c.quads.push_back(widget_quad(c.ui, box, glm::vec4(ui_point_in(box, c.cursor) ? 1.0f : 0.0f, 29.0f, 1.0f,
                                                       ready ? 1.0f : 0.0f),
                                  cool::kGold));
    t.fit(format_on_stack(line, "CONTINENT HUNTING EXPEDITIONS{}{}/{} ACTIVE{}", kCrewSep, e.expeditions.size(),
                          vip ? 3 : 2, ready ? "   \xC2\xB7   SPOILS READY!" : ""),
          tx + 34.0f, s + 18.0f, tw - 68.0f, 5, 11.4f, cool::kGold);
    ui_button(c.ui, c.quads, c.regions, {tx + 34.0f, std::max(s + g - 34.0f, s + 30.0f), tw - 68.0f, 28.0f},
              ready ? "CLAIM EXPEDITION SPOILS IN [EXPEDITIONS]" : "SEND GOBLINS ON MISSIONS IN [EXPEDITIONS]", 11.8f,
              make_ui_action(UiActionKind::StrongholdTab, UiArgU8{2}), c.cursor);

    // Ale keg.
    const UiRect keg{tx + 20.0f, top + h - 60.0f, tw - 40.0f, 40.0f};
    const uint32_t feast = estate_feast_seconds(e);
    if (feast > 0)
        ui_tab_button(c.ui, c.quads, c.regions, keg,
                      format_on_stack(line, "ALE BOOST ACTIVE  (+20% \xC2\xB7 {})", ui_format_timer_into(n, feast)),
                      true, false, 11.4f, crew_content("BUY_ALE_KEG", 0, 0, 0), c.cursor);
    else if (zen >= 180'000)
        ui_tab_button(c.ui, c.quads, c.regions, keg, "POUR 24H ALE KEG  (+20% YIELD \xC2\xB7 180K ZEN)", false, false,
                      11.4f, crew_content("BUY_ALE_KEG", 0, 0, 0), c.cursor);
    else
        crew_disabled(c, keg, "POUR 24H ALE KEG  (NEED 180K ZEN)", 11.4f);
}

}  // namespace

uint8_t estate_worker_xp(const EstateWorker& w) { return w.worker_byte_c; }
uint8_t estate_worker_exams(const EstateWorker& w) { return w.worker_byte_f; }
uint8_t estate_worker_exam_stored(const EstateWorker& w) { return w.worker_byte_g; }
std::string_view estate_worker_trait(const EstateWorker& w) {
    const std::string_view third = crew_trim(w.worker_text_2);
    return third.empty() ? std::string_view(w.worker_text_1) : third;
}
uint8_t estate_recruit_slot(const TavernCandidate& c) { return c.candidate_byte_a; }
uint8_t estate_recruit_rank(const TavernCandidate& c) { return c.candidate_byte_b; }
uint32_t estate_expedition_worker(const EstateExpedition& x) { return x.expedition_u32_a; }
uint8_t estate_expedition_zone(const EstateExpedition& x) { return x.expedition_byte_b; }
uint8_t estate_expedition_rank(const EstateExpedition& x) { return x.expedition_byte_c; }
uint32_t estate_expedition_total(const EstateExpedition& x) { return x.expedition_u32_b; }
std::string_view estate_status_text(const EstateState& e) { return e.estate_name; }
int64_t estate_scout_cost(const EstateState& e) { return e.estate_i64; }

std::string_view estate_rank_name(uint8_t rank) {
    constexpr std::array<std::string_view, 5> names{"Common Peon", "Industrious", "Artisan", "Chaos Engineer",
                                                    "Golden Foreman"};
    return rank >= 1 && rank <= 4 ? names[rank] : names[0];
}

std::string_view estate_zone_name(uint8_t zone) {
    constexpr std::array<std::string_view, 4> names{"Varneth Outskirts", "Quorral Abyss", "Bresmor Ruins",
                                                    "Yssfal Frozen Peak"};
    return zone < names.size() ? names[zone] : "Expedition";
}

int estate_facility_stations(const EstateState& e) {
    int n = 0;
    for (const EstateBuilding& row : e.buildings) n += estate_worker_slots(&row);
    return n;
}

EstateStamina estate_shown_stamina(const EstateWorker& w) {
    EstateStamina s;
    s.max = std::max<int>(estate_worker_stamina_max(w), 20);
    s.shown = std::min<int>(estate_worker_stamina(w), s.max);
    return s;
}

bool estate_worker_hungry(const EstateWorker& w, uint8_t drill_rank) {
    const int stored = estate_worker_stamina_max(w);
    const int rank = estate_worker_rank(w);
    const int max = stored != 0 ? stored : (rank < 5 ? rank * 6 + 20 : 20) + 2 * std::min<int>(drill_rank, 15);
    return estate_worker_stamina(w) < max;
}

int estate_exam_chance(const EstateWorker& w) {
    if (estate_worker_exam_stored(w) != 0) return estate_worker_exam_stored(w);
    constexpr std::array<int, 4> base{68, 54, 42, 30};
    const int rank = estate_worker_rank(w);
    const int level = std::min<int>(w.level, 30);
    return base[static_cast<size_t>(std::min(rank, 3))] + (6 * (level - 10)) / 5;
}

EstateFeedAll estate_feed_all(const EstateState& e, int64_t zen, std::array<char, 32>& buf) {
    const uint8_t drill = estate_research_rank(e, 3);
    uint64_t hungry = 0;
    for (const EstateWorker& w : e.workers)
        if (estate_worker_hungry(w, drill)) ++hungry;
    const bool feast = estate_feast_seconds(e) > 0;
    EstateFeedAll f;
    f.cost = feast ? 0 : 6000 * hungry;
    if (hungry == 0) {
        f.label = "ALL FULL STAMINA";
    } else if (crew_zen(zen) >= f.cost) {
        f.enabled = true;
        f.label = feast ? "FEED ALL (FREE)" : "FEED ALL GOBLINS";
    } else {
        f.label = format_on_stack(buf, "NEED {}K ZEN", (f.cost + 999) / 1000);
    }
    return f;
}

uint64_t estate_crew_visible_rows(float list_top, float bottom) {
    return static_cast<uint64_t>(std::max(std::floor((std::max(bottom - list_top, 160.0f) + 10.0f) / 90.0f), 2.0f));
}

std::string_view estate_crew_header(std::array<char, 160>& buf, const EstateState& e) {
    return format_on_stack(buf, "ACTIVE GOBLIN WORKFORCE{}{} / {} ROSTER{}{} FACILITY STATIONS", kCrewSep,
                           e.workers.size(), std::max<int>(e.crew_capacity, 6), kCrewSep, estate_facility_stations(e));
}

std::string_view estate_worker_job(const EstateState& e, const EstateWorker& w, std::array<char, 96>& buf) {
    std::array<char, 32> n{};
    if (crew_busy(w)) return format_on_stack(buf, "Promotion Exam ({})", ui_format_timer_into(n, estate_worker_away(w)));
    if (crew_away(w)) {
        for (const EstateExpedition& x : e.expeditions) {
            if (estate_expedition_worker(x) != w.worker_id) continue;
            const std::string_view zone = estate_zone_name(estate_expedition_zone(x));
            if (x.countdown_seconds > 0)
                return format_on_stack(buf, "Expedition: {} ({})", zone, ui_format_timer_into(n, x.countdown_seconds));
            return format_on_stack(buf, "Expedition Complete ({} \xE2\x80\x94 Claim!)", zone);
        }
        return "Hunting Expedition";
    }
    if (w.building_index < kEstateFacilityKinds) return estate_facility_name(w.building_index);
    return "Idle  (Ready for Facility or Expedition)";
}

void ui_draw_estate_crew_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                             const WorldState& world, const EstateTabFrame& frame, glm::vec2 cursor) {
    CrewCtx c{ui, quads, regions, world.content.estate, cursor, world.local_player.zen};
    const float rw = std::clamp(std::round(frame.w * 0.58f), 460.0f, 1240.0f);
    const float tw = std::max(frame.w - rw - 18.0f, 290.0f);
    crew_roster(c, frame.x, frame.top, rw, frame.h, world.clock.monotonic_ns());
    crew_tavern(c, frame.x + rw + 18.0f, frame.top, tw, frame.h, frame.vip != 0);
}

}  // namespace zo

// Tab 2 of the estate window: the hunting party slots, the scout picker and the four mission cards.
#include <algorithm>
#include <cctype>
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

constexpr glm::vec4 kExpMuted{0.64f, 0.665f, 0.715f, 1.0f};

constexpr std::array<EstateMission, 4> kMissions{{
    {"Varneth Outskirts", "EARLY PATROL  \xC2\xB7  2 HOURS", "ui:art_varneth_citadel",
     "items/jewels/JewelOfBless/jewelofbless.oxmesh", "+4 Bless Shards & +3 Chaos Shards", 45, 35, 25, 35, 55, 1, 90, 0,
     1, 2},
    {"Quorral Abyss", "SUNKEN REEF RAID  \xC2\xB7  4 HOURS", "ui:art_white_wizard",
     "items/jewels/JewelOfSoul/jewelofsoul.oxmesh", "+6 Bless Shards & +5 Soul Shards", 95, 80, 60, 85, 125, 2, 200, 1,
     4, 4},
    {"Bresmor Ruins", "ANCIENT RELIC EXCAVATION  \xC2\xB7  6 HOURS", "ui:art_golden_sanctum",
     "items/jewels/JewelOfLife/jeweloflife.oxmesh", "1x Full Jewel (Bless / Soul / Chaos / Life)", 170, 150, 120, 165,
     235, 3, 340, 2, 8, 6},
    {"Yssfal Frozen Peak", "DODIDUZER GLACIER HUNT  \xC2\xB7  8 HOURS", "ui:art_hollin_bastion",
     "items/jewels/JewelOfHarmony/jewelofharmony.oxmesh", "1-2x Full Jewels (Bless/Soul + Life/Creation/Harmony)", 280,
     250, 210, 280, 390, 5, 520, 3, 12, 8},
}};

constexpr std::array<std::string_view, 4> kLockedMessages{
    "Upgrade Goblin Tavern to Tier 4 in [FACILITIES] to unlock Quorral Abyss (4h).",
    "Upgrade Goblin Tavern to Tier 4 in [FACILITIES] to unlock Quorral Abyss (4h).",
    "Upgrade Goblin Tavern to Tier 8 in [FACILITIES] to unlock Bresmor Ruins (6h).",
    "Upgrade Goblin Tavern to Tier 12 in [FACILITIES] to unlock Yssfal Frozen Peak (8h).",
};

std::string_view exp_upper(std::array<char, 64>& buf, std::string_view s) {
    const size_t n = std::min(s.size(), buf.size());
    for (size_t i = 0; i < n; ++i) buf[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
    return {buf.data(), n};
}

bool exp_supplies(const EstateState& e, const EstateMission& m) {
    return e.timber >= m.timber && e.stone >= m.stone && e.iron >= m.iron;
}

// Station text of the "Selected" line and of a scout card's second line.
std::string_view exp_station(std::array<char, 48>& buf, const EstateWorker& w, bool card) {
    if (w.building_index == kWorkerIdle) return card ? "Idle (Ready)" : "Idle \xC2\xB7 Ready";
    if (w.building_index < kEstateFacilityKinds)
        return card ? format_on_stack(buf, "At {}", estate_facility_short_name(w.building_index))
                    : format_on_stack(buf, "Pulls from {}", estate_facility_short_name(w.building_index));
    return "Ready";
}

struct ExpCtx {
    UiState& ui;
    std::vector<UiQuad>& quads;
    std::vector<ClickRegion>& regions;
    const EstateState& e;
    glm::vec2 cursor;
    std::optional<EstateHoverCard>& hover;
};

void exp_slots(ExpCtx& c, float x0, float y0, float L, int S, bool vip) {
    EstateTabText t{c.ui, c.quads};
    c.quads.push_back(widget_quad(c.ui, {x0, y0, L, 158.0f}, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f)));
    std::array<char, 96> title{};
    std::array<char, 192> line{};
    t.spaced(estate_slots_title(title, c.e, vip), x0 + 18.0f, y0 + 18.0f, 5, 12.2f, 1.1f, cool::kWhite);
    std::array<char, 32> n{};
    t.right(format_on_stack(n, "GOBLIN TAVERN TIER {}", estate_tavern_tier(c.e)), x0 + L - 18.0f, y0 + 18.0f, 200.0f,
            5, 11.0f, cool::kGold);
    const float rh = std::clamp(std::floor((112.0f - 6.0f * static_cast<float>(S - 1)) / static_cast<float>(S)), 32.0f,
                                52.0f);
    for (int i = 0; i < S; ++i) {
        const UiRect row{x0 + 16.0f, y0 + 36.0f + static_cast<float>(i) * (rh + 6.0f), L - 32.0f, rh};
        const float cy = row.y + rh / 2.0f;
        if (static_cast<size_t>(i) >= c.e.expeditions.size()) {
            c.quads.push_back(widget_quad(c.ui, row, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f), glm::vec4(0.6f, 0.6f, 0.6f, 0.7f)));
            t.fit(format_on_stack(line, "Party Slot #{}   \xC2\xB7   Open \xE2\x80\x94 pick a Continent Mission below to dispatch a Goblin",
                                  i + 1),
                  row.x + 14.0f, cy, row.w - 28.0f, 4, 11.0f, cool::kGrey);
            continue;
        }
        const EstateExpedition& x = c.e.expeditions[static_cast<size_t>(i)];
        const bool hovered = ui_point_in(row, c.cursor);
        c.quads.push_back(widget_quad(c.ui, row, glm::vec4(hovered ? 1.0f : 0.0f, 29.0f, 1.0f, 1.0f)));
        const std::string_view icon = estate_rank_icon(estate_expedition_rank(x));
        if (ui_atlas_region(c.ui.text_atlas, icon))
            ui_draw_sprite_fit(c.ui, c.quads, icon, {row.x + 8.0f, cy - 12.0f, 24.0f, 24.0f}, 1.0f, glm::vec4(1.0f));
        const std::string_view mission = kMissions[std::min<uint8_t>(estate_expedition_zone(x), 3)].name;
        if (x.countdown_seconds > 0) {
            t.fit(format_on_stack(line, "{}  \xE2\x86\x92  {}   \xC2\xB7   {}", x.name, mission,
                                  ui_format_timer_into(n, x.countdown_seconds)),
                  row.x + 38.0f, row.y + 0.42f * rh, row.w - 58.0f, 5, 11.4f, cool::kWhite);
            const float total = std::max(static_cast<float>(estate_expedition_total(x)), 1.0f);
            const float p = std::clamp(1.0f - static_cast<float>(x.countdown_seconds) / total, 0.04f, 0.99f);
            const float bw = row.w - 60.0f;
            c.quads.push_back(widget_quad(c.ui, {row.x + 38.0f, row.y + rh - 7.0f - 3.5f, bw, 3.5f},
                                          glm::vec4(0.0f), glm::vec4(0.0f, 0.0f, 0.0f, 0.5f)));
            c.quads.push_back(widget_quad(c.ui, {row.x + 38.0f, row.y + rh - 7.0f - 3.5f, bw * p, 3.5f},
                                          glm::vec4(0.0f), cool::kGold));
        } else {
            t.fit(format_on_stack(line, "{}  \xE2\x86\x92  {}   \xC2\xB7   READY TO CLAIM!", x.name, mission), row.x + 38.0f,
                  row.y + 0.42f * rh, row.w - 170.0f, 5, 11.4f, cool::kGold);
            ui_button(c.ui, c.quads, c.regions, {row.x + row.w - 118.0f, cy - 13.0f, 110.0f, 26.0f}, "CLAIM SPOILS",
                      10.8f,
                      make_ui_action(UiActionKind::ContentAction,
                                     UiArgContent{"ESTATE", "CLAIM_EXPEDITION", 0, 0, 0, estate_expedition_slot(x), 0}),
                      c.cursor);
        }
    }
}

void exp_picker(ExpCtx& c, float xR, float y0, float R, const std::vector<uint32_t>& scouts, const EstateWorker* scout,
                uint32_t bonus) {
    EstateTabText t{c.ui, c.quads};
    c.quads.push_back(widget_quad(c.ui, {xR, y0, R, 158.0f}, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f)));
    t.spaced("SELECT GOBLIN SCOUT FOR NEXT MISSION", xR + 18.0f, y0 + 18.0f, 5, 12.2f, 1.1f, cool::kWhite);
    std::array<char, 160> line{};
    std::array<char, 48> st{};
    if (scout != nullptr)
        t.right(format_on_stack(line, "Selected: {} (+{}% Qesh \xC2\xB7 {})", scout->name, bonus,
                                exp_station(st, *scout, false)),
                xR + R - 18.0f, y0 + 18.0f, R * 0.52f, 5, 11.0f, cool::kGold);
    t.fit("Click any Goblin below to choose your Scout. Facility Goblins automatically settle yields & detach when "
          "dispatched.",
          xR + 18.0f, y0 + 38.0f, R - 36.0f, 4, 11.0f, kExpMuted);
    if (scouts.empty()) {
        ui_tab_button(c.ui, c.quads, c.regions, {xR + 18.0f, y0 + 72.0f, R - 36.0f, 42.0f},
                      "NO AVAILABLE GOBLINS \xE2\x80\x94 OPEN [GOBLIN CREW] TO HIRE MORE", true, false, 11.2f,
                      make_ui_action(UiActionKind::StrongholdTab, UiArgU8{1}), c.cursor);
        return;
    }
    const float cw3 = std::floor((R - 36.0f - 16.0f) / 3.0f);
    for (size_t k = 0; k < std::min<size_t>(scouts.size(), 6); ++k) {
        const EstateWorker& w = c.e.workers[scouts[k]];
        const float cx = xR + 18.0f + static_cast<float>(k % 3) * (cw3 + 8.0f);
        const float cy = y0 + 54.0f + static_cast<float>(k / 3) * 51.0f;
        const float cwid = k % 3 == 2 ? xR + R - 18.0f - cx : cw3;
        const UiRect card{cx, cy, cwid, 44.0f};
        const bool selected = &w == scout;
        const uint8_t rank = estate_worker_rank(w);
        c.quads.push_back(widget_quad(c.ui, card,
                                      glm::vec4(ui_point_in(card, c.cursor) ? 1.0f : 0.0f, 29.0f, 1.0f, selected ? 1.0f : 0.0f),
                                      glm::vec4(estate_rank_tint(rank), 1.0f)));
        if (ui_atlas_region(c.ui.text_atlas, estate_rank_icon(rank)))
            ui_draw_sprite_fit(c.ui, c.quads, estate_rank_icon(rank), {cx + 8.0f, cy + 9.0f, 26.0f, 26.0f}, 1.0f,
                               glm::vec4(1.0f));
        t.fit(format_on_stack(line, "{} (+{}%)", w.name, estate_worker_boost(w)), cx + 38.0f, cy + 15.0f, cwid - 44.0f, 5,
              11.2f, selected ? cool::kGold : cool::kWhite);
        t.fit(exp_station(st, w, true), cx + 38.0f, cy + 31.0f, cwid - 44.0f, 4, 10.6f,
              w.building_index == kWorkerIdle ? cool::kGold : kExpMuted);
        add_region(c.regions, make_ui_action(UiActionKind::StrongholdSelectScout, UiArgI32{static_cast<int32_t>(w.worker_id)}),
                   card);
    }
}

void exp_card(ExpCtx& c, const EstateMission& m, UiRect r, const EstateWorker* scout, uint32_t bonus, int S) {
    EstateTabText t{c.ui, c.quads};
    const int T = estate_tavern_tier(c.e);
    const bool unlocked = T >= m.tier;
    const bool supplies = exp_supplies(c.e, m);
    std::array<char, 160> bbuf{};
    const EstateMissionButton button = estate_mission_button(c.e, m, scout, S, bbuf);
    const bool hovered = ui_point_in(r, c.cursor);
    c.quads.push_back(widget_quad(c.ui, r, glm::vec4(hovered ? 1.0f : 0.0f, 29.0f, 1.0f, button.look == 1 ? 1.0f : 0.0f)));
    const float a = std::clamp(std::floor(r.h * 0.34f), 62.0f, 92.0f);
    const UiRect art{r.x + 1.0f, r.y + 1.0f, r.w - 2.0f, a};
    ui_draw_art_card(c.ui, c.quads, art, m.art, false, hovered, false, false);
    if (!unlocked)
        c.quads.push_back(widget_quad(c.ui, art, glm::vec4(0.0f), glm::vec4(0.0f, 0.0f, 0.0f, 0.45f)));
    std::array<char, 64> badge{};
    const std::string_view bt = unlocked ? format_on_stack(badge, "{} HOURS", m.hours)
                                         : format_on_stack(badge, "TAVERN TIER {}", m.tier);
    const float bw = std::min(t.width(bt, 5, 10.6f) + 18.0f, r.w * 0.45f);
    const UiRect br{art.x + art.w - 10.0f - bw, art.y + 9.0f, bw, 22.0f};
    c.quads.push_back(widget_quad(c.ui, br, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f), glm::vec4(0.0f, 0.0f, 0.0f, 0.7f)));
    t.centred(bt, br.x + bw / 2.0f, br.y + 11.0f, bw, 5, 10.6f, unlocked ? cool::kWhite : cool::kGold);
    const float art_bottom = art.y + a;
    ui_draw_text_fit_shadowed(c.ui, c.quads, m.subtitle, r.x + 14.0f, art_bottom - 36.0f, r.w - 28.0f, 5, 10.8f,
                              cool::kGold);
    std::array<char, 64> up{};
    t.fit(exp_upper(up, m.name), r.x + 14.0f, art_bottom - 15.0f, r.w - 28.0f, 2, 17.6f,
          unlocked ? cool::kWhite : kExpMuted);

    // Preview, text block and button.
    const float button_top = r.y + r.h - 10.0f - 34.0f;
    const float top = art_bottom + 10.0f;
    const float space = std::max(button_top - 8.0f - top, 52.0f);
    const float side = std::clamp(space, 50.0f, 68.0f);
    const UiRect square{r.x + 14.0f, top + (space - side) / 2.0f, side, side};
    UiItemPreviewRequest& pv = ui_push_item_preview(c.ui, m.mesh);
    pv.rect = square;
    pv.turn = static_cast<float>(m.index) * 1.15f;
    pv.hover = hovered ? 1 : 0;
    ui_draw_sparkles(c.ui, c.quads, square, 3.0f, unlocked ? 0.45f : 0.0f, glm::vec3(cool::kGold), hovered);
    const float tx = r.x + 28.0f + side, tw = std::max(r.w - side - 42.0f, 160.0f);
    const auto [lo, hi] = estate_mission_spoils(m, bonus);
    std::array<char, 192> line{};
    t.fit(format_on_stack(line, "Spoils:  +{}\xE2\x80\x93{} Qesh   \xC2\xB7   {}", lo, hi, m.jewels), tx,
          top + space * 0.22f, tw, 5, 12.2f, unlocked ? cool::kGold : kExpMuted);
    t.fit(format_on_stack(line, "Bonus:  +{}x All 3 Moonlit Herbs   \xC2\xB7   +{} Goblin XP", m.herbs, m.xp), tx,
          top + space * 0.52f, tw, 4, 11.4f, cool::kLight);
    t.fit(format_on_stack(line, "Supplies:  {} Timber ({})  \xC2\xB7  {} Stone ({})  \xC2\xB7  {} Iron ({})", m.timber,
                          c.e.timber, m.stone, c.e.stone, m.iron, c.e.iron),
          tx, top + space * 0.82f, tw, 5, 11.0f, supplies ? kExpMuted : cool::kGrey);
    const UiRect btn{r.x + 14.0f, button_top, r.w - 28.0f, 34.0f};
    if (button.look == 1) ui_button(c.ui, c.quads, c.regions, btn, button.label, 11.8f, button.action, c.cursor);
    else
        ui_tab_button(c.ui, c.quads, c.regions, btn, button.label, false, button.look == 0, 10.8f, button.action,
                      c.cursor);

    if (hovered) {
        EstateHoverCard card;
        card.title = exp_upper(up, m.name);
        card.subtitle = unlocked ? fmt::format("{}H GOBLIN HUNTING EXPEDITION  \xC2\xB7  UNLOCKED", m.hours)
                                 : fmt::format("REQUIRES GOBLIN TAVERN TIER {} (CURRENT: TIER {})", m.tier, T);
        card.rows.push_back({fmt::format("+{} \xE2\x80\x93 {} Qesh", lo, hi), "Qesh Spoils", cool::kWarm});
        card.rows.push_back({std::string(m.jewels), "Jewel Spoils", cool::kWarm});
        card.rows.push_back({fmt::format("+{} Leaf, +{} Bud, +{} Lotus", m.herbs, m.herbs, m.herbs), "Moonlit Herbs",
                             cool::kPale});
        card.rows.push_back({fmt::format("+{} XP on Return", m.xp), "Goblin Scout XP", cool::kPale});
        card.rows.push_back({fmt::format("{} Timber \xC2\xB7 {} Stone \xC2\xB7 {} Iron", m.timber, m.stone, m.iron),
                             "Supply Cost", supplies ? cool::kPale : cool::kWarm});
        card.description =
            "Send a Goblin Scout into the continent to bring back guaranteed Qesh, ZO Jewels/Shards, and Alchemy Herbs "
            "while you hunt or sleep.";
        c.hover = std::move(card);
    }
}

}  // namespace

const std::array<EstateMission, 4>& estate_missions() { return kMissions; }

int estate_tavern_tier(const EstateState& e) { return estate_shown_tier(estate_facility_row(e, 4)); }

std::string_view estate_slots_title(std::array<char, 96>& buf, const EstateState& e, bool vip) {
    return format_on_stack(buf, "ACTIVE HUNTING PARTIES   \xC2\xB7   {} / {} SLOTS{}", e.expeditions.size(), vip ? 3 : 2,
                           vip ? " (VIP +1)" : "");
}

void estate_available_scouts(std::vector<uint32_t>& out, const EstateState& e) {
    out.clear();
    for (size_t i = 0; i < e.workers.size(); ++i) {
        const EstateWorker& w = e.workers[i];
        if (w.building_index != kWorkerAway && estate_worker_away(w) == 0) out.push_back(static_cast<uint32_t>(i));
    }
    // Roster order breaks the last tie: an in-place sort then gives the stable order without the
    // temporary buffer std::stable_sort allocates, and stays fast on a huge roster.
    std::sort(out.begin(), out.end(), [&](uint32_t a, uint32_t b) {
        const EstateWorker& x = e.workers[a];
        const EstateWorker& y = e.workers[b];
        const bool xi = x.building_index == kWorkerIdle, yi = y.building_index == kWorkerIdle;
        if (xi != yi) return xi;
        if (estate_worker_boost(x) != estate_worker_boost(y)) return estate_worker_boost(x) > estate_worker_boost(y);
        return x.level != y.level ? x.level > y.level : a < b;
    });
}

const EstateWorker* estate_pick_scout(const EstateState& e, const std::vector<uint32_t>& scouts,
                                      std::optional<int32_t> selected) {
    if (scouts.empty()) return nullptr;
    if (selected) {
        for (uint32_t i : scouts)
            if (static_cast<int32_t>(e.workers[i].worker_id) == *selected) return &e.workers[i];
    }
    return &e.workers[scouts.front()];
}

std::pair<uint64_t, uint64_t> estate_mission_spoils(const EstateMission& m, uint32_t scout_bonus) {
    const uint64_t f = 100 + std::min<uint32_t>(scout_bonus, 120);
    return {f * m.qesh_min / 100, f * m.qesh_max / 100};
}

EstateMissionButton estate_mission_button(const EstateState& e, const EstateMission& m, const EstateWorker* scout,
                                          int slots, std::array<char, 160>& buf) {
    const int T = estate_tavern_tier(e);
    const int active = static_cast<int>(std::min<size_t>(e.expeditions.size(), 255));
    EstateMissionButton b;
    b.action = make_ui_action(UiActionKind::NoAction);
    if (T < m.tier) {
        b.look = 2;
        b.label = format_on_stack(buf, "UNLOCKS AT GOBLIN TAVERN TIER {}  (CURRENT: TIER {})", m.tier, T);
        b.action = make_ui_action(UiActionKind::StrongholdNotice,
                                  UiArgNoticePair{"EXPEDITION LOCKED  \xE2\x80\xA2  UPGRADE GOBLIN TAVERN",
                                                  kLockedMessages[std::min<uint8_t>(m.index, 3)]});
    } else if (active >= slots) {
        b.label = format_on_stack(buf, "ALL EXPEDITION SLOTS ACTIVE ({}/{}) \xE2\x80\x94 CLAIM OR WAIT", active, slots);
    } else if (scout == nullptr) {
        b.look = 2;
        b.label = "NO AVAILABLE GOBLIN SCOUT \xE2\x80\x94 HIRE IN [GOBLIN CREW]";
        b.action = make_ui_action(UiActionKind::StrongholdTab, UiArgU8{1});
    } else if (!exp_supplies(e, m)) {
        auto out = fmt::format_to_n(buf.data(), buf.size(), "NEED SUPPLIES: ");
        bool first = true;
        const auto part = [&](uint32_t have, uint32_t need, std::string_view name) {
            if (have >= need) return;
            if (!first) out = fmt::format_to_n(out.out, buf.data() + buf.size() - out.out, " \xC2\xB7 ");
            first = false;
            out = fmt::format_to_n(out.out, buf.data() + buf.size() - out.out, "+{} {}", need - have, name);
        };
        part(e.timber, m.timber, "TIMBER");
        part(e.stone, m.stone, "STONE");
        part(e.iron, m.iron, "IRON");
        b.label = {buf.data(), static_cast<size_t>(out.out - buf.data())};
    } else {
        std::array<char, 64> up{};
        b.look = 1;
        b.label = format_on_stack(buf, "DISPATCH {}  ({}H EXPEDITION)", exp_upper(up, scout->name), m.hours);
        b.action = make_ui_action(UiActionKind::ContentAction,
                                  UiArgContent{"ESTATE", "START_EXPEDITION", static_cast<int32_t>(scout->worker_id),
                                               m.index, 0, 0, 0});
    }
    return b;
}

void ui_draw_estate_expeditions_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                    const WorldState& world, const EstateTabFrame& frame, glm::vec2 cursor,
                                    std::optional<EstateHoverCard>& hover) {
    const EstateState& e = world.content.estate;
    ExpCtx c{ui, quads, regions, e, cursor, hover};
    static thread_local std::vector<uint32_t> scouts;  // reused: a steady frame allocates nothing
    estate_available_scouts(scouts, e);
    const EstateWorker* scout = estate_pick_scout(e, scouts, ui.actions.estate_scout);
    const uint32_t bonus = scout != nullptr ? std::min<uint32_t>(estate_worker_boost(*scout), 120) : 0;
    const bool vip = frame.vip != 0;
    const int S = vip ? 3 : 2;
    const float x0 = frame.x, y0 = frame.top, W = frame.w, H = frame.h;
    const float L = std::round((W - 14.0f) * 0.48f);
    const float xR = x0 + L + 14.0f, R = std::max(W - L - 14.0f, 340.0f);
    exp_slots(c, x0, y0, L, S, vip);
    exp_picker(c, xR, y0, R, scouts, scout, bonus);
    const float yG = y0 + 172.0f, G = std::max(H - 172.0f, 280.0f);
    const float cw = std::floor((W - 14.0f) / 2.0f), ch = std::floor((G - 12.0f) / 2.0f);
    for (size_t i = 0; i < kMissions.size(); ++i) {
        const float cx = x0 + static_cast<float>(i % 2) * (cw + 14.0f);
        const float cy = yG + static_cast<float>(i / 2) * (ch + 12.0f);
        const float w = i % 2 == 1 ? x0 + W - cx : cw;
        const float h = i / 2 == 1 ? yG + G - cy : ch;
        exp_card(c, kMissions[i], {cx, cy, w, h}, scout, bonus, S);
    }
}

}  // namespace zo

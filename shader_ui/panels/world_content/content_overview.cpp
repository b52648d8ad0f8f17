// The world content overview: one art card per activity with the player's standing and a way in.
#include <algorithm>
#include <cmath>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/panel_kit.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/panels/world_content/world_content_modal.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/content_actions.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr glm::vec3 kOvExhaustedRed{0.92f, 0.28f, 0.30f};
constexpr glm::vec3 kOvUsedGold{0.88f, 0.75f, 0.46f};
constexpr glm::vec3 kOvSlate{0.52f, 0.56f, 0.66f};
constexpr glm::vec3 kOvLiveRed{0.94f, 0.28f, 0.30f};
constexpr glm::vec3 kOvScheduled{0.46f, 0.50f, 0.58f};
constexpr glm::vec3 kOvArenaChip{0.54f, 0.58f, 0.68f};
constexpr glm::vec4 kOvLiveText{1.0f, 0.88f, 0.88f, 1.0f};
constexpr glm::vec4 kOvStarBar{0.865f, 0.725f, 0.435f, 1.0f};
constexpr std::string_view kOvDot = "\xC2\xB7";

constexpr uint32_t kTrialKeyItems[] = {2503, 2501, 2515};
constexpr uint32_t kOrderItem[] = {2521};
constexpr uint32_t kSigilItem[] = {2522};
constexpr uint32_t kIgTicket[] = {2520};
constexpr uint32_t kDgTicket[] = {2527};

uint64_t ov_owned(const WorldState& world, std::span<const uint32_t> types, uint32_t bag, uint32_t vault) {
    const OwnedItemCounts c = ws_count_owned_items(world, types, bag, vault);
    return uint64_t{c.bag} + c.vault;
}

bool ov_exhausted(const ContentEntryCounters& c, const ContentEntryLimits& l, uint64_t items, bool vip_active) {
    return c.free_left == 0 && (c.second_used >= l.second_limit || items == 0) && !vip_active;
}

struct OvCards {
    UiState& ui;
    std::vector<UiQuad>& quads;
    std::vector<ClickRegion>& regions;
    glm::vec2 cursor;

    // The card and its whole-card region; buttons register on top of it afterwards.
    void card(UiRect r, std::string_view art, const UiAction& action) {
        ui_draw_art_card(ui, quads, r, art, false, ui_point_in(r, cursor), false, false);
        add_region(regions, action, r);
    }
    void spaced(std::string_view t, float x, float cy, float size, float spacing, glm::vec4 c) {
        ui_draw_text_spaced(ui, quads, t, x, ui_text_baseline_for_centre(ui, 1, size, cy), 1, size, spacing, c,
                            kGlyphPlain);
    }
    void fit(std::string_view t, float x, float cy, float w, uint8_t style, float size, glm::vec4 c) {
        ui_draw_text_fit(ui, quads, t, x, cy, w, style, size, c, true);
    }
    void two_lines(std::string_view t, float x, float y1, float w, float s1, float s2) {
        const auto [first, rest] = ui_break_line(ui, 0, s1, w, t);
        fit(first, x, y1, w, 0, s1, cool::kLight);
        if (rest) fit(*rest, x, y1 + s1 + 6.0f, w, 0, s2, cool::kLight);
    }
    // Subtitle, title and description stacked up from the card's bottom.
    void texts(UiRect r, float bottom_gap, std::string_view sub, float sub_size, float spacing, std::string_view title,
               float title_size, std::string_view desc, float d1, float d2) {
        const float base = r.y + r.h - bottom_gap;
        if (!desc.empty()) two_lines(desc, r.x + 22.0f, base - 36.0f, r.w - 44.0f, d1, d2);
        fit(title, r.x + 22.0f, base - 36.0f - title_size - 4.0f, r.w - 44.0f, 1, title_size, cool::kWhite);
        spaced(sub, r.x + 22.0f, base - 36.0f - title_size * 2.0f - 6.0f, sub_size, spacing, cool::kGold);
    }
};

}  // namespace

float overview_stars_fill(uint32_t stars) { return std::clamp(static_cast<float>(stars) / 90.0f, 0.03f, 1.0f); }

OverviewFigures overview_figures(const WorldState& world) {
    const ContentState& c = world.content;
    const bool vip = c.content_counters.vip || world.battle_pass.vip_unlocked;
    const bool vip_active = world.local_player.vip;
    OverviewFigures f;
    const ContentEntryCounters t = content_entry_counters(world, ContentActivity::Trials);
    const ContentEntryCounters b = content_entry_counters(world, ContentActivity::Bastion);
    const ContentEntryCounters r = content_entry_counters(world, ContentActivity::Rift);
    f.trials = content_entry_limits(t, ContentActivity::Trials, vip);
    f.bastion = content_entry_limits(b, ContentActivity::Bastion, vip);
    f.rift = content_entry_limits(r, ContentActivity::Rift, vip);
    const ContentCounters& cc = c.content_counters;
    const std::array<std::pair<uint32_t, uint32_t>, 3> keys{{{cc.key_items_in_bag_0, cc.key_items_in_vault_0},
                                                            {cc.key_items_in_bag_1, cc.key_items_in_vault_1},
                                                            {cc.key_items_in_bag_2, cc.key_items_in_vault_2}}};
    for (size_t i = 0; i < 3; ++i) {
        f.trial_keys += ov_owned(world, std::span<const uint32_t>(kTrialKeyItems + i, 1), keys[i].first, keys[i].second);
    }
    for (const auto* tiers : {&cc.tier_stars_0, &cc.tier_stars_1, &cc.tier_stars_2}) {
        for (uint8_t s : *tiers) f.stars += s;
    }
    f.orders = ov_owned(world, kOrderItem, c.content_aux.order_items_in_bag, c.content_aux.order_items_in_vault);
    f.sigils = ov_owned(world, kSigilItem, c.rift_codex.sigil_items_in_bag, c.rift_codex.sigil_items_in_vault);
    // The server's expedition ticket counts have no field of their own yet: the item data decide.
    f.ig_tickets = ov_owned(world, kIgTicket, 0, 0);
    f.dg_tickets = ov_owned(world, kDgTicket, 0, 0);
    f.trials_exhausted = ov_exhausted(t, f.trials, f.trial_keys, vip_active);
    f.bastion_exhausted = ov_exhausted(b, f.bastion, f.orders, vip_active);
    f.rift_exhausted = ov_exhausted(r, f.rift, f.sigils, vip_active);
    return f;
}

void ui_draw_content_overview(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                              float y, float w, float h, const WorldState& world, const WorldContentSplit& split,
                              std::span<const EventTrackerEntry> rows, glm::vec2 cursor) {
    OvCards k{ui, quads, regions, cursor};
    const OverviewFigures f = overview_figures(world);
    const float hu = h - 16.0f;
    const float top_h = std::floor(0.56f * hu);
    const float trials_w = std::floor(0.39f * (w - 32.0f));
    const float inv_w = std::floor(0.33f * (w - 32.0f));
    const float right_x = x + trials_w + 16.0f + inv_w + 16.0f;
    const float right_w = x + w - right_x;
    const float pvp_h = std::floor(0.5f * (top_h - 16.0f));
    auto tab = [](uint8_t t) { return make_ui_action(UiActionKind::WorldContentTab, UiArgU8{t}); };
    std::array<char, 96> b{};
    std::array<char, 96> b2{};

    // TRIALS.
    const UiRect tr{x, y, trials_w, top_h};
    k.card(tr, "ui:art_blood_arena", tab(2));
    const float c1 = ui_chip(ui, quads, tr.x + 22.0f, tr.y + 20.0f, 26.0f,
                             format_on_stack(b, "USED {}/{} {} PASSES {}/{}", f.trials.used, f.trials.free_limit, kOvDot,
                                             f.trials.second_shown, f.trials.second_limit),
                             f.trials_exhausted ? kOvExhaustedRed : kOvUsedGold, cool::kWhite);
    ui_chip(ui, quads, tr.x + 22.0f + c1 + 8.0f, tr.y + 20.0f, 26.0f,
            format_on_stack(b2, "INV+VAULT: {}  {}  {}/90 \xE2\x98\x85", f.trial_keys, kOvDot, f.stars), kOvSlate,
            cool::kWhite);
    k.texts(tr, 80.0f, "SOLO ARENAS (TIERS I\xE2\x80\x93X)  \xC2\xB7  +55% EXP \xC2\xB7 +40% QESH \xC2\xB7 2X ZEN", 11.4f,
            1.4f, "TRIALS", 32.0f,
            "Vadir Erariv (Fast EXP), Rerov Izerir (Qesh & Jewels) & Pethrine (2x Zen & Morghast Boxes) + Instant "
            "Sweep.",
            13.6f, 13.2f);
    const float bar_w = std::min(280.0f, tr.w - 44.0f);
    quads.push_back(widget_quad(ui, {tr.x + 22.0f, tr.y + tr.h - 66.0f - 5.0f, bar_w, 5.0f},
                                glm::vec4(overview_stars_fill(f.stars), 29.0f, 4.0f, 0.0f), kOvStarBar));
    ui_button(ui, quads, regions, {tr.x + 22.0f, tr.y + tr.h - 52.0f, 214.0f, 38.0f}, "ENTER TRIALS", 12.4f, tab(2),
              cursor);

    // WORLD INVASIONS.
    const UiRect iv{x + trials_w + 16.0f, y, inv_w, top_h};
    k.card(iv, "ui:art_red_dragon", tab(0));
    std::array<char, 32> hms{};
    if (split.live_invasions > 0) {
        ui_chip(ui, quads, iv.x + 22.0f, iv.y + 20.0f, 26.0f, format_on_stack(b, "{} INVASION LIVE", split.live_invasions),
                kOvLiveRed, kOvLiveText);
    } else if (split.next_invasion && *split.next_invasion < rows.size()) {
        ui_chip(ui, quads, iv.x + 22.0f, iv.y + 20.0f, 26.0f,
                format_on_stack(b, "NEXT IN {}", content_hms(hms, rows[*split.next_invasion].seconds_to_change)),
                kOvSlate, cool::kWhite);
    } else {
        ui_chip(ui, quads, iv.x + 22.0f, iv.y + 20.0f, 26.0f, "SCHEDULED", kOvScheduled, cool::kLight);
    }
    k.texts(iv, 70.0f, "OPEN-WORLD EVENTS  \xC2\xB7  FREE JEWELS & MORGHAST BOXES", 11.2f, 1.4f, "WORLD INVASIONS", 26.0f,
            "Every 4h across open maps: Red Dragons, Golden Forces, White Wizards & Skeleton Kings.", 13.4f, 13.0f);
    ui_tab_button(ui, quads, regions, {iv.x + 22.0f, iv.y + iv.h - 52.0f, 178.0f, 36.0f}, "VIEW INVASIONS", false,
                  false, 11.6f, tab(0), cursor);

    // PVP ARENAS.
    const UiRect pv{right_x, y, right_w, pvp_h};
    k.card(pv, "ui:art_eclipse_royale", make_ui_action(UiActionKind::WorldContentPage, UiArgU8{1}));
    const PvpArenaView arena = pvp_arena_view(world);
    ui_chip(ui, quads, pv.x + 22.0f, pv.y + 20.0f, 24.0f,
            format_on_stack(b, "{} {} {} MMR", arena.division.empty() ? std::string_view("BRONZE") : arena.division, kOvDot,
                            std::max(arena.royale_mmr, 1000)),
            kOvArenaChip, cool::kWhite);
    k.spaced("EQUAL-GEAR ROYALE  \xC2\xB7  RANKED  \xC2\xB7  CC & IT", pv.x + 22.0f, pv.y + pv.h - 104.0f, 10.8f, 1.2f,
             cool::kGold);
    k.fit("PVP ARENAS", pv.x + 22.0f, pv.y + pv.h - 80.0f, pv.w - 44.0f, 1, 21.0f, cool::kWhite);
    const float bw = std::floor((pv.w - 18.0f - 44.0f) / 4.0f);
    const std::array<std::pair<std::string_view, UiAction>, 4> buttons{{
        {"ROYALE", make_ui_action(UiActionKind::CovenantTab, UiArgU8{0})},
        {"ARENA", make_ui_action(UiActionKind::CovenantTab, UiArgU8{1})},
        {"BG", make_ui_action(UiActionKind::CovenantTab, UiArgU8{2})},
        {"FACTIONS", make_ui_action(UiActionKind::WorldContentPage, UiArgU8{3})},
    }};
    for (size_t i = 0; i < buttons.size(); ++i) {
        ui_tab_button(ui, quads, regions,
                      {pv.x + 22.0f + (bw + 6.0f) * static_cast<float>(i), pv.y + pv.h - 44.0f, bw, 30.0f},
                      buttons[i].first, false, false, 10.8f, buttons[i].second, cursor);
    }

    // STRONGHOLD.
    const UiRect st{right_x, y + pvp_h + 16.0f, right_w, top_h - pvp_h - 16.0f};
    const UiAction estate = make_ui_action(UiActionKind::StrongholdToggle);
    k.card(st, "ui:art_goblin_estate", estate);
    const EstateState& es = world.content.estate;
    const float vc = ui_chip(ui, quads, st.x + 22.0f, st.y + 20.0f, 24.0f,
                             format_on_stack(b, "VAULT {}%", es.vault_fill_pct), kOvUsedGold, cool::kWhite);
    k.fit(format_on_stack(b2, "{} / {} Goblins", es.workers.size(), std::max<uint8_t>(es.crew_capacity, 4)),
          st.x + 22.0f + vc + 10.0f, st.y + 32.0f, st.w - vc - 54.0f, 0, 12.2f, cool::kLight);
    k.spaced("PASSIVE CITADEL  \xC2\xB7  +EXP % \xC2\xB7 +DROP % \xC2\xB7 ELIXIRS", st.x + 22.0f, st.y + st.h - 104.0f,
             10.8f, 1.2f, cool::kGold);
    k.fit("STRONGHOLD", st.x + 22.0f, st.y + st.h - 80.0f, st.w - 44.0f, 1, 21.5f, cool::kWhite);
    ui_button(ui, quads, regions, {st.x + 22.0f, st.y + st.h - 50.0f, std::min(st.w - 36.0f, 204.0f), 34.0f},
              "OPEN STRONGHOLD [U]", 11.8f, estate, cursor);

    // OvBottom row.
    const float by = y + top_h + 16.0f;
    const float bh = y + h - by;
    const float cw = std::floor((w - 3.0f * 18.0f) / 4.0f);
    struct OvBottom {
        std::string_view art;
        uint8_t tab;
        std::string_view chip;
        glm::vec3 colour;
        std::string_view sub, title, desc;
    };
    std::array<std::array<char, 96>, 4> chips{};
    const std::array<OvBottom, 4> bottoms{{
        {"ui:art_skeleton_king", 1,
         format_on_stack(chips[0], "{} / {} ALIVE", split.minibosses_alive,
                         std::max<size_t>(split.minibosses.size(), 1)),
         kOvUsedGold, "24 RAID & FIELD BOSSES  \xC2\xB7  ANCIENTS & QESH", "WORLD & MINI-BOSSES",
         "Hunt Morghast, Medusa, Ivoril, Threx & 20 Field Bosses for 380/Ancient gear & Qesh."},
        {"ui:art_hollin_bastion", 3,
         format_on_stack(chips[1], "USED {}/{} {} ORDERS {}/{} ({} BAG+V)", f.bastion.used, f.bastion.free_limit, kOvDot,
                         f.bastion.second_shown, f.bastion.second_limit, f.orders),
         f.bastion_exhausted ? kOvExhaustedRed : glm::vec3(0.52f, 0.62f, 0.80f),
         "ACTION TOWER DEFENSE  \xC2\xB7  TALISMANS & STATS", "VAVEVUZ IRAZEZA",
         "Build 5 ZO Towers & defend 15 waves for Qesh, Chaos Talismans & permanent Account Stats."},
        {"ui:art_crimson_eclipse", 4,
         format_on_stack(chips[2], "USED {}/{} {} SIGILS {}/{} ({} BAG+V)", f.rift.used, f.rift.free_limit, kOvDot,
                         f.rift.second_shown, f.rift.second_limit, f.sigils),
         f.rift_exhausted ? kOvExhaustedRed : glm::vec3(0.82f, 0.36f, 0.42f), "ROGUELITE CARD ARENA  \xC2\xB7  RELIC CODEX",
         "ABYSSAL RIFT", "Draft 39 Rift Cards across 20 waves for Qesh, permanent Relic Stats & Ancient Sets."},
        {"ui:art_faction_war", 5,
         format_on_stack(chips[3], "IG {}  {}  DG {} (INV+VAULT)", f.ig_tickets, kOvDot, f.dg_tickets),
         glm::vec3(0.56f, 0.60f, 0.70f), "BOSS RAIDS & SANCTUARIES  \xC2\xB7  SEEDS & GEAR", "EXPEDITIONS",
         "Imperial Guardian, Doppelganger, Tessrin, Ivoril, Threx & Medusa boss raids."},
    }};
    for (size_t i = 0; i < bottoms.size(); ++i) {
        const OvBottom& c = bottoms[i];
        const float cx = i + 1 == bottoms.size() ? x + (cw + 18.0f) * 3.0f : x + (cw + 18.0f) * static_cast<float>(i);
        const UiRect r{cx, by, i + 1 == bottoms.size() ? x + w - cx : cw, bh};
        k.card(r, c.art, tab(c.tab));
        ui_chip(ui, quads, r.x + 22.0f, r.y + 20.0f, 24.0f, c.chip, c.colour, cool::kWhite);
        k.texts(r, 12.0f, c.sub, 10.8f, 1.2f, c.title, 21.0f, c.desc, 13.0f, 12.6f);
    }
}

}  // namespace zo

// Tab 4 of the estate window: the three decree cards and the ten research cells of the academy.
#include <algorithm>
#include <cmath>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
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

struct Decree {
    std::string_view name, description;
};
constexpr std::array<Decree, 3> kDecrees{{
    {"DECREE OF INDUSTRY", "+20% Stone, Timber, Iron & +15% Build Speed"},
    {"DECREE OF PROSPERITY", "+20% Passive Zen & Qesh \xE2\x80\xA2 +15% Jewel Shards"},
    {"DECREE OF ALCHEMISTS", "+25% Herbs & Elixir Duration \xE2\x80\xA2 +5% Hunting EXP Bank"},
}};

struct Research {
    std::string_view name, description;
    uint64_t stone, timber, iron, leaf, zen;
};
constexpr std::array<Research, 10> kResearch{{
    {"DEEP-VEIN MINING", "+5% Stone, Timber & Iron Output per Rank", 35, 25, 25, 2, 65'000},
    {"IMPERIAL TREASURY", "+5% Passive Zen & Qesh Tribute per Rank", 30, 30, 30, 2, 80'000},
    {"DWARVEN ARCHITECTURE", "+3% Facility Build Speed per Rank", 40, 35, 25, 2, 75'000},
    {"GOBLIN DRILL ACADEMY", "+6% Worker XP Gain & +2 Max Stamina per Rank", 25, 35, 25, 4, 70'000},
    {"MOONLIT DISTILLATION", "+4% Elixir Duration / Rk  \xC2\xB7  Rank 10: -1 Herb Cost (min 1)", 20, 20, 30, 5, 85'000},
    {"DODIDUZER WAR BANNER", "+1% Hero PvE Monster Damage & +150 Max HP per Rank", 45, 40, 45, 4, 120'000},
    {"SCHOLAR'S ENLIGHTENMENT", "+2% Permanent Hero EXP Gain (World & Party) per Rank", 40, 45, 35, 5, 130'000},
    {"TREASURE HUNTER'S LORE", "+2% Permanent Item, Jewel & Zen Drop Rate per Rank", 45, 35, 45, 5, 135'000},
    {"ARCANE PRECISION", "+1% Critical & +1% Excellent Damage Rate per Rank", 50, 40, 50, 6, 150'000},
    {"AEGIS OF THE CITADEL", "+2% Hero Defense & -1% Incoming Damage per Rank", 50, 45, 50, 5, 140'000},
}};

constexpr glm::vec4 kAmber{0.865f, 0.725f, 0.435f, 1.0f};
constexpr glm::vec4 kBlue{0.62f, 0.685f, 0.79f, 1.0f};

UiAction rs_content(std::string_view sub, uint8_t a) {
    return make_ui_action(UiActionKind::ContentAction, UiArgContent{"ESTATE", sub, 0, a, 0, 0, 0});
}

void rs_cell(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const EstateState& e,
             int64_t zen_in, int sanctum, size_t id, UiRect r, glm::vec2 cursor) {
    EstateTabText t{ui, quads};
    const Research& rs = kResearch[id];
    const uint8_t rank = std::min<uint8_t>(estate_research_rank(e, id), 15);
    const bool maxed = rank >= 15;
    const bool hovered = ui_point_in(r, cursor);
    const bool gold = maxed || id == 6 || id == 7;
    quads.push_back(widget_quad(ui, r, glm::vec4(hovered ? 1.0f : 0.0f, 29.0f, 1.0f, maxed ? 1.0f : 0.0f),
                                gold ? cool::kGold : glm::vec4(1.0f)));
    t.fit(rs.name, r.x + 22.0f, r.y + 20.0f, r.w - 154.0f, 5, 15.2f, cool::kWhite);
    std::array<char, 32> n{};
    t.right(format_on_stack(n, "RANK {} / 15", rank), r.x + r.w - 22.0f, r.y + 20.0f, 120.0f, 5, 12.6f,
            rank > 0 ? cool::kGold : cool::kDim);
    t.fit(rs.description, r.x + 22.0f, r.y + 0.43f * r.h, r.w - 166.0f, 4, 12.8f, cool::kLight);
    quads.push_back(widget_quad(ui, {r.x + 22.0f, r.y + 0.63f * r.h, std::max(r.w - 178.0f, 120.0f), 6.0f},
                                glm::vec4(static_cast<float>(rank) / 15.0f, 29.0f, 4.0f, 0.0f), rank > 0 ? kAmber : kBlue));
    const float line_y = r.y + r.h - 16.0f;
    if (maxed) {
        t.fit("GRANDMASTER RANK 15 COMPLETED", r.x + 22.0f, line_y, r.w - 44.0f, 5, 12.2f, cool::kGold);
        return;
    }
    const EstateResearchCost k = estate_research_cost(id, rank);
    const bool mats = e.stone >= k.stone && e.timber >= k.timber && e.iron >= k.iron && e.herbs_0 >= k.leaf;
    const bool below_cap = rank < sanctum;
    const uint64_t zen = zen_in > 0 ? static_cast<uint64_t>(zen_in) : 0;
    const bool affordable = mats && below_cap && zen >= k.zen;
    std::array<char, 160> line{};
    const std::string_view cost =
        below_cap ? format_on_stack(line, "{} Stone  \xC2\xB7  {} Timber  \xC2\xB7  {} Iron  \xC2\xB7  {} Leaf  \xC2\xB7  {}k Zen",
                                    k.stone, k.timber, k.iron, k.leaf, k.zen / 1000)
                  : format_on_stack(line, "Requires Sanctum Tier {}   ({}S / {}T / {}I / {}L)", rank + 1, k.stone,
                                    k.timber, k.iron, k.leaf);
    t.fit(cost, r.x + 22.0f, line_y, r.w - 168.0f, 5, 11.8f, affordable ? cool::kDim : cool::kGrey);
    const UiRect br{r.x + r.w - 134.0f, std::round(r.y + r.h - 44.0f), 112.0f, 34.0f};
    if (affordable) {
        ui_button(ui, quads, regions, br, "RESEARCH", 12.2f, rs_content("UPGRADE_RESEARCH", static_cast<uint8_t>(id)),
                  cursor);
        return;
    }
    const std::string_view label = !below_cap ? format_on_stack(n, "SANCTUM T{}", rank + 1)
                                              : std::string_view(mats ? "NEED ZEN" : "NEED MATS");
    ui_tab_button(ui, quads, regions, br, label, false, true, 10.8f, make_ui_action(UiActionKind::NoAction), cursor);
}

}  // namespace

EstateResearchCost estate_research_cost(size_t id, uint8_t rank) {
    const Research& rs = kResearch[std::min<size_t>(id, kResearch.size() - 1)];
    const uint64_t n = static_cast<uint64_t>(std::min<uint8_t>(rank, 15)) + 1;
    const uint64_t m = n / 2 + 1;
    return {rs.stone * n * m, rs.timber * n * m, rs.iron * n * m, rs.leaf * n, rs.zen * n * n};
}

float estate_research_row_height(float body_h) {
    return std::max(std::floor((std::max(body_h - 148.0f, 320.0f) - 68.0f) / 5.0f), 88.0f);
}

void ui_draw_estate_research_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                 const WorldState& world, const EstateTabFrame& frame, glm::vec2 cursor) {
    const EstateState& e = world.content.estate;
    EstateTabText t{ui, quads};
    const float x = frame.x, top = frame.top, w = frame.w, h = frame.h;
    t.spaced("DODIDUZER CITADEL EDICT   \xC2\xB7   PICK 1 FREE GLOBAL STRONGHOLD BUFF (SWITCH ANYTIME)", x + 4.0f,
             top + 12.0f, 5, 12.4f, 1.2f, cool::kWhite);
    const float c = std::floor((w - 28.0f) / 3.0f);
    const uint8_t active = std::min<uint8_t>(estate_decree(e), 2);
    for (uint8_t i = 0; i < 3; ++i) {
        const float cx = x + static_cast<float>(i) * (c + 14.0f);
        const UiRect card{cx, top + 30.0f, i == 2 ? x + w - cx : c, 102.0f};
        const bool hovered = ui_point_in(card, cursor);
        const bool selected = i == active;
        quads.push_back(widget_quad(ui, card, glm::vec4(hovered ? 1.0f : 0.0f, 29.0f, 1.0f, selected ? 1.0f : 0.0f)));
        add_region(regions, rs_content("SET_DECREE", i), card);
        quads.push_back(widget_quad(ui, {std::round(cx + 17.75f), std::round(top + 57.75f), 8.5f, 8.5f},
                                    glm::vec4(selected ? 1.0f : 0.0f, 26.0f, 2.0f, 0.0f),
                                    selected ? cool::kGold : cool::kDim));
        t.fit(kDecrees[i].name, cx + 38.0f, top + 62.0f, c - 144.0f, 2, 18.0f, selected ? cool::kGold : cool::kWhite);
        t.right(selected ? "ACTIVE EDICT" : "SELECT", cx + c - 22.0f, top + 62.0f, 110.0f, 5, 11.8f,
                selected ? cool::kGold : cool::kGrey);
        const auto [first, rest] = ui_break_line(ui, 4, 13.2f, c - 60.0f, kDecrees[i].description);
        t.fit(first, cx + 38.0f, top + 96.0f, c - 60.0f, 4, 13.2f, cool::kLight);
        if (rest) t.fit(*rest, cx + 38.0f, top + 116.0f, c - 60.0f, 4, 12.6f, cool::kDim);
    }

    const int sanctum = estate_kind_tier(e, 6);
    std::array<char, 160> line{};
    t.spaced(format_on_stack(line,
                             "ARCANE SANCTUM RESEARCH ACADEMY   \xC2\xB7   10 PERMANENT TECHNOLOGIES   \xC2\xB7   MAX RANK = "
                             "SANCTUM TIER ({})",
                             sanctum),
             x + 4.0f, top + 158.0f, 5, 12.4f, 1.2f, cool::kWhite);
    const float col = std::floor((w - 14.0f) / 2.0f);
    const float rh = estate_research_row_height(h);
    for (size_t i = 0; i < kResearch.size(); ++i) {
        const float cx = x + static_cast<float>(i % 2) * (col + 14.0f);
        const float cy = top + 176.0f + static_cast<float>(i / 2) * (rh + 10.0f);
        const float cw = i % 2 == 1 ? x + w - cx : col;
        const float ch = i / 2 == 4 ? std::max(rh, top + h - cy) : rh;
        rs_cell(ui, quads, regions, e, world.local_player.zen, sanctum, i, {cx, cy, cw, ch}, cursor);
    }
}

}  // namespace zo

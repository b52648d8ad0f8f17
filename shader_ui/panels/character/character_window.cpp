#include "shader_ui/panels/character/character_window.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/ascii.h"
#include "platform/utf8.h"
#include "shader_ui/panels/character/character_auto_reset_tab.h"
#include "shader_ui/panels/character/character_draw.h"
#include "shader_ui/panels/character/character_stats_tab.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint8_t kTitlesScrollRegion = static_cast<uint8_t>(ScrollRegion::CharacterThirdPage);
constexpr std::string_view kRankingsIcon = "ui:qel_icon_rankings";

// Cool accents of the titles tab.
constexpr glm::vec4 kAccentGold{0.895f, 0.775f, 0.505f, 1.0f};
constexpr glm::vec4 kSelectedText{0.955f, 0.958f, 0.968f, 1.0f};
constexpr glm::vec4 kIdleText{0.46f, 0.485f, 0.538f, 1.0f};
constexpr glm::vec4 kSoftText{0.64f, 0.665f, 0.715f, 1.0f};
constexpr glm::vec4 kFaintEdge{0.84f, 0.865f, 0.925f, 0.085f};
constexpr glm::vec4 kLockedLabel{0.44f, 0.46f, 0.52f, 0.85f};

struct KeywordGroup {
    std::string_view label;
    std::array<std::string_view, 5> words;
    glm::vec4 base;
};
// Badge groups in test order; category tab t (1..4) lists the keywords of group t.
constexpr std::array<KeywordGroup, 5> kBadgeGroups{{
    {"ORIGIN", {"origin"}, {0.64f, 0.70f, 0.82f, 1.0f}},
    {"PROG", {"progress", "master", "hall"}, {0.88f, 0.74f, 0.44f, 1.0f}},
    {"PVE", {"trial", "bastion", "abyss", "pve"}, {0.44f, 0.82f, 0.64f, 1.0f}},
    {"PVP", {"royale", "arena", "shadow", "outlaw", "guild"}, {0.92f, 0.42f, 0.44f, 1.0f}},
    {"ECON", {"craft", "wealth", "econ"}, {0.56f, 0.76f, 0.96f, 1.0f}},
}};
constexpr std::array<std::array<std::string_view, 5>, 5> kCategoryWords{{
    {},
    {"origin", "progress", "master", "hall"},
    {"trial", "bastion", "abyss", "pve"},
    {"royale", "arena", "shadow", "outlaw", "guild"},
    {"craft", "wealth", "econ"},
}};
constexpr std::array<std::string_view, 5> kCategoryLabels{"ALL", "PROG", "PVE", "PVP", "ECON"};

bool has_any(std::string_view text, const std::array<std::string_view, 5>& words) {
    const std::string_view t = ascii_trim(text);
    for (std::string_view w : words)
        if (!w.empty() && ascii_icontains(t, w)) return true;
    return false;
}

glm::vec4 mix(float a, glm::vec4 base, float b, float alpha) {
    return {a + b * base.r, a + b * base.g, a + b * base.b, alpha};
}

void draw_header(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                 std::string_view active, glm::vec2 cursor) {
    const bool has = !active.empty();
    char_panel(ui, quads, {x + 16.0f, y + 96.0f, 288.0f, 64.0f}, kCharPanelFill,
               has ? glm::vec4{0.92f, 0.78f, 0.48f, 0.85f} : kCharPanelEdge);
    char_panel(ui, quads, {x + 27.0f, y + 111.0f, 34.0f, 34.0f}, {0.055f, 0.058f, 0.072f, 0.94f},
               has ? glm::vec4{0.88f, 0.75f, 0.46f, 0.35f} : kFaintEdge);
    ui_draw_sprite_fit(ui, quads, kRankingsIcon, {x + 33.0f, y + 117.0f, 22.0f, 22.0f}, 1.0f,
                       has ? glm::vec4{1.0f, 0.9f, 0.62f, 1.0f} : glm::vec4{0.52f, 0.55f, 0.62f, 0.65f});
    ui_draw_text_spaced(ui, quads, "ACTIVE OVERHEAD TITLE", x + 71.0f,
                        ui_text_baseline_for_centre(ui, kTextStyleSemiBold, 9.0f, y + 117.0f), kTextStyleSemiBold, 9.0f,
                        0.85f, kIdleText, kHaloStandard);
    if (has) {
        CharacterTextBuf buf{};
        ui_draw_text_fit(ui, quads, format_on_stack(buf, "<{}>", active), x + 71.0f, y + 138.0f, 155.0f,
                         kTextStyleSemiBold, 12.2f, kAccentGold, false);
        ui_tab_button(ui, quads, regions, {x + 232.0f, y + 116.0f, 62.0f, 24.0f}, "CLEAR", false, false, 9.6f,
                      make_ui_action(UiActionKind::TitleEquip, UiArgText{}), cursor);
    } else {
        ui_draw_text_fit(ui, quads, kTitleNoneEquipped, x + 71.0f, y + 138.0f, 219.0f, kTextStyleRegular, 10.4f,
                         kSoftText, false);
    }
}

void draw_filter_tabs(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                      const TitleCounts& counts, uint8_t view, uint8_t category, glm::vec2 cursor) {
    CharacterTextBuf buf{};
    const std::array<uint64_t, 3> numbers{counts.all, counts.owned, counts.locked};
    constexpr std::array<std::string_view, 3> kViewFormats{"ALL \u00b7 {}", "OWNED \u00b7 {}", "LOCKED \u00b7 {}"};
    for (size_t i = 0; i < 3; ++i) {
        const UiRect r{x + 16.0f + 96.0f * static_cast<float>(i), y + 166.0f, 96.0f, 25.0f};
        const bool active = i == view;
        const bool hovered = ui_point_in(r, cursor);
        if (active || hovered) quads.push_back(widget_quad(ui, r, glm::vec4(hovered ? 1.0f : 0.0f, 27.0f, active ? 1.0f : 0.0f, 0.0f), kAccentGold));
        const std::string_view label = format_on_stack(buf, fmt::runtime(kViewFormats[i]), numbers[i]);
        ui_draw_title_spaced_fit(ui, quads, label, r.x + 48.0f, y + 178.5f, 88.0f, kTextStyleSemiBold, 9.8f, 0.6f,
                                 active ? kAccentGold : hovered ? kSelectedText : kIdleText, false);
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::CharacterSubTab, UiArgU8{static_cast<uint8_t>(i)}),
                                      r.x, r.y, r.w, r.h});
    }
    char_rule(ui, quads, x + 16.0f, y + 190.0f, 288.0f, kFaintEdge);
    for (size_t i = 0; i < 5; ++i) {
        const UiRect r{x + 16.0f + 58.0f * static_cast<float>(i), y + 198.0f, i == 4 ? 56.0f : 54.0f, 22.0f};
        const bool active = i == category;
        const bool hovered = ui_point_in(r, cursor);
        if (active) char_panel(ui, quads, r, {0.2f, 0.17f, 0.11f, 0.9f}, {0.88f, 0.75f, 0.46f, 0.55f});
        else if (hovered) char_panel(ui, quads, r, {0.12f, 0.13f, 0.16f, 0.85f}, {0.72f, 0.76f, 0.84f, 0.25f});
        else char_panel(ui, quads, r, {0.068f, 0.072f, 0.086f, 0.72f}, kFaintEdge);
        ui_draw_title_spaced_fit(ui, quads, kCategoryLabels[i], r.x + r.w / 2.0f, y + 209.0f, r.w - 6.0f,
                                 kTextStyleSemiBold, 9.2f, 0.7f,
                                 active ? kAccentGold : hovered ? kSelectedText : kSoftText, false);
        regions.push_back(ClickRegion{
            make_ui_action(UiActionKind::CharacterTitleTab, UiArgU8{static_cast<uint8_t>(i)}), r.x, r.y, r.w, r.h});
    }
}

void draw_title_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float row_y,
                    float w, const TitleDef& def, std::string_view active_title, glm::vec2 cursor) {
    const UiRect row{x + 16.0f, row_y, w, 77.0f};
    const bool owned = def.unlocked != 0;
    const bool active = !active_title.empty() && title_row_active(active_title, def);
    const bool hovered = ui_point_in(row, cursor);
    const glm::vec4 edge = active  ? glm::vec4{0.94f, 0.8f, 0.48f, 0.96f}
                           : owned ? glm::vec4{0.84f, 0.72f, 0.44f, 0.34f}
                                   : glm::vec4{0.0f};
    const glm::vec4 fill = owned && hovered ? glm::vec4{0.12f, 0.11f, 0.1f, 0.95f} : kCharPanelFill;
    char_panel(ui, quads, row, fill, edge);
    if (active) ui_push_solid_quad_params(ui, quads, {row.x, row.y, 2.5f, row.h}, kAccentGold, kNoBorder, 0.0f);

    CharacterTextBuf buf{};
    const UiFitText name = ui_ellipsize(ui, kTextStyleSemiBold, 11.4f, std::max(w - 86.0f, 110.0f),
                                        format_on_stack(buf, "<{}>", std::string_view(def.label)));
    char_text(ui, quads, name.view(), x + 28.0f, row_y + 19.5f, kTextStyleSemiBold, 11.4f,
              active ? kAccentGold : owned ? kSelectedText : kSoftText);

    const TitleBadge badge = title_category_badge(def.category);
    const float badge_w =
        std::max(ui_measure_text_spaced(ui, kTextStyleSemiBold, 8.4f, badge.label, 0.0f) + 10.0f, 36.0f);
    const UiRect b{x + 28.0f, row_y + 39.5f, badge_w, 14.0f};
    char_panel(ui, quads, b,
               {0.04f + 0.14f * badge.base.r, 0.04f + 0.14f * badge.base.g, 0.05f + 0.14f * badge.base.b,
                owned ? 0.92f : 0.65f},
               {badge.base.r, badge.base.g, badge.base.b, owned ? 0.34f : 0.16f});
    ui_draw_text_fit_centered(ui, quads, badge.label, b.x + b.w / 2.0f, b.y + 7.0f, b.w, kTextStyleSemiBold, 8.4f,
                              owned ? mix(0.45f, badge.base, 0.55f, 1.0f) : kIdleText, true);

    const float req_x = std::round(b.x + b.w + 7.0f);
    const float req_w = std::max((x + 16.0f + w - 12.0f) - (b.x + b.w + 7.0f), 100.0f);
    const glm::vec4 req_color = owned ? kSoftText : kIdleText;
    const auto [first, rest] = ui_break_line(ui, kTextStyleRegular, 9.9f, req_w, ascii_trim(def.requirement));
    if (!rest) {
        char_text(ui, quads, first, req_x, row_y + 46.5f, kTextStyleRegular, 9.9f, req_color);
    } else {
        char_text(ui, quads, first, req_x, row_y + 45.5f, kTextStyleRegular, 9.9f, req_color);
        const auto second = ui_break_line(ui, kTextStyleRegular, 9.9f, req_w, *rest).first;
        const UiFitText line = ui_ellipsize(ui, kTextStyleRegular, 9.9f, req_w, second);
        char_text(ui, quads, line.view(), req_x, row_y + 59.5f, kTextStyleRegular, 9.9f, req_color);
    }

    const float bx = std::round(x + 16.0f + w - 70.0f);
    const UiRect button{bx, std::round(row_y + 9.0f), std::round(x + 16.0f + w - 10.0f) - bx, 22.0f};
    if (active || owned) {
        const UiAction action = make_ui_action(UiActionKind::TitleEquip, UiArgText{active ? std::string() : def.name});
        regions.push_back(ClickRegion{action, row.x, row.y, w - 74.0f, 77.0f});
        const std::string_view label = active ? (hovered ? "CLEAR" : "ACTIVE") : "EQUIP";
        ui_tab_button(ui, quads, regions, button, label, active, false, 9.4f, action, cursor);
    } else {
        const float lw = ui_measure_text_spaced(ui, kTextStyleSemiBold, 9.0f, "LOCKED", 0.9f);
        ui_draw_text_spaced(ui, quads, "LOCKED", x + 16.0f + w - 12.0f - lw,
                            ui_text_baseline_for_centre(ui, kTextStyleSemiBold, 9.0f, row_y + 19.5f),
                            kTextStyleSemiBold, 9.0f, 0.9f, kLockedLabel, kGlyphPlain);
    }
}

bool in_view(const TitleDef& t, uint8_t view) { return view == 0 || (view == 1) == (t.unlocked != 0); }

}  // namespace

bool character_command_open(const WorldState& world) {
    return world.local_player.command_enabled || ascii_iequals(ws_hero_class_code(world.hero), "darklord");
}

TitleBadge title_category_badge(std::string_view category) {
    for (const KeywordGroup& g : kBadgeGroups)
        if (has_any(category, g.words)) return {g.label, g.base};
    return {"TITLE", {0.74f, 0.76f, 0.82f, 1.0f}};
}

bool title_in_category(std::string_view category, uint8_t tab) {
    tab = std::min<uint8_t>(tab, 4);
    return tab == 0 || has_any(category, kCategoryWords[tab]);
}

const TitleDef* titles_next_in_category(TitleCategoryIter& it) {
    while (it.pos && it.pos != it.end) {
        const TitleDef* t = it.pos++;
        if (title_in_category(t->category, it.tab)) return t;
    }
    return nullptr;
}

TitleCounts title_counts(const std::vector<TitleDef>& catalog, uint8_t category, uint8_t view) {
    TitleCounts c;
    TitleCategoryIter it{catalog.data(), catalog.data() + catalog.size(), category};
    while (const TitleDef* t = titles_next_in_category(it)) {
        ++c.all;
        c.owned += t->unlocked;
        if (in_view(*t, view)) ++c.shown;
    }
    c.locked = c.all > c.owned ? c.all - c.owned : 0;
    return c;
}

std::string_view character_active_title(const WorldState& world) {
    const std::string_view own = ascii_trim(world.local_player.title);
    if (!own.empty() || world.net.cached_online != 0) return own;
    return ascii_trim(world.s6.equipped_title);
}

bool title_row_active(std::string_view active, const TitleDef& def) {
    active = ascii_trim(active);
    return !active.empty() && (ascii_iequals(active, ascii_trim(def.label)) || ascii_iequals(active, ascii_trim(def.name)));
}

uint8_t character_tab(const UiState& ui) { return std::min<uint8_t>(ui.actions.character_tab, 2); }
uint8_t titles_view(const UiState& ui) { return std::min<uint8_t>(ui.actions.character_sub_tab, 2); }
uint8_t titles_category(const UiState& ui) { return std::min<uint8_t>(ui.actions.title_category, 4); }

void ui_draw_character_titles_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                                  float y, WorldState& world, float cursor_x, float cursor_y) {
    const glm::vec2 cursor{cursor_x, cursor_y};
    const std::string_view active = character_active_title(world);
    draw_header(ui, quads, regions, x, y, active, cursor);

    const uint8_t view = titles_view(ui);
    const uint8_t category = titles_category(ui);
    const std::vector<TitleDef>& catalog = world.s6.titles;
    const TitleCounts counts = title_counts(catalog, category, view);
    draw_filter_tabs(ui, quads, regions, x, y, counts, view, category, cursor);

    const uint64_t max_offset = counts.shown > kTitlesVisibleRows ? counts.shown - kTitlesVisibleRows : 0;
    ui.scroll.maximum[kTitlesScrollRegion] = max_offset;
    const uint64_t offset = std::min(ui_scroll_offset(ui, kTitlesScrollRegion), max_offset);
    const float w = counts.shown > kTitlesVisibleRows ? 274.0f : 288.0f;

    if (counts.shown == 0) {
        char_panel(ui, quads, {x + 16.0f, y + 228.0f, 288.0f, 108.0f});
        ui_draw_text_fit_centered(ui, quads, kTitlesEmpty, x + 160.0f, y + 270.0f, 268.0f, kTextStyleSemiBold, 10.8f,
                                  {0.875f, 0.886f, 0.908f, 1.0f}, false);
        ui_draw_text_fit_centered(ui, quads, kTitlesEmptyHint, x + 160.0f, y + 294.0f, 268.0f, kTextStyleRegular, 10.0f,
                                  kIdleText, false);
    } else {
        TitleCategoryIter it{catalog.data(), catalog.data() + catalog.size(), category};
        uint64_t index = 0;
        size_t drawn = 0;
        while (const TitleDef* t = titles_next_in_category(it)) {
            if (!in_view(*t, view)) continue;
            if (index++ < offset) continue;
            if (drawn == kTitlesVisibleRows) break;
            draw_title_row(ui, quads, regions, x, y + 228.0f + 83.0f * static_cast<float>(drawn), w, *t, active,
                           cursor);
            ++drawn;
        }
        if (counts.shown > kTitlesVisibleRows)
            ui_vscrollbar(ui, quads, regions, x + 294.0f, y + 228.0f, 492.0f, offset, kTitlesVisibleRows, counts.shown,
                          kTitlesScrollRegion, cursor);
    }

    CharacterTextBuf buf{};
    ui_button(ui, quads, regions, {x + 16.0f, y + 742.0f, 288.0f, 42.0f},
              format_on_stack(buf, "HALL OF FAME RANKINGS [{}]",
                              std::string_view(ui.settings_block.settings.hotkeys.hall_of_fame)),
              11.0f, make_ui_action(UiActionKind::HallOfFameToggle), cursor);
}

void ui_panel_character_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                               float y, WorldState& world, float cursor_x, float cursor_y) {
    const glm::vec2 cursor{cursor_x, cursor_y};
    // Clicks on the window's background reach nothing behind it.
    regions.push_back(ClickRegion{make_ui_action(UiActionKind::NoAction), x, y,
                                  kDockedWindowWidth, kDockedWindowHeight});
    std::array<char, 32> title{};
    ui_title_bar(ui, quads, {x, y, kDockedWindowWidth, kDockedWindowHeight}, 34.0f,
                 ui_title_case_into(title, "CHARACTER"));
    const uint8_t tab = character_tab(ui);
    const std::array<UiTab, 3> tabs{{{"STATS", make_ui_action(UiActionKind::CharacterTab, UiArgU64{0})},
                                     {"AUTO & RESET", make_ui_action(UiActionKind::CharacterTab, UiArgU64{1})},
                                     {"TITLES", make_ui_action(UiActionKind::CharacterTab, UiArgU64{2})}}};
    ui_tab_bar(ui, quads, regions, x, y + 56.0f, tabs, tab, cursor);
    switch (tab) {
    case 0: ui_draw_character_stats_tab(ui, quads, regions, x, y, world, cursor_x, cursor_y); break;
    case 1: ui_draw_character_auto_reset_tab(ui, quads, regions, x, y, world, cursor_x, cursor_y); break;
    default: ui_draw_character_titles_tab(ui, quads, regions, x, y, world, cursor_x, cursor_y); break;
    }
    UiRect close{x + 288.0f, y + 5.0f, 24.0f, 24.0f};
    ui_close_button(ui, quads, regions, close,
                    make_ui_action(UiActionKind::CloseWindow, UiArgU8{static_cast<uint8_t>(WindowKind::Character)}),
                    cursor);
}

void ui_panel_character(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                        std::vector<UiRect>&, float x, float y, WorldState& world, glm::vec2 cursor) {
    ui_panel_character_window(ui, quads, regions, x, y, world, cursor.x, cursor.y);
}

}  // namespace zo

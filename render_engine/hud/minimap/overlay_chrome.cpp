// The minimap panel's chrome (header, clock, coordinates, EXP/FPS chip, compass letter), the map
// title table, the auto-navigation banner and the overlay's order of drawing.
#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "platform/numeric.h"
#include "render_engine/hud/minimap/overlay_ui.h"
#include "render_engine/hud/minimap/overlay_ui_parts.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/center_banner.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

struct MinimapTitleRow {
    uint32_t id;
    MinimapMapTitle title;
};
constexpr MinimapTitleRow kMinimapTitles[] = {
    {1, {"Dungeon", "DUNGEON"}},
    {2, {"Ithmar", "ITHMAR"}},
    {3, {"Selvak", "SELVAK"}},
    {4, {"Lost Tower", "LOST TOWER"}},
    {6, {"Arena", "ARENA"}},
    {7, {"Quorral", "QUORRAL"}},
    {8, {"Sabrun", "SABRUN"}},
    {9, {"Vadir Erariv", "VADIR ERARIV"}},
    {10, {"Aurvek", "AURVEK"}},
    {11, {"Rerov Izerir", "REROV IZERIR"}},
    {18, {"Chaos Castle", "CHAOS CASTLE"}},
    {24, {"Pethrine", "PETHRINE"}},
    {30, {"Valley of Wendal", "VALLEY OF WENDAL"}},
    {31, {"Land of Trials", "LAND OF TRIALS"}},
    {33, {"Okhar", "OKHAR"}},
    {34, {"Hollin", "HOLLIN"}},
    {37, {"Bresmor", "BRESMOR"}},
    {38, {"Bresmor Relics", "BRESMOR RELICS"}},
    {39, {"Bresmor Boss", "BRESMOR BOSS"}},
    {41, {"Barracks", "BARRACKS"}},
    {42, {"Refuge", "REFUGE"}},
    {51, {"Tiraval", "TIRAVAL"}},
    {56, {"Swamp of Calmness", "SWAMP OF CALMNESS"}},
    {57, {"Yssfal", "YSSFAL"}},
    {58, {"Yssfal Hatchery", "YSSFAL HATCHERY"}},
    {63, {"Gorvath", "GORVATH"}},
    {80, {"Dunmere 1", "DUNMERE 1"}},
    {81, {"Dunmere 2", "DUNMERE 2"}},
    {90, {"Stronghold", "STRONGHOLD"}},
    {91, {"Bastion: Varneth Outpost", "BASTION: VARNETH OUTPOST"}},
    {192, {"Bastion: Selvak Sanctum", "BASTION: SELVAK SANCTUM"}},
    {193, {"Bastion: Tiraval Pass", "BASTION: TIRAVAL PASS"}},
    {194, {"Bastion: Ithmar Gate", "BASTION: ITHMAR GATE"}},
    {195, {"Bastion: Dungeon Crypt", "BASTION: DUNGEON CRYPT"}},
    {196, {"Bastion: Lost Tower Spire", "BASTION: LOST TOWER SPIRE"}},
    {197, {"Bastion: Quorral Citadel", "BASTION: QUORRAL CITADEL"}},
    {198, {"Bastion: Sabrun Vanguard", "BASTION: SABRUN VANGUARD"}},
    {199, {"Bastion: Bresmor Conduit", "BASTION: BRESMOR CONDUIT"}},
    {200, {"Bastion: Yssfal Frost", "BASTION: YSSFAL FROST"}},
};

constexpr std::string_view kMinimapSeparator = " \xC2\xB7 ";  // space, middle dot, space
constexpr float kChromeTextSize = 10.8f;
constexpr float kChipTextSize = 10.6f;

std::string_view minimap_format(std::span<char> out, fmt::format_to_n_result<char*> r) {
    return minimap_cut_utf8(out, r.size);
}

// Idle: no docked window, modal, popup, overlay or drag that the chip's hover would compete with.
bool minimap_ui_idle(const UiState& ui) {
    return ui.right_window == WindowKind::Empty && ui.left_window == WindowKind::Empty && !ui.settings_open &&
           !ui.hotkeys_window_open && !ui.hotkeys_overlay_open && !ui.game_menu_open && !ui.skill_picker_open &&
           !ui.helper_picker_open && !ui.emote_wheel_open && !ui.warp_confirm_open && !ui.world_content_open &&
           !ui.player_context_menu && !ui.incinerate_modal && !ui.sale_confirm_modal && !ui.purchase_confirm_modal &&
           !ui.split_modal && !ui.held_item && !ui.left_button_down;
}

bool minimap_in_rect_x(float mx, float x, float w) { return mx >= x && mx <= x + w; }

}  // namespace

MinimapMapTitle minimap_map_title(uint32_t map_id) {
    for (const MinimapTitleRow& r : kMinimapTitles)
        if (r.id == map_id) return r.title;
    return {"Varneth", "VARNETH"};
}

bool minimap_blood_moon_here(const MinimapState& m) {
    return m.event_seconds_left != 0 && m.event_map_id == m.map_id;
}

std::string_view minimap_clock_text(const MinimapState& m, std::span<char> out) {
    if (minimap_blood_moon_here(m))
        return minimap_format(out, fmt::format_to_n(out.data(), out.size(), "{:02}:{:02}", m.event_seconds_left / 60,
                                                    m.event_seconds_left % 60));
    return minimap_format(out, fmt::format_to_n(out.data(), out.size(), "{:02}:{:02}", m.local_hour, m.local_minute));
}

std::string_view minimap_phase_label(const MinimapState& m) {
    if (minimap_blood_moon_here(m)) return "BLOOD";
    const float v = m.day_phase;
    if (v >= 2.5f) return "NIGHT";
    if (v >= 1.5f) return "DUSK";
    if (v >= 0.5f) return "NOON";
    return "DAWN";
}

std::string_view minimap_exp_text(uint32_t exp_rate_tenths, std::span<char> out) {
    const uint32_t r = std::max<uint32_t>(exp_rate_tenths, 10);
    if (r % 10 == 0) return minimap_format(out, fmt::format_to_n(out.data(), out.size(), "EXP {}x", r / 10));
    return minimap_format(out, fmt::format_to_n(out.data(), out.size(), "EXP {:.1f}x", static_cast<double>(r) * 0.1));
}

std::string_view minimap_fps_text(float frame_rate, std::span<char> out) {
    const int64_t fps = std::clamp<int64_t>(round_saturating<int64_t>(frame_rate), 1, 9999);
    return minimap_format(out, fmt::format_to_n(out.data(), out.size(), "{} FPS", fps));
}

// The tile the hero stands on, as the server names it: a hero at the centre of tile 155 stands at
// 155.5, which rounding would call 156.
std::string_view minimap_coords_text(uint32_t map_id, glm::vec2 hero, std::span<char> out) {
    return minimap_format(out, fmt::format_to_n(out.data(), out.size(), "{}{}{}, {}", minimap_map_title(map_id).upper,
                                                kMinimapSeparator, saturating_cast<int32_t>(std::floor(hero.x)),
                                                saturating_cast<int32_t>(std::floor(hero.y))));
}

bool minimap_banner_shown(const MinimapState& minimap, const UiState& ui, const MinimapOverlayInputs& in) {
    return minimap.marker.active != 0 && !ui.helper_running && !in.center_banner_busy;
}

void minimap_draw_chrome(const MinimapState& minimap, UiState& ui, const MinimapOverlayInputs& in,
                         std::vector<UiQuad>& quads) {
    TextAtlas& atlas = ui.text_atlas;
    const float x0 = minimap_panel_x0(in.screen_width);
    const float cx = x0 + 160.0f;
    const MinimapViewBox v = minimap_view_box(in.screen_width);
    const bool blood = minimap_blood_moon_here(minimap);
    const glm::vec4 tint = blood ? glm::vec4(0.92f, 0.24f, 0.26f, 1.0f) : glm::vec4(0.863f, 0.694f, 0.361f, 1.0f);
    const glm::vec2 mouse = ui.cursor_pos;
    const float time = minimap_finite_or(minimap.time_sec, 0.0f);

    // Frame.
    ui_draw_round_panel(ui, quads, UiRect{x0, 16.0f, 320.0f, 28.0f}, 28.0f, tint);

    // Header, right-hand group: clock, separator, phase label.
    std::array<char, 64> clock_buf;
    const std::string_view clock = minimap_clock_text(minimap, clock_buf);
    const std::string_view label = minimap_phase_label(minimap);
    const float xr = x0 + 304.0f;
    const float w_clock = ui_measure_text(atlas, kTextStyleSemiBold, kChromeTextSize, clock);
    const float w_sep = ui_measure_text(atlas, kTextStyleSemiBold, kChromeTextSize, kMinimapSeparator);
    const float w_label = ui_measure_text(atlas, kTextStyleSemiBold, kChromeTextSize, label);
    const float xl = xr - w_clock - w_sep - w_label;
    const float chip_x = std::round(xl - 8.0f);
    ui.minimap_header_strip = UiRect{chip_x, 16.0f, std::max(x0 + 320.0f - chip_x, 40.0f), 28.0f};
    const UiRect& chip = ui.minimap_header_strip;
    const bool hovered = minimap_ui_idle(ui) && minimap_in_rect_x(mouse.x, chip.x, chip.w) && mouse.y >= 16.0f &&
                         mouse.y <= 44.0f;
    glm::vec4 label_color;
    if (blood) {
        const float p = 0.86f + 0.14f * std::sin(2.8f * time);
        label_color = {1.0f, 0.34f * p, 0.36f * p, 1.0f};
    } else if (label == "NIGHT") {
        label_color = {0.76f, 0.81f, 0.90f, 0.94f};
    } else if (label == "DUSK") {
        label_color = {0.95f, 0.68f, 0.44f, 0.95f};
    } else if (label == "NOON") {
        label_color = {0.96f, 0.86f, 0.58f, 0.96f};
    } else {
        label_color = {0.94f, 0.78f, 0.58f, 0.95f};
    }
    glm::vec4 clock_color{0.945f, 0.825f, 0.565f, 1.0f}, sep_color{0.66f, 0.59f, 0.47f, 0.85f};
    if (hovered) {
        clock_color = label_color = {1.0f, 0.96f, 0.78f, 1.0f};
        sep_color = {0.95f, 0.86f, 0.64f, 0.95f};
    } else if (blood) {
        clock_color = {1.0f, 0.5f, 0.52f, 1.0f};
        sep_color = {0.92f, 0.38f, 0.40f, 0.82f};
    }
    // Right-aligned texts get a width that never shrinks them.
    ui_draw_text_right_mid(ui, quads, clock, xr, 30.0f, w_clock + 64.0f, kTextStyleSemiBold, kChromeTextSize, clock_color);
    ui_draw_text_right_mid(ui, quads, kMinimapSeparator, xr - w_clock, 30.0f, w_sep + 64.0f, kTextStyleSemiBold,
                           kChromeTextSize, sep_color);
    ui_draw_text_right_mid(ui, quads, label, xr - w_clock - w_sep, 30.0f, w_label + 64.0f, kTextStyleSemiBold,
                           kChromeTextSize, label_color);

    // Coordinates line, fitted into what the clock group leaves.
    std::array<char, 96> coords_buf;
    const std::string_view coords = minimap_coords_text(minimap.map_id, in.hero, coords_buf);
    ui_draw_text_fit_shadowed(ui, quads, coords, x0 + 16.0f, 30.0f, std::max(xl - (x0 + 16.0f) - 10.0f, 80.0f),
                              kTextStyleSemiBold, kChromeTextSize, {0.955f, 0.93f, 0.89f, 1.0f});

    // Footer chip: EXP · FPS.
    std::array<char, 32> exp_buf, fps_buf;
    const std::string_view exp = minimap_exp_text(ui.server_rates[0], exp_buf);
    const std::string_view fps = minimap_fps_text(in.frame_rate, fps_buf);
    const float w_exp = ui_measure_text(atlas, kTextStyleSemiBold, kChipTextSize, exp);
    const float w_fsep = ui_measure_text(atlas, kTextStyleSemiBold, kChipTextSize, kMinimapSeparator);
    const float w_fps = ui_measure_text(atlas, kTextStyleSemiBold, kChipTextSize, fps);
    const float cw = std::ceil(std::max(w_exp + w_fsep + w_fps + 38.0f, 96.0f));
    ui_draw_round_panel(ui, quads, UiRect{std::round(x0 + 320.0f - cw), 210.0f, cw, 24.0f}, 24.0f, tint);
    const float xe = xr - w_fps - w_fsep;
    ui.rates_anchor = UiRect{std::round(xe - w_exp - 6.0f), 210.0f, std::ceil(w_exp + 12.0f), 24.0f};
    const UiRect& ea = ui.rates_anchor;
    glm::vec4 exp_color{0.955f, 0.93f, 0.89f, 0.98f};
    if (minimap_in_rect_x(mouse.x, ea.x, ea.w) && mouse.y >= 210.0f && mouse.y <= 234.0f)
        exp_color = {1.0f, 0.93f, 0.72f, 1.0f};
    else if (ui.server_rates[0] > std::max<uint32_t>(ui.server_rates[1], 10) || blood)
        exp_color = {0.965f, 0.835f, 0.495f, 1.0f};
    ui_draw_text_right_mid(ui, quads, fps, xr, 222.0f, w_fps + 64.0f, kTextStyleSemiBold, kChipTextSize,
                           {0.865f, 0.815f, 0.695f, 0.96f});
    ui_draw_text_right_mid(ui, quads, kMinimapSeparator, xr - w_fps, 222.0f, w_fsep + 64.0f, kTextStyleSemiBold,
                           kChipTextSize, {0.62f, 0.56f, 0.45f, 0.85f});
    ui_draw_text_right_mid(ui, quads, exp, xe, 222.0f, w_exp + 64.0f, kTextStyleSemiBold, kChipTextSize, exp_color);

    // Compass letter: the way of increasing z, kept above the footer chip.
    const float yaw = minimap_finite_or(in.camera_yaw, 0.0f);
    const float c = std::cos(yaw), n = std::sin(yaw);
    const float nx = std::clamp(cx - 144.0f * n, v.left + 9.0f, v.right - 9.0f);
    float ny = std::clamp(139.0f - 82.0f * c, 55.0f, 223.0f);
    if (ny > 204.0f && nx > v.right - cw - 4.0f) ny = 204.0f;
    ui_draw_text_center_mid(ui, quads, "N", nx, ny, 40.0f, kTextStyleSemiBold, 9.6f, {0.945f, 0.825f, 0.565f, 0.94f});
}

void minimap_draw_overlay(const MinimapState& minimap, UiState& ui, const MinimapOverlayInputs& in,
                          MinimapOverlayScratch& scratch, std::vector<UiQuad>& quads) {
    ui.minimap_header_strip = {};
    ui.rates_anchor = {};
    minimap_draw_map_view(minimap, ui, in, scratch, quads);
    minimap_draw_chrome(minimap, ui, in, quads);
    if (minimap.tab_fade > 0.05f) minimap_draw_tab_map(minimap, ui, in, scratch, quads);
    if (minimap_banner_shown(minimap, ui, in)) {
        std::array<char, 160> title;
        const auto r = fmt::format_to_n(title.data(), title.size(), "AUTO-NAVIGATION  \xE2\x80\xA2  {} ({}, {})",
                                        minimap_map_title(minimap.map_id).upper, minimap.marker.x, minimap.marker.y);
        ui_draw_center_banner(ui, quads, in.screen_width, in.screen_height, minimap_cut_utf8(title, r.size),
                              "Click anywhere to cancel", 1.0f);
    }
}

}  // namespace zo

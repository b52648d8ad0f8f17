#include "shader_ui/panels/settings_window/hotkeys_window.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/ascii.h"
#include "render_engine/app/settings/hotkeys.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/settings_rows_catalog.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

constexpr uint8_t kHotkeysRegular = 0;
constexpr uint8_t kHotkeysScrollRegion = static_cast<uint8_t>(ScrollRegion::KeyBindings);
constexpr glm::vec4 kHotkeysIdle{0.85f, 0.88f, 0.93f, 1.0f};
constexpr glm::vec4 kHotkeysHover{0.97f, 0.98f, 1.0f, 1.0f};
constexpr glm::vec4 kHotkeysGold{0.93f, 0.78f, 0.44f, 1.0f};
constexpr glm::vec4 kHotkeysSlotKey{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 kHotkeysRule{0.245f, 0.225f, 0.2f, 0.88f};
constexpr glm::vec4 kHotkeysLitTint{1.26f, 1.2f, 1.2f, 1.0f};
constexpr glm::vec4 kHotkeysWhite{1.0f};
constexpr float kHotkeysTextSize = 10.6f;
constexpr float kHotkeysLabelWidth = 174.0f;
// The list rows of the skill and potion slots, whose keys show in a paler gold.
constexpr uint64_t kHotkeysSlotRows = 5;

bool hotkeys_inside(UiRect r, glm::vec2 p) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

void hotkeys_instruction(UiState& ui, std::vector<UiQuad>& quads, float x, float y, float time) {
    ui_draw_nine_slice(ui, quads, kRecessedFieldKey, {x + 18.0f, y + 65.0f, 560.0f, 34.0f}, 4.0f, kHotkeysWhite);
    if (!ui.hotkey_capture) {
        ui_draw_text_fit_centered(ui, quads, kHotkeysIdleHint, x + 298.0f, y + 82.0f, 540.0f, kHotkeysRegular,
                                  kHotkeysTextSize, kHotkeysIdle, false);
        return;
    }
    std::array<char, 160> buffer{};
    std::string_view text = format_on_stack(buffer, "LISTENING FOR KEY:  {}   \u2022   PRESS ANY KEY TO BIND (ESC CANCELS)",
                                            hotkey_action_label(*ui.hotkey_capture));
    // Only ASCII letters change, so the bullet's bytes stay whole.
    for (size_t i = 0; i < text.size(); ++i) buffer[i] = ascii_upper(buffer[i]);
    const float p = std::abs(std::sin(5.0f * time)) * 0.18f + 0.82f;
    ui_draw_text_fit_centered(ui, quads, text, x + 298.0f, y + 82.0f, 540.0f, kHotkeysRegular, kHotkeysTextSize,
                              glm::vec4(p * 0.93f + 0.15f, 0.78f, 0.44f, 1.0f), false);
}

void hotkeys_cell(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float l, float t,
                  uint8_t action, uint64_t list_row, glm::vec2 cursor) {
    const UiRect cell{l, t, 268.0f, 38.0f};
    const bool hovered = hotkeys_inside(cell, cursor);
    const bool selected = ui.hotkey_capture == action;
    ui_draw_panel_frame(ui, quads, cell, selected, hovered);
    regions.push_back({make_ui_action(UiActionKind::HotkeySelect, UiArgU8{action}), cell.x, cell.y, cell.w, cell.h});

    ui_draw_text_fit(ui, quads, hotkey_action_label(action), l + 10.0f, t + 19.0f, kHotkeysLabelWidth, kHotkeysRegular,
                     kHotkeysTextSize, selected ? kHotkeysGold : hovered ? kHotkeysHover : kHotkeysIdle, false);

    const UiRect chip{l + 188.0f, t + 6.0f, 72.0f, 26.0f};
    if (selected) {
        ui_draw_h_three_slice(ui, quads, "ui:panel_tab_active", chip, 8.0f, glm::vec4(1.15f, 1.0f, 0.9f, 1.0f));
        ui_draw_text_fit_centered(ui, quads, "PRESS...", l + 224.0f, t + 18.2f, 62.0f, kHotkeysRegular,
                                  kHotkeysTextSize, kHotkeysGold, false);
        return;
    }
    ui_draw_nine_slice(ui, quads, "ui:panel_mini_chip", chip, 4.0f, hovered ? kHotkeysLitTint : kHotkeysWhite);
    std::array<char, 48> buffer{};
    const std::string_view key =
        format_on_stack(buffer, "[{}]", hotkeys_key_for_action(ui.settings_block.settings.hotkeys, action));
    ui_draw_text_fit_centered(ui, quads, key, l + 224.0f, t + 19.0f, 62.0f, kHotkeysRegular, kHotkeysTextSize,
                              list_row < kHotkeysSlotRows ? kHotkeysSlotKey : kHotkeysGold, false);
}

}  // namespace

UiRect hotkeys_window_rect(float screen_width, float screen_height) {
    const float x = std::max(std::round((screen_width - kHotkeysWindowWidth) * 0.5f), 12.0f);
    const float y = std::max(std::round((screen_height - kHotkeysWindowHeight) * 0.5f), 12.0f);
    return {x, y, kHotkeysWindowWidth, kHotkeysWindowHeight};
}

void ui_panel_hotkeys(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                      std::vector<UiRect>& blockers, float cursor_x, float cursor_y, float time, float screen_width,
                      float screen_height) {
    if (!ui.hotkeys_window_open || ui.auth.on_account_screens) return;
    const glm::vec2 cursor{cursor_x, cursor_y};
    const UiRect win = hotkeys_window_rect(screen_width, screen_height);
    const float x = win.x;
    const float y = win.y;
    blockers.push_back(win);
    regions.push_back({make_ui_action(UiActionKind::NoAction), win.x, win.y, win.w, win.h});
    ui_title_bar(ui, quads, win, 34.0f, kHotkeysWindowTitle);

    hotkeys_instruction(ui, quads, x, y, time);
    ui_push_solid_quad_params(ui, quads, {x + 18.0f, std::round(y + 110.0f), 560.0f, 1.0f}, kHotkeysRule,
                              glm::vec4(0.0f), 0.0f);

    ui.scroll.maximum[kHotkeysScrollRegion] = kHotkeysScrollMax;
    uint64_t& scroll = ui.scroll.offset[kHotkeysScrollRegion];
    scroll = std::min(scroll, kHotkeysScrollMax);
    for (uint64_t i = 0; i < kHotkeysVisibleRows; ++i) {
        const uint64_t row = scroll + i;
        const float t = y + 122.0f + 42.0f * static_cast<float>(i);
        for (uint64_t c = 0; c < 2; ++c) {
            const uint64_t action = 2 * row + c;
            if (action >= kHotkeyBindingCount) continue;
            hotkeys_cell(ui, quads, regions, x + 18.0f + 276.0f * static_cast<float>(c), t,
                         static_cast<uint8_t>(action), row, cursor);
        }
    }
    ui_vscrollbar(ui, quads, regions, x + 568.0f, y + 122.0f, 332.0f, scroll, kHotkeysVisibleRows, kHotkeysListRows,
                  kHotkeysScrollRegion, cursor);
    ui_push_solid_quad_params(ui, quads, {x + 18.0f, std::round(y + 465.0f), 560.0f, 1.0f}, kHotkeysRule,
                              glm::vec4(0.0f), 0.0f);

    glm::vec4 reset_colour{0.66f, 0.7f, 0.77f, 1.0f};
    ui_toggle_button(ui, quads, regions, {x + 18.0f, y + 477.0f, 248.0f, 32.0f}, kHotkeysResetLabel, reset_colour, false,
                     10.0f, make_ui_action(UiActionKind::HotkeysResetDefaults), cursor);
    ui_button(ui, quads, regions, {x + 274.0f, y + 477.0f, 264.0f, 32.0f}, kHotkeysSaveLabel, 10.8f,
              make_ui_action(UiActionKind::HotkeysClose), cursor);

    const UiRect close{x + 546.0f, y + 477.0f, 32.0f, 32.0f};
    const bool close_lit = hotkeys_inside(close, cursor);
    ui_push_atlas_quad(ui, quads, "ui:panel_btn_square", close, close_lit ? kHotkeysLitTint : kHotkeysWhite);
    ui_draw_sprite_fit(ui, quads, "ui:picon_close", {x + 552.0f, y + 483.0f, 20.0f, 20.0f}, 0.9f,
                       close_lit ? kHotkeysHover : kHotkeysIdle);
    regions.push_back({make_ui_action(UiActionKind::HotkeysClose), close.x, close.y, close.w, close.h});
}

void ui_panel_hotkeys(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                      std::vector<UiRect>& blockers, float x, float y, WorldState&, glm::vec2 cursor) {
    ui_panel_hotkeys(ui, quads, regions, blockers, cursor.x, cursor.y, ui.ui_clock, x, y);
}

}  // namespace zo

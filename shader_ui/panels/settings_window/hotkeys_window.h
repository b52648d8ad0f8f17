// The HOTKEYS & CONTROLS window: a centred modal listing the 39 hotkey actions two to a row with
// their current keys; a click on a row waits for a key to bind, and the footer restores the
// defaults or closes. Edits go to the live settings copy, which saves them as they are made.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr std::string_view kHotkeysWindowTitle = "HOTKEYS & CONTROLS";
inline constexpr std::string_view kHotkeysIdleHint =
    "CLICK ANY ACTION ROW TO ASSIGN A NEW SHORTCUT  \u2022  DUPLICATE KEYS SWAP AUTOMATICALLY";
inline constexpr std::string_view kHotkeysResetLabel = "RESET DEFAULT HOTKEYS";
inline constexpr std::string_view kHotkeysSaveLabel = "SAVE & APPLY CONTROLS";
inline constexpr float kHotkeysWindowWidth = 596.0f;
inline constexpr float kHotkeysWindowHeight = 527.0f;
// 39 actions two to a row: 20 list rows, 8 visible, so the list scrolls by up to 12 rows.
inline constexpr uint64_t kHotkeysListRows = 20;
inline constexpr uint64_t kHotkeysVisibleRows = 8;
inline constexpr uint64_t kHotkeysScrollMax = kHotkeysListRows - kHotkeysVisibleRows;

// The window rectangle: centred, at least 12 px from the top-left corner.
UiRect hotkeys_window_rect(float screen_width, float screen_height);

// Draws the window while `hotkeys_window_open` is set and the account screens are not shown.
void ui_panel_hotkeys(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                      std::vector<UiRect>& blockers, float cursor_x, float cursor_y, float time, float screen_width,
                      float screen_height);
// The frame root's form: the screen size as x and y, the UI clock as the time.
void ui_panel_hotkeys(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                      std::vector<UiRect>& blockers, float x, float y, WorldState& world, glm::vec2 cursor);

}  // namespace zo

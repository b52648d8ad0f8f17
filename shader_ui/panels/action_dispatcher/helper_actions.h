// The UI action dispatcher, and the helper actions it runs inline.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "shader_ui/panels/input_and_scroll/ui_actions.h"

namespace zo {

struct UiState;
struct WorldState;

// Executes and consumes one action: the window, scroll and scrollbar actions here, every other
// number through its router.
void dispatch_ui_action(UiState& ui, UiAction action, float cursor_x, float cursor_y, WorldState& world);

// The maximum ScrollList steps a region to.
int32_t ui_scroll_list_maximum(const UiState& ui, uint8_t region);
// Thumb length of a vertical scrollbar on a track of that height.
float ui_scrollbar_v_thumb(uint8_t region, float track_height);

// Continues a scrollbar drag with the pointer's coordinate along its axis.
void ui_scrollbar_drag_to(UiState& ui, float pointer);

// The helper's own actions (150-168, 321).
bool handles_helper_action(UiActionKind kind);
// Executes one helper action inline (helper_config_actions.cpp).
void execute_helper_action(UiState& ui, const UiAction& action, float cursor_x, float cursor_y, WorldState& world);

// Clamps the UI's helper settings, copies them into the world and sends them (online: "SAVE" when
// explicit, else quietly); offline an explicit save says so.
void helper_settings_save(UiState& ui, WorldState& world, bool explicit_save);
// The hero's tile for helper requests: each coordinate floored and clamped to 0..255.
std::pair<int32_t, int32_t> helper_hero_tile(const WorldState& world);

}  // namespace zo

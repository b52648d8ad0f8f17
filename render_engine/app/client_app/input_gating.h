// Whether a click, a key or the cursor belongs to the UI or may act on the world. Pure tests.
#pragma once

#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

// The minimap panel in the top-right corner, 16 pixels from the right and top edges.
inline constexpr float kMinimapBoxWidth = 320.0f;
inline constexpr float kMinimapBoxRightInset = 336.0f;
inline constexpr float kMinimapBoxTop = 16.0f;
inline constexpr float kMinimapBoxBottom = 234.0f;

bool ui_blocks_world_input(const UiState& ui);
bool ui_covering_panel_open(const UiState& ui);
bool rift_offer_holds_world(const WorldState& world);
// Whether the cursor is over something that keeps a click from the world: the rift's card offer,
// a results report, a UI element, the enlarged minimap or the corner minimap's box.
bool cursor_blocks_world(const UiState& ui, const WorldState& world, bool minimap_tab_open, float screen_width);
bool in_minimap_box(float x, float y, float width);

}  // namespace zo

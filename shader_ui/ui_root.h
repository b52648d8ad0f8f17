// The per-frame UI root: chooses the screen (account notice, account screens, world map, the
// full-screen estate, world content or premium shop, or the game), calls every panel of it in
// stacking order, and leaves the frame's click regions and blockers in the UI state.
#pragma once

#include <vector>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr size_t kRootRegionsAccount = 64;
inline constexpr size_t kRootRegionsFullScreen = 192;
inline constexpr size_t kRootRegionsGame = 256;
inline constexpr size_t kRootBlockersFullScreen = 8;
inline constexpr size_t kRootBlockersGame = 16;
inline constexpr size_t kRootRegionsNotice = 4;
inline constexpr float kHeldIconCell = 34.0f;

// The screen the interface is laid out for: 1080 pixels high, where the docked windows (800 px
// from y = 16), the HUD and the chat all fit, and at least 1750 wide, where the chat's panel ends
// left of the action bar (which is 1068 wide, centred). A smaller screen draws the whole interface
// scaled down by the smaller of its two ratios to those, so every control keeps its place, stays on
// the screen and under the cursor, and none of the bar's lies under the chat; a larger one draws it
// at its own size.
inline constexpr float kUiLayoutHeight = 1080.0f;
inline constexpr float kUiLayoutMinWidth = 1750.0f;

// The size the interface is laid out at on a surface, and the factor its pixels are drawn at.
struct UiLayoutSize {
    float width = 0.0f;
    float height = 0.0f;
    float scale = 1.0f;  // surface pixels per layout pixel, 0 < scale <= 1
};
// scale = min(1, height / 1080, width / 1750), the surface's size divided by it; a side that is not
// a positive number leaves the scale 1.
UiLayoutSize ui_layout_size(float surface_width, float surface_height);

// Draws the whole interface into `quads` (the caller's list; it is appended to).
void draw_ui_frame(UiState& ui, std::vector<UiQuad>& quads, float screen_w, float screen_h, WorldState& world);

// The held item checked against the world again (online only): refreshed, moved to the next stack
// of the same jewel, or dropped when it is gone.
void ui_recheck_held_item(UiState& ui, const WorldState& world);

}  // namespace zo

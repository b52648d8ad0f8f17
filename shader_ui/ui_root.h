// The per-frame UI root: chooses the screen (account notice, account screens, world map, the
// full-screen estate, world content or premium shop, or the game), calls every panel of it in
// stacking order, and leaves the frame's click regions and blockers in the UI state.
#pragma once

#include <cstddef>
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

// Draws the whole interface into `quads` (the caller's list; it is appended to).
void draw_ui_frame(UiState& ui, std::vector<UiQuad>& quads, float screen_w, float screen_h, WorldState& world);

// Drops the quads [first, end) of the world's UI (name plates and life bars, bubbles, labels,
// combat texts), drawn before the interface, that reach under it as this frame drew it: the
// windows, menus and chat over the HUD, and the HUD's console. The frosted
// windows show what lies beneath them, and the world's UI must not be part of it. What the HUD's
// panels and `corner_panel` (the minimap's, drawn outside the root; empty when not drawn) cover of
// the rest is cut away through clip entries at the front of the frame's list: the plates pass
// under the HUD. [first, end) lies before every quad of the interface in that list.
void ui_hide_world_ui_under_interface(UiState& ui, std::vector<UiQuad>& quads, size_t first, size_t end,
                                      const UiRect& corner_panel = {});

// The held item checked against the world again (online only): refreshed, moved to the next stack
// of the same jewel, or dropped when it is gone.
void ui_recheck_held_item(UiState& ui, const WorldState& world);

}  // namespace zo

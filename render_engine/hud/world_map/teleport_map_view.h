// The world-map window's frame step: what the map backdrop brings into focus.
#pragma once

#include "render_engine/assets/ui_backdrops.h"

namespace zo {

struct RenderTargets;
struct UiState;
struct WorldState;

// Runs the map window's view for this frame on the output surface and turns its focus into the
// backdrop's highlight (centre in uv, radius half the focus height).
WorldMapHover teleport_map_view(UiState& ui, const RenderTargets& targets, const WorldState& world, float dt_seconds);

}  // namespace zo

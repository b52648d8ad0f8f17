// The world-map window's frame step: what the map backdrop brings into focus.
#pragma once

#include "render_engine/assets/ui_backdrops.h"

namespace zo {

struct EngineState;
struct UiState;

// Runs the map window's view for this frame on the output surface and turns its focus into the
// backdrop's highlight (centre in uv, radius half the focus height).
WorldMapHover teleport_map_view(UiState& ui, EngineState& engine, float dt_seconds);

}  // namespace zo

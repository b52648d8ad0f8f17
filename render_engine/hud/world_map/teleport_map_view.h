// The world-map window's frame step: what the map backdrop highlights under the pointer.
#pragma once

#include "render_engine/assets/ui_backdrops.h"

namespace zo {

struct EngineState;
struct UiState;

// Advances the map window by `dt_seconds` and reports the hovered region. Least form: the map
// window's issue builds the teleport view; until then nothing is hovered.
WorldMapHover teleport_map_view(UiState& ui, EngineState& engine, float dt_seconds);

}  // namespace zo

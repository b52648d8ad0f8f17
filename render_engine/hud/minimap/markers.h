// The minimap's marker lists. Only the selection of the current map's markers is declared so far.
#pragma once

#include "render_engine/hud/minimap/minimap_state.h"

namespace zo {

// Keeps the markers of the state's map and builds its portal labels.
void minimap_select_map_markers(MinimapState& minimap);

}  // namespace zo

#include "render_engine/hud/minimap/markers.h"

namespace zo {

// No marker lists are loaded yet, so the map has none to keep.
void minimap_select_map_markers(MinimapState& minimap) { minimap.selected_markers.clear(); }

}  // namespace zo

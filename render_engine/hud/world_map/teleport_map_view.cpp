#include "render_engine/hud/world_map/teleport_map_view.h"

namespace zo {

WorldMapHover teleport_map_view(UiState&, EngineState&, float) { return {}; }

}  // namespace zo

#include "render_engine/hud/minimap/minimap_resources.h"

namespace zo {

MinimapState minimap_create_resources(const EngineState&, gpu::TextureFormat) { return MinimapState{}; }

Status minimap_load_markers(MinimapState&, const std::filesystem::path&) { return {}; }

}  // namespace zo

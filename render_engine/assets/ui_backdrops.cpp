#include "render_engine/assets/ui_backdrops.h"

namespace zo {

void rebuild_class_backdrop_pipelines(EngineState&, gpu::TextureFormat) {}

void create_sanctum_backdrop_pipeline(EngineState&, uint32_t) {}

}  // namespace zo

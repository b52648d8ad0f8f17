#include "render_engine/pipelines/pipeline_rebuild.h"

namespace zo {

void rebuild_pipelines_for_format(EngineState&, gpu::TextureFormat, uint32_t) {}

}  // namespace zo

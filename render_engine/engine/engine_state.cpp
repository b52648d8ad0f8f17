#include "render_engine/engine/engine_state.h"

namespace zo {

void release_engine_state_gpu(EngineState& engine) {
    // Users before what they use: targets and bind groups, then buffers and textures, then layouts.
    release_render_targets(engine.render_targets);
    // The map's bind groups and buffers, held by the frame's tables and the loaded terrains.
    engine.frame_setup.map_tables = {};
    engine.assets.terrain = {};
    engine.assets.terrain_cache.clear();
    move_target_release(engine.device, engine.move_target);
    if (engine.device) vfx_batch_release(engine.device, engine.vfx_batch);
    release_engine_gpu_globals(engine.device, engine.gpu);
    engine.gpu = EngineGpuGlobals{};
    release_engine_pipelines(engine.pipelines);
    if (engine.device) release_loaded_assets(engine.device, engine.assets);
}

EngineState::~EngineState() { release_engine_state_gpu(*this); }

}  // namespace zo

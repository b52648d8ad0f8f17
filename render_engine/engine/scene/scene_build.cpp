#include "render_engine/engine/scene/scene_build.h"

#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/world/scene_fauna.h"

namespace zo {

SceneFrameLights build_scene_draw_lists(EngineState& engine) {
    begin_scene_instances(engine);
    draw_fauna(engine);
    engine.frame_setup.scene.world_mark = engine.frame_setup.scene.records.size();
    return {};
}

}  // namespace zo

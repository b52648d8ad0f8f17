#include "render_engine/engine/scene/scene_build.h"

#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/world/map_content.h"
#include "render_engine/engine/scene/world/objects.h"
#include "render_engine/engine/scene/world/scene_fauna.h"
#include "zo_vfx/vfx_batch.h"

namespace zo {

SceneFrameLights build_scene_draw_lists(EngineState& engine) {
    begin_scene_instances(engine);
    // The effect batch and the three particle lists start empty every frame (capacity kept).
    vfx_batch_reset(engine.vfx_batch);
    engine.frame_lists.alpha_particles.clear();
    engine.frame_lists.additive_particles.clear();
    engine.frame_lists.fire_particles.clear();
    SceneFrameLights lights;
    scene_draw_map_objects(engine, lights);
    scene_draw_map_content(engine, lights);
    draw_fauna(engine);
    if (engine.frame_setup.extra_effects) engine.frame_setup.extra_effects(engine);
    // Validated, grouped and written once, after the last emitter; the frame setup reports a failure.
    engine.frame_setup.scene.effects_upload = vfx_batch_upload(engine.vfx_batch, engine.queue);
    engine.frame_setup.scene.world_mark = engine.frame_setup.scene.records.size();
    return lights;
}

}  // namespace zo

#include "render_engine/engine/scene/scene_build.h"

#include <algorithm>
#include <cmath>

#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/frame_setup.h"
#include "render_engine/engine/scene/actors/actors_pass.h"
#include "render_engine/engine/scene/buff_auras.h"
#include "render_engine/engine/scene/actors/entities_and_npcs.h"
#include "render_engine/engine/scene/actors/equipment_draw.h"
#include "render_engine/engine/scene/character_stage.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/mesh_prefetch.h"
#include "render_engine/engine/scene/skills/skill_pass.h"
#include "render_engine/engine/scene/world/atmosphere_and_fauna.h"
#include "render_engine/engine/scene/world/frame_lights.h"
#include "render_engine/engine/scene/world/map_content.h"
#include "render_engine/engine/scene/world/motion_trails.h"
#include "render_engine/engine/scene/world/objects.h"
#include "render_engine/engine/scene/world/progression_effects.h"
#include "render_engine/engine/scene/world/quorral_and_lava.h"
#include "render_engine/engine/scene/world/scene_fauna.h"
#include "world_sim/camera.h"
#include "zo_vfx/vfx_batch.h"

namespace zo {
namespace {

constexpr float kNearPlayerRangeSq = 240.25f;  // 15.5 tiles

float horizontal_dist_sq(glm::vec3 a, glm::vec3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

void clear_frame_lists(EngineState& e) {
    begin_scene_instances(e);  // instances, palette with pose slot 0, pose cache, transforms, actor key
    vfx_batch_reset(e.vfx_batch);
    FrameLists& l = e.frame_lists;
    for (auto* list : {&l.alpha_particles, &l.additive_particles, &l.fire_particles, &l.swim_wakes, &l.atmos_sandstorm,
                       &l.atmos_blizzard, &l.atmos_clouds, &l.atmos_fog})
        list->clear();
    l.extra_lights.clear();
    SceneDrawRecords& out = e.frame_setup.scene;
    out.alpha_world_len.reset();
    out.additive_world_len.reset();
    out.effects_upload = {};
}

MapLightView map_light_view(const EngineState& e) {
    CameraState cam = e.world.camera;
    cam.aspect = std::max(std::isfinite(cam.aspect) ? cam.aspect : 1.0f, 0.1f);
    MapLightView view;
    view.main = frustum_planes_of(ws_camera_projection(cam) * ws_camera_view_matrix(cam));
    // Planar reflections need both the setting and a map with a water plane.
    if (std::min<uint8_t>(e.render_config.water_quality, 2) >= 2 && !e.assets.terrain.map.water_indices.empty())
        view.reflection = frustum_planes_of(ws_camera_reflection_view_projection(cam, e.world.map.water_level_y));
    return view;
}

// The hero's own lights (step 6 of the world order), skipped for a hidden hero.
void append_hero_lights(EngineState& e, SceneFrameLights& lights, float t) {
    const WorldState& w = e.world;
    const HeroState& hero = w.hero;
    const std::optional<PointLightGpu> gear = gear_shader_light(hero.gear_shaders, hero.position, t, 0.0f);
    if (gear) append_frame_light(lights, *gear);
    else if (hero.murderer) append_frame_light(lights, murderer_light(hero.position, t));
    for (const RemotePlayer& p : w.remote_players) {
        if (p.state == kRemotePlayerDead || !(horizontal_dist_sq(p.position, hero.position) <= kNearPlayerRangeSq))
            continue;
        const auto light = gear_shader_light(p.gear_shaders, p.position, t, 1.37f * static_cast<float>(p.record.player_id));
        if (light) append_frame_light(lights, *light);
    }
    // The game-master marks the actors pass placed this frame: the hero's, then the near players'.
    const HeroAnchor& mark = hero.hero_overhead_anchor;
    if (w.local_player.gm && mark.set) append_frame_light(lights, gm_mark_light(mark.point, 0.0f, t));
    for (const RemotePlayer& p : w.remote_players) {
        if (!p.record.gm || !p.overhead_anchor || p.state == kRemotePlayerDead ||
            !(horizontal_dist_sq(p.position, hero.position) <= kNearPlayerRangeSq))
            continue;
        append_frame_light(lights, gm_mark_light(*p.overhead_anchor, static_cast<float>(p.record.player_id), t));
    }
    // The buff auras, skill effects, level-up columns and progression markers follow in the build.
}

void append_creature_lights(const EngineState& e, SceneFrameLights& lights, float t) {
    const glm::vec3 target = e.world.camera.target;
    for (const WorldEntity& en : e.world.entities.entities) {
        if (lights.count >= kMaxPointLights) return;
        if (en.state == kEntityDying || en.hp < 1 || !(horizontal_dist_sq(en.position, target) <= kEntityLightRangeSq))
            continue;
        const auto light =
            entity_light(en.is_monster != 0, en.type_id, en.code_name, en.position, static_cast<float>(en.id), t);
        if (light) append_frame_light(lights, *light);
    }
}

void build_world(EngineState& e, SceneFrameLights& lights) {
    FrameSetupState& fs = e.frame_setup;
    SceneDrawRecords& out = fs.scene;
    const bool stage = fs.showcase_stage;
    const bool hidden = fs.hidden_hero;
    const float t = std::isfinite(e.world.world_clock) ? e.world.world_clock : 0.0f;

    // 1. Placed objects, ending with the map's ambience around the camera target.
    if (!stage) {
        scene_draw_map_objects(e);
        scene_draw_atmosphere_and_fauna(e, e.world.camera.target, t);
    }
    // 2. Motion trails, and 3. the actors pass, which may hand back the hero's light.
    update_motion_trails({e.actor_effect_pairs, e.actor_effect_chains, e.actor_effect_last, e.motion_trail_candidates},
                         e.world, e.frame_setup.hidden_hero, e.frame_dt);
    EquipmentOutLight hero_light;
    scene_draw_actors(hero_light, e);
    // 4. Map content, swim wakes and creatures.
    if (!stage) {
        scene_draw_map_content(e);
        scene_age_swim_wakes(e, e.frame_dt);
        draw_fauna(e);
    }
    e.actor_key = 0;
    e.actor_instance_seq = 0;

    // 5. The map's light sources near the camera target.
    out.map_light_picks.clear();
    if (!stage) pick_map_lights(e.assets.terrain.lights, e.world.camera.target, out.map_light_picks);

    // 6. The hero's lights.
    lights = {};
    if (!hidden) append_hero_lights(e, lights, t);

    // The buff auras, then the skill effects. A hidden hero or a preview capture takes the auras
    // at step 8 instead, so they still run once a frame.
    const bool late_auras = hidden || fs.capture_preview;
    if (!late_auras) scene_draw_buff_auras(e, lights);
    if (!hidden) scene_draw_skill_effects(e, lights);
    // A hidden hero's frame shows no level-up columns or markers at all, the players' neither.
    if (!hidden) scene_draw_progression_effects(e, lights);
    // The actors pass's hero light, a magic light.
    if (!hidden && hero_light.tag != 0) {
        PointLightGpu l = hero_light.light;
        l.pos_range.w = -std::abs(l.pos_range.w);
        append_frame_light(lights, l);
    }
    // The lights the equipment draw kept (its books'), then the hero's armour and weapon glow.
    if (!hidden) append_equipment_lights(lights, e.equipment_states);
    if (!hidden) append_hero_glow_lights(lights, e.world.hero, t);

    // 7. Extra lights, creatures, map lights and fires, ground fires.
    // The passes' own lights in the order they ran, so the same ones are kept when the 64 fill.
    for (const PointLightGpu& l : e.frame_lists.extra_lights) append_frame_light(lights, l);
    append_creature_lights(e, lights, t);
    if (!stage)
        append_map_lights(lights, e.frame_lists.fire_particles, e.assets.terrain.lights, out.map_light_picks,
                          map_light_budget(e.render_config.world_lod_quality), map_light_view(e), t);
    drain_ground_fires(e.world.ground_fires, lights, e.frame_lists.fire_particles, t);

    // 8. The buff auras of a hidden hero or a preview capture; 9. the helper's range ring, the last
    // drawing step.
    if (late_auras) scene_draw_buff_auras(e, lights);
    scene_draw_helper_range_ring(e);
    if (fs.extra_effects) fs.extra_effects(e);

    // 10. The effect batch is complete for the world: validated, grouped and written once.
    out.effects_upload = vfx_batch_upload(e.vfx_batch, e.queue);

    // 11. The move-target marker; its light is a magic light.
    const CameraState& cam = e.world.camera;
    auto marker = move_target_update(e.move_target, e.queue, e.world.hero.move_marker, e.world.map,
                                     ws_camera_eye(cam), cam.target);
    if (!marker) {
        if (out.effects_upload) out.effects_upload = std::unexpected(std::move(marker.error()));
    } else if (*marker) {
        const MoveTargetLight& ml = **marker;
        append_frame_light(lights, point_light(ml.position, -ml.radius, ml.colour, ml.intensity));
    }

    // 13. The world-list marks.
    out.world_mark = out.records.size();
    out.alpha_world_len = e.frame_lists.alpha_particles.size();
    out.additive_world_len = e.frame_lists.additive_particles.size();
    // 14. The premium shop's hero preview.
    scene_draw_shop_preview_hero(e, t);
}

}  // namespace

SceneFrameLights build_scene_draw_lists(EngineState& engine) {
    prefetch_scene_meshes(engine);
    clear_frame_lists(engine);
    SceneFrameLights lights;
    const AuthScreenState& auth = engine.ui.auth;
    if (engine.world_ready && auth.on_account_screens && auth.logged_in) {
        // The character stage replaces the world; nothing it draws moves to the interface passes.
        lights = build_character_stage(engine);
        return lights;
    }
    build_world(engine, lights);
    return lights;
}

}  // namespace zo

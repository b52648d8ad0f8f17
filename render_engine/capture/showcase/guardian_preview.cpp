#include "render_engine/capture/showcase/guardian_preview.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/capture/showcase/common/class_showcase.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "render_engine/capture/tool_scripts.h"
#include "render_engine/engine/engine_state.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/world_state.h"
#include "world_sim/world_tick.h"

namespace zo {
namespace {

constexpr float kGuardianTick = 0.05f;
constexpr float kGuardianFrameRate = 240.0f;
constexpr float kGuardianHeroYaw = 2.55f;
constexpr uint8_t kGuardianDay = 1;
constexpr uint8_t kGuardianElfTier = 3;
constexpr uint32_t kGuardianElfUpgrade = 7;

bool guardian_matches(const WorldEntity& e) {
    return e.is_monster == 0 &&
           (e.code_name == kGuardianCode || e.display_name.find(kGuardianNamePart) != std::string::npos);
}

float guardian_ground_d2(glm::vec3 p, float x, float z) {
    const float dx = capture_finite(p.x) - x;
    const float dz = capture_finite(p.z) - z;
    return dx * dx + dz * dz;
}

void guardian_stand_hero(WorldState& world, float x, float z) {
    place_hero_at_tile(world, x, z, kGuardianHeroYaw);
}

void guardian_dress_elf(WorldState& world) {
    HeroState& hero = world.hero;
    set_showcase_class(world, "fairyelf", kGuardianElfTier);
    ws_hero_select_armor_set_by_code(hero, "Guardian");
    ws_hero_equip_weapon_by_code(hero, "SylphWindBow");
    hero.has_offhand = 0;
    hero.has_wings = 0;
    hero.gear_level = kGuardianElfUpgrade;
    hero.gear_tier = 0;
}

}  // namespace

glm::vec3 find_guardian_point(const WorldState& world) {
    const WorldEntity* best = nullptr;
    float best_d2 = 0.0f;
    for (const WorldEntity& e : world.entities.entities) {
        if (!guardian_matches(e)) continue;
        const float d2 = guardian_ground_d2(e.position, kGuardianSearchX, kGuardianSearchZ);
        if (!best || d2 < best_d2) {
            best = &e;
            best_d2 = d2;
        }
    }
    if (best) return best->position;
    return {kGuardianDefaultX, ox_map_height_at(world.map, kGuardianDefaultX, kGuardianDefaultZ), kGuardianDefaultZ};
}

size_t clear_monsters_near_guardian(EntitySim& entities, glm::vec3 guardian) {
    const float gx = capture_finite(guardian.x);
    const float gz = capture_finite(guardian.z);
    auto& list = entities.entities;
    const size_t before = list.size();
    std::erase_if(list, [&](const WorldEntity& e) {
        return e.is_monster == 1 && guardian_ground_d2(e.position, gx, gz) <= kGuardianClearReach * kGuardianClearReach;
    });
    return before - list.size();
}

void stage_guardian_shot(EngineState& engine, uint32_t shot, glm::vec3 g) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    CameraState& camera = world.camera;
    camera.aspect = kCaptureAspect;
    switch (shot) {
        case 1:
            engine.frame_setup.capture_preview = true;
            set_world_clocks(world, 14.2f);
            stage_camera(camera, {g.x, g.y + 1.08f, g.z}, 9.2f, 34.0f, -38.0f);
            break;
        case 2:
            stage_camera(camera, {g.x, g.y + 1.1f, g.z}, 4.8f, 24.0f, -32.0f);
            break;
        case 3: {
            engine.frame_setup.capture_preview = false;
            guardian_dress_elf(world);
            hero.skills.active_buffs.clear();
            hero.skill_fx.clear();
            const glm::vec2 at = nearest_open_tile(world.map.attributes, g.x + 2.6f, g.z - 0.6f);
            guardian_stand_hero(world, at.x, at.y);
            ws_apply_buff(hero.skills, kGuardianBlessingBuff, 1800.0f);
            set_world_clocks(world, 14.8f);
            stage_camera(camera, hero.position + glm::vec3(0.0f, 1.02f, 0.0f), 6.2f, 28.0f, -38.0f);
            break;
        }
        case 4:
            ws_apply_buff(hero.skills, kGreaterDefenseBuff, 300.0f);
            set_world_clocks(world, 15.2f);
            stage_camera(camera, hero.position + glm::vec3(0.0f, 1.02f, 0.0f), 6.5f, 28.0f, -38.0f);
            break;
        default:
            break;
    }
}

Status capture_guardian_preview_with(EngineState& engine, const std::string& out_dir_text,
                                     const FrameCaptureHooks& hooks) {
    const std::filesystem::path out_dir(out_dir_text);
    if (Status ready = prepare_capture(engine, out_dir, false); !ready) return ready;
    WorldState& world = engine.world;
    ws_world_tick(world, kGuardianTick, false);
    // Offline, the map's NPCs arrive with the tick's rebuild; without it they would be missing.
    if (world.entities.entities.empty() && !world.offline_spawns.empty())
        ws_entities_replace_all(world.entities, world.offline_spawns, world.map);
    auto objects = create_capture_objects(engine.device, "GuardianPreview");
    if (!objects) return forward_error(std::move(objects.error()));

    reset_capture_scene(engine);
    engine.world_ready = false;
    engine.ui.auth.on_account_screens = false;
    stage_time_of_day(world, kGuardianDay, kGuardianDay);
    set_world_clocks(world, 14.2f);
    const glm::vec3 g = find_guardian_point(world);
    clear_monsters_near_guardian(world.entities, g);
    guardian_stand_hero(world, g.x + 2.2f, g.z + 1.8f);
    engine.frame_setup.capture_preview = true;

    Status result;
    for (uint32_t shot = 1; shot <= kGuardianShotCount && result; ++shot) {
        stage_guardian_shot(engine, shot, g);
        result = capture_frame_png_with(engine, objects->texture, objects->view, objects->readback, kCaptureBytesPerRow,
                                        kCaptureWidth, kCaptureHeight, kGuardianFrameRate,
                                        (out_dir / kGuardianFiles[shot - 1]).string(), hooks);
    }
    release_capture_objects(engine.device, *objects);
    return result;
}

Status capture_guardian_preview(EngineState& engine, const std::string& out_dir) {
    return capture_guardian_preview_with(engine, out_dir, {});
}

}  // namespace zo

#include "render_engine/capture/showcase/evil_spirit.h"

#include <filesystem>
#include <utility>

#include <fmt/format.h>

#include "platform/file_system.h"
#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/capture/showcase/common/class_showcase.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "render_engine/capture/tool_scripts.h"
#include "render_engine/engine/engine_state.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/world_state.h"
#include "world_sim/world_tick.h"

namespace zo {
namespace {

constexpr float kEvilSpiritTick = 0.05f;
constexpr float kEvilSpiritFrameRate = 240.0f;
constexpr float kEvilSpiritYaw = 0.65f;
constexpr uint8_t kEvilSpiritDay = 1;
constexpr uint8_t kEvilSpiritTier = 3;

void evil_spirit_dress(WorldState& world, std::string_view class_code, std::string_view armour, std::string_view weapon,
           std::string_view wings) {
    HeroState& hero = world.hero;
    set_showcase_class(world, class_code, kEvilSpiritTier);
    ws_hero_select_armor_set_by_code(hero, armour);
    ws_hero_equip_weapon_by_code(hero, weapon);
    ws_hero_select_wing_by_code(hero, wings);
    hero.has_wings = 1;
}

void evil_spirit_camera(EngineState& engine, float lift, float distance, float pitch, float yaw) {
    CameraState& camera = engine.world.camera;
    camera.aspect = kCaptureAspect;
    stage_camera(camera, engine.world.hero.position + glm::vec3(0.0f, lift, 0.0f), distance, pitch, yaw);
}

}  // namespace

void stage_evil_spirit_cast(EngineState& engine, float elapsed) {
    HeroState& hero = engine.world.hero;
    hero.skill_fx.clear();
    ActiveSkillFx fx;
    fx.code_name = "EvilSpirit";
    fx.delivery_kind = "SpiritSwarm";
    fx.element = "Dark";
    fx.caster_id = 0;
    fx.origin = hero.position;
    fx.target = hero.position + glm::vec3(3.0f, 0.0f, 3.0f);
    fx.yaw = kEvilSpiritYaw;
    fx.tint = {0.18f, 0.44f, 0.32f};
    fx.radius = 9.5f;
    fx.elapsed = elapsed;
    fx.duration = 1.45f;
    fx.skill_id = kEvilSpiritSkillId;
    fx.count = 4;
    hero.skill_fx.push_back(std::move(fx));
}

void stage_evil_spirit_shot(EngineState& engine, uint32_t shot) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    switch (shot) {
        case 0:
            reset_capture_scene(engine);
            engine.world_ready = false;
            engine.ui.auth.on_account_screens = false;
            world.local_player.map_id = static_cast<int32_t>(kEvilSpiritMapId);
            stage_time_of_day(world, kEvilSpiritDay, kEvilSpiritDay);
            evil_spirit_dress(world, "darkwizard", "DarkSoul", "GrandViperStaff", "WingsOfEternal");
            hero.gear_level = 13;
            hero.gear_tier = 1;
            hero.skills.active_buffs.clear();
            hero.skill_fx.clear();
            break;
        case 1: {
            // The tiles and heights are map 2's by now: the warm-up frame loaded it.
            const glm::vec2 at = nearest_open_tile(world.map.attributes, 182.0f, 74.0f);
            place_hero_at_tile(world, at.x, at.y, kEvilSpiritYaw);
            world.entities.entities.clear();
            hero.skills.active_buffs.clear();
            hero.skill_fx.clear();
            stage_time_of_day(world, kEvilSpiritDay, kEvilSpiritDay);
            set_world_clocks(world, 22.4f);
            stage_evil_spirit_cast(engine, 0.72f);
            evil_spirit_camera(engine, 0.85f, 16.5f, 44.0f, -38.0f);
            break;
        }
        case 2:
            set_world_clocks(world, 28.9f);
            stage_evil_spirit_cast(engine, 0.68f);
            evil_spirit_camera(engine, 0.9f, 11.2f, 36.0f, -28.0f);
            break;
        case 3:
            hero.skill_fx.clear();
            evil_spirit_dress(world, "fairyelf", "SylphidRay", "SylphWindBow", "WingsOfIllusion");
            hero.skills.active_buffs.clear();
            ws_apply_buff(hero.skills, kInfinityArrowBuff, 1800.0f);
            set_world_clocks(world, 19.6f);
            evil_spirit_camera(engine, 1.05f, 6.8f, 28.0f, -38.0f);
            break;
        default:
            break;
    }
}

Status capture_evil_spirit_with(EngineState& engine, const std::string& out_dir_text, const FrameCaptureHooks& hooks) {
    const std::filesystem::path out_dir(out_dir_text);
    if (Status ready = prepare_capture(engine, out_dir, false); !ready) return ready;
    engine.frame_setup.capture_preview = false;
    ws_world_tick(engine.world, kEvilSpiritTick, false);
    auto objects = create_capture_objects(engine.device, "EvilSpiritQA");
    if (!objects) return forward_error(std::move(objects.error()));

    Status result;
    for (uint32_t shot = 0; shot < kEvilSpiritShotCount && result; ++shot) {
        stage_evil_spirit_shot(engine, shot);
        result = capture_frame_png_with(engine, objects->texture, objects->view, objects->readback, kCaptureBytesPerRow,
                                        kCaptureWidth, kCaptureHeight, kEvilSpiritFrameRate,
                                        (out_dir / kEvilSpiritFiles[shot]).string(), hooks);
        // A map that did not load leaves the previous one in place: the shots would show the
        // wrong map under the right names.
        if (result && shot == 0 && engine.loaded_map_id != kEvilSpiritMapId)
            result = make_error(fmt::format("Map {} (Ithmar) did not load for the evil spirit capture; map {} is shown",
                                            kEvilSpiritMapId, engine.loaded_map_id));
    }
    release_capture_objects(engine.device, *objects);
    if (!result) return result;
    // The warm-up picture only loaded the map; a copy that cannot go does no harm.
    (void)remove_file(out_dir / kEvilSpiritFiles[0]);
    return {};
}

Status capture_evil_spirit(EngineState& engine, const std::string& out_dir) {
    return capture_evil_spirit_with(engine, out_dir, {});
}

}  // namespace zo

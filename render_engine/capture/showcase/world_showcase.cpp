#include "render_engine/capture/showcase/world_showcase.h"

#include <cmath>
#include <string>
#include <utility>

#include "ox_formats/ox_map.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "render_engine/capture/frame_capture.h"
#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "render_engine/capture/tool_scripts.h"
#include "render_engine/engine/engine_state.h"
#include "world_sim/hero/blood_drip.h"
#include "world_sim/world_state.h"
#include "world_sim/world_tick.h"

namespace zo {
namespace {

constexpr float kOnlineTick = 0.016f;
constexpr float kOfflineTick = 0.05f;
constexpr uint32_t kOnlineTickLimit = 25;
constexpr uint64_t kOnlineWaitNs = 20'000'000;
constexpr float kFaunaStep = 0.016f;
constexpr uint8_t kShowcaseTier = 3;
constexpr uint32_t kShowcaseGearLevel = 15;
constexpr uint32_t kCapeWarmUpSteps = 28;
constexpr float kSlashDripSeconds = 4.2f;

enum : uint8_t { kDawn = 0, kNoon = 1, kDusk = 2 };

// The hero columns of one shot.
struct ShowcaseHero {
    std::string_view class_code;
    std::string_view armour;
    std::string_view weapon;
    std::string_view fallback_weapon;  // empty: none
    std::string_view wings;
    uint8_t quality;
    uint8_t wings_on;
    uint8_t walk;
    uint8_t drip;
    float world_clock;
};

constexpr ShowcaseHero kHeroes[kShowcaseShotCount] = {
    {"DarkKnight", "DragonKnight", "DualBoneBlades", "", "WingOfStorm", 1, 1, 0, 0, 4.2f},
    {"DarkKnight", "DarkPhoenix", "DualBoneBlades", "", "WingsOfDragon", 1, 0, 1, 0, 8.6f},
    {"DarkWizard", "VenomMist", "MorghastStaff", "", "WingOfEternal", 1, 1, 0, 0, 11.4f},
    {"DarkLord", "Sunlight", "SoleilScepter", "ShiningScepter", "CapeOfEmperor", 0, 1, 0, 0, 15.2f},
    {"FairyElf", "SylphidRay", "SylphWindBow", "ArrowViperBow", "WingOfIllusion", 2, 1, 0, 0, 19.8f},
    {"DarkKnight", "BlackDragon", "Daybreak", "", "WingsOfDragon", 1, 1, 0, 1, 24.4f},
};

struct ShowcaseCamera {
    float distance, pitch, yaw;
    glm::vec2 cursor;
};
constexpr ShowcaseCamera kCameras[kShowcaseShotCount] = {
    {13.4f, 39.5f, -46.5f, {820.0f, 520.0f}}, {9.3f, 36.5f, -38.0f, {760.0f, 540.0f}},
    {11.6f, 37.5f, -38.0f, {960.0f, 560.0f}}, {7.8f, 33.5f, -48.0f, {1080.0f, 560.0f}},
    {13.2f, 40.0f, -45.0f, {820.0f, 440.0f}}, {13.8f, 42.0f, -45.0f, {1020.0f, 480.0f}},
};

void stage_hero(WorldState& world, const ShowcaseHero& h) {
    HeroState& hero = world.hero;
    set_showcase_class(world, h.class_code, kShowcaseTier);
    ws_hero_select_armor_set_by_code(hero, h.armour);
    if (!ws_hero_equip_weapon_by_code(hero, h.weapon) && !h.fallback_weapon.empty())
        ws_hero_equip_weapon_by_code(hero, h.fallback_weapon);
    ws_hero_select_wing_by_code(hero, h.wings);
    hero.gear_level = kShowcaseGearLevel;
    hero.gear_tier = h.quality;
    hero.has_wings = h.wings_on;
    hero.forced_walk = h.walk;
    hero.drip_on = h.drip;
    world.world_clock = h.world_clock;
}

void fauna_tick(WorldState& world) {
    ws_fauna_tick(world.fauna, kFaunaStep, world.world_clock, world.map, world.hero.position);
}

// Stands the hero at the open tile near `point`, facing `target`.
void face_target(WorldState& world, glm::vec2 point, glm::vec3 target) {
    const glm::vec2 at = nearest_open_tile(world.map.attributes, point.x, point.y);
    place_hero_at_tile(world, at.x, at.y, std::atan2(target.x - at.x, target.z - at.y));
}

ActiveSkillFx skill_fx(std::string code, std::string delivery, std::string weapon, const HeroState& hero,
                       glm::vec3 target) {
    ActiveSkillFx fx;
    fx.code_name = std::move(code);
    fx.delivery_kind = std::move(delivery);
    fx.element = "Wind";
    fx.weapon_code = std::move(weapon);
    fx.caster_id = 0;
    fx.origin = hero.position;
    fx.target = target;
    fx.yaw = hero.yaw;
    return fx;
}

// Shot 5: the elf's multi-shot at the monster nearest (162, 102), wounded.
glm::vec3 stage_multi_shot(EngineState& engine) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    const CaptureTarget t = find_capture_target_monster(world, 162.0f, 102.0f);
    face_target(world, {t.position.x - 3.6f, t.position.z - 2.4f}, t.position);
    hero.action_state = kHeroActionCasting;
    hero.emote_clip = "skillMultiShotBow";
    hero.emote_loops = 0;
    hero.anim_time = 0.28f;
    hero.action_time = 0.55f;
    hero.skills.active_skill = 404;
    hero.skills.active_buffs = {{1742.0f, 1800.0f, 3}, {540.0f, 600.0f, 6}};
    ActiveSkillFx fx = skill_fx("MultiShot", "ConeSpread", "AlbatrossBow", hero, t.position);
    fx.projectile_mesh_path = "skills/projectiles/NatureArrow/NatureArrow.oxmesh";
    fx.vfx_texture_path = "vfx/skills/Sparkflare.png";
    fx.tint = {0.55f, 1.55f, 1.02f};
    fx.radius = 2.5f;
    fx.elapsed = 0.26f;
    fx.duration = 0.78f;
    fx.skill_id = 404;
    fx.count = 5;
    hero.skill_fx.push_back(std::move(fx));
    damage_monster_percent(world, static_cast<int32_t>(t.id), 38);
    world.entities.hover_entity = static_cast<int32_t>(t.id);
    world.world_clock = 19.8f;
    fauna_tick(world);
    return t.position;
}

// Shot 6: the knight's twisting slash beside the monster nearest (154, 86), hitting up to three.
void stage_twisting_slash(EngineState& engine) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    const CaptureTarget t = find_capture_target_monster(world, 154.0f, 86.0f);
    face_target(world, {t.position.x - 1.65f, t.position.z - 1.35f}, t.position);
    hero.action_state = kHeroActionCasting;
    hero.emote_clip = "skillTwistingSlash";
    hero.emote_loops = 0;
    hero.anim_time = 0.24f;
    hero.action_time = 0.52f;
    hero.cast_lock_time = 0.58f;
    hero.skills.active_skill = 201;
    hero.skills.active_buffs = {{118.0f, 120.0f, 8}};
    ActiveSkillFx fx = skill_fx("TwistingSlash", "MeleeVortex", "Daybreak", hero, t.position);
    fx.impact_mesh_path = "skills/impacts/SwordSlash/SwordSlash.oxmesh";
    fx.vfx_texture_path = "vfx/skills/SwordSlash.png";
    fx.tint = {0.35f, 0.88f, 1.55f};
    fx.radius = 3.2f;
    fx.elapsed = 0.22f;
    fx.duration = 0.78f;
    fx.skill_id = 201;
    fx.count = 1;
    hero.skill_fx.push_back(std::move(fx));
    damage_monsters_around(world, hero.position);
    world.entities.hover_entity = static_cast<int32_t>(t.id);
    // The scene build leaves the gear anchors the drip starts from.
    engine.frame_setup.scene_build(engine);
    ws_hero_drip_fast_forward(hero, kSlashDripSeconds, world.map);
    world.world_clock = 24.4f;
}

bool live_monster(const WorldEntity& e) { return e.is_monster == 1 && e.state != kEntityDying && e.hp > 0; }

}  // namespace

void remove_stale_showcase_files(const std::filesystem::path& out_dir) {
    for (std::string_view name : kStaleShowcaseFiles) {
        const std::filesystem::path path = out_dir / name;
        // Absent names, folders and files that cannot go are all left as they are.
        if (file_status_nofollow(path)) (void)remove_file(path);
    }
}

std::optional<glm::vec3> find_town_fountain(std::span<const OxPlacedObject> objects) {
    for (const OxPlacedObject& o : objects)
        if (o.object_code == kTownFountainName) return o.pos;
    return std::nullopt;
}

uint32_t damage_monsters_around(WorldState& world, glm::vec3 centre) {
    int32_t picked[kSlashMonsterLimit];
    uint32_t count = 0;
    const glm::vec3 c{capture_finite(centre.x), capture_finite(centre.y), capture_finite(centre.z)};
    for (const WorldEntity& e : world.entities.entities) {
        if (count == kSlashMonsterLimit) break;
        if (!live_monster(e)) continue;
        const glm::vec3 d = glm::vec3{capture_finite(e.position.x), capture_finite(e.position.y),
                                      capture_finite(e.position.z)} - c;
        if (!(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= kSlashReach)) continue;
        picked[count++] = e.id;
    }
    // Each hit goes through the live check again by id.
    for (uint32_t i = 0; i < count; ++i) damage_monster_percent(world, picked[i], kSlashPercent);
    return count;
}

void warm_up_showcase_world(EngineState& engine) {
    WorldState& world = engine.world;
    if (world.net.cached_online != 1) {
        ws_world_tick(world, kOfflineTick, false);
        return;
    }
    ws_world_tick(world, kOnlineTick, false);
    for (uint32_t ticks = 1; world.entities.entities.empty(); ++ticks) {
        sleep_until_monotonic_ns(monotonic_now_ns() + kOnlineWaitNs);
        if (ticks == kOnlineTickLimit) break;
        ws_world_tick(world, kOnlineTick, false);
    }
}

void stage_showcase_shot(EngineState& engine, uint32_t shot) {
    if (shot < 1 || shot > kShowcaseShotCount) return;
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    const std::optional<glm::vec3> fountain =
        shot == 2 ? find_town_fountain(engine.assets.terrain.placed_objects) : std::nullopt;

    reset_capture_scene(engine);
    if (shot <= 2) stage_time_of_day(world, kNoon, kNoon);
    else world.day_phase = shot == 3 || shot == 6 ? kDusk : shot == 4 ? kDawn : kNoon;
    stage_hero(world, kHeroes[shot - 1]);

    glm::vec3 look_at{};
    switch (shot) {
        case 1:
            place_hero_at_tile(world, 177.6f, 129.6f, 2.34f);
            hero.wing_phase = 4.83f;
            fauna_tick(world);
            look_at = hero.position + glm::vec3(-1.65f, 0.9f, 1.55f);
            break;
        case 2:
            if (fountain) {
                place_hero_at_tile(world, fountain->x - 2.25f, fountain->z - 1.65f, -0.58f);
                look_at = {fountain->x - 0.55f, fountain->y + 0.85f, fountain->z - 0.85f};
            } else {
                place_hero_at_tile(world, kNoFountainHeroX, kNoFountainHeroY, -0.58f);
                look_at = kNoFountainLookAt;
            }
            fauna_tick(world);
            break;
        case 3:
            place_hero_at_tile(world, 164.2f, 128.2f, 2.08f);
            hero.wing_phase = 13.11f;
            fauna_tick(world);
            look_at = {163.3f, 1.48f, 128.1f};
            break;
        case 4: {
            const glm::vec2 at = nearest_open_tile(world.map.attributes, 177.6f, 114.0f);
            place_hero_at_tile(world, at.x, at.y, 0.72f);
            fauna_tick(world);
            warm_up_hero_pose(engine, kCapeWarmUpSteps);
            look_at = hero.position + glm::vec3(0.1f, 1.15f, 0.1f);
            break;
        }
        case 5: {
            const glm::vec3 target = stage_multi_shot(engine);
            look_at = (hero.position + target) * 0.5f + glm::vec3(-0.9f, 0.95f, 0.55f);
            break;
        }
        case 6:
            stage_twisting_slash(engine);
            look_at = hero.position + glm::vec3(0.75f, 1.0f, 0.75f);
            break;
        default:
            break;
    }
    const ShowcaseCamera& cam = kCameras[shot - 1];
    stage_camera(world.camera, look_at, cam.distance, cam.pitch, cam.yaw);
    engine.ui.cursor_pos = cam.cursor;
}

Status capture_showcase(EngineState& engine, const std::string& out_dir_text) {
    const std::filesystem::path out_dir(out_dir_text);
    if (Status ready = prepare_capture(engine, out_dir, true); !ready) return ready;
    engine.ui.auth.on_account_screens = false;
    warm_up_showcase_world(engine);
    auto objects = create_capture_objects(engine.device, "Showcase");
    if (!objects) return forward_error(std::move(objects.error()));
    remove_stale_showcase_files(out_dir);
    Status result;
    for (uint32_t shot = 1; shot <= kShowcaseShotCount && result; ++shot) {
        stage_showcase_shot(engine, shot);
        result = capture_frame_png(engine, objects->texture, objects->view, objects->readback, kCaptureBytesPerRow,
                                   kCaptureWidth, kCaptureHeight, kShowcaseFrameRates[shot - 1],
                                   (out_dir / kShowcaseFiles[shot - 1]).string());
    }
    release_capture_objects(engine.device, *objects);
    return result;
}

}  // namespace zo

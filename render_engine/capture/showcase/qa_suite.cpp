#include "render_engine/capture/showcase/qa_suite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "platform/clock.h"
#include "platform/numeric.h"
#include "render_engine/assets/boot_splash.h"
#include "render_engine/capture/headless_bootstrap.h"
#include "render_engine/capture/showcase/common/capture_gear.h"
#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "render_engine/capture/showcase/qa_shore_search.h"
#include "render_engine/capture/tool_scripts.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/scene_build.h"
#include "world_sim/hero/blood_drip.h"
#include "world_sim/hero/hero_commands.h"
#include "world_sim/world_state.h"
#include "world_sim/world_tick.h"

namespace zo {
namespace {

constexpr std::array<const char*, 12> kQaFiles{
    "QA_00_BootSplash_LoadingScreen.png",
    "QA_01_Town_Bridge_Nameplates_Astrolabe.png",
    "QA_02_TabMap_AutoNavigation_Active.png",
    "QA_03_TabMap_Portals_And_CameraAngle.png",
    "QA_04_PotionVov_Moat_And_LichPackHP.png",
    "QA_05_PK_Outlaw_Blood_Dripping_Closeup.png",
    "QA_06_Excellent_Lore_Closeup.png",
    "QA_07_Ancient_Plus15_Lore_Closeup.png",
    "QA_08_Standard_Plus15_Gold_Closeup.png",
    "QA_09_Excellent_Plus0_DualColor_Closeup.png",
    "QA_10_Ancient_Plus0_Helix_Closeup.png",
    "QA_11_Wing_And_Plus15_Water_Grass_Reflection.png",
};

constexpr glm::vec2 kQaPointer{1860.0f, 1030.0f};
constexpr float kQaSplashProgress = 0.64f;
constexpr uint64_t kQaSplashAgeNs = 2'850'000'000;
constexpr float kQaWarmUpStep = 0.05f;
constexpr uint32_t kQaOnlineWarmUpTicks = 30;
constexpr uint64_t kQaOnlineWaitNs = 20'000'000;
constexpr glm::vec2 kQaPackCentre{183.0f, 128.0f};
constexpr float kQaPackReach = 6.0f;
constexpr float kPotionCameraDistance = 12.5f, kPotionCameraPitch = 38.0f;

void qa_print(const FrameCaptureHooks& hooks, const std::string& line) {
    if (hooks.write_stdout) {
        hooks.write_stdout(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void qa_written(const FrameCaptureHooks& hooks, std::string_view file) {
    qa_print(hooks, fmt::format("{}{}\n", kQaWrittenPrefix, file));
}

float ground(const EngineState& e, float x, float y) { return ox_map_height_at(e.world.map, x, y); }

void close_tab_map(MinimapState& m) {
    m.tab_open = false;
    m.tab_fade = 0.0f;
    m.marker = {};
    m.route.clear();
}

void stop_walking(HeroState& hero) {
    hero.path.clear();
    hero.walking_to_tile = 0;
    hero.action_state = kHeroActionIdle;
}

void move_entity(WorldEntity& e, glm::vec3 p) {
    // Where the entity's walk starts and ends too, so that the tick does not pull it back.
    e.position = p;
    e.move_from = p;
    e.move_to = p;
    e.move_t = 1.0f;
}

Status dress(HeroState& hero, std::string_view shot, const char* armour, const char* weapon, uint32_t upgrade,
             uint8_t quality) {
    if (auto st = capture_select_armour(hero, shot, armour); !st) return st;
    if (auto st = capture_equip_weapon(hero, shot, weapon); !st) return st;
    hero.gear_level = upgrade;
    hero.gear_tier = quality;
    return {};
}

// The storm-winged Dragon Knight of QA_05 and QA_11.
Status dress_dragon_knight(HeroState& hero, std::string_view shot) {
    if (auto st = capture_select_armour(hero, shot, "DragonKnight"); !st) return st;
    if (auto st = capture_equip_weapon(hero, shot, "DualBoneBlades"); !st) return st;
    return capture_select_wings(hero, shot, "WingOfStorm");
}

void stage_close_up(EngineState& e, float lift, float distance) {
    const float h = ground(e, 178.5f, 129.0f);
    stage_camera(e.world.camera, {178.55f, h + lift, 128.95f}, distance, 22.5f, -34.0f);
    e.ui.cursor_pos = kQaPointer;
}

void tick(EngineState& e) { ws_world_tick(e.world, kQaTick, false); }

// Prints the splash's file line only: the loading screen is drawn once, with no world frame.
Status capture_boot_splash(EngineState& e, const CaptureObjects& objects, const std::filesystem::path& out_dir,
                           const FrameCaptureHooks& hooks) {
    auto made = create_boot_splash(e.device, e.queue, headless_texture_format(HeadlessColorFormat::Rgba8UnormSrgb),
                                   e.assets.packs.get());
    if (!made) return forward_error(std::move(made.error()));
    BootSplashRenderer splash = std::move(*made);
    splash.displayed_progress = kQaSplashProgress;
    const uint64_t now = splash.clock.monotonic_ns ? splash.clock.monotonic_ns() : 0;
    splash.created_ns = now > kQaSplashAgeNs ? now - kQaSplashAgeNs : 0;

    gpu::CommandEncoder encoder = gpu::create_command_encoder(e.device, std::string(kQaSplashEncoderLabel));
    draw_boot_splash(splash, encoder, e.queue, objects.view, objects.texture, kCaptureWidth, kCaptureHeight, kQaSplashProgress, 2, 1.0f,
                     0.0f, kQaTick);
    record_capture_copy(encoder, objects.texture, objects.readback, kCaptureBytesPerRow, kCaptureWidth, kCaptureHeight);
    auto commands = gpu::finish(std::move(encoder));
    if (!commands) return forward_error(std::move(commands.error()));
    if (auto st = gpu::queue_submit(e.queue, {std::move(*commands)}); !st) return st;
    auto pixels = read_back_pixel_rows(e.device, e.queue, objects.readback, kCaptureBytesPerRow, kCaptureWidth,
                                       kCaptureHeight, hooks.readback_timeout);
    if (!pixels) {
        if (pixels.error().message == kInvalidPixelBufferSize) return make_error(std::string(kQaSplashBufferError));
        return forward_error(std::move(pixels.error()));
    }
    if (pixels->size() < size_t{kCaptureBytesPerRow} * kCaptureHeight)
        return make_error(std::string(kQaSplashBufferError));
    if (auto st = write_png_rgba8(out_dir / kQaFiles[0], *pixels, kCaptureWidth, kCaptureHeight); !st) return st;
    qa_written(hooks, kQaFiles[0]);
    return {};
}

Status shot(EngineState& e, const CaptureObjects& objects, const std::filesystem::path& out_dir, size_t index,
            const FrameCaptureHooks& hooks) {
    if (auto st = capture_frame_png_with(e, objects.texture, objects.view, objects.readback, kCaptureBytesPerRow,
                                         kCaptureWidth, kCaptureHeight, kQaFrameRateFigure,
                                         (out_dir / kQaFiles[index]).string(), hooks);
        !st)
        return st;
    qa_written(hooks, kQaFiles[index]);
    return {};
}

ShoreChoice search_shore(const EngineState& e) {
    std::vector<glm::vec2> objects;
    for (const OxPlacedObject& o : e.world.map.placed_objects)
        if (o.rig_path) objects.push_back({o.pos.x, o.pos.z});
    std::vector<glm::vec2> entities;
    entities.reserve(e.world.entities.entities.size());
    for (const WorldEntity& en : e.world.entities.entities) entities.push_back({en.position.x, en.position.z});
    return find_shore({&e.world.map, objects, entities, e.world.camera.fov});
}

Status run_shots(EngineState& e, const CaptureObjects& objects, const std::filesystem::path& out_dir,
                 const FrameCaptureHooks& hooks) {
    WorldState& world = e.world;
    HeroState& hero = world.hero;
    CameraState& camera = world.camera;

    if (auto st = capture_boot_splash(e, objects, out_dir, hooks); !st) return st;

    // QA_01: the town bridge.
    stage_time_of_day(world, kDayPhaseDay, kDayPhaseDay);
    place_hero_at_tile(world, 164.2f, 126.8f, -1.8f);
    hero.gear_level = 11;
    hero.gear_tier = 1;
    e.ui.cursor_pos = kQaPointer;
    close_tab_map(e.minimap);
    std::vector<WorldEntity>& entities = world.entities.entities;
    if (auto npc = std::ranges::find_if(entities, [](const WorldEntity& en) {
            return en.is_monster == 0 && en.type_id != 9 && en.type_id != 10;
        });
        npc != entities.end())
        move_entity(*npc, {166.5f, ground(e, 166.5f, 129.2f), 129.2f});
    if (auto monster = std::ranges::find_if(entities, [](const WorldEntity& en) { return en.is_monster != 0; });
        monster != entities.end()) {
        move_entity(*monster, {168.0f, ground(e, 168.0f, 126.6f), 126.6f});
        monster->display_name = "Spider";
        monster->level = 12;
        monster->hp = 195;
        monster->max_hp = 300;
        monster->hp_shown = 0.82f;
    }
    stage_camera(camera, {166.0f, 2.12f, 127.2f}, 11.4f, 42.0f, -42.0f);
    tick(e);
    if (auto st = shot(e, objects, out_dir, 1, hooks); !st) return st;

    // QA_02: the TAB map with a route across the town.
    ws_hero_walk_to_tile(hero, world.map, 188, 164);
    e.minimap.tab_open = true;
    e.minimap.tab_fade = 1.0f;
    e.minimap.tab_zoom = 1.0f;
    qa_stage_route(e.minimap, hero, 188, 164);
    tick(e);
    if (auto st = shot(e, objects, out_dir, 2, hooks); !st) return st;

    // QA_03: the TAB map at night, zoomed out over the portals.
    stage_time_of_day(world, kDayPhaseNight, kDayPhaseNight);
    place_hero_at_tile(world, 88.0f, 96.0f, -2.2f);
    ws_hero_walk_to_tile(hero, world.map, 8, 40);
    e.minimap.tab_zoom = 0.52f;
    qa_stage_route(e.minimap, hero, 8, 40);
    stage_camera(camera, {88.0f, 1.8f, 96.0f}, 12.0f, 37.0f, -32.0f);
    tick(e);
    if (auto st = shot(e, objects, out_dir, 3, hooks); !st) return st;

    // QA_04: the potion seller by the water and the wounded lich pack.
    stage_time_of_day(world, kDayPhaseDay, kDayPhaseDay);
    stop_walking(hero);
    close_tab_map(e.minimap);
    qa_stage_potion_seller(e, search_shore(e));
    tick(e);
    if (auto st = shot(e, objects, out_dir, 4, hooks); !st) return st;

    // QA_05: the outlaw's blood drips.
    stage_time_of_day(world, kDayPhaseDay, kDayPhaseDay);
    reset_capture_scene(e);
    e.minimap.marker = {};
    e.minimap.route.clear();
    stop_walking(hero);
    set_showcase_class(world, "DarkKnight", 3);
    if (auto st = dress_dragon_knight(hero, kQaFiles[5]); !st) return st;
    hero.has_wings = 1;
    hero.gear_level = 9;
    hero.gear_tier = 2;
    hero.drip_on = 1;
    hero.forced_walk = 0;
    place_hero_at_tile(world, 178.5f, 129.0f, 2.34f);
    hero.hero_particles.clear();
    hero.trail_particles.clear();
    build_scene_draw_lists(e);
    ws_hero_drip_fast_forward(hero, 4.6f, world.map);
    world.world_clock = 6.35f;
    hero.wing_phase = 7.3025f;
    tick(e);
    stage_close_up(e, 1.05f, 5.15f);
    if (auto st = shot(e, objects, out_dir, 5, hooks); !st) return st;

    // QA_06 to QA_10: the gear tiers close up.
    hero.has_wings = 0;
    hero.drip_on = 0;
    hero.hero_particles.clear();
    hero.trail_particles.clear();
    struct GearShot {
        const char* armour;
        const char* weapon;
        uint32_t upgrade;
        uint8_t quality;
        float clock;
    };
    constexpr std::array<GearShot, 5> gear{{
        {"BlackDragon", "DualKnightBlades", 9, 1, 5.45f},
        {"DarkPhoenix", "DualBoneBlades", 15, 2, 7.95f},
        {"Plate", "DualLightingSwords", 15, 0, 8.15f},
        {"BlackDragon", "DualKnightBlades", 0, 1, 4.35f},
        {"DarkPhoenix", "DualBoneBlades", 0, 2, 7.45f},
    }};
    for (size_t i = 0; i < gear.size(); ++i) {
        if (auto st = dress(hero, kQaFiles[6 + i], gear[i].armour, gear[i].weapon, gear[i].upgrade, gear[i].quality); !st)
            return st;
        world.world_clock = gear[i].clock;
        tick(e);
        stage_close_up(e, 0.98f, 4.35f);
        if (auto st = shot(e, objects, out_dir, 6 + i, hooks); !st) return st;
    }

    // QA_11: wings and +15 gear on a river shore the search picks.
    stage_time_of_day(world, kDayPhaseDusk, kDayPhaseDusk);
    if (auto st = dress_dragon_knight(hero, kQaFiles[11]); !st) return st;
    hero.gear_level = 15;
    hero.gear_tier = 1;
    hero.has_wings = 1;
    const ShoreChoice shore = search_shore(e);
    const float yaw = shore.yaw_deg * 0.017453292f;
    place_hero_at_tile(world, shore.position.x, shore.position.y, std::atan2(-std::sin(yaw), -std::cos(yaw)) + 0.28f);
    qa_print(hooks, fmt::format("QA_11 wybrany brzeg rzeki: ({:.2f}, {:.2f}), wy={:.2f}, water_y={:.2f}, "
                                "cam_yaw={:.1f} deg, score={:.1f}\n",
                                shore.position.x, shore.position.y, hero.position.y, world.map.water_level_y,
                                shore.yaw_deg, shore.score));
    world.world_clock = 11.4f;
    hero.wing_phase = 13.11f;
    ws_fauna_tick(world.fauna, kQaTick, 11.4f, world.map, hero.position);
    tick(e);
    const glm::vec3 f = look_dir_from_yaw_pitch_deg(kShoreCameraPitch, shore.yaw_deg);
    const glm::vec3 right = glm::normalize(glm::vec3(f.z, 0.0f, -f.x));
    const glm::vec3 up = glm::normalize(glm::cross(f, right));
    const ShoreFraming framing = shore_framing(camera.fov);
    const glm::vec3 look_at = hero.position + glm::vec3(0.0f, 1.02f, 0.0f) - framing.a * right - framing.b * up;
    stage_camera(camera, look_at, kShoreCameraDistance, kShoreCameraPitch, shore.yaw_deg);
    e.ui.cursor_pos = kQaPointer;
    return shot(e, objects, out_dir, 11, hooks);
}

}  // namespace

void qa_stage_route(MinimapState& minimap, const HeroState& hero, int32_t tx, int32_t ty) {
    minimap.marker = {1, tx, ty};
    minimap.route.clear();
    const float hx = hero.position.x;
    const float hy = hero.position.z;
    const float fx = static_cast<float>(tx);
    const float fy = static_cast<float>(ty);
    const float length = std::sqrt((hx - fx) * (hx - fx) + (hy - fy) * (hy - fy));
    const uint32_t n = std::clamp(saturating_cast<uint32_t>(std::ceil(0.5f * length)), 1u, kQaRouteMostPoints);
    minimap.route.reserve(n);
    for (uint32_t i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        minimap.route.push_back({hx * (1.0f - t) + fx * t, hy * (1.0f - t) + fy * t});
    }
    if (hero.path.empty()) return;
    minimap.route = hero.path;
    minimap.marker.x = round_saturating<int32_t>(hero.path.back().x);
    minimap.marker.y = round_saturating<int32_t>(hero.path.back().y);
}

void qa_wound_pack(std::span<WorldEntity> entities) { qa_wound_pack(entities, kQaPackCentre); }

glm::vec2 qa_stage_potion_seller(EngineState& e, const ShoreChoice& shore) {
    WorldState& world = e.world;
    const float yaw = shore.yaw_deg * 0.017453292f;
    place_hero_at_tile(world, shore.position.x, shore.position.y, std::atan2(-std::sin(yaw), -std::cos(yaw)) + 0.28f);
    // Along the bank (right) and inland (the camera looks from the water towards the land).
    const glm::vec3 f = look_dir_from_yaw_pitch_deg(kShoreCameraPitch, shore.yaw_deg);
    const glm::vec2 inland = glm::normalize(glm::vec2(f.x, f.z) + glm::vec2(1e-6f, 0.0f));
    const glm::vec2 along(inland.y, -inland.x);
    const glm::vec2 hero(world.hero.position.x, world.hero.position.z);
    const auto put = [&](WorldEntity& en, glm::vec2 at) { move_entity(en, {at.x, ground(e, at.x, at.y), at.y}); };
    std::vector<WorldEntity>& entities = world.entities.entities;
    if (auto vov = std::ranges::find_if(entities, [](const WorldEntity& en) {
            return en.is_monster == 0 && en.display_name == kQaPotionSellerName;
        });
        vov != entities.end())
        put(*vov, hero + along * 1.6f + inland * 0.3f);
    const glm::vec2 pack = hero + along * 3.0f + inland * 1.8f;
    constexpr glm::vec2 kPackPlaces[] = {{-0.9f, 0.0f}, {0.4f, 0.8f}, {1.1f, -0.6f}};
    size_t placed = 0;
    for (WorldEntity& en : entities) {
        if (placed == std::size(kPackPlaces)) break;
        if (en.is_monster == 0 || en.display_name != kQaLichName) continue;
        put(en, pack + along * kPackPlaces[placed].x + inland * kPackPlaces[placed].y);
        ++placed;
    }
    qa_wound_pack(entities, pack);
    // The camera over the water, on the middle of the hero, the seller and the pack.
    const glm::vec2 middle = (hero + (hero + along * 1.6f) + pack) / 3.0f;
    stage_camera(world.camera, {middle.x, ground(e, middle.x, middle.y) + 1.0f, middle.y}, kPotionCameraDistance,
                 kPotionCameraPitch, shore.yaw_deg);
    e.ui.cursor_pos = kQaPointer;
    return pack;
}

void qa_wound_pack(std::span<WorldEntity> entities, glm::vec2 centre) {
    constexpr std::array<std::pair<int64_t, float>, 2> wounds{{{70, 0.9f}, {47, 0.76f}}};
    size_t wounded = 0;
    for (WorldEntity& e : entities) {
        if (wounded == wounds.size()) return;
        if (e.is_monster == 0) continue;
        if (!(std::abs(e.position.x - centre.x) < kQaPackReach && std::abs(e.position.z - centre.y) < kQaPackReach))
            continue;
        e.hp = static_cast<int32_t>(wounds[wounded].first * e.max_hp / 100);
        e.hp_shown = wounds[wounded].second;
        ++wounded;
    }
}

Status capture_qa_with(EngineState& engine, const std::string& out_dir, const FrameCaptureHooks& hooks) {
    const std::filesystem::path dir(out_dir);
    if (auto st = prepare_capture(engine, dir, true); !st) return st;
    // The shots review the world and the game's own HUD: the login form the boot leaves up would
    // cover every one of them.
    engine.ui.auth.on_account_screens = false;
    warm_up_capture_world(engine.world, {kQaOnlineWarmUpTicks, kQaTick, kQaOnlineWaitNs, kQaWarmUpStep});
    auto objects = create_capture_objects(engine.device, kQaCaptureName);
    if (!objects) return forward_error(std::move(objects.error()));
    Status result = run_shots(engine, *objects, dir, hooks);
    release_capture_objects(engine.device, *objects);
    if (!result) return result;
    engine.world.day_phase_override = kDayPhaseFollowClock;
    return {};
}

Status capture_qa(EngineState& engine, const std::string& out_dir) { return capture_qa_with(engine, out_dir, {}); }

}  // namespace zo

#include "render_engine/capture/showcase/dark_lord.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <utility>

#include <glm/geometric.hpp>

#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/capture/showcase/common/capture_records.h"
#include "render_engine/capture/showcase/common/class_loadout.h"
#include "render_engine/capture/showcase/common/class_showcase.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "render_engine/capture/tool_scripts.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "world_sim/companions.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/world_state.h"
#include "zo_vfx/mount_trail.h"

namespace zo {
namespace {

constexpr uint8_t kLordTier = 3;
constexpr float kLordClock = 14.5f;
constexpr float kLordBuffSeconds = 300.0f;
constexpr uint32_t kLordCapeWarmUpSteps = 20;
constexpr float kHorseClock = 0.45f;
constexpr float kGallopSpeed = 4.2f;
constexpr float kGallopClock = 0.36f;
constexpr float kTrailLength = 4.2f;
constexpr float kPerchTileX = 131.5f;
constexpr float kPerchTileZ = 126.5f;
constexpr float kPerchFacing = 2.55f;
constexpr float kRavenBank = 0.24f;
constexpr float kRavenFlightSpeed = 4.8f;
constexpr float kDiveSpeed = 7.5f;
constexpr float kBarrageSpeed = 3.0f;
constexpr float kDiveShare = 0.72f;
constexpr float kDiveTimer = 0.28f;
constexpr float kDiveLength = 0.68f;

// Where a shot's effect points: the hero, a dummy by spawn index, or a point ahead at the hero's height.
constexpr int kLordAtHero = -1;
constexpr int kLordAhead = -2;
constexpr float kLordAheadDistance = 6.6f;

struct LordDummy {
    int32_t id = 0;  // 0: no dummy
    float forward = 0.0f, side = 0.0f;
};

struct LordEffect {
    uint16_t skill_id = 0;
    std::string_view code, delivery, element;  // empty code: no effect
    glm::vec3 tint{};
    int target = kLordAtHero;
    std::array<int, 2> extras{kLordAtHero, kLordAtHero};  // dummy indices; kLordAtHero: none
    float radius = 0.0f;
    uint8_t count = 0;
    float elapsed = 0.0f, duration = 0.0f;
};

struct LordCamera {
    float ahead = 0.0f;   // hero + ahead F, at the hero's height
    float toward = 0.0f;  // blend weight of the effect's target point
    float height, distance, pitch, yaw;
};

struct LordShot {
    std::string_view file;
    DarkLordFlags flags;
    std::array<LordDummy, 3> dummies{};
    LordEffect effect;
    uint16_t buff = 0;  // 0: none
    LordCamera camera;
};

constexpr DarkLordFlags kLordHCL{true, false, true, true};
constexpr DarkLordFlags kLordLit{false, false, false, true};
constexpr DarkLordFlags kLordCapeLit{false, false, true, true};

constexpr LordShot kLordShots[kDarkLordShotCount] = {
    {"01a_1805_DarkHorse_Idle_Hellfire.png", kLordHCL, {}, {}, 0, {0.0f, 0.0f, 1.38f, 6.2f, 20.0f, -24.0f}},
    {"01b_1805_DarkHorse_Gallop_Trail.png", kLordHCL, {}, {}, 0, {-1.35f, 0.0f, 1.25f, 8.2f, 24.0f, -30.0f}},
    {"02a_1806_DarkRaven_Perched_Shoulder.png", {false, true, true, false}, {}, {}, 0,
     {0.0f, 0.0f, 1.18f, 4.1f, 18.0f, -35.0f}},
    {"02b_1806_DarkRaven_Flying_Escort.png", {true, true, true, false}, {}, {}, 0,
     {0.9f, 0.0f, 1.85f, 7.8f, 22.0f, -20.0f}},
    {"02c_DarkRavenStrike_Mode1_Dive.png", {true, true, false, false}, {{{8001, 4.8f}}},
     {0, "DarkRavenStrike", "DarkRavenStrike", "Dark", {0.32f, 0.08f, 0.24f}, 0, {kLordAtHero, kLordAtHero}, 0.0f, 1, 0.34f,
      0.72f},
     0, {0.0f, 0.56f, 1.35f, 9.2f, 23.0f, -18.0f}},
    {"02d_DarkRavenStrike_Mode2_Barrage.png", {true, true, false, false}, {{{8002, 5.0f}}},
     {0, "DarkRavenStrike", "DarkRavenStrike", "Dark", {0.32f, 0.08f, 0.24f}, 0, {kLordAtHero, kLordAtHero}, 0.0f, 2, 0.4f,
      0.78f},
     0, {0.0f, 0.54f, 1.45f, 9.6f, 23.0f, -18.0f}},
    {"03a_1008_CriticalDamage_CAST.png", kLordCapeLit, {},
     {1008, "CriticalDamage", "PartyBuff", "Fire", {1.0f, 0.72f, 0.16f}, kLordAtHero, {kLordAtHero, kLordAtHero}, 0.0f, 0, 0.38f,
      1.15f},
     0, {0.0f, 0.0f, 1.22f, 5.8f, 22.0f, -18.0f}},
    {"03b_1008_CriticalDamage_AURA.png", kLordCapeLit, {}, {}, 5, {0.0f, 0.0f, 1.22f, 5.6f, 20.0f, -22.0f}},
    {"04a_1015_IronDefense_CAST.png", kLordCapeLit, {},
     {1015, "IronDefense", "SelfBuff", "Ice", {0.65f, 0.88f, 1.0f}, kLordAtHero, {kLordAtHero, kLordAtHero}, 0.0f, 0, 0.34f, 1.15f},
     0, {0.0f, 0.0f, 1.22f, 6.2f, 23.0f, -16.0f}},
    {"04b_1015_IronDefense_AURA.png", kLordCapeLit, {}, {}, 133, {0.0f, 0.0f, 1.22f, 6.2f, 22.0f, -18.0f}},
    {"05_908_SummonParty_Portal.png", kLordCapeLit, {},
     {908, "SummonParty", "PartySummon", "Light", {1.0f, 0.72f, 0.25f}, kLordAtHero, {kLordAtHero, kLordAtHero}, 2.2f, 0, 0.52f,
      1.5f},
     0, {0.0f, 0.0f, 1.45f, 8.2f, 26.0f, -16.0f}},
    {"06a_110_Earthshake_Phase1_RearUp.png", kLordHCL, {},
     {110, "Earthshake", "MountAoE", "Fire", {1.0f, 0.56f, 0.14f}, kLordAtHero, {kLordAtHero, kLordAtHero}, 4.2f, 3, 0.42f, 1.48f},
     0, {0.0f, 0.0f, 1.35f, 10.6f, 26.0f, -24.0f}},
    {"06b_110_Earthshake_Phase2_Slam.png", kLordHCL, {},
     {110, "Earthshake", "MountAoE", "Fire", {1.0f, 0.56f, 0.14f}, kLordAtHero, {kLordAtHero, kLordAtHero}, 4.2f, 3, 0.94f, 1.48f},
     0, {0.0f, 0.0f, 1.3f, 11.4f, 28.0f, -22.0f}},
    {"07_601_Force.png", kLordLit, {{{8101, 3.4f}}},
     {601, "Force", "LineBeam", "Arcane", {0.75f, 0.48f, 1.0f}, 0, {kLordAtHero, kLordAtHero}, 0.0f, 1, 0.3f, 0.9f}, 0,
     {0.0f, 0.48f, 1.25f, 7.6f, 22.0f, -16.0f}},
    {"08_111_ForceWave.png", kLordLit, {{{8102, 6.4f}}},
     {111, "ForceWave", "LineBeam", "Arcane", {0.68f, 0.46f, 1.0f}, 0, {kLordAtHero, kLordAtHero}, 0.0f, 1, 0.34f, 0.95f}, 0,
     {0.0f, 0.5f, 1.3f, 10.2f, 23.0f, -16.0f}},
    {"09_602_FireBurst.png", kLordLit, {{{8103, 4.6f}, {8104, 5.2f, 1.65f}, {8105, 5.0f, -1.65f}}},
     {602, "FireBurst", "TargetBurst", "Fire", {1.0f, 0.34f, 0.06f}, 0, {1, 2}, 2.4f, 3, 0.56f, 1.25f}, 0,
     {0.0f, 0.58f, 1.32f, 10.0f, 25.0f, -16.0f}},
    {"10a_603_ElectricSpark_Charge.png", kLordLit, {{{8106, 6.0f}}},
     {603, "ElectricSpark", "LineBeam", "Lightning", {0.82f, 0.56f, 1.0f}, 0, {kLordAtHero, kLordAtHero}, 0.0f, 1, 0.28f,
      1.15f},
     0, {0.0f, 0.0f, 1.42f, 6.2f, 20.0f, -18.0f}},
    {"10b_603_ElectricSpark_Beam.png", kLordLit, {{{8107, 6.0f}}},
     {603, "ElectricSpark", "LineBeam", "Lightning", {0.82f, 0.56f, 1.0f}, 0, {kLordAtHero, kLordAtHero}, 0.0f, 1, 0.6f, 1.15f},
     0, {0.0f, 0.5f, 1.35f, 10.2f, 24.0f, -16.0f}},
    {"11_604_FireScream.png", kLordLit, {{{8108, 5.4f}}},
     {604, "FireScream", "MultiWave", "Fire", {1.0f, 0.4f, 0.08f}, kLordAhead, {kLordAtHero, kLordAtHero}, 2.2f, 3, 0.54f, 1.15f},
     0, {0.0f, 0.48f, 1.25f, 10.6f, 26.0f, -16.0f}},
    {"12_605_ChaoticVornel.png", {}, {{{8109, 3.2f, -0.45f}, {8110, 5.6f, 0.55f}, {8111, 7.8f, -0.25f}}},
     {605, "ChaoticVornel", "LineBeam", "Dark", {0.42f, 0.16f, 0.65f}, 1, {0, 2}, 2.2f, 3, 0.62f, 1.35f}, 0,
     {0.0f, 0.56f, 1.38f, 11.4f, 25.0f, -16.0f}},
    {"13_606_FireBlast.png", kLordLit, {{{8112, 6.4f}}},
     {606, "FireBlast", "LineBeam", "Fire", {1.0f, 0.36f, 0.06f}, 0, {kLordAtHero, kLordAtHero}, 2.0f, 1, 0.66f, 1.25f}, 0,
     {0.0f, 0.52f, 1.55f, 10.8f, 25.0f, -16.0f}},
};

glm::vec3 lord_unit_or_zero(glm::vec3 v) {
    const float len = glm::length(v);
    return std::isfinite(len) && len > 0.0f ? v / len : glm::vec3(0.0f);
}

glm::vec3 lord_side_3d(const ShowcaseFrame& frame) { return {frame.side.x, 0.0f, frame.side.y}; }

// The raven's slot flying at `position` toward `target` (lifted a tile) at `speed`.
void lord_raven_toward(CompanionSlot& raven, glm::vec3 position, glm::vec3 target, float speed) {
    const glm::vec3 dir = lord_unit_or_zero(target + glm::vec3(0.0f, 1.0f, 0.0f) - position);
    raven.item = kVivoDozevItem;
    raven.placed = true;
    raven.is_pet = true;
    raven.owner_mounted = true;
    raven.perched = false;
    raven.position = position;
    raven.velocity = speed * dir;
    raven.yaw = std::atan2(dir.x, dir.z);
}

void lord_stamp_gallop_trail(EngineState& engine, const ShowcaseFrame& frame) {
    WorldState& world = engine.world;
    MountTrailState& trail = engine.mount_trail;
    trail.marker = 1;
    trail.marker_time = world.world_clock_copy;
    const glm::vec3 hero = world.hero.position;
    const glm::vec3 direction{frame.forward.x, 0.0f, frame.forward.y};
    for (uint32_t i = 0; i < kHoofprintTrailCount; ++i) {
        const float a = -kTrailLength + kTrailLength * static_cast<float>(i) / static_cast<float>(kHoofprintTrailCount - 1);
        glm::vec3 p = showcase_point(frame, hero, a, 0.0f);
        p.y = ox_map_height_at(world.map, p.x, p.z);
        vfx_mount_hoofprint_stamp(trail, kHeroHorseTrailKey, p, direction, kGallopSpeed, world.map);
        // Each print ages as the horse gallops on, so the trail fades behind it.
        for (Hoofprint& print : trail.prints) print.age += kHoofprintAgeStep;
    }
}

Status lord_submit_frame(EngineState& engine, gpu::CommandEncoder&& encoder) {
    auto commands = gpu::finish(std::move(encoder));
    if (!commands) return forward_error(std::move(commands.error()));
    return gpu::queue_submit(engine.queue, {std::move(*commands)});
}

// The flight before shot 4's capture: one rendered, unsaved frame per step, so that the raven's
// wake trails along the arc.
Status lord_fly_raven(EngineState& engine, const CaptureObjects& objects, const FrameCaptureHooks& hooks) {
    engine.frame_dt = kCaptureFrameStep;
    for (uint32_t step = 0; step < kRavenFlightSteps; ++step) {
        stage_raven_flight_step(engine, step);
        gpu::CommandEncoder encoder = gpu::create_command_encoder(engine.device, std::string(kRavenWakeLabel));
        if (hooks.render) hooks.render(engine, encoder, objects.view, kClassShowcaseFrameRate, true);
        else render_frame(engine, encoder, objects.view, kClassShowcaseFrameRate, true);
        if (Status sent = lord_submit_frame(engine, std::move(encoder)); !sent) return sent;
        // No swapchain paces these frames: one at a time, as presented frames would be.
        gpu::device_wait_idle(engine.device);
    }
    return {};
}

}  // namespace

std::string_view dark_lord_folder(uint32_t shot) {
    if (shot <= 6) return kDarkLordFolders[0];
    if (shot <= 11) return kDarkLordFolders[1];
    return kDarkLordFolders[2];
}

std::string_view dark_lord_file(uint32_t shot) {
    return shot >= 1 && shot <= kDarkLordShotCount ? kLordShots[shot - 1].file : std::string_view{};
}

DarkLordFlags dark_lord_flags(uint32_t shot) {
    return shot >= 1 && shot <= kDarkLordShotCount ? kLordShots[shot - 1].flags : DarkLordFlags{};
}

void stage_dark_lord_loadout(EngineState& engine, float tile_x, float tile_z, float facing, bool horse, bool raven,
                             bool cape, bool lighting) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    reset_capture_scene(engine);
    engine.world_ready = false;
    engine.frame_setup.capture_studio = lighting;
    engine.ui.auth.on_account_screens = false;
    world.entities.entities.clear();
    stage_time_of_day(world, 1, 1);
    set_showcase_class(world, "darklord", kLordTier);
    if (!ws_hero_select_armor_set_by_code(hero, "Sunlight")) ws_hero_select_armor_set_by_code(hero, "DarkMaster");
    if (!ws_hero_equip_weapon_by_code(hero, kDarkLordWeapon)) ws_hero_equip_weapon_by_code(hero, "GreatLordScepter");
    hero.has_offhand = 0;
    hero.left_weapon = {};
    if (cape) {
        // A missing cape still leaves the wings flag set: the picture shows what the catalog has.
        (void)ws_hero_select_wing_by_code(hero, "CapeOfEmperor");
        hero.has_wings = 1;
    } else {
        hero.has_wings = 0;
    }
    hero.gear_level = 0;
    hero.gear_tier = 0;
    hero.skills.active_buffs.clear();
    hero.skill_fx.clear();
    hero.hit_sparks.clear();
    hero.summon.reset();
    hero.pet_item_1 = 0;
    hero.pet_item_2 = horse ? static_cast<uint32_t>(kDiruVodevItem) : 0;
    hero.pet_item_3 = raven ? static_cast<uint32_t>(kVivoDozevItem) : 0;
    world.local_player.companion_item_1 = 0;
    world.local_player.companion_item_2 = static_cast<int32_t>(hero.pet_item_2);
    world.local_player.companion_item_3 = static_cast<int32_t>(hero.pet_item_3);
    for (size_t slot : {kHorseSlot, kRavenSlot}) {
        CompanionSlot& c = hero.companions[slot];
        c.placed = false;
        c.moving = false;
        c.velocity = {};
        c.speed = 0.0f;
    }
    hero.companions[kRavenSlot].strike_state = 0;
    hero.companions[kRavenSlot].strike_timer = 0.0f;
    engine.mount_trail.prints.clear();
    engine.mount_trail.last_stamp.clear();
    place_hero_at_tile(world, tile_x, tile_z, facing);
    set_world_clocks(world, kLordClock);
    if (horse) {
        CompanionSlot& h = hero.companions[kHorseSlot];
        h.item = kDiruVodevItem;
        h.placed = true;
        h.ridden = true;
        h.position = hero.position;
        h.yaw = facing;
        h.moving = false;
        h.speed = 0.0f;
        h.anim_time = kHorseClock;
    }
    if (cape) warm_up_hero_pose(engine, kLordCapeWarmUpSteps);
}

void push_dark_lord_skill_fx(float facing, EngineState& engine, uint16_t skill_id, std::string_view code_name,
                             std::string_view delivery_kind, std::string_view element, glm::vec3 tint,
                             glm::vec3 caster, glm::vec3 target, std::vector<glm::vec3> extra_targets, float radius,
                             uint8_t count, float elapsed, float duration) {
    const HeroCastFx fx{skill_id, code_name, delivery_kind, element, tint, radius, count, elapsed, duration};
    push_cast_fx_from(engine.world.hero, fx, kDarkLordWeapon, caster, target, facing, std::move(extra_targets));
}

void stage_raven_flight_step(EngineState& engine, uint32_t step) {
    WorldState& world = engine.world;
    const glm::vec3 hero = world.hero.position;
    const ShowcaseFrame frame = showcase_frame(kDarkLordFacing);
    glm::vec3 a = showcase_point(frame, hero, -1.1f, 1.45f);
    a.y = hero.y + 2.15f;
    glm::vec3 b = showcase_point(frame, hero, 2.55f, -0.55f);
    b.y = hero.y + 2.55f;
    const glm::vec3 dir = lord_unit_or_zero(b - a);
    const float t = static_cast<float>(step) / static_cast<float>(kRavenFlightSteps - 1);
    const float s = std::sin(std::numbers::pi_v<float> * t);
    CompanionSlot& raven = world.hero.companions[kRavenSlot];
    raven.position = (1.0f - t) * a + t * b + s * (0.55f * lord_side_3d(frame) + glm::vec3(0.0f, 0.45f, 0.0f));
    raven.velocity = kRavenFlightSpeed * dir;
    raven.yaw = std::atan2(dir.x, dir.z);
    raven.bank = kRavenBank;
    raven.anim_time += kRavenFlightStep;
    world.world_clock += kRavenFlightStep;
    world.world_clock_copy += kRavenFlightStep;
}

void stage_dark_lord_shot(EngineState& engine, uint32_t shot) {
    if (shot < 1 || shot > kDarkLordShotCount) return;
    const LordShot& s = kLordShots[shot - 1];
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    stage_dark_lord_loadout(engine, kDarkLordTileX, kDarkLordTileZ, kDarkLordFacing, s.flags.horse, s.flags.raven,
                            s.flags.cape, s.flags.lighting);
    const ShowcaseFrame frame = showcase_frame(kDarkLordFacing);
    CompanionSlot& raven = hero.companions[kRavenSlot];
    if (shot == 3) {
        place_hero_at_tile(world, kPerchTileX, kPerchTileZ, kPerchFacing);
        warm_up_hero_pose(engine, kLordCapeWarmUpSteps);
    }
    const glm::vec3 at = hero.position;

    std::array<glm::vec3, 3> dummies{};
    for (size_t i = 0; i < s.dummies.size() && s.dummies[i].id != 0; ++i) {
        const LordDummy& d = s.dummies[i];
        const glm::vec2 off = showcase_offset(frame, d.forward, d.side);
        dummies[i] = spawn_dark_lord_target_dummy(world, d.id, at.x + off.x, at.z + off.y);
    }
    glm::vec3 caster = at;
    switch (shot) {
        case 2:
            hero.action_state = kHeroActionMoving;
            hero.companions[kHorseSlot].moving = true;
            hero.companions[kHorseSlot].speed = kGallopSpeed;
            hero.companions[kHorseSlot].anim_time = kGallopClock;
            lord_stamp_gallop_trail(engine, frame);
            break;
        case 3:
            raven.item = kVivoDozevItem;
            raven.placed = true;
            raven.is_pet = true;
            raven.owner_mounted = false;
            raven.perched = true;
            raven.strike_timer = 0.0f;
            break;
        case 4:
            raven.item = kVivoDozevItem;
            raven.owner_mount = kDiruVodevItem;
            raven.placed = true;
            raven.is_pet = true;
            raven.owner_mounted = true;
            raven.perched = false;
            raven.strike_timer = 0.0f;
            break;
        case 5: {
            // The dive, 72 % of the way down from above the hero's side to the dummy.
            glm::vec3 r1 = showcase_point(frame, at, 0.0f, 1.15f);
            r1.y = at.y + 2.45f;
            const glm::vec3 d = dummies[0];
            lord_raven_toward(raven, r1, d, kDiveSpeed);
            raven.position = (1.0f - kDiveShare) * r1 + kDiveShare * (d + glm::vec3(0.0f, 1.25f, 0.0f));
            raven.strike_state = 1;
            raven.strike_point = d;
            raven.strike_timer = kDiveTimer;
            raven.strike_length = kDiveLength;
            caster = r1;
            break;
        }
        case 6: {
            glm::vec3 r2 = showcase_point(frame, at, 0.75f, 1.25f);
            r2.y = at.y + 2.55f;
            lord_raven_toward(raven, r2, dummies[0], kBarrageSpeed);
            caster = r2;
            break;
        }
        case 12:
        case 13:
            hero.action_state = kHeroActionCasting;
            hero.emote_clip = "skillDarkLordEarthshake";
            hero.emote_loops = 0;
            hero.anim_time = s.effect.elapsed;
            break;
        default:
            break;
    }
    if (s.buff != 0) ws_apply_buff(hero.skills, s.buff, kLordBuffSeconds);

    const LordEffect& fx = s.effect;
    glm::vec3 target = at;
    if (fx.target == kLordAhead) target = showcase_point(frame, at, kLordAheadDistance, 0.0f);
    else if (fx.target >= 0) target = dummies[static_cast<size_t>(fx.target)];
    if (!fx.code.empty()) {
        std::vector<glm::vec3> extras;
        for (int e : fx.extras)
            if (e >= 0) extras.push_back(dummies[static_cast<size_t>(e)]);
        push_dark_lord_skill_fx(kDarkLordFacing, engine, fx.skill_id, fx.code, fx.delivery, fx.element, fx.tint, caster,
                                target, std::move(extras), fx.radius, fx.count, fx.elapsed, fx.duration);
    }
    const LordCamera& c = s.camera;
    const glm::vec3 base = c.ahead != 0.0f ? showcase_point(frame, at, c.ahead, 0.0f) : showcase_blend(at, target, c.toward);
    stage_camera(world.camera, base + glm::vec3(0.0f, c.height, 0.0f), c.distance, c.pitch, c.yaw);
}

Status capture_dark_lord_with(EngineState& engine, const std::string& out_dir_text, const FrameCaptureHooks& hooks) {
    const std::filesystem::path out_dir(out_dir_text);
    if (Status started = start_class_showcase(engine, out_dir, kDarkLordFolders); !started) return started;
    auto objects = create_capture_objects(engine.device, "DarkLordShowcase");
    if (!objects) return forward_error(std::move(objects.error()));
    Status result;
    for (uint32_t shot = 1; shot <= kDarkLordShotCount && result; ++shot) {
        stage_dark_lord_shot(engine, shot);
        if (shot == 4) result = lord_fly_raven(engine, *objects, hooks);
        if (!result) break;
        const std::filesystem::path path = out_dir / dark_lord_folder(shot) / dark_lord_file(shot);
        result = capture_frame_png_with(engine, objects->texture, objects->view, objects->readback, kCaptureBytesPerRow,
                                        kCaptureWidth, kCaptureHeight, kClassShowcaseFrameRate, path.string(), hooks);
    }
    release_capture_objects(engine.device, *objects);
    if (!result) return result;
    engine.frame_setup.capture_studio = false;
    return {};
}

Status capture_dark_lord(EngineState& engine, const std::string& out_dir) {
    return capture_dark_lord_with(engine, out_dir, {});
}

}  // namespace zo

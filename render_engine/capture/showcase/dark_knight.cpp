#include "render_engine/capture/showcase/dark_knight.h"

#include <array>
#include <filesystem>
#include <utility>
#include <vector>

#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/capture/showcase/common/capture_records.h"
#include "render_engine/capture/showcase/common/class_loadout.h"
#include "render_engine/capture/showcase/common/class_showcase.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "render_engine/capture/tool_scripts.h"
#include "render_engine/engine/engine_state.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kKnightSword = "SwordOfDestruction";
constexpr std::string_view kKnightSpear = "DragonSpear";
constexpr std::string_view kKnightShield = "DragonShield";
constexpr uint8_t kKnightTier = 3;
constexpr float kKnightClock = 14.5f;
constexpr float kKnightDebuffSeconds = 10.0f;
constexpr float kKnightBuffSeconds = 300.0f;
constexpr float kKnightFacesHero = kDummyFacingHero;

struct KnightDummy {
    int32_t id = 0;  // 0: no dummy
    float forward = 0.0f, side = 0.0f;
    float facing = kKnightFacesHero;
    uint16_t debuff = 0;  // 0: none
};

struct KnightEffect {
    uint16_t skill_id = 0;  // 0: the shot applies the buff instead
    std::string_view code, delivery, element, weapon_code;
    glm::vec3 tint{};
    bool at_dummy = false;  // the target is the first dummy's ground point, else the hero
    float radius = 0.0f;
    uint8_t count = 0;
    float elapsed = 0.0f, duration = 0.0f;
};

struct KnightCamera {
    float toward_dummy = 0.0f;  // blend weight of the first dummy's point; 0 the hero alone
    float height, distance, pitch, yaw;
};

struct KnightShot {
    std::string_view file;
    std::string_view weapon;
    bool shield = false;
    bool wings = false;
    std::array<KnightDummy, 3> dummies{};
    KnightEffect effect;
    KnightCamera camera;
    bool basic_row = false;  // one of the five basic weapon skills, framed by one rule
};

constexpr glm::vec3 kKnightBasicTint{1.0f, 0.45f, 0.14f};
constexpr float kKnightBasicBlend = 0.48f;

constexpr KnightEffect knight_basic(uint16_t id, std::string_view code, std::string_view delivery, std::string_view element,
                             float elapsed) {
    return {id, code, delivery, element, kKnightSword, kKnightBasicTint, true, 2.2f, 1, elapsed, 1.0f};
}

constexpr KnightShot kKnightShots[kDarkKnightShotCount] = {
    {"01a_1007_GreaterFortitude_CAST.png", kKnightSword, false, true, {},
     {1007, "GreaterFortitude", "PartyBuff", "Fire", kKnightSword, {1.0f, 0.24f, 0.08f}, false, 4.5f, 0, 0.42f, 1.15f},
     {0.0f, 1.15f, 7.2f, 24.0f, -18.0f}},
    {"01b_1007_GreaterFortitude_AURA.png", kKnightSword, false, true, {}, {}, {0.0f, 1.18f, 6.2f, 22.0f, -22.0f}},
    {"02a_BladeKnightCombo_Burst.png", kKnightSword, false, true,
     {{{9401, 2.6f, 0.0f}, {9402, 2.2f, 2.1f, 3.58f}, {9403, 2.2f, -2.1f, -1.22f}}},
     {59, "BladeKnightCombo", "NovaAoE", "Lightning", kKnightSword, {0.24f, 0.88f, 2.05f}, false, 10.2f, 1, 0.22f, 1.1f},
     {0.0f, 1.1f, 11.8f, 30.0f, -20.0f}},
    {"02b_BladeKnightCombo_Expand.png", kKnightSword, false, true,
     {{{9404, 3.4f, 0.0f}, {9405, 2.8f, 2.8f, 3.58f}, {9406, 2.8f, -2.8f, -1.22f}}},
     {59, "BladeKnightCombo", "NovaAoE", "Lightning", kKnightSword, {0.24f, 0.88f, 2.05f}, false, 10.2f, 1, 0.57f, 1.1f},
     {0.0f, 1.1f, 15.5f, 34.0f, -20.0f}},
    {"03_101_Defense.png", kKnightSword, true, true, {},
     {101, "Defense", "SelfGuard", "Physical", kKnightShield, {0.36f, 0.84f, 1.48f}, false, 0.0f, 0, 0.45f, 1.0f},
     {0.0f, 1.12f, 5.6f, 20.0f, -24.0f}},
    {"04_102_FallingSlash.png", kKnightSword, false, false, {{{9410, 2.4f, 0.0f}}},
     knight_basic(102, "FallingSlash", "MeleeStrike", "Fire", 0.44f), {0.0f, 1.05f, 7.6f, 25.0f, -18.0f}, true},
    {"05_103_Lunge.png", kKnightSword, false, false, {{{9411, 2.5f, 0.0f}}},
     knight_basic(103, "Lunge", "MeleeThrust", "Ice", 0.46f), {0.0f, 1.05f, 7.6f, 25.0f, -18.0f}, true},
    {"06_104_Uppercut.png", kKnightSword, false, false, {{{9412, 2.3f, 0.0f}}},
     knight_basic(104, "Uppercut", "MeleeStrike", "Fire", 0.45f), {0.0f, 1.05f, 7.6f, 25.0f, -18.0f}, true},
    {"07_105_Cyclone.png", kKnightSword, false, false, {{{9413, 2.2f, 0.0f}}},
     knight_basic(105, "Cyclone", "MeleeSpin", "Wind", 0.46f), {0.0f, 1.05f, 7.8f, 25.0f, -18.0f}, true},
    {"08_106_Slash.png", kKnightSword, false, false, {{{9414, 2.4f, 0.0f}}},
     knight_basic(106, "Slash", "MeleeStrike", "Fire", 0.45f), {0.0f, 1.05f, 7.6f, 25.0f, -18.0f}, true},
    {"09_201_TwistingSlash.png", kKnightSword, false, true, {{{9421, 2.5f, 0.0f}, {9422, 0.8f, -2.3f, -0.62f}}},
     {201, "TwistingSlash", "MeleeVortex", "Wind", kKnightSword, {0.42f, 0.96f, 1.48f}, false, 3.0f, 1, 0.48f, 1.0f},
     {0.0f, 1.08f, 8.2f, 28.0f, -18.0f}},
    {"10a_202_RagefulBlow_Phase1_Slam.png", kKnightSword, false, true, {{{9423, 2.6f, 0.0f}}},
     {202, "RagefulBlow", "NovaAoE", "Fire", kKnightSword, {1.88f, 0.14f, 0.015f}, false, 4.0f, 1, 0.24f, 1.0f},
     {0.0f, 1.35f, 8.6f, 24.0f, -20.0f}},
    {"10b_202_RagefulBlow_Phase2_Eruption.png", kKnightSword, false, true, {{{9424, 2.8f, 0.0f}, {9425, 0.9f, 2.5f, 3.38f}}},
     {202, "RagefulBlow", "NovaAoE", "Fire", kKnightSword, {1.88f, 0.14f, 0.015f}, false, 4.0f, 1, 0.56f, 1.0f},
     {0.0f, 1.05f, 9.6f, 30.0f, -18.0f}},
    {"11_203_DeathStab.png", kKnightSword, false, false, {{{9426, 2.8f, 0.0f}}},
     {203, "DeathStab", "MeleeThrust", "Wind", kKnightSword, {0.32f, 1.08f, 1.82f}, true, 2.2f, 2, 0.46f, 1.0f},
     {0.52f, 1.08f, 8.2f, 24.0f, -18.0f}},
    {"12_204_Impale.png", kKnightSpear, false, false, {{{9427, 3.1f, 0.0f}}},
     {204, "Impale", "MeleeThrust", "Fire", kKnightSpear, {1.85f, 0.09f, 0.03f}, true, 2.4f, 1, 0.46f, 1.0f},
     {0.52f, 1.08f, 8.4f, 24.0f, -18.0f}},
    {"13a_205_StrikeOfDestruction_Cleave.png", kKnightSword, false, true, {{{9428, 3.4f, 0.0f}}},
     {205, "StrikeOfDestruction", "GroundTargetAoE", "Ice", kKnightSword, {0.34f, 0.96f, 1.54f}, true, 3.2f, 1, 0.34f, 1.0f},
     {0.5f, 1.15f, 9.4f, 26.0f, -18.0f}},
    {"13b_205_StrikeOfDestruction_Shatter.png", kKnightSword, false, true, {{{9429, 3.4f, 0.0f, kKnightFacesHero, 86}}},
     {205, "StrikeOfDestruction", "GroundTargetAoE", "Ice", kKnightSword, {0.34f, 0.96f, 1.54f}, true, 3.2f, 1, 0.64f, 1.0f},
     {0.56f, 1.1f, 9.6f, 28.0f, -18.0f}},
    {"14_206_CrescentMoonSlash.png", kKnightSword, false, false, {{{9430, 4.4f, 0.0f}}},
     {206, "CrescentMoonSlash", "SingleProjectile", "Wind", kKnightSword, {0.18f, 1.44f, 1.12f}, true, 2.4f, 1, 0.42f, 1.0f},
     {0.5f, 1.12f, 9.2f, 25.0f, -18.0f}},
    {"15_207_BloodStorm.png", kKnightSword, false, true,
     {{{9431, 2.6f, 0.0f, kKnightFacesHero, 135}, {9432, 0.8f, 2.4f, 3.38f, 135}}},
     {207, "BloodStorm", "MeleeVortex", "Fire", kKnightSword, {1.96f, 0.08f, 0.14f}, false, 3.8f, 1, 0.52f, 1.0f},
     {0.0f, 1.1f, 9.8f, 30.0f, -18.0f}},
};

}  // namespace

std::string_view dark_knight_folder(uint32_t shot) {
    if (shot <= 4) return kDarkKnightFolders[0];
    if (shot <= 10) return kDarkKnightFolders[1];
    return kDarkKnightFolders[2];
}

std::string_view dark_knight_file(uint32_t shot) {
    return shot >= 1 && shot <= kDarkKnightShotCount ? kKnightShots[shot - 1].file : std::string_view{};
}

void stage_dark_knight_loadout(EngineState& engine, float tile_x, float tile_z, float facing, std::string_view weapon,
                               std::optional<std::string_view> offhand, bool wings) {
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    reset_capture_scene(engine);
    engine.world_ready = false;
    engine.frame_setup.capture_studio = true;
    engine.ui.auth.on_account_screens = false;
    world.entities.entities.clear();
    stage_time_of_day(world, 1, 1);
    set_showcase_class(world, "darkknight", kKnightTier);
    if (!ws_hero_select_armor_set_by_code(hero, "DragonKnight") && !ws_hero_select_armor_set_by_code(hero, "GreatDragon"))
        ws_hero_select_armor_set_by_code(hero, "BlackDragon");
    if (!ws_hero_equip_weapon_by_code(hero, weapon)) ws_hero_equip_weapon_by_code(hero, kKnightSword);
    if (offhand) {
        // The only shield the series gives is the fallback itself.
        ws_hero_equip_offhand_by_code(hero, *offhand);
        hero.has_offhand = 1;
    } else {
        hero.has_offhand = 0;
    }
    hero.left_weapon = {};
    if (wings) {
        if (!ws_hero_select_wing_by_code(hero, "WingOfStorm")) ws_hero_select_wing_by_code(hero, "WingsOfDragon");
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
    hero.pet_item_1 = hero.pet_item_2 = hero.pet_item_3 = 0;
    world.local_player.companion_item_1 = world.local_player.companion_item_2 = world.local_player.companion_item_3 = 0;
    place_hero_at_tile(world, tile_x, tile_z, facing);
    set_world_clocks(world, kKnightClock);
}

void push_dark_knight_skill_fx(float facing, EngineState& engine, uint16_t skill_id, std::string_view code_name,
                               std::string_view delivery_kind, std::string_view element, std::string_view weapon_code,
                               glm::vec3 tint, glm::vec3 caster, glm::vec3 target, float radius, uint8_t count,
                               float elapsed, float duration) {
    const HeroCastFx fx{skill_id, code_name, delivery_kind, element, tint, radius, count, elapsed, duration};
    push_cast_fx_from(engine.world.hero, fx, weapon_code, caster, target, facing);
}

void stage_dark_knight_shot(EngineState& engine, uint32_t shot) {
    if (shot < 1 || shot > kDarkKnightShotCount) return;
    const KnightShot& s = kKnightShots[shot - 1];
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    stage_dark_knight_loadout(engine, kDarkKnightTileX, kDarkKnightTileZ, kDarkKnightFacing, s.weapon,
                              s.shield ? std::optional<std::string_view>(kKnightShield) : std::nullopt, s.wings);
    const glm::vec3 at = hero.position;
    const ShowcaseFrame frame = showcase_frame(kDarkKnightFacing);
    glm::vec3 first_dummy = at;
    for (size_t i = 0; i < s.dummies.size() && s.dummies[i].id != 0; ++i) {
        const KnightDummy& d = s.dummies[i];
        const glm::vec2 off = showcase_offset(frame, d.forward, d.side);
        std::vector<EntityEffect> debuffs;
        if (d.debuff != 0) debuffs.push_back({d.debuff, kKnightDebuffSeconds});
        const glm::vec3 ground =
            spawn_bull_fighter_dummy(world, d.id, at.x + off.x, at.z + off.y, d.facing, std::move(debuffs));
        if (i == 0) first_dummy = ground;
    }
    const KnightEffect& fx = s.effect;
    if (fx.skill_id == 0) {
        ws_apply_buff(hero.skills, kGreaterFortitudeBuff, kKnightBuffSeconds);
    } else {
        push_dark_knight_skill_fx(kDarkKnightFacing, engine, fx.skill_id, fx.code, fx.delivery, fx.element,
                                  fx.weapon_code, fx.tint, at, fx.at_dummy ? first_dummy : at, fx.radius, fx.count,
                                  fx.elapsed, fx.duration);
    }
    // The spin leaves the dummy out of the frame: it turns on the spot.
    const float toward = s.basic_row ? (fx.code == "Cyclone" ? 0.0f : kKnightBasicBlend) : s.camera.toward_dummy;
    const glm::vec3 look = showcase_blend(at, first_dummy, toward) + glm::vec3(0.0f, s.camera.height, 0.0f);
    stage_camera(world.camera, look, s.camera.distance, s.camera.pitch, s.camera.yaw);
}

Status capture_dark_knight_with(EngineState& engine, const std::string& out_dir_text, const FrameCaptureHooks& hooks) {
    const std::filesystem::path out_dir(out_dir_text);
    if (Status started = start_class_showcase(engine, out_dir, kDarkKnightFolders); !started) return started;
    auto objects = create_capture_objects(engine.device, "DarkKnightShowcase");
    if (!objects) return forward_error(std::move(objects.error()));
    Status result;
    for (uint32_t shot = 1; shot <= kDarkKnightShotCount && result; ++shot) {
        stage_dark_knight_shot(engine, shot);
        const std::filesystem::path path = out_dir / dark_knight_folder(shot) / dark_knight_file(shot);
        result = capture_frame_png_with(engine, objects->texture, objects->view, objects->readback, kCaptureBytesPerRow,
                                        kCaptureWidth, kCaptureHeight, kClassShowcaseFrameRate, path.string(), hooks);
    }
    release_capture_objects(engine.device, *objects);
    return result;
}

Status capture_dark_knight(EngineState& engine, const std::string& out_dir) {
    return capture_dark_knight_with(engine, out_dir, {});
}

}  // namespace zo

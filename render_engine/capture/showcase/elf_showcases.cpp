#include "render_engine/capture/showcase/elf_showcases.h"

#include <string>

#include <fmt/format.h>

#include "ox_formats/ox_map.h"
#include "platform/file_system.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "render_engine/capture/tool_scripts.h"
#include "render_engine/engine/engine_state.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kElfCombatClock = 14.5f;
constexpr float kElfInfinitySeconds = 1800.0f;
constexpr float kElfBuffSeconds = 300.0f;

// The camera of a shot looks at hero_weight * hero + target_weight * target + offset.
struct ElfShotCamera {
    float hero_weight;
    float target_weight;
    glm::vec3 offset;
    float distance;
    float pitch;
    float yaw;
};

void frame_elf_shot(WorldState& world, const ElfShotCamera& c, glm::vec3 target) {
    const glm::vec3 look_at = world.hero.position * c.hero_weight + target * c.target_weight + c.offset;
    stage_camera(world.camera, look_at, c.distance, c.pitch, c.yaw);
}

struct ElfSkillShot {
    std::string_view weapon_change;  // equipped after the loadout; empty: none
    bool infinity_arrow;             // the buff put on before the effect
    HeroCastFx fx;
    std::string_view weapon;
    float d;
    ElfShotCamera camera;
};

constexpr glm::vec3 kPenetrationLook{3.6984239f, 1.05f, 1.5236995f};
constexpr glm::vec3 kIceArrowLook{2.4039755f, 1.12f, 0.99040467f};
constexpr glm::vec3 kMultiShotLook{3.1436603f, 1.02f, 1.2951447f};
constexpr glm::vec3 kPoisonArrowLook{2.496436f, 1.12f, 1.0284972f};
constexpr ElfShotCamera kElfPenetrationCamera{1.0f, 0.0f, kPenetrationLook, 12.2f, 24.0f, -14.0f};
constexpr ElfShotCamera kElfImpactCamera{0.0f, 1.0f, {0.0f, 0.72f, 0.0f}, 6.2f, 26.0f, -24.0f};
constexpr ElfShotCamera kElfMultiShotCamera{1.0f, 0.0f, kMultiShotLook, 12.4f, 30.0f, -14.0f};

constexpr ElfSkillShot kElfSkillShotRows[kElfSkillShotCount] = {
    {"", false,
     {402, "Penetration", "LinePierce", "Wind", {0.14f, 1.0f, 0.56f}, 0.0f, 1, 0.36f, 0.85f}, "SylphWindBow", 9.0f,
     kElfPenetrationCamera},
    {"", true,
     {402, "Penetration", "LinePierce", "Wind", {0.92f, 0.96f, 1.0f}, 0.0f, 1, 0.36f, 0.85f}, "SylphWindBow", 9.0f,
     kElfPenetrationCamera},
    {"", false,
     {403, "IceArrow", "SingleProjectile", "Ice", {0.24f, 0.8f, 1.0f}, 0.0f, 1, 0.22f, 0.9f}, "SylphWindBow", 7.8f,
     {1.0f, 0.0f, kIceArrowLook, 9.2f, 22.0f, -14.0f}},
    {"", false,
     {403, "IceArrow", "SingleProjectile", "Ice", {0.24f, 0.8f, 1.0f}, 0.0f, 1, 0.56f, 0.9f}, "SylphWindBow", 7.2f,
     kElfImpactCamera},
    {"", false,
     {404, "MultiShot", "ConeFan", "Wind", {0.14f, 1.0f, 0.56f}, 0.0f, 5, 0.3f, 0.85f}, "SylphWindBow", 8.5f,
     kElfMultiShotCamera},
    {"DarkStinger", false,
     {404, "MultiShot", "ConeFan", "Dark", {0.92f, 0.22f, 1.0f}, 0.0f, 5, 0.3f, 0.85f}, "DarkStinger", 8.5f,
     kElfMultiShotCamera},
    {"SilverBow", true,
     {404, "MultiShot", "ConeFan", "Wind", {0.92f, 0.96f, 1.0f}, 0.0f, 5, 0.3f, 0.85f}, "SilverBow", 8.5f,
     kElfMultiShotCamera},
    {"", false,
     {405, "Starfall", "GroundAoE", "Holy", {1.0f, 0.84f, 0.28f}, 4.2f, 1, 0.17f, 1.45f}, "SylphWindBow", 6.2f,
     {0.56f, 0.44f, {0.0f, 2.35f, 0.0f}, 14.4f, 19.0f, -14.0f}},
    {"", false,
     {405, "Starfall", "GroundAoE", "Holy", {1.0f, 0.84f, 0.28f}, 4.2f, 1, 0.84f, 1.45f}, "SylphWindBow", 6.2f,
     {0.0f, 1.0f, {0.0f, 2.35f, 0.0f}, 14.8f, 22.0f, -20.0f}},
    {"", false,
     {406, "PoisonArrow", "SingleProjectile", "Poison", {0.22f, 1.0f, 0.26f}, 2.2f, 1, 0.2f, 0.95f},
     "SylphWindBow", 7.8f,
     {1.0f, 0.0f, kPoisonArrowLook, 9.2f, 22.0f, -14.0f}},
    {"", false,
     {406, "PoisonArrow", "SingleProjectile", "Poison", {0.22f, 1.0f, 0.26f}, 2.2f, 1, 0.58f, 0.95f},
     "SylphWindBow", 7.2f,
     kElfImpactCamera},
};

constexpr ElfShotCamera kElfSummonCamera{0.46f, 0.54f, {0.0f, 1.06f, 0.0f}, 7.6f, 24.0f, -14.0f};

// The loadout of the elf combat and all-buffs series; elf buffs has one of its own.
void stage_elf_showcase_loadout(EngineState& engine, glm::vec2 spot, float facing, const glm::vec4* rotation) {
    HeroState& hero = engine.world.hero;
    open_class_loadout(engine, "FairyElf", true);
    if (!ws_hero_select_armor_set_by_code(hero, "SylphidRay")) ws_hero_select_armor_set_by_code(hero, "Guardian");
    ws_hero_equip_weapon_by_code(hero, "SylphWindBow");
    hero.has_offhand = 0;
    hero.has_wings = 0;
    close_class_loadout(engine, 5, 0, true, spot, facing, kElfCombatClock);
    if (rotation) hero.rotation = *rotation;
}

// Elf all-buffs rows: a self cast, buffs, the shield hit or the wings.
struct ElfTimedBuff {
    uint16_t id;
    float seconds;
};
struct ElfAllBuffsShot {
    HeroCastFx cast;  // skill id 0: no cast
    ElfTimedBuff buffs[6];
    uint8_t buff_count;
    bool hit;
    bool wings;
    float look_height;
    float distance;
    float pitch;
};

constexpr ElfAllBuffsShot kAllBuffsShots[kElfAllBuffsShotCount] = {
    {{1001, "GreaterDefense", "TargetOrSelfBuff", "Earth", {0.14f, 0.56f, 1.0f}, 0.0f, 1, 0.34f, 1.15f}, {}, 0, false,
     false, 1.0f, 7.6f, 30.0f},
    {{}, {{2, kElfBuffSeconds}}, 1, false, false, 0.96f, 5.8f, 28.0f},
    {{1002, "GreaterDamage", "TargetOrSelfBuff", "Fire", {1.0f, 0.05f, 0.015f}, 0.0f, 1, 0.34f, 1.15f}, {}, 0, false,
     false, 1.0f, 7.6f, 30.0f},
    {{}, {{1, kElfBuffSeconds}}, 1, false, false, 0.96f, 5.8f, 28.0f},
    {{1003, "InfinityArrow", "SelfBuff", "Wind", {0.92f, 0.96f, 1.0f}, 0.0f, 1, 0.34f, 1.15f}, {}, 0, false, false,
     1.02f, 7.6f, 30.0f},
    {{}, {{kInfinityArrowBuff, kElfInfinitySeconds}}, 1, false, false, 1.02f, 6.2f, 28.0f},
    {{1004, "ShieldRecovery", "TargetOrSelfBuff", "Lightning", {0.35f, 0.75f, 1.0f}, 0.0f, 1, 0.34f, 1.15f}, {}, 0,
     false, false, 1.0f, 7.6f, 30.0f},
    {{}, {{7, kElfBuffSeconds}}, 1, false, false, 0.98f, 6.0f, 28.0f},
    {{}, {{7, kElfBuffSeconds}}, 1, true, false, 0.98f, 6.0f, 28.0f},
    {{}, {{7, kElfBuffSeconds}}, 1, false, true, 1.32f, 6.6f, 26.0f},
    {{1014, "Bless", "TargetOrSelfBuff", "Holy", {1.0f, 0.86f, 0.34f}, 0.0f, 1, 0.34f, 1.15f}, {}, 0, false, false,
     1.02f, 7.6f, 30.0f},
    {{}, {{132, kElfBuffSeconds}}, 1, false, false, 1.02f, 6.0f, 28.0f},
    {{401, "Heal", "TargetHeal", "Wind", {0.35f, 1.0f, 0.62f}, 5.0f, 1, 0.68f, 1.45f}, {}, 0, false, false, 0.6f, 19.2f,
     46.0f},
    {{407, "Cure", "TargetHeal", "Holy", {1.0f, 0.84f, 0.3f}, 5.0f, 1, 0.62f, 1.35f}, {}, 0, false, false, 0.6f, 16.5f,
     45.0f},
    {{408, "PartyHealing", "TargetHeal", "Holy", {0.22f, 1.0f, 0.56f}, 7.0f, 1, 0.68f, 1.45f}, {}, 0, false, false,
     0.6f, 19.2f, 46.0f},
    {{},
     {{3, kElfInfinitySeconds}, {2, kElfBuffSeconds}, {1, kElfBuffSeconds}, {kInfinityArrowBuff, kElfInfinitySeconds},
      {7, kElfBuffSeconds}, {132, kElfBuffSeconds}},
     6, false, false, 1.02f, 6.8f, 29.0f},
};
constexpr float kAllBuffsYaw = -38.0f;
// The hit the shield aura ripples from.
constexpr HitSpark kShieldHit{{0.84270096f, 0.2407717f, 0.4815434f}, 0.14f, 1.18f};

// The self cast: at the hero, facing her way.
void push_elf_self_skill_fx(HeroState& hero, const HeroCastFx& c) {
    push_hero_cast_fx(hero, c, "SylphWindBow", hero.position, hero.yaw);
}

// Elf buffs: three loadouts under the map's light, with the monsters left where they are.
struct ElfBuffsLoadout {
    std::string_view class_code;
    std::string_view armour;
    std::string_view weapon;
    std::string_view fallback_weapon;  // empty: none
    std::string_view offhand;          // empty: none
    uint8_t offhand_shown;
    uint32_t gear_level;
    uint8_t quality;
    float facing;
    glm::vec4 rotation;
    float world_clock;
    bool clear_hits;
};
enum : uint8_t { kElfLoadout, kKnightLoadout, kGladiatorLoadout, kNoLoadout };
constexpr ElfBuffsLoadout kBuffsLoadouts[3] = {
    {"FairyElf", "Guardian", "SylphWindBow", "", "", 0, 7, 0, kElfSupportFacing, kElfSupportRotation, 14.2f, true},
    {"DarkKnight", "BlackDragon", "BoneBlade", "", "DragonShield", 1, 9, 0, 2.45f,
     {0.0f, 0.94080585f, 0.0f, 0.33894596f}, 14.6f, false},
    {"MagicGladiator", "Volcano", "ExplosionBlade", "Daybreak", "", 0, 9, 1, kElfSupportFacing, kElfSupportRotation,
     14.9f, false},
};

struct ElfBuffsShot {
    uint8_t loadout;
    uint16_t buff;  // 0: none
    float buff_seconds;
    float look_height;
    float distance;
    float pitch;
    float yaw;
};
constexpr ElfBuffsShot kBuffsShots[kElfBuffsShotCount] = {
    {kElfLoadout, 3, kElfInfinitySeconds, 1.02f, 6.8f, 30.0f, -38.0f},
    {kKnightLoadout, 1, kElfBuffSeconds, 0.96f, 5.2f, 24.0f, -34.0f},
    {kGladiatorLoadout, 1, kElfBuffSeconds, 0.95f, 5.2f, 24.0f, -36.0f},
    {kElfLoadout, 2, kElfBuffSeconds, 0.96f, 6.5f, 30.0f, -38.0f},
    {kElfLoadout, 0, 0.0f, 0.6f, 16.5f, 46.0f, -38.0f},
    {kElfLoadout, kInfinityArrowBuff, kElfInfinitySeconds, 1.02f, 6.8f, 30.0f, -38.0f},
    {kElfLoadout, 7, kElfBuffSeconds, 0.98f, 6.8f, 30.0f, -38.0f},
    {kElfLoadout, 0, 0.0f, 1.0f, 12.2f, 35.0f, -38.0f},
    {kNoLoadout, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
};
constexpr HeroCastFx kBuffsHeal{401, "Heal", "TargetHeal", "Wind", {0.35f, 1.0f, 0.62f}, 5.0f, 1, 0.72f, 1.45f};

void stage_elf_buffs_loadout_row(EngineState& engine, const ElfBuffsLoadout& l) {
    HeroState& hero = engine.world.hero;
    open_class_loadout(engine, l.class_code, false);
    ws_hero_select_armor_set_by_code(hero, l.armour);
    if (!ws_hero_equip_weapon_by_code(hero, l.weapon) && !l.fallback_weapon.empty())
        ws_hero_equip_weapon_by_code(hero, l.fallback_weapon);
    if (!l.offhand.empty()) ws_hero_equip_offhand_by_code(hero, l.offhand);
    hero.has_offhand = l.offhand_shown;
    hero.has_wings = 0;
    close_class_loadout(engine, l.gear_level, l.quality, l.clear_hits, kElfShowcaseSpot, l.facing, l.world_clock);
    hero.rotation = l.rotation;
}

// Shot 8: the HUD with the chat typed into and the season's pass with every reward claimed.
void stage_hud_chat_open(EngineState& engine) {
    engine.world_ready = true;
    UiState& ui = engine.ui;
    ui.auth.on_account_screens = false;
    ui.left_window = WindowKind::Empty;
    ui.right_window = WindowKind::Empty;
    ui.cursor_pos = {60.0f, 60.0f};
    ui.chat_view.input_open = true;
    ui.chat_view.log_visible = true;
    ui.chat_view.fade = 1.0f;
    ui.chat_view.visible_lines = 10;
    BattlePassState& pass = engine.world.battle_pass;
    pass.current_tier = 8;
    pass.tier_xp = 100;
    pass.tier_xp_needed = 1150;
    for (BattlePassTier& tier : pass.tiers) tier.free_claimed = tier.vip_claimed = true;
}

// Shot 9, over shot 8: the chat idle and tiers 3 and 4 reached with their free rewards to claim.
void stage_hud_chat_idle(EngineState& engine) {
    ChatView& chat = engine.ui.chat_view;
    chat.input_open = false;
    chat.frame_pinned = false;
    chat.fade = 0.0f;
    BattlePassState& pass = engine.world.battle_pass;
    pass.current_tier = 4;
    pass.tier_xp = 560;
    pass.tier_xp_needed = 700;
    for (BattlePassTier& tier : pass.tiers) {
        tier.free_claimed = tier.tier_number < 3;
        tier.vip_claimed = true;
    }
}

Status write_elf_shot(EngineState& engine, const ShotWriter& write, const std::filesystem::path& dir,
                  std::string_view file) {
    return write(engine, (dir / file).string());
}

}  // namespace

void stage_elf_combat_loadout(EngineState& engine, glm::vec2 spot, float facing) {
    stage_elf_showcase_loadout(engine, spot, facing, nullptr);
}

void stage_elf_all_buffs_loadout(EngineState& engine, glm::vec2 spot) {
    stage_elf_showcase_loadout(engine, spot, kElfSupportFacing, &kElfSupportRotation);
}

glm::vec3 push_elf_combat_skill_fx(WorldState& world, const HeroCastFx& fx, std::string_view weapon, float d) {
    const glm::vec3& hero = world.hero.position;
    const float x = hero.x + d * kElfCombatForward.x;
    const float z = hero.z + d * kElfCombatForward.y;
    const glm::vec3 target{x, ox_map_height_at(world.map, x, z), z};
    push_hero_cast_fx(world.hero, fx, weapon, target, kElfCombatFacing);
    return target;
}

void stage_elf_skill_shot(EngineState& engine, uint32_t shot) {
    if (shot < 1 || shot > kElfSkillShotCount) return;
    const ElfSkillShot& s = kElfSkillShotRows[shot - 1];
    WorldState& world = engine.world;
    stage_elf_combat_loadout(engine, kElfShowcaseSpot, kElfCombatFacing);
    if (!s.weapon_change.empty()) ws_hero_equip_weapon_by_code(world.hero, s.weapon_change);
    if (s.infinity_arrow) ws_apply_buff(world.hero.skills, kInfinityArrowBuff, kElfInfinitySeconds);
    const glm::vec3 target = push_elf_combat_skill_fx(world, s.fx, s.weapon, s.d);
    frame_elf_shot(world, s.camera, target);
}

void stage_elf_bow_shot(EngineState& engine, uint32_t row) {
    if (row < 1 || row > kElfBowShotCount) return;
    const ElfBowShot& s = kElfBowShots[row - 1];
    WorldState& world = engine.world;
    stage_elf_combat_loadout(engine, kElfShowcaseSpot, kElfCombatFacing);
    ws_hero_equip_weapon_by_code(world.hero, s.weapon);
    if (s.infinity_arrow) ws_apply_buff(world.hero.skills, kInfinityArrowBuff, kElfInfinitySeconds);
    const glm::vec3 target = push_elf_combat_skill_fx(
        world, {404, "MultiShot", "ConeFan", "Wind", {1.0f, 1.0f, 1.0f}, 0.0f, 5, 0.3f, 0.85f}, s.weapon, 8.5f);
    frame_elf_shot(world, kElfMultiShotCamera, target);
}

void stage_elf_summon_shot(EngineState& engine, uint32_t row) {
    if (row < 1 || row > kElfSummonShotCount) return;
    const ElfSummonShot& s = kElfSummonShots[row - 1];
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    stage_elf_combat_loadout(engine, kElfShowcaseSpot, kElfCombatFacing);
    const float sx = hero.position.x + kElfSummonOffset.x;
    const float sz = hero.position.z + kElfSummonOffset.y;
    const glm::vec3 spot{sx, ox_map_height_at(world.map, sx, sz), sz};

    SummonedCreature c;
    c.name = std::string(s.monster_code);
    c.display_name = std::string(s.display_name);
    c.mesh_path = fmt::format("skills/summons/{}/{}.oxmesh", s.monster_code, s.monster_code);
    c.path_goal_cell = {-1, -1};
    c.tint = s.tint;
    c.position = spot;
    c.facing = 1.54f;
    c.anim_time = 0.12f;
    c.attack_timer = 0.0f;
    // Young enough for the buff-aura pass to draw the fresh-summon glow.
    c.age = 0.36f;
    c.hp = c.max_hp = 5000;
    c.skill_id = s.skill_id;
    c.state = kSummonIdle;
    hero.summon = std::move(c);

    const HeroCastFx cast{s.skill_id, s.skill_code, "CompanionSummon", "Nature", s.tint, 0.0f, 1, 0.34f, 1.25f};
    push_elf_combat_skill_fx(world, cast, "SylphWindBow", 2.55f);
    frame_elf_shot(world, kElfSummonCamera, spot);
}

void stage_elf_all_buffs_shot(EngineState& engine, uint32_t shot) {
    if (shot < 1 || shot > kElfAllBuffsShotCount) return;
    const ElfAllBuffsShot& s = kAllBuffsShots[shot - 1];
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    stage_elf_all_buffs_loadout(engine, kElfShowcaseSpot);
    if (s.wings) {
        if (!ws_hero_select_wing_by_code(hero, "WingOfIllusion")) ws_hero_select_wing_by_code(hero, "WingsOfSpirits");
        hero.has_wings = 1;
    }
    if (s.cast.skill_id != 0) push_elf_self_skill_fx(hero, s.cast);
    for (uint8_t i = 0; i < s.buff_count; ++i) ws_apply_buff(hero.skills, s.buffs[i].id, s.buffs[i].seconds);
    if (s.hit) hero.hit_sparks.push_back(kShieldHit);
    stage_camera(world.camera, hero.position + glm::vec3(0.0f, s.look_height, 0.0f), s.distance, s.pitch,
                 kAllBuffsYaw);
}

void stage_elf_buffs_shot(EngineState& engine, uint32_t shot) {
    if (shot < 1 || shot > kElfBuffsShotCount) return;
    if (shot == 9) return stage_hud_chat_idle(engine);
    const ElfBuffsShot& s = kBuffsShots[shot - 1];
    WorldState& world = engine.world;
    HeroState& hero = world.hero;
    stage_elf_buffs_loadout_row(engine, kBuffsLoadouts[s.loadout]);
    if (s.buff != 0) ws_apply_buff(hero.skills, s.buff, s.buff_seconds);
    if (shot == 5) push_elf_self_skill_fx(hero, kBuffsHeal);
    if (shot == 8) stage_hud_chat_open(engine);
    stage_camera(world.camera, hero.position + glm::vec3(0.0f, s.look_height, 0.0f), s.distance, s.pitch, s.yaw);
}

Status run_elf_combat_shots(EngineState& engine, const std::filesystem::path& out_dir, const ShotWriter& write) {
    for (uint32_t shot = 1; shot <= kElfSkillShotCount; ++shot) {
        stage_elf_skill_shot(engine, shot);
        if (Status s = write_elf_shot(engine, write, out_dir, kElfSkillFiles[shot - 1]); !s) return s;
    }
    const std::filesystem::path bows = out_dir / kElfBowFolder;
    if (Status made = zo::create_directories(bows); !made) return made;
    for (uint32_t row = 1; row <= kElfBowShotCount; ++row) {
        stage_elf_bow_shot(engine, row);
        if (Status s = write_elf_shot(engine, write, bows, kElfBowShots[row - 1].file); !s) return s;
    }
    const std::filesystem::path summons = out_dir / kElfSummonFolder;
    if (Status made = zo::create_directories(summons); !made) return made;
    for (uint32_t row = 1; row <= kElfSummonShotCount; ++row) {
        stage_elf_summon_shot(engine, row);
        if (Status s = write_elf_shot(engine, write, summons, kElfSummonShots[row - 1].file); !s) return s;
    }
    set_capture_studio(engine, false);
    return {};
}

Status run_elf_all_buffs_shots(EngineState& engine, const std::filesystem::path& out_dir, const ShotWriter& write) {
    for (uint32_t shot = 1; shot <= kElfAllBuffsShotCount; ++shot) {
        stage_elf_all_buffs_shot(engine, shot);
        if (Status s = write_elf_shot(engine, write, out_dir, kElfAllBuffsFiles[shot - 1]); !s) return s;
    }
    set_capture_studio(engine, false);
    return {};
}

Status run_elf_buffs_shots(EngineState& engine, const std::filesystem::path& out_dir, const ShotWriter& write) {
    for (uint32_t shot = 1; shot <= kElfBuffsShotCount; ++shot) {
        stage_elf_buffs_shot(engine, shot);
        if (Status s = write_elf_shot(engine, write, out_dir, kElfBuffsFiles[shot - 1]); !s) return s;
    }
    return {};
}

Status capture_elf_combat(EngineState& engine, const std::string& out_dir_text) {
    const std::filesystem::path out_dir(out_dir_text);
    if (Status ready = begin_class_showcase(engine, out_dir); !ready) return ready;
    set_capture_studio(engine, true);
    return run_with_capture_objects(engine, "ElfCombat", kElfShowcaseFrameRate, [&](const ShotWriter& write) {
        return run_elf_combat_shots(engine, out_dir, write);
    });
}

Status capture_elf_all_buffs(EngineState& engine, const std::string& out_dir_text) {
    const std::filesystem::path out_dir(out_dir_text);
    if (Status ready = begin_class_showcase(engine, out_dir); !ready) return ready;
    return run_with_capture_objects(engine, "ElfAllBuffs", kElfShowcaseFrameRate, [&](const ShotWriter& write) {
        return run_elf_all_buffs_shots(engine, out_dir, write);
    });
}

Status capture_elf_buffs(EngineState& engine, const std::string& out_dir_text) {
    const std::filesystem::path out_dir(out_dir_text);
    if (Status ready = begin_class_showcase(engine, out_dir); !ready) return ready;
    return run_with_capture_objects(engine, "ElfBuffs", kElfShowcaseFrameRate, [&](const ShotWriter& write) {
        return run_elf_buffs_shots(engine, out_dir, write);
    });
}

}  // namespace zo

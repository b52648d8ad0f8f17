#include "render_engine/capture/showcase/summoner_showcase.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "render_engine/capture/showcase/common/capture_records.h"
#include "render_engine/capture/showcase/common/class_loadout.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "render_engine/capture/tool_scripts.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kSummonerClock = 14.5f;
constexpr float kSummonerAuraSeconds = 300.0f;
constexpr float kSummonerDebuffSeconds = 12.0f;
constexpr float kSummonerYaw = -14.0f;
constexpr std::string_view kVesk = "BookOfVesk";
constexpr std::string_view kOrrindel = "BookOfOrrindel";
constexpr std::string_view kTarrow = "BookOfTarrow";

// A cast with the staff, at the spot's facing.
void push_summoner_skill_fx(HeroState& hero, const HeroCastFx& fx, glm::vec3 target,
                            std::vector<glm::vec3> extra_points = {}) {
    push_hero_cast_fx(hero, fx, "EternalWingStick", target, kSummonerFacing, std::move(extra_points));
}

// Buff shots 1 to 4: a cast on the hero, then the aura with the wings on.
struct SummonerBuffShot {
    std::string_view book;
    HeroCastFx cast;  // skill id 0: the aura shot
    uint16_t buff;
    float look_height;
    float distance;
    float pitch;
};
constexpr SummonerBuffShot kSummonerBuffShots[4] = {
    {kVesk, {1009, "DamageReflection", "BuffCast", "Dark", {0.78f, 0.34f, 1.0f}, 0.0f, 0, 0.34f, 1.15f}, 0, 1.08f,
     6.2f, 24.0f},
    {kVesk, {}, 71, 1.16f, 6.6f, 23.0f},
    {kOrrindel, {1010, "Berserker", "BuffCast", "Dark", {1.0f, 0.14f, 0.52f}, 0.0f, 0, 0.34f, 1.15f}, 0, 1.08f, 6.2f,
     24.0f},
    {kOrrindel, {}, 81, 1.18f, 6.8f, 23.0f},
};

// Curse rows: each gives a ritual shot and an on-target shot (shots 5 to 12).
struct SummonerCurse {
    std::string_view code_name;
    glm::vec3 tint;
    float radius;
    uint16_t skill_id;
    uint16_t debuff;
};
constexpr SummonerCurse kSummonerCurses[4] = {
    {"Sleep", {0.78f, 0.36f, 1.0f}, 1.6f, 705, 72},
    {"Blind", {0.48f, 0.16f, 0.92f}, 1.8f, 706, 73},
    {"Weakness", {1.0f, 0.14f, 0.24f}, 3.6f, 707, 76},
    {"Innovation", {0.68f, 0.22f, 1.0f}, 3.6f, 708, 77},
};
// Ahead by 4.2 and by 3.0.
constexpr glm::vec2 kRitualDummyOffset{3.883345f, 1.5998844f};
constexpr glm::vec2 kOnTargetDummyOffset{2.773818f, 1.1427746f};
// A wide curse pulls the camera back.
constexpr float kWideCurseRadius = 2.5f;

// Book shots 17 to 20: the target lies ahead at the hero's own height.
struct SummonerBookShot {
    std::string_view book;
    HeroCastFx fx;
    glm::vec2 offset;
    float hero_weight;
    float target_weight;
    float look_height;
    float distance;
    float pitch;
};
constexpr SummonerBookShot kSummonerBookShots[4] = {
    {kOrrindel, {709, "Orrindel", "BookSummonStrike", "Fire", {1.0f, 0.36f, 0.06f}, 4.0f, 2, 0.3f, 1.15f},
     {4.807951f, 1.9808093f}, 0.55f, 0.45f, 1.35f, 10.8f, 22.0f},
    {kOrrindel, {709, "Orrindel", "BookSummonStrike", "Fire", {1.0f, 0.36f, 0.06f}, 4.0f, 2, 0.78f, 1.15f},
     {4.807951f, 1.9808093f}, 0.0f, 1.0f, 1.15f, 11.4f, 26.0f},
    {kTarrow, {710, "Tarrow", "BookSummonStrike", "Dark", {1.0f, 0.1f, 0.28f}, 3.2f, 2, 0.46f, 1.15f},
     {4.160727f, 1.714162f}, 0.35f, 0.65f, 1.2f, 10.2f, 25.0f},
    {kVesk, {711, "GhostPhantom", "BookSummonStrike", "Dark", {0.44f, 0.86f, 1.0f}, 3.8f, 2, 0.44f, 1.25f},
     {4.438109f, 1.8284395f}, 0.32f, 0.68f, 1.3f, 11.4f, 26.0f},
};

std::string_view summoner_book_of(uint32_t shot) {
    if (shot <= 4) return kSummonerBuffShots[shot - 1].book;
    if (shot <= 12) return kVesk;
    if (shot <= 16) return shot == 13 || shot == 16 ? kOrrindel : kVesk;
    return kSummonerBookShots[shot - 17].book;
}

glm::vec3 summoner_dummy(WorldState& world, int32_t id, glm::vec2 a, glm::vec2 b = {},
                         std::vector<EntityEffect> debuffs = {}) {
    const glm::vec3& hero = world.hero.position;
    return spawn_summoner_target_dummy(world, id, hero.x + a.x + b.x, hero.z + a.y + b.y, std::move(debuffs));
}

void stage_summoner_buff_shot(WorldState& world, const SummonerBuffShot& s) {
    HeroState& hero = world.hero;
    if (s.cast.skill_id != 0) {
        push_summoner_skill_fx(hero, s.cast, hero.position);
    } else {
        ws_hero_select_wing_by_code(hero, "WingOfDimension");
        hero.has_wings = 1;
        ws_apply_buff(hero.skills, s.buff, kSummonerAuraSeconds);
    }
    stage_camera(world.camera, hero.position + glm::vec3(0.0f, s.look_height, 0.0f), s.distance, s.pitch,
                 kSummonerYaw);
}

void stage_summoner_curse_shot(WorldState& world, const SummonerCurse& c, bool ritual) {
    HeroState& hero = world.hero;
    std::vector<EntityEffect> debuffs{{c.debuff, kSummonerDebuffSeconds}};
    if (ritual) {
        const glm::vec3 dummy = summoner_dummy(world, c.skill_id + 100, kRitualDummyOffset, {}, std::move(debuffs));
        const HeroCastFx curse{c.skill_id, c.code_name, "CurseDebuff", "Dark", c.tint, c.radius, 0, 0.42f, 1.15f};
        push_summoner_skill_fx(hero, curse, dummy);
        const float distance = c.radius <= kWideCurseRadius ? 8.4f : 10.6f;
        stage_camera(world.camera, hero.position * 0.35f + dummy * 0.65f + glm::vec3(0.0f, 1.1f, 0.0f), distance,
                     26.0f, kSummonerYaw);
    } else {
        const glm::vec3 dummy = summoner_dummy(world, c.skill_id + 200, kOnTargetDummyOffset, {}, std::move(debuffs));
        stage_camera(world.camera, dummy + glm::vec3(0.0f, 1.48f, 0.0f), 5.6f, 20.0f, kSummonerYaw);
    }
}

void stage_summoner_combat_shot(WorldState& world, uint32_t shot) {
    HeroState& hero = world.hero;
    switch (shot) {
        case 13: {
            const glm::vec3 dummy = summoner_dummy(world, 301, {4.438109f, 1.8284395f});
            push_summoner_skill_fx(hero, {701, "DrainLife", "ActiveSpell", "Dark", {1.0f, 0.14f, 0.3f}, 0.0f, 1, 0.4f,
                                          0.95f},
                                   dummy);
            stage_camera(world.camera, hero.position * 0.5f + dummy * 0.5f + glm::vec3(0.0f, 1.15f, 0.0f), 9.2f,
                         22.0f, kSummonerYaw);
            break;
        }
        case 14: {
            // 3.8 F + 0.85 L, 5.6 F - 1.15 L and 7.2 F + 0.75 L.
            const glm::vec3 first = summoner_dummy(world, 302, {3.5135026f, 1.4475145f}, {-0.32378617f, 0.7859151f});
            const glm::vec3 second = summoner_dummy(world, 303, {5.1777935f, 2.1331792f}, {0.4380636f, -1.0632968f});
            const glm::vec3 third = summoner_dummy(world, 304, {6.6571627f, 2.742659f}, {-0.28569365f, 0.6934545f});
            push_summoner_skill_fx(hero, {702, "ChainLightning", "ActiveSpell", "Lightning", {0.42f, 0.78f, 1.0f}, 4.2f,
                                          3, 0.46f, 0.95f},
                                   first, {second, third});
            stage_camera(world.camera, hero.position + glm::vec3(3.3285813f, 1.15f, 1.3713295f), 12.2f, 26.0f,
                         kSummonerYaw);
            break;
        }
        case 15: {
            const glm::vec3 dummy = summoner_dummy(world, 305, {4.0682664f, 1.6760695f});
            push_summoner_skill_fx(hero, {703, "ElectricSurge", "ActiveSpell", "Lightning", {0.36f, 0.74f, 1.0f}, 3.8f,
                                          1, 0.38f, 0.95f},
                                   dummy);
            stage_camera(world.camera, hero.position * 0.35f + dummy * 0.65f + glm::vec3(0.0f, 1.25f, 0.0f), 11.4f,
                         26.0f, kSummonerYaw);
            break;
        }
        default:
            push_summoner_skill_fx(hero, {704, "LightningShock", "ActiveSpell", "Lightning", {1.0f, 0.16f, 0.52f}, 5.2f,
                                          1, 0.38f, 0.95f},
                                   hero.position);
            stage_camera(world.camera, hero.position + glm::vec3(0.0f, 1.35f, 0.0f), 13.8f, 28.0f, kSummonerYaw);
            break;
    }
}

void stage_summoner_book_shot(WorldState& world, const SummonerBookShot& s) {
    HeroState& hero = world.hero;
    // The hero's height, not the ground's: on a slope the strike may float or sink.
    const glm::vec3 target{hero.position.x + s.offset.x, hero.position.y, hero.position.z + s.offset.y};
    push_summoner_skill_fx(hero, s.fx, target);
    stage_camera(world.camera,
                 hero.position * s.hero_weight + target * s.target_weight + glm::vec3(0.0f, s.look_height, 0.0f),
                 s.distance, s.pitch, kSummonerYaw);
}

}  // namespace

WorldState& stage_summoner_loadout(EngineState& engine, glm::vec2 spot, std::string_view book) {
    WorldState& world = open_class_loadout(engine, "Summoner", true);
    HeroState& hero = world.hero;
    if (!ws_hero_select_armor_set_by_code(hero, "Demonic")) ws_hero_select_armor_set_by_code(hero, "RedWing");
    if (!ws_hero_equip_weapon_by_code(hero, "EternalWingStick")) ws_hero_equip_weapon_by_code(hero, "DemonicStick");
    // The flag first: a book the catalog lacks leaves the offhand hidden.
    hero.has_offhand = book.empty() ? 0 : 1;
    if (!book.empty()) ws_hero_equip_offhand_by_code(hero, book);
    hero.has_wings = 0;
    hero.summon.reset();
    close_class_loadout(engine, 5, 0, true, spot, kSummonerFacing, kSummonerClock);
    return world;
}

void stage_summoner_shot(EngineState& engine, uint32_t shot) {
    if (shot < 1 || shot > kSummonerShotCount) return;
    WorldState& world = stage_summoner_loadout(engine, kSummonerSpot, summoner_book_of(shot));
    if (shot <= 4) return stage_summoner_buff_shot(world, kSummonerBuffShots[shot - 1]);
    if (shot <= 12) return stage_summoner_curse_shot(world, kSummonerCurses[(shot - 5) / 2], (shot - 5) % 2 == 0);
    if (shot <= 16) return stage_summoner_combat_shot(world, shot);
    stage_summoner_book_shot(world, kSummonerBookShots[shot - 17]);
}

Status run_summoner_shots(EngineState& engine, const std::filesystem::path& out_dir, const ShotWriter& write) {
    for (uint32_t shot = 1; shot <= kSummonerShotCount; ++shot) {
        stage_summoner_shot(engine, shot);
        const SummonerShotFile& f = kSummonerFiles[shot - 1];
        if (Status s = write(engine, (out_dir / kSummonerFolders[f.folder] / f.file).string()); !s) return s;
    }
    set_capture_studio(engine, false);
    return {};
}

Status capture_summoner(EngineState& engine, const std::string& out_dir_text) {
    const std::filesystem::path out_dir(out_dir_text);
    // Every folder exists before the first shot.
    if (Status made = zo::create_directories(out_dir); !made) return made;
    for (std::string_view folder : kSummonerFolders)
        if (Status made = zo::create_directories(out_dir / folder); !made) return made;
    if (Status ready = begin_class_showcase(engine, out_dir); !ready) return ready;
    set_capture_studio(engine, true);
    return run_with_capture_objects(engine, "SummonerShowcase", kSummonerFrameRate, [&](const ShotWriter& write) {
        return run_summoner_shots(engine, out_dir, write);
    });
}

}  // namespace zo

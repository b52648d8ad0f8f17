#include "world_sim/entities/summons.h"

#include <gtest/gtest.h>

#include <cmath>

#include "world_sim/hero/pathfinding.h"
#include "world_sim/support/hero_fixtures.h"
#include "world_sim/support/packet_feed.h"
#include "world_sim/support/synthetic_map.h"

namespace zo {
namespace {

using test::flat_map;
using test::set_cell_attribute;

const OxSkillDef& catalog_skill(uint16_t id) {
    const OxSkillsCatalog& c = test::shipped_skills();
    return c.skills[c.skillIndexById.at(id)];
}

float ground_gap(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A creature standing at a point, its clocks at rest.
SummonedCreature creature_at(uint16_t skill_id, glm::vec3 at, const OxMap& map) {
    SummonedCreature c = ws_summon_new(catalog_skill(skill_id), at, 0.0f, map);
    c.position = at;
    c.attack_cooldown = 0.0f;
    return c;
}

// A wall of blocked cells along x = `x` for rows z0..z1.
void wall(OxMap& map, int x, int z0, int z1) {
    for (int z = z0; z <= z1; ++z) set_cell_attribute(map, x, z, 0x04);
}

TEST(Summons, BuildsTheCreatureOfTheSkill) {
    const OxMap map = flat_map();
    const glm::vec3 owner{100.5f, 0.0f, 100.5f};
    const SummonedCreature goblin = ws_summon_new(catalog_skill(901), owner, 0.3f, map);
    EXPECT_EQ(goblin.name, "Goblin");
    EXPECT_EQ(goblin.display_name, "Goblin");
    EXPECT_EQ(goblin.mesh_path, "skills/summons/Goblin/Goblin.oxmesh");
    EXPECT_EQ(goblin.hp, 180u);
    EXPECT_EQ(goblin.max_hp, 180u);
    EXPECT_EQ(goblin.skill_id, 901);
    EXPECT_FLOAT_EQ(goblin.facing, 0.3f);
    EXPECT_FLOAT_EQ(goblin.attack_cooldown, 0.5f);
    EXPECT_EQ(goblin.path_goal_cell, glm::ivec2(-1, -1));
    // The first spot: 1.65 tiles out at the owner's facing + 0.72.
    EXPECT_NEAR(goblin.position.x, 100.5f + std::cos(1.02f) * 1.65f, 1e-4f);
    EXPECT_NEAR(goblin.position.z, 100.5f + std::sin(1.02f) * 1.65f, 1e-4f);

    const struct {
        uint16_t skill;
        const char* name;
        uint32_t hp;
        float interval;
    } kinds[] = {{902, "StoneGolem", 465, 2.2f}, {903, "Assassin", 800, 2.0f}, {904, "EliteYeti", 1400, 1.4f},
                 {905, "DarkKnight", 3000, 1.4f}, {906, "Voro", 5000, 1.6f},     {907, "Soldier", 8000, 1.6f},
                 {909, "Voduriz", 16000, 1.5f}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const SummonedCreature c = ws_summon_new(catalog_skill(k.skill), owner, 0.0f, map);
        EXPECT_EQ(c.name, k.name);
        EXPECT_EQ(c.hp, k.hp);
        EXPECT_FLOAT_EQ(ws_summon_attack_interval(c.name), k.interval);
    }
    OxSkillDef odd = catalog_skill(901);
    odd.codeName = "Wolf";  // no "Summon" prefix: the name stays, the unknown kind gets 1000
    EXPECT_EQ(ws_summon_new(odd, owner, 0.0f, map).name, "Wolf");
    EXPECT_EQ(ws_summon_new(odd, owner, 0.0f, map).hp, 1000u);
}

TEST(Summons, SpotFinderClampsAndFallsBack) {
    OxMap map = flat_map();
    // Near the map's corner every candidate is pulled to at least 4 on both axes.
    const glm::vec2 corner = ws_summon_find_spot({2.0f, 2.0f}, 0.0f, map);
    EXPECT_GE(corner.x, 4.0f);
    EXPECT_GE(corner.y, 4.0f);

    // Blocked all around within two tiles: the nearest walkable point, not a spot through walls.
    for (int x = 97; x <= 103; ++x)
        for (int z = 97; z <= 103; ++z)
            if (!(x == 100 && z == 100)) set_cell_attribute(map, x, z, 0x08);
    const glm::vec2 boxed = ws_summon_find_spot({100.5f, 100.5f}, 0.0f, map);
    const auto nearest = ws_nearest_walkable_tile(map, {100.5f, 100.5f});
    ASSERT_TRUE(nearest.has_value());
    EXPECT_FLOAT_EQ(boxed.x, nearest->x);
    EXPECT_FLOAT_EQ(boxed.y, nearest->z);

    // NaN input lands inside the map rather than travelling on.
    const glm::vec2 bad = ws_summon_find_spot({NAN, NAN}, 0.0f, map);
    EXPECT_EQ(bad, glm::vec2(4.0f, 4.0f));
}

TEST(Summons, StepWalksAroundWallsAndReportsWhenBoxedIn) {
    OxMap map = flat_map();
    wall(map, 102, 90, 110);
    SummonedCreature c = creature_at(901, {100.5f, 0.0f, 100.5f}, map);
    const glm::vec2 goal{104.5f, 100.5f};
    int frames = 0;
    while (ground_gap(c.position, {goal.x, 0.0f, goal.y}) > 0.05f && frames < 400) {
        ASSERT_FALSE(ws_summon_step(c, 0.05f, goal, 0.2f, 16.0f, map)) << "frame " << frames;
        const int cx = static_cast<int>(std::floor(c.position.x));
        const int cz = static_cast<int>(std::floor(c.position.z));
        EXPECT_EQ(map.attributes[cz * 256 + cx] & 0x0C, 0) << "walked into the wall";
        ++frames;
    }
    EXPECT_LT(frames, 400);

    // Boxed in: no progress, and the stuck time grows by dt each frame.
    OxMap box = flat_map();
    for (int x = 99; x <= 101; ++x)
        for (int z = 99; z <= 101; ++z)
            if (!(x == 100 && z == 100)) set_cell_attribute(box, x, z, 0x04);
    SummonedCreature boxed = creature_at(901, {100.5f, 0.0f, 100.5f}, box);
    boxed.position = {100.5f, 0.0f, 100.5f};
    EXPECT_TRUE(ws_summon_step(boxed, 0.1f, {110.5f, 100.5f}, 0.3f, 16.0f, box));
    EXPECT_TRUE(ws_summon_step(boxed, 0.1f, {110.5f, 100.5f}, 0.3f, 16.0f, box));
    EXPECT_NEAR(boxed.stuck_time, 0.2f, 1e-6f);
    EXPECT_EQ(boxed.position, glm::vec3(100.5f, 0.0f, 100.5f));

    // A step too small to matter does nothing and is not "stuck".
    EXPECT_FALSE(ws_summon_step(boxed, 0.1f, {110.5f, 100.5f}, 0.00005f, 16.0f, box));
    EXPECT_FALSE(ws_summon_step(boxed, 0.1f, {110.5f, 100.5f}, NAN, 16.0f, box));
}

TEST(Summons, AttackStartFacesOnlyADistantTarget) {
    const OxMap map = flat_map();
    SummonedCreature c = creature_at(901, {100.5f, 0.0f, 100.5f}, map);
    c.facing = 1.0f;
    ws_summon_start_attack(c, glm::vec3{100.55f, 0.0f, 100.5f});
    EXPECT_FLOAT_EQ(c.facing, 1.0f);
    EXPECT_EQ(c.state, kSummonAttacking);
    EXPECT_FLOAT_EQ(c.attack_timer, 0.64f);
    EXPECT_FLOAT_EQ(c.attack_cooldown, 1.8f * 0.92f);
    ws_summon_start_attack(c, glm::vec3{100.5f, 0.0f, 98.5f});
    EXPECT_NEAR(c.facing, std::atan2(0.0f, -2.0f), 1e-6f);
}

struct TickWorld {
    OxMap map = flat_map();
    EntitySim sim = ws_entity_sim_new();
    glm::vec3 owner{100.5f, 0.0f, 100.5f};
    std::vector<HostileTarget> players;

    bool tick(SummonedCreature& c, float dt = 0.05f, bool fighting = false, int32_t target = 0, bool local = true) {
        return ws_summon_tick(c, dt, owner, 0.0f, fighting, target, false, local, map, sim, players);
    }
    WorldEntity& monster(int32_t id, glm::vec3 at) {
        sim.entities.push_back(test::monster(id, at));
        return sim.entities.back();
    }
};

TEST(Summons, StrikesWithItsKindsReachAndDamage) {
    // Goblin next to a monster: 64 hp at once with local damage, nothing for a remote player's.
    for (bool local : {true, false}) {
        SCOPED_TRACE(local ? "local" : "remote");
        TickWorld w;
        w.monster(7, {102.5f, 0.0f, 101.5f}).hp = 1000;
        SummonedCreature c = creature_at(901, {101.5f, 0.0f, 101.5f}, w.map);
        EXPECT_TRUE(w.tick(c, 0.05f, false, 0, local));
        EXPECT_EQ(c.state, kSummonAttacking);
        EXPECT_EQ(c.remembered_target, 7);
        EXPECT_FLOAT_EQ(c.attack_cooldown, 1.8f);
        EXPECT_EQ(w.sim.entities[0].hp, local ? 1000 - 64 : 1000);
        // The next frame the cooldown runs: no second blow.
        w.tick(c, 0.05f, false, 0, local);
        EXPECT_EQ(w.sim.entities[0].hp, local ? 1000 - 64 : 1000);
    }

    // A Soldier strikes 4 tiles away over open ground; behind a wall it must first close in.
    TickWorld open;
    open.monster(8, {104.5f, 0.0f, 100.5f}).hp = 5000;
    SummonedCreature soldier = creature_at(907, {100.5f, 0.0f, 100.5f}, open.map);
    open.tick(soldier);
    EXPECT_EQ(open.sim.entities[0].hp, 5000 - 525);

    TickWorld walled;
    wall(walled.map, 102, 95, 98);
    walled.map.attributes[100 * 256 + 102] = 0x04;
    walled.map.attributes[101 * 256 + 102] = 0x04;
    walled.monster(8, {104.5f, 0.0f, 100.5f}).hp = 5000;
    SummonedCreature blocked = creature_at(907, {100.5f, 0.0f, 100.5f}, walled.map);
    walled.tick(blocked);
    EXPECT_EQ(walled.sim.entities[0].hp, 5000);
    EXPECT_NE(blocked.state, kSummonAttacking);
}

TEST(Summons, ChoosesTargetsByTheOwnersFightAndIgnoresSafeCells) {
    // A monster on a safe-zone cell is never chosen; the creature follows its owner instead.
    TickWorld safe;
    set_cell_attribute(safe.map, 102, 101, 0x01);
    safe.monster(3, {102.5f, 0.0f, 101.5f});
    SummonedCreature c = creature_at(901, {101.5f, 0.0f, 101.5f}, safe.map);
    safe.tick(c);
    EXPECT_FALSE(c.remembered_target.has_value());
    EXPECT_EQ(safe.sim.entities[0].hp, 100);

    // The owner's attacker 10 tiles out is taken at once; a calm monster there is not (aggro 5.4).
    TickWorld fight;
    fight.monster(4, {100.5f, 0.0f, 110.5f});
    SummonedCreature g = creature_at(901, {101.5f, 0.0f, 100.5f}, fight.map);
    fight.tick(g);
    EXPECT_FALSE(g.remembered_target.has_value());
    fight.tick(g, 0.05f, true, 4);
    EXPECT_EQ(g.remembered_target, 4);

    // A hostile player within reach of owner and creature is chosen; a protected one never.
    TickWorld pvp;
    HostileTarget enemy;
    enemy.entity_id = -12;
    enemy.position = {103.5f, 0.0f, 100.5f};
    enemy.alive = enemy.attackable = 1;
    pvp.players = {enemy};
    pvp.players[0].protected_member = 1;
    SummonedCreature a = creature_at(903, {101.5f, 0.0f, 100.5f}, pvp.map);
    pvp.tick(a);
    EXPECT_FALSE(a.remembered_target.has_value());
    pvp.players[0].protected_member = 0;
    pvp.tick(a);
    EXPECT_EQ(a.remembered_target, -12);
}

TEST(Summons, LeashLifetimeAndFollowing) {
    // 14 tiles from the owner: placed beside it in the same frame, no blow struck.
    TickWorld w;
    w.monster(5, {115.5f, 0.0f, 100.5f});
    SummonedCreature c = creature_at(901, {114.5f, 0.0f, 100.5f}, w.map);
    c.age = 9.0f;
    EXPECT_TRUE(w.tick(c));
    EXPECT_LE(ground_gap(c.position, w.owner), 1.66f);
    EXPECT_FLOAT_EQ(c.age, 0.0f);
    EXPECT_EQ(w.sim.entities[0].hp, 100);

    // The lifetime ends the creature.
    OxSkillDef timed = catalog_skill(901);
    timed.buffDurationSec = 1;
    SummonedCreature brief = ws_summon_new(timed, w.owner, 0.0f, w.map);
    EXPECT_TRUE(w.tick(brief, 0.6f));
    EXPECT_FALSE(w.tick(brief, 0.6f));

    // With nothing to fight it trots after the owner and settles within follow distance.
    TickWorld f;
    SummonedCreature follower = creature_at(901, {106.5f, 0.0f, 100.5f}, f.map);
    for (int i = 0; i < 100; ++i) f.tick(follower);
    const float gap = ground_gap(follower.position, f.owner);
    EXPECT_LE(gap, 1.9f);
    EXPECT_GE(gap, 1.7f);
    EXPECT_EQ(follower.moving, 0);

    // Stuck behind a wall more than 2.6 tiles from the owner: back beside the owner.
    TickWorld walled;
    for (int x = 100; x <= 106; ++x)
        for (int z = 100; z <= 106; ++z)
            if (x == 100 || x == 106 || z == 100 || z == 106) set_cell_attribute(walled.map, x, z, 0x04);
    walled.owner = {96.5f, 0.0f, 96.5f};
    SummonedCreature jailed = creature_at(901, {103.5f, 0.0f, 103.5f}, walled.map);
    for (int i = 0; i < 3; ++i) walled.tick(jailed);
    EXPECT_LE(ground_gap(jailed.position, walled.owner), 1.66f);
}

}  // namespace
}  // namespace zo

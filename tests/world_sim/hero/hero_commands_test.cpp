#include "world_sim/hero/hero_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "world_sim/hero/pathfinding.h"
#include "world_sim/name_tables.h"
#include "world_sim/support/synthetic_map.h"

namespace zo {
namespace {

using test::flat_map;
using test::set_cell_attribute;
using Path = std::vector<glm::vec2>;

void block_rect(OxMap& map, int x0, int z0, int x1, int z1) {
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) set_cell_attribute(map, x, z, 0x04);
}

HeroState hero_at(float x, float z) {
    HeroState h;
    h.position = {x, 0.0f, z};
    return h;
}

// A hero with every pending command and an emote running.
HeroState busy_hero(float x, float z) {
    HeroState h = hero_at(x, z);
    h.path = {{1, 1}, {2, 2}};
    h.walking_to_tile = 1;
    h.pending_attack = {1, 5};
    h.pending_talk = {1, 6};
    h.pending_cast = {1, 7, 8};
    h.cast_at_player = 1;
    h.skill_target = {1, 9};
    h.support_target = {1, -3};
    h.facing_target = {1, 4};
    h.facing_time = 0.3f;
    h.helper_moving = 1;
    h.helper_step_time = 0.9f;
    h.pending_prop = {1, 151, {3, 0, 3}, 0.5f};
    h.action_state = kHeroActionEmote;
    h.action_time = 1.0f;
    return h;
}

WorldEntity entity(int32_t id, bool monster, glm::vec3 at, int32_t hp = 10, uint8_t state = kEntityIdle) {
    WorldEntity e;
    e.id = id;
    e.is_monster = monster ? 1 : 0;
    e.position = at;
    e.hp = hp;
    e.state = state;
    return e;
}

TEST(WalkToTile, OwnTileAnswersTrueAndCancelsEverything) {
    const OxMap map = flat_map(2.0f);
    HeroState h = busy_hero(50.3f, 60.7f);
    EXPECT_TRUE(ws_hero_walk_to_tile(h, map, 50, 60));
    EXPECT_TRUE(h.path.empty());
    EXPECT_EQ(h.walking_to_tile, 0);
    EXPECT_EQ(h.pending_attack.set, 0u);
    EXPECT_EQ(h.pending_talk.set, 0u);
    EXPECT_EQ(h.pending_cast.set, 0u);
    EXPECT_EQ(h.pending_prop.set, 0u);
    EXPECT_EQ(h.skill_target.set, 0u);
    EXPECT_EQ(h.cast_at_player, 0);
    EXPECT_EQ(h.action_state, kHeroActionIdle) << "the emote is cancelled";
    EXPECT_EQ(h.action_time, 0.0f);
    EXPECT_EQ(h.move_marker.state, kMarkerHidden) << "no marker for the own tile";
}

TEST(WalkToTile, RoutesAndShowsTheMarker) {
    const OxMap map = flat_map(2.0f);
    HeroState h = hero_at(10.5f, 10.5f);
    ASSERT_TRUE(ws_hero_walk_to_tile(h, map, 12, 10));
    EXPECT_EQ(h.path, (Path{{11.5f, 10.5f}, {12.5f, 10.5f}}));
    EXPECT_EQ(h.walking_to_tile, 1);
    EXPECT_EQ(h.target_tile_x, 12);
    EXPECT_EQ(h.target_tile_z, 10);
    EXPECT_EQ(h.move_target.moving, 1u);
    EXPECT_EQ(h.move_target.point, glm::vec3(11.5f, 2.0f, 10.5f));
    EXPECT_EQ(h.move_marker.position, glm::vec3(12.5f, 2.0f, 10.5f));
    EXPECT_FLOAT_EQ(h.move_marker.remaining, 1.2f);
    EXPECT_EQ(h.move_marker.state, kMarkerCountingDown);
}

TEST(WalkToTile, BlockedTileTakesTheFirstFreeRingCellInScanOrder) {
    struct Case {
        const char* name;
        int radius;                             // blocked square around the clicked tile (100, 100)
        std::vector<std::pair<int, int>> free;  // offsets left free in it
        int x, z;
    };
    const Case cases[] = {
        {"a lower row beats a nearer cell", 1, {{-1, 0}, {1, -1}}, 101, 99},
        {"lowest x within the row", 1, {{1, -1}, {-1, -1}}, 99, 99},
        {"ring 2 only when ring 1 is full", 2, {{0, 2}, {2, -2}}, 102, 98},
        {"ring 2 side cells left to right", 2, {{2, 1}, {-2, 1}}, 98, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OxMap map = flat_map();
        block_rect(map, 100 - c.radius, 100 - c.radius, 100 + c.radius, 100 + c.radius);
        for (auto [dx, dz] : c.free) set_cell_attribute(map, 100 + dx, 100 + dz, 0);
        HeroState h = hero_at(100.5f, 50.5f);
        ASSERT_TRUE(ws_hero_walk_to_tile(h, map, 100, 100));
        EXPECT_EQ(h.target_tile_x, c.x);
        EXPECT_EQ(h.target_tile_z, c.z);
        EXPECT_EQ(h.path.back(), glm::vec2(c.x + 0.5f, c.z + 0.5f));
        EXPECT_EQ(h.move_marker.position.x, c.x + 0.5f);
    }
}

TEST(WalkToTile, FailsWithoutAFreeCellOrARoute) {
    OxMap map = flat_map();
    block_rect(map, 90, 90, 110, 110);
    HeroState h = hero_at(10.5f, 10.5f);
    EXPECT_FALSE(ws_hero_walk_to_tile(h, map, 100, 100)) << "five rings all blocked";
    EXPECT_EQ(h.walking_to_tile, 0);

    OxMap pen = flat_map();
    block_rect(pen, 49, 49, 51, 51);
    set_cell_attribute(pen, 50, 50, 0);
    EXPECT_FALSE(ws_hero_walk_to_tile(h, pen, 50, 50)) << "free but walled in";
    EXPECT_TRUE(h.path.empty());

    HeroState lost = hero_at(std::nanf(""), 1e30f);  // saturates onto cell (0, 255)
    EXPECT_TRUE(ws_hero_walk_to_tile(lost, flat_map(), 0, 255));
    EXPECT_FALSE(ws_hero_walk_to_tile(lost, OxMap{}, 3, 3)) << "no grid: nothing is walkable";
}

TEST(TileBesideNpcs, AWalkOntoAnNpcsCellEndsOnAFreeCellBesideItOnTheHerosSide) {
    // The hero comes from the west (x 90.5); an NPC stands on the centre of cell 100, 100. A cell
    // counts as free 1.48 tiles or more from every NPC, as far as a click on the NPC stops.
    const glm::vec3 npc{100.5f, 0.0f, 100.5f};
    const auto rings_blocked = [](int rings) {
        return [rings](OxMap& m) {
            block_rect(m, 100 - rings, 100 - rings, 100 + rings, 100 + rings);
            set_cell_attribute(m, 100, 100, 0);
        };
    };
    struct Case {
        const char* name;
        std::vector<WorldEntity> entities;
        std::function<void(OxMap&)> shape;
        TileCell ends;
    };
    const Case cases[] = {
        {"no NPC there: the cell itself", {entity(1, false, {104.5f, 0.0f, 100.5f})}, {}, {100, 100}},
        {"an NPC on it: two cells toward the hero", {entity(1, false, npc)}, {}, {98, 100}},
        {"an NPC off the cell's centre: the neighbour clear of it nearest the hero",
         {entity(1, false, {101.2f, 0.0f, 100.9f})}, {}, {99, 100}},
        {"a monster there is walked onto", {entity(1, true, npc)}, {}, {100, 100}},
        {"a dying NPC is walked onto", {entity(1, false, npc, 10, kEntityDying)}, {}, {100, 100}},
        {"the hero's side blocked: the nearest free cell, first in scan order",
         {entity(1, false, npc)}, [](OxMap& m) { block_rect(m, 98, 98, 98, 102); }, {100, 98}},
        {"a second NPC beside the first: a cell clear of both",
         {entity(1, false, npc), entity(2, false, {99.5f, 0.0f, 100.5f})}, {}, {100, 98}},
        {"the first two rings blocked: the third", {entity(1, false, npc)}, rings_blocked(2), {97, 100}},
        {"nothing free in three rings: the cell itself", {entity(1, false, npc)}, rings_blocked(3), {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OxMap map = flat_map();
        if (c.shape) c.shape(map);
        EXPECT_EQ(ws_tile_beside_npcs(map, c.entities, {90.5f, 0.0f, 100.5f}, 100, 100), c.ends);
    }
}

TEST(WalkToPoint, StraightLineNeedsNoPath) {
    const OxMap map = flat_map(1.0f);
    HeroState h = busy_hero(10.5f, 10.5f);
    ws_hero_walk_to_point(h, {20.25f, 7.0f, 12.75f}, false, &map);
    EXPECT_TRUE(h.path.empty());
    EXPECT_EQ(h.move_target.moving, 1u);
    EXPECT_EQ(h.move_target.point, glm::vec3(20.25f, 1.0f, 12.75f)) << "the walkable point's own height";
    EXPECT_EQ(h.helper_moving, 0);
    EXPECT_EQ(h.helper_step_time, 0.0f);
    EXPECT_EQ(h.support_target.set, 0u);
    EXPECT_EQ(h.facing_target.set, 0u);
    EXPECT_EQ(h.facing_time, 0.0f);
    EXPECT_EQ(h.action_state, kHeroActionIdle);
    EXPECT_EQ(h.move_marker.position, glm::vec3(20.25f, 1.0f, 12.75f));
    EXPECT_EQ(h.move_marker.state, kMarkerCountingDown);
}

TEST(WalkToPoint, WithoutAMapHeadsStraightForThePoint) {
    HeroState h = busy_hero(10.5f, 10.5f);
    ws_hero_walk_to_point(h, {30.0f, 7.5f, 40.0f}, true, nullptr);
    EXPECT_TRUE(h.path.empty());
    EXPECT_EQ(h.move_target.point, glm::vec3(30.0f, 7.5f, 40.0f));
    EXPECT_EQ(h.move_marker.position, glm::vec3(30.0f, 7.5f, 40.0f));
    EXPECT_EQ(h.move_marker.state, kMarkerHeld);
}

TEST(WalkToPoint, HeldDragKeepsTheRouteWhileItEndsNearby) {
    OxMap map = flat_map();
    block_rect(map, 20, 0, 21, 40);
    HeroState h = hero_at(15.5f, 20.5f);
    ws_hero_walk_to_point(h, {26.5f, 0.0f, 20.5f}, true, &map);
    ASSERT_FALSE(h.path.empty());
    const Path route = h.path;
    h.move_marker.age = 0.4f;

    // 0.5 tile further: same route, target its first waypoint, the marker keeps aging.
    h.path.front() = {16.0f, 30.0f};  // make reuse visible
    const Path kept = h.path;
    ws_hero_walk_to_point(h, {26.5f, 0.0f, 21.0f}, true, &map);
    EXPECT_EQ(h.path, kept);
    EXPECT_EQ(h.move_target.point.x, 16.0f);
    EXPECT_EQ(h.move_target.point.z, 30.0f);
    EXPECT_FLOAT_EQ(h.move_marker.age, 0.4f);
    EXPECT_EQ(h.move_marker.state, kMarkerHeld);

    // Beyond 0.55 tile: a fresh route.
    ws_hero_walk_to_point(h, {26.5f, 0.0f, 22.5f}, true, &map);
    EXPECT_NE(h.path.front(), glm::vec2(16.0f, 30.0f));
    EXPECT_EQ(h.path.back(), glm::vec2(26.5f, 22.5f));

    // Released: a fresh route (no reuse) and the marker's age restarts.
    h.move_marker.age = 0.4f;
    h.path.front() = {16.0f, 30.0f};
    ws_hero_walk_to_point(h, {26.5f, 0.0f, 22.5f}, false, &map);
    EXPECT_NE(h.path.front(), glm::vec2(16.0f, 30.0f));
    EXPECT_EQ(h.move_marker.age, 0.0f);
    EXPECT_EQ(h.move_marker.state, kMarkerCountingDown);
}

TEST(WalkToPoint, UnreachablePointHeadsStraightThere) {
    OxMap map = flat_map(0.5f);
    block_rect(map, 39, 39, 47, 47);
    for (int z = 42; z <= 44; ++z)
        for (int x = 42; x <= 44; ++x) set_cell_attribute(map, x, z, 0);
    HeroState h = hero_at(10.5f, 10.5f);
    h.path = {{1, 1}};
    ws_hero_walk_to_point(h, {43.5f, 9.0f, 43.5f}, false, &map);
    EXPECT_TRUE(h.path.empty());
    EXPECT_EQ(h.move_target.point, glm::vec3(43.5f, 0.5f, 43.5f));
}

TEST(WalkToPoint, DeadOrLockedIgnoresIt) {
    const OxMap map = flat_map();
    for (auto set : std::vector<std::function<void(HeroState&)>>{[](HeroState& h) { h.action_state = kHeroActionDead; },
                                                                 [](HeroState& h) { h.commands_locked = 1; }}) {
        HeroState h = busy_hero(10.5f, 10.5f);
        set(h);
        ws_hero_walk_to_point(h, {20.0f, 0.0f, 20.0f}, false, &map);
        ws_hero_target_entity(h, 1, std::vector{entity(1, true, {11, 0, 11})});
        ws_hero_approach_cast(h, 3, 1, {20.0f, 0.0f, 20.0f}, false, map);
        EXPECT_EQ(h.pending_attack.id, 5);
        EXPECT_EQ(h.path.size(), 2u);
        EXPECT_EQ(h.move_target.moving, 0u);
    }
}

TEST(TargetEntity, MonsterIsAttackedAtItsPosition) {
    HeroState h = busy_hero(10.5f, 10.5f);
    h.action_state = 6;  // a prop pose ends
    const std::vector<WorldEntity> list = {entity(7, true, {14.2f, 3.0f, 12.1f})};
    ws_hero_target_entity(h, 7, list);
    EXPECT_EQ(h.pending_attack.set, 1u);
    EXPECT_EQ(h.pending_attack.id, 7);
    EXPECT_EQ(h.pending_talk.set, 0u);
    EXPECT_EQ(h.move_target.point, glm::vec3(14.2f, 3.0f, 12.1f));
    EXPECT_EQ(h.move_marker.state, kMarkerHidden);
    EXPECT_EQ(h.action_state, kHeroActionIdle);
    EXPECT_TRUE(h.path.empty());
}

TEST(TargetEntity, NpcIsApproachedFromTheHerosSide) {
    struct Case {
        const char* name;
        glm::vec3 npc;
        glm::vec3 approach;
    };
    const Case cases[] = {
        {"from the west", {14.0f, 2.0f, 10.0f}, {12.52f, 2.0f, 10.0f}},
        {"standing on the hero", {10.0f, 2.0f, 10.05f}, {10.0f, 2.0f, 8.57f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroState h = busy_hero(10.0f, 10.0f);
        ws_hero_target_entity(h, 3, std::vector{entity(3, false, c.npc)});
        EXPECT_EQ(h.pending_talk.set, 1u);
        EXPECT_EQ(h.pending_talk.id, 3);
        EXPECT_EQ(h.pending_attack.set, 0u);
        EXPECT_NEAR(h.move_target.point.x, c.approach.x, 1e-5f);
        EXPECT_NEAR(h.move_target.point.z, c.approach.z, 1e-5f);
        EXPECT_EQ(h.move_target.point.y, c.npc.y);
        EXPECT_EQ(h.move_marker.position, h.move_target.point);
        EXPECT_EQ(h.move_marker.state, kMarkerCountingDown);
        EXPECT_EQ(h.action_state, kHeroActionEmote) << "an emote keeps playing";
    }
}

TEST(TargetEntity, DyingOrLifelessTargetsOnlyClear) {
    for (const WorldEntity& e : {entity(4, true, {12, 0, 12}, 10, kEntityDying), entity(4, true, {12, 0, 12}, 0)}) {
        HeroState h = busy_hero(10.0f, 10.0f);
        ws_hero_target_entity(h, 4, std::vector{e});
        EXPECT_TRUE(h.path.empty());
        EXPECT_EQ(h.pending_cast.set, 0u);
        EXPECT_EQ(h.pending_prop.set, 0u);
        EXPECT_EQ(h.pending_attack.id, 5) << "untouched";
        EXPECT_EQ(h.move_target.moving, 0u);
    }
    // The first live match of the id counts.
    HeroState h = hero_at(10.0f, 10.0f);
    ws_hero_target_entity(h, 4, std::vector{entity(4, true, {12, 0, 12}, 0), entity(4, true, {13, 0, 13})});
    EXPECT_EQ(h.move_target.point.x, 13.0f);
}

TEST(ApproachCast, SetsThePendingCastAndRoutes) {
    OxMap map = flat_map(1.0f);
    HeroState h = busy_hero(10.5f, 10.5f);
    ws_hero_approach_cast(h, 120, -77, {18.0f, 0.0f, 10.5f}, true, map);
    EXPECT_EQ(h.pending_cast.set, 1u);
    EXPECT_EQ(h.pending_cast.skill_id, 120);
    EXPECT_EQ(h.pending_cast.target_id, -77);
    EXPECT_EQ(h.cast_at_player, 1);
    EXPECT_EQ(h.pending_attack.set, 0u);
    EXPECT_EQ(h.skill_target.id, 9) << "the locked target stays";
    EXPECT_TRUE(h.path.empty());
    EXPECT_EQ(h.move_target.point, glm::vec3(18.0f, 1.0f, 10.5f));
    EXPECT_EQ(h.move_marker.state, kMarkerHidden) << "no marker";

    HeroState monster_cast = hero_at(10.5f, 10.5f);
    ws_hero_approach_cast(monster_cast, 120, 55, {18.0f, 0.0f, 10.5f}, true, map);
    EXPECT_EQ(monster_cast.cast_at_player, 0) << "only for a player target";

    // Behind a wall a route that still ends within 1.25 tiles is kept, even without a held button.
    block_rect(map, 14, 0, 14, 30);
    HeroState far = hero_at(10.5f, 10.5f);
    ws_hero_approach_cast(far, 1, 2, {18.5f, 0.0f, 10.5f}, false, map);
    ASSERT_FALSE(far.path.empty());
    far.path.front() = {12.0f, 25.0f};
    const Path kept = far.path;
    ws_hero_approach_cast(far, 1, 2, {18.5f, 0.0f, 11.6f}, false, map);
    EXPECT_EQ(far.path, kept);
}

TEST(UseProp, WithinReachTakesThePoseAtOnce) {
    struct Case {
        uint32_t kind;
        uint8_t state;
        bool turns;
    };
    const Case cases[] = {{151, 5, false}, {6, 5, false}, {150, 5, true}, {133, 6, true}, {138, 7, true}, {99, 0, false}};
    const OxMap map = flat_map(0.75f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        HeroState h = busy_hero(20.2f, 20.2f);
        h.velocity = {1, 0, 1};
        h.move_target = {1, {5, 5, 5}};
        h.pose_seq = 41;
        ws_hero_use_prop(h, c.kind, {20.5f, 9.0f, 20.5f}, 1.2f, map);
        EXPECT_EQ(h.position, glm::vec3(20.5f, 0.75f, 20.5f));
        EXPECT_EQ(h.action_state, c.state);
        EXPECT_EQ(h.move_target.moving, 0u);
        EXPECT_EQ(h.velocity, glm::vec3(0.0f));
        EXPECT_EQ(h.pending_prop.set, 0u);
        EXPECT_EQ(h.pose_seq, 42u);
        EXPECT_EQ(h.anim_time, 0.0f);
        EXPECT_EQ(h.action_time, 0.0f);
        if (c.turns) {
            EXPECT_FLOAT_EQ(h.yaw, 1.2f);
            EXPECT_FLOAT_EQ(h.rotation.y, std::sin(0.6f));
            EXPECT_FLOAT_EQ(h.rotation.w, std::cos(0.6f));
        } else {
            EXPECT_FLOAT_EQ(h.yaw, 2.35f);
        }
    }
    HeroState wrap = hero_at(20.5f, 20.5f);
    wrap.pose_seq = 0xFFFFFFFFu;
    wrap.action_state = kHeroActionDead;  // runs even for a dead hero
    ws_hero_use_prop(wrap, 151, {20.5f, 0.0f, 20.5f}, 0.0f, map);
    EXPECT_EQ(wrap.pose_seq, 1u) << "skips 0";
    EXPECT_EQ(wrap.action_state, 5);
}

TEST(UseProp, FarAwayRoutesToTheProp) {
    OxMap map = flat_map(0.5f);
    HeroState h = hero_at(10.5f, 10.5f);
    ws_hero_use_prop(h, 133, {14.3f, 0.0f, 10.6f}, 0.7f, map);
    ASSERT_FALSE(h.path.empty());
    EXPECT_EQ(h.path.back(), glm::vec2(14.3f, 10.6f)) << "the last waypoint is the prop point";
    EXPECT_EQ(h.move_target.point, glm::vec3(11.5f, 0.5f, 10.5f));
    EXPECT_EQ(h.pending_prop.set, 1u);
    EXPECT_EQ(h.pending_prop.kind, 133u);
    EXPECT_EQ(h.pending_prop.position, glm::vec3(14.3f, 0.5f, 10.6f));
    EXPECT_FLOAT_EQ(h.pending_prop.angle, 0.7f);
    EXPECT_EQ(h.move_marker.position, glm::vec3(14.3f, 0.5f, 10.6f));
    EXPECT_EQ(h.action_state, kHeroActionIdle);

    // Same cell but beyond 0.48: straight at the prop, no path.
    HeroState near = hero_at(14.9f, 10.9f);
    ws_hero_use_prop(near, 150, {14.1f, 0.0f, 10.1f}, 0.0f, map);
    EXPECT_TRUE(near.path.empty());
    EXPECT_EQ(near.move_target.point, glm::vec3(14.1f, 0.5f, 10.1f));
    EXPECT_EQ(near.pending_prop.set, 1u);
}

TEST(UseProp, BlockedPropCellRoutesToTheNearestWalkablePoint) {
    OxMap map = flat_map();
    set_cell_attribute(map, 30, 30, 0x04);
    HeroState h = hero_at(20.5f, 30.5f);
    ws_hero_use_prop(h, 6, {30.5f, 0.0f, 30.5f}, 0.0f, map);
    ASSERT_FALSE(h.path.empty());
    const glm::vec2 w = h.path.back();
    EXPECT_EQ(std::floor(w.x) == 30.0f && std::floor(w.y) == 30.0f, false) << "not on the blocked cell";
    EXPECT_EQ(h.pending_prop.position.x, 30.5f) << "the pose point stays the prop's";
}

TEST(UseProp, NothingWalkableNearbyOnlyClears) {
    OxMap map = flat_map();
    block_rect(map, 20, 20, 40, 40);
    HeroState h = busy_hero(10.5f, 10.5f);
    ws_hero_use_prop(h, 6, {30.5f, 0.0f, 30.5f}, 0.0f, map);
    EXPECT_TRUE(h.path.empty());
    EXPECT_EQ(h.pending_attack.set, 0u);
    EXPECT_EQ(h.pending_talk.set, 0u);
    EXPECT_EQ(h.walking_to_tile, 0);
    EXPECT_EQ(h.action_time, 0.0f) << "an emote's clock is reset";
    EXPECT_EQ(h.pending_prop.kind, 151u) << "the old pending prop stays";
    EXPECT_EQ(h.move_target.moving, 0u);
}

// ---- emotes ----

OxEmoteDef emote(std::string code, std::string clip, bool looping) {
    OxEmoteDef e;
    e.code = std::move(code);
    e.clip_name = std::move(clip);
    e.looping = looping;
    return e;
}

HeroState emoting_hero(bool female) {
    HeroState h = hero_at(20.5f, 20.5f);
    h.emotes = {emote("Pose", "poseAny", true), emote("Victory", "emoteVictory", false),
                emote("Greeting", "emoteGreeting", false), emote("Wave", "emoteWave", false),
                emote("Dance", "danceMacarena", true)};
    if (female) {
        h.classes.resize(2);
        h.classes[1].is_female = true;
        h.class_index = 1;
    }
    return h;
}

TEST(PlayEmote, ClipByEntryAndClass) {
    struct Case {
        uint32_t index;
        bool female;
        const char* clip;
    };
    const Case cases[] = {
        {0, false, "poseMale1"},          {0, true, "poseFemale1"},
        {1, false, "emoteVictory"},       {1, true, "emoteVictoryFemale"},
        {2, false, "emoteGreeting"},      {2, true, "emoteGreetingFemale"},
        {3, true, "emoteWave"},           {8, false, "emoteWave"},  // taken modulo the count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << (c.female ? " female" : " male"));
        HeroState h = emoting_hero(c.female);
        ws_hero_play_emote(h, c.index, 1000.0);
        EXPECT_EQ(h.emote_clip, c.clip);
        EXPECT_EQ(h.action_state, kHeroActionEmote);
    }
    HeroState classless = emoting_hero(false);
    classless.classes.clear();
    classless.class_index = 3;
    ws_hero_play_emote(classless, 0, 1000.0);
    EXPECT_EQ(classless.emote_clip, "poseMale1") << "no classes: male";
}

TEST(PlayEmote, StartsCancellingTheWalkAndThePropVisit) {
    HeroState h = emoting_hero(false);
    h.path = {{1, 1}, {2, 2}};
    h.walking_to_tile = 1;
    h.pending_prop = {1, 151, {3, 0, 3}, 0.5f};
    h.move_target = {1, {25.0f, 0.0f, 25.0f}};
    h.pose_seq = 0xFFFFFFFFu;
    ws_hero_play_emote(h, 3, 1000.0);
    EXPECT_TRUE(h.path.empty());
    EXPECT_EQ(h.walking_to_tile, 0);
    EXPECT_EQ(h.pending_prop.set, 0u);
    EXPECT_EQ(h.move_target.moving, 0u);
    EXPECT_EQ(h.emote_loops, 0);
    EXPECT_FLOAT_EQ(h.action_time, 1.65f);
    EXPECT_EQ(h.anim_time, 0.0f);
    EXPECT_EQ(h.pose_seq, 1u) << "the sequence skips 0";

    // A dance starts at the wall clock's phase.
    ws_hero_play_emote(h, 4, 1234.5);
    EXPECT_EQ(h.emote_loops, 1);
    EXPECT_EQ(h.action_time, 0.0f);
    const std::optional<float> phase = ws_dance_phase("danceMacarena", 1234.5);
    ASSERT_TRUE(phase);
    EXPECT_EQ(h.anim_time, *phase);
}

TEST(PlayEmote, SameLoopingEmoteStopsAOneShotRestarts) {
    HeroState h = emoting_hero(false);
    ws_hero_play_emote(h, 0, 1000.0);
    const uint32_t seq = h.pose_seq;
    h.anim_time = 2.0f;
    ws_hero_play_emote(h, 0, 1000.0);
    EXPECT_EQ(h.action_state, kHeroActionIdle);
    EXPECT_TRUE(h.emote_clip.empty());
    EXPECT_EQ(h.emote_loops, 0);
    EXPECT_EQ(h.anim_time, 0.0f);
    EXPECT_EQ(h.pose_seq, seq + 1);

    ws_hero_play_emote(h, 1, 1000.0);
    h.action_time = 0.4f;
    ws_hero_play_emote(h, 1, 1000.0);
    EXPECT_EQ(h.action_state, kHeroActionEmote);
    EXPECT_FLOAT_EQ(h.action_time, 1.65f) << "a one-shot emote restarts";

    // A looping emote started while another clip plays replaces it.
    ws_hero_play_emote(h, 0, 1000.0);
    EXPECT_EQ(h.emote_clip, "poseMale1");
    EXPECT_EQ(h.action_state, kHeroActionEmote);
}

TEST(PlayEmote, NothingWhileDeadOrWithoutEmotes) {
    HeroState dead = emoting_hero(false);
    dead.action_state = kHeroActionDead;
    dead.path = {{1, 1}};
    ws_hero_play_emote(dead, 0, 1000.0);
    EXPECT_EQ(dead.action_state, kHeroActionDead);
    EXPECT_EQ(dead.path.size(), 1u);

    HeroState none = hero_at(20.5f, 20.5f);
    none.path = {{1, 1}};
    ws_hero_play_emote(none, 0, 1000.0);
    EXPECT_EQ(none.action_state, kHeroActionIdle);
    EXPECT_EQ(none.path.size(), 1u);

    HeroState locked = emoting_hero(false);
    locked.commands_locked = 1;  // only death bars an emote
    ws_hero_play_emote(locked, 3, 1000.0);
    EXPECT_EQ(locked.action_state, kHeroActionEmote);
}

}  // namespace
}  // namespace zo

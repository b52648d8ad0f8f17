#include "world_sim/entities/bastion_lane.h"

#include <cmath>

#include <gtest/gtest.h>

#include "world_sim/support/synthetic_map.h"

namespace zo {
namespace {

constexpr float kDt = 0.05f;

WorldEntity lane_monster(int32_t id, float x, float age = 1.0f) {
    WorldEntity e;
    e.id = id;
    e.is_monster = 1;
    e.map_id = 195;
    e.hp = 100;
    e.max_hp = 100;
    e.age = age;
    e.position = e.move_from = e.move_to = {x, 0.0f, 50.5f};
    return e;
}

// A straight lane along +x from (10, 50.5) to (110, 50.5).
BastionState bastion() {
    BastionState b;
    b.active = true;
    b.lane_path = {LanePoint{10.0f, 50.5f}, LanePoint{110.0f, 50.5f}};
    return b;
}

// Lane progress gained in one frame by a monster at `current` whose server distance is `server`.
float step(float current, float server, uint8_t pace = 0, std::vector<EntityEffect> effects = {},
           std::vector<TowerPoint> towers = {}) {
    const OxMap map = test::flat_map();
    EntitySim sim;
    WorldEntity e = lane_monster(1, 10.0f + current);
    e.lane_active = 1;
    e.lane_progress = current;
    e.effects = std::move(effects);
    sim.entities.push_back(e);
    BastionState b = bastion();
    b.speed = pace;
    b.tower_points = std::move(towers);
    b.live_entities = {BastionEntity{1, server}};
    ws_bastion_lane_tick(sim, kDt, map, b);
    return sim.entities[0].lane_progress - current;
}

TEST(BastionLane, CatchesUpOrHoldsBackTowardTheServer) {
    EXPECT_NEAR(step(20.0f, 22.0f), 1.85f * 2.48f * kDt, 1e-4f);  // 2 behind
    EXPECT_NEAR(step(22.0f, 20.0f), 0.38f * 2.48f * kDt, 1e-4f);  // 2 ahead
    EXPECT_NEAR(step(20.0f, 20.0f), 2.48f * kDt, 1e-4f);
    EXPECT_NEAR(step(20.0f, 29.0f), 9.0f, 1e-4f);  // a 9-tile gap jumps
    EXPECT_NEAR(step(20.0f, 20.0f, 2), 2.48f * 2.5f * kDt, 1e-4f);
    EXPECT_NEAR(step(20.0f, 20.0f, 0, {{56, 3.0f}}), 1.36f * kDt, 1e-4f);
    TowerPoint slow;
    slow.tower_type = kSlowingTowerType;
    slow.x = 33.0f;
    slow.y = 52.0f;
    EXPECT_NEAR(step(20.0f, 20.0f, 0, {}, {slow}), 0.96f * kDt, 1e-4f);
    EXPECT_NEAR(step(99.99f, 100.5f), 100.0f - 99.99f, 1e-3f);  // held at the lane's end
}

TEST(BastionLane, FrozenMonstersStayOrArePlacedWhenFarBehind) {
    const OxMap map = test::flat_map();
    EntitySim sim;
    WorldEntity e = lane_monster(1, 30.0f);
    e.lane_active = 1;
    e.lane_progress = 20.0f;
    e.effects = {{57, 2.0f}};
    e.state = kEntityWalking;
    sim.entities.push_back(e);
    BastionState b = bastion();
    b.live_entities = {BastionEntity{1, 21.0f}};
    ws_bastion_lane_tick(sim, kDt, map, b);
    EXPECT_FLOAT_EQ(sim.entities[0].position.x, 30.0f);
    EXPECT_EQ(sim.entities[0].state, kEntityIdle);
    b.live_entities = {BastionEntity{1, 29.0f}};
    ws_bastion_lane_tick(sim, kDt, map, b);
    EXPECT_FLOAT_EQ(sim.entities[0].position.x, 39.0f);
    EXPECT_FLOAT_EQ(sim.entities[0].lane_progress, 29.0f);
    EXPECT_EQ(sim.entities[0].state, kEntityIdle);
}

TEST(BastionLane, UnlistedMonstersVanishAfterTheirFirstMoments) {
    const OxMap map = test::flat_map();
    EntitySim sim;
    sim.entities.push_back(lane_monster(1, 30.0f, 0.6f));  // fresh: follows its own projection
    sim.entities.push_back(lane_monster(2, 30.0f, 0.7f));
    WorldEntity merchant = lane_monster(3, 30.0f);
    merchant.is_merchant = 1;
    sim.entities.push_back(merchant);
    WorldEntity npc = lane_monster(4, 30.0f);
    npc.is_monster = 0;
    sim.entities.push_back(npc);
    const BastionState b = bastion();
    ws_bastion_lane_tick(sim, kDt, map, b);
    EXPECT_EQ(sim.entities[0].state, kEntityWalking);
    EXPECT_EQ(sim.entities[0].lane_active, 1);
    EXPECT_NEAR(sim.entities[0].lane_progress, 20.0f + 2.48f * kDt, 1e-4f);
    EXPECT_EQ(sim.entities[1].state, kEntityDying);
    EXPECT_EQ(sim.entities[1].hp, 0);
    EXPECT_EQ(sim.entities[2].lane_active, 0);
    EXPECT_EQ(sim.entities[3].lane_active, 0);

    sim.entities[0].age = 0.7f;
    ws_bastion_lane_purge(sim, b);
    EXPECT_EQ(sim.entities[0].state, kEntityDying);
    EXPECT_EQ(sim.entities[2].state, kEntityIdle);
}

TEST(BastionLane, FastPacePlaysTheWalkFasterAndFacesAlongTheLane) {
    const OxMap map = test::flat_map();
    EntitySim sim;
    sim.entities.push_back(lane_monster(1, 30.0f));
    BastionState b = bastion();
    b.speed = 2;
    b.live_entities = {BastionEntity{1, 20.0f}};
    ws_bastion_lane_tick(sim, kDt, map, b);
    EXPECT_NEAR(sim.entities[0].anim_time, (std::sqrt(2.5f) - 1.0f) * kDt * 1.15f, 1e-6f);
    EXPECT_NEAR(sim.entities[0].facing, 3.14159265f / 2.0f + 3.14159265f, 1e-5f);

    // Inactive or a one-point lane: nothing moves.
    b.lane_path.resize(1);
    const glm::vec3 before = sim.entities[0].position;
    ws_bastion_lane_tick(sim, kDt, map, b);
    EXPECT_EQ(sim.entities[0].position, before);
}

}  // namespace
}  // namespace zo

#include "world_sim/ground_marks.h"

#include <gtest/gtest.h>

#include <cmath>

#include "net_protocol/wire/wire_samples.h"
#include "world_sim/support/packet_feed.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

// A hero standing on map `map_id` at (100.5, 100.5), facing +y.
WorldState world_on(int32_t map_id, float water = test::kNoWater) {
    WorldState w;
    w.map = test::flat_map();
    w.map.water_level_y = water;
    w.local_player.map_id = map_id;
    w.hero.position = {100.5f, 0.0f, 100.5f};
    w.hero.yaw = 0.0f;
    return w;
}

TEST(GroundMarks, SnowMapsAreChosenByIdNameOrTerrain) {
    struct Case {
        const char* name;
        int32_t map_id;
        const char* map_name;
        uint8_t layer;
        bool snow;
    };
    const Case cases[] = {
        {"Ithmar by id", 2, "", 0, true},  {"by name", 3, "ITHMAR", 0, true}, {"hatchery", 3, "YssfalHatchery", 0, true},
        {"bastion 200", 200, "", 0, true}, {"grass", 3, "Selvak", 0, false},  {"Tiraval snow layer", 51, "", 9, true},
        {"Tiraval layer 11", 51, "", 11, true}, {"Tiraval grass", 51, "", 3, false}, {"layer 9 elsewhere", 3, "", 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorldState w = world_on(c.map_id);
        w.map.map_name = c.map_name;
        w.map.base_tile_layers[100 * kOxMapSide + 100] = c.layer;
        w.ground_ripples.push_back(GroundRipple{{}, 1.0f, 1.0f, 0.0f, 10.0f});
        ws_ground_marks_tick(w, 0.016f);
        EXPECT_EQ(w.ground_ripples.empty(), c.snow);
        EXPECT_EQ(!w.footprints.empty(), c.snow);  // a standing hero leaves prints on snow
    }
}

TEST(GroundMarks, StandingHeroLeavesTwoPrintsThatRenewAfter18Seconds) {
    WorldState w = world_on(2);
    ws_ground_marks_tick(w, 0.016f);
    ASSERT_EQ(w.footprints.size(), 2u);
    EXPECT_FLOAT_EQ(w.footprints[0].position.x, 100.5f - 0.165f);
    EXPECT_FLOAT_EQ(w.footprints[1].position.x, 100.5f + 0.165f);
    EXPECT_EQ(w.footprints[0].local, 1);
    EXPECT_FLOAT_EQ(w.footprints[0].scale, 1.25f);
    for (int i = 0; i < 17; ++i) ws_ground_marks_tick(w, 1.0f);
    EXPECT_EQ(w.footprints.size(), 2u);
    ws_ground_marks_tick(w, 1.0f);  // the pair is 18 s old now
    EXPECT_EQ(w.footprints.size(), 4u);
    for (int i = 0; i < 19; ++i) ws_ground_marks_tick(w, 1.0f);  // the first pair passes 36 s
    EXPECT_EQ(w.footprints.size(), 4u);
    EXPECT_LT(w.footprints.front().age, 36.0f);

    w.hero.action_state = kHeroActionDead;  // a dead hero leaves nothing new
    w.footprints.clear();
    ws_ground_marks_tick(w, 0.016f);
    EXPECT_TRUE(w.footprints.empty());
}

TEST(GroundMarks, WalkersPrintEveryStrideOnAlternateSidesAndJumpsLeaveNoStreak) {
    WorldState w = world_on(2);
    w.hero.position.z = 0.5f;  // 0.5 + 0.52 - 0.5 is exactly 0.52 in floats
    w.hero.velocity = {0.0f, 0.0f, 3.0f};  // moving: no standing prints
    ws_ground_marks_tick(w, 0.016f);  // the walker is made here, without a print
    EXPECT_TRUE(w.footprints.empty());
    w.hero.position.z += 0.52f;  // exactly one stride
    ws_ground_marks_tick(w, 0.016f);
    ASSERT_EQ(w.footprints.size(), 1u);
    EXPECT_FLOAT_EQ(w.footprints[0].position.x, 100.5f + 0.175f);  // yaw 0 along +y: first print to +x
    w.hero.position.z += 0.3f;  // less than a stride
    ws_ground_marks_tick(w, 0.016f);
    EXPECT_EQ(w.footprints.size(), 1u);
    w.hero.position.z += 0.3f;
    ws_ground_marks_tick(w, 0.016f);
    ASSERT_EQ(w.footprints.size(), 2u);
    EXPECT_FLOAT_EQ(w.footprints[1].position.x, 100.5f - 0.175f);  // the other foot

    w.hero.position.z += 10.0f;  // a teleport
    ws_ground_marks_tick(w, 0.016f);
    EXPECT_EQ(w.footprints.size(), 2u);
    w.hero.position.z += 0.6f;  // walking on from where it landed
    ws_ground_marks_tick(w, 0.016f);
    EXPECT_EQ(w.footprints.size(), 3u);
}

TEST(GroundMarks, At96PrintsTheOldestGoesAndGrassEmptiesThem) {
    WorldState w = world_on(2);
    for (int i = 0; i < 96; ++i) w.footprints.push_back(Footprint{{static_cast<float>(i), 0.0f, 0.0f}, 1.0f, 1.0f});
    w.hero.velocity = {1.0f, 0.0f, 0.0f};
    ws_ground_marks_tick(w, 0.016f);  // makes the walker
    w.hero.position.x += 0.6f;
    ws_ground_marks_tick(w, 0.016f);
    ASSERT_EQ(w.footprints.size(), 96u);
    EXPECT_EQ(w.footprints.front().position.x, 1.0f);
    EXPECT_EQ(w.footprints.back().local, 1);

    w.local_player.map_id = 3;  // the first frame on a grass map
    ws_ground_marks_tick(w, 0.016f);
    EXPECT_TRUE(w.footprints.empty());
    EXPECT_TRUE(w.footprint_walkers.empty());
}

TEST(GroundMarks, NearbyCreaturesAndPlayersWalkToo) {
    WorldState w = world_on(2);
    w.hero.velocity = {1.0f, 0.0f, 0.0f};
    WorldEntity yeti = test::monster(5, {104.5f, 0.0f, 100.5f});
    yeti.code_name = "EliteYeti";
    yeti.pick_radius = 0.9f;
    WorldEntity far = test::monster(6, {120.5f, 0.0f, 100.5f});
    w.entities.entities = {yeti, far};
    PlayerRecord other = test::sample_player(1);
    other.player_id = 42;
    other.visible = true;
    w.remote_players.push_back(ws_remote_player_from_wire(other, w.map));
    w.remote_players[0].position = {98.5f, 0.0f, 100.5f};
    ws_ground_marks_tick(w, 0.016f);
    EXPECT_TRUE(w.footprint_walkers.contains(100005u));
    EXPECT_FALSE(w.footprint_walkers.contains(100006u));  // 16 tiles away
    EXPECT_TRUE(w.footprint_walkers.contains(10042u));
    w.entities.entities[0].position.z += 1.0f;
    ws_ground_marks_tick(w, 0.016f);
    ASSERT_EQ(w.footprints.size(), 1u);
    EXPECT_EQ(w.footprints[0].kind, 3);  // a beast
    EXPECT_FLOAT_EQ(w.footprints[0].scale, std::clamp(2.15f * 0.9f, 1.05f, 1.72f));
    EXPECT_EQ(w.footprints[0].local, 0);

    // More than 96 walkers: the table starts again.
    for (uint32_t id = 0; id < 97; ++id) w.footprint_walkers.emplace(500000 + id, FootprintWalker{500000 + id});
    ws_ground_marks_tick(w, 0.016f);
    EXPECT_LT(w.footprint_walkers.size(), 10u);
}

TEST(GroundMarks, WaterlessMapsRefreshOneRingUnderTheHero) {
    WorldState w = world_on(3, test::kNoWater);
    w.hero.velocity = {3.0f, 0.0f, 0.0f};
    for (int frame = 0; frame < 40; ++frame) {
        ws_ground_marks_tick(w, 0.05f);
        w.hero.position.x += 0.01f;  // 0.4 tiles in all: within the match radius of 0.55
    }
    ASSERT_EQ(w.ground_ripples.size(), 1u);
    EXPECT_LE(w.ground_ripples.back().age, 0.08f);
    EXPECT_FLOAT_EQ(w.ground_ripples.back().strength, 0.92f);
    EXPECT_FLOAT_EQ(w.ground_ripples.back().lifetime, 2.65f);

    // Standing still: rings age out.
    w.hero.velocity = {};
    for (int frame = 0; frame < 60; ++frame) ws_ground_marks_tick(w, 0.05f);
    EXPECT_TRUE(w.ground_ripples.empty());
}

TEST(GroundMarks, WadingDropsAlternateAndNeverMergeWithOlderRings) {
    WorldState w = world_on(3, 1.0f);  // the hero stands 1 tile under the water level
    w.hero.velocity = {3.0f, 0.0f, 0.0f};
    w.world_clock = 0.1f;  // sin(0.58) > 0: the drop falls ahead
    ws_ground_marks_tick(w, 0.016f);
    ASSERT_EQ(w.ground_ripples.size(), 1u);
    EXPECT_FLOAT_EQ(w.ground_ripples[0].position.x, 100.5f + 0.11f);
    EXPECT_FLOAT_EQ(w.ground_ripples[0].strength, 1.0f);
    ws_ground_marks_tick(w, 0.1f);  // the same spot: merged while younger than 0.22 s
    EXPECT_EQ(w.ground_ripples.size(), 1u);
    ws_ground_marks_tick(w, 0.2f);  // now 0.316 s old: a new drop
    EXPECT_EQ(w.ground_ripples.size(), 2u);
    w.world_clock = 0.7f;  // sin(4.06) < 0: behind, and the rings near it are too old to merge
    ws_ground_marks_tick(w, 0.3f);
    EXPECT_FLOAT_EQ(w.ground_ripples.back().position.x, 100.5f - 0.11f);

    // 24 rings at most.
    for (int i = 0; i < 40; ++i) {
        w.hero.position.x += 1.0f;
        ws_ground_marks_tick(w, 0.001f);
    }
    EXPECT_EQ(w.ground_ripples.size(), 24u);
}

}  // namespace
}  // namespace zo

// Motion trails: candidates and their removal, the teleport reset, the speed cap, the smoothing
// rates and the follow chain, and the tagged keys of players.
#include "render_engine/engine/scene/world/motion_trails.h"

#include <gtest/gtest.h>

#include <memory>

#include "world_sim/world_state.h"
#include "tests/support/allocation_counter.h"

namespace zo {
namespace {

// What the trails read and keep, as the engine holds them.
struct TrailScene {
    WorldState world;
    bool hidden_hero = false;
    float frame_dt = 1.0f / 60.0f;
    std::unordered_map<uint64_t, std::array<glm::vec3, 2>> actor_effect_pairs;
    std::unordered_map<uint64_t, std::array<glm::vec3, 12>> actor_effect_chains;
    std::unordered_map<uint64_t, glm::vec3> actor_effect_last;
    std::vector<MotionTrailCandidate> motion_trail_candidates;
};

void step_trails(TrailScene& s) {
    update_motion_trails({s.actor_effect_pairs, s.actor_effect_chains, s.actor_effect_last, s.motion_trail_candidates},
                         s.world, s.hidden_hero, s.frame_dt);
}

struct MotionTrailsTest : ::testing::Test {
    std::unique_ptr<TrailScene> e = std::make_unique<TrailScene>();
    void SetUp() override { e->world.hero.position = {50.0f, 0.0f, 50.0f}; }
    RemotePlayer& add_player(int32_t id, glm::vec3 at, bool trails = true) {
        RemotePlayer p;
        p.record.player_id = id;
        p.position = at;
        if (trails) p.gear_shaders[3] = kTrailGearShader;
        e->world.remote_players.push_back(std::move(p));
        return e->world.remote_players.back();
    }
};

TEST_F(MotionTrailsTest, SpeedIsCappedAndSmoothedAtBothRates) {
    RemotePlayer& p = add_player(7, {50.0f, 0.0f, 52.0f});
    step_trails(*e);
    const uint64_t key = motion_trail_key(7);
    ASSERT_EQ(e->actor_effect_chains.at(key)[11], p.position);
    // 20 tiles a second is recorded as 8.5; one step from rest gives a x 8.5 and b x 8.5
    // (a = 1 - e^(-15/60), b = 1 - e^(-5.2/60), from python).
    p.position.x += 20.0f / 60.0f;
    step_trails(*e);
    const auto& v = e->actor_effect_pairs.at(key);
    EXPECT_NEAR(v[0].x, 1.8801933f, 1e-4f);
    EXPECT_NEAR(v[1].x, 0.7056470f, 1e-4f);
    EXPECT_EQ(v[0].z, 0.0f);
    // The chain: point 0 at the player, point 1 a k = 1 - e^(-dt/0.044) step toward it.
    const auto& chain = e->actor_effect_chains.at(key);
    EXPECT_EQ(chain[0], p.position);
    EXPECT_NEAR(chain[1].x - 50.0f, 0.1051031f, 1e-5f);
    EXPECT_NEAR(chain[2].x - 50.0f, 0.1051031f * 0.3153092f, 1e-5f);

    // A 5-tile teleport zeroes both velocities and collapses the chain onto the new place.
    p.position.x += 5.0f;
    step_trails(*e);
    EXPECT_EQ(e->actor_effect_pairs.at(key)[0], glm::vec3(0.0f));
    EXPECT_EQ(e->actor_effect_pairs.at(key)[1], glm::vec3(0.0f));
    for (const glm::vec3& c : e->actor_effect_chains.at(key)) EXPECT_EQ(c, p.position);
    EXPECT_EQ(e->actor_effect_last.at(key), p.position);
}

TEST_F(MotionTrailsTest, OnlyCandidatesKeepTrails) {
    HeroState& hero = e->world.hero;
    hero.skills.active_buffs.push_back({5.0f, 10.0f, kTrailBuffId});
    add_player(1, {55.0f, 0.0f, 50.0f});
    add_player(2, {50.0f, 0.0f, 65.6f});                // beyond 15.5 tiles
    add_player(3, {51.0f, 0.0f, 50.0f}, false);        // no trailing gear
    RemotePlayer& buffed = add_player(4, {52.0f, 0.0f, 50.0f}, false);
    buffed.buff_ids = {kTrailBuffId};
    step_trails(*e);
    for (auto* map : {&e->actor_effect_last}) {
        EXPECT_TRUE(map->contains(kHeroTrailKey));
        EXPECT_TRUE(map->contains(motion_trail_key(1)));
        EXPECT_FALSE(map->contains(motion_trail_key(2)));
        EXPECT_FALSE(map->contains(motion_trail_key(3)));
        EXPECT_TRUE(map->contains(motion_trail_key(4)));
    }
    // Player 1 stops qualifying: gone from all three maps; a hidden hero has no trail.
    e->world.remote_players[0].gear_shaders = {};
    e->hidden_hero = true;
    step_trails(*e);
    for (const uint64_t k : {kHeroTrailKey, motion_trail_key(1)}) {
        EXPECT_FALSE(e->actor_effect_last.contains(k));
        EXPECT_FALSE(e->actor_effect_pairs.contains(k));
        EXPECT_FALSE(e->actor_effect_chains.contains(k));
    }
    EXPECT_TRUE(e->actor_effect_chains.contains(motion_trail_key(4)));
}

TEST_F(MotionTrailsTest, PlayerKeysNeverMeetTheHeroOrEachOther) {
    // Player 0 and negative ids once shared one key; every id now has its own, apart from the hero's.
    const int32_t ids[] = {0, -1, -2, 1, INT32_MIN, INT32_MAX};
    for (const int32_t a : ids) {
        EXPECT_NE(motion_trail_key(a), kHeroTrailKey);
        for (const int32_t b : ids) {
            if (a != b) { EXPECT_NE(motion_trail_key(a), motion_trail_key(b)); }
        }
    }
    add_player(0, {51.0f, 0.0f, 50.0f});
    add_player(-3, {53.0f, 0.0f, 50.0f});
    step_trails(*e);
    EXPECT_EQ(e->actor_effect_last.at(motion_trail_key(0)).x, 51.0f);
    EXPECT_EQ(e->actor_effect_last.at(motion_trail_key(-3)).x, 53.0f);
}

TEST_F(MotionTrailsTest, ASteadyCrowdAllocatesNothing) {
    e->motion_trail_candidates.reserve(64);
    e->actor_effect_last.reserve(64);
    e->actor_effect_pairs.reserve(64);
    e->actor_effect_chains.reserve(64);
    for (int32_t i = 0; i < 30; ++i) add_player(i, {45.0f + 0.3f * static_cast<float>(i), 0.0f, 50.0f});
    for (int i = 0; i < 3; ++i) step_trails(*e);
    test::g_allocations = 0;
    test::t_count_allocations = true;
    for (int i = 0; i < 30; ++i) {
        for (RemotePlayer& p : e->world.remote_players) p.position.z += 0.05f;
        step_trails(*e);
    }
    test::t_count_allocations = false;
    EXPECT_EQ(test::g_allocations, 0u);
}

}  // namespace
}  // namespace zo

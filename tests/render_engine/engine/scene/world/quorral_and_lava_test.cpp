// Swim wakes on the underwater map: first sightings, idle bubbles, kick streaks, teleports, safe
// zones, leaving the map, and the ageing into wake instances.
#include "render_engine/engine/scene/world/quorral_and_lava.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "render_engine/engine/engine_state.h"
#include "tests/support/allocation_counter.h"

namespace zo {
namespace {

constexpr uint64_t kKey = 0x10000001;

struct SwimWake : ::testing::Test {
    std::unique_ptr<EngineState> e = std::make_unique<EngineState>();
    std::vector<SwimWakeParticle>& particles = e->swim_wake.particles;

    void SetUp() override {
        e->loaded_map_id = kSwimMapId;
        e->world.map.attributes.assign(kOxMapCells, 0);
    }
    void see(glm::vec3 p, float t, uint64_t key = kKey, float scale = 1.0f) {
        quorral_track_swimmer(*e, key, p, scale, t);
    }
};

TEST_F(SwimWake, IdleSwimmersBubbleAboutTwicePerSecondWithAlternatingKicks) {
    const glm::vec3 p{100.5f, 1.0f, 100.5f};
    see(p, 10.0f);
    EXPECT_TRUE(particles.empty()) << "the first sighting only records";
    std::vector<float> times;
    for (int i = 1; i <= 600; ++i) {  // ten seconds at 60 frames a second
        const size_t before = particles.size();
        see(p, 10.0f + static_cast<float>(i) / 60.0f);
        if (particles.size() > before) times.push_back(10.0f + static_cast<float>(i) / 60.0f);
    }
    ASSERT_GE(times.size(), 25u);
    ASSERT_LE(times.size(), 27u);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 1.0f / 2.6f, 1.0f / 60.0f + 1e-3f);
    for (size_t i = 1; i < particles.size(); ++i) EXPECT_EQ(particles[i].kick_sign, -particles[i - 1].kick_sign);
    for (const SwimWakeParticle& b : particles) {
        EXPECT_EQ(std::abs(b.kick_sign), 0.5f);
        EXPECT_FLOAT_EQ(b.speed_factor, 0.28f);
        EXPECT_FLOAT_EQ(b.size, 0.34f);
        EXPECT_NEAR(b.position.y, 1.04f, 1e-5f);
        EXPECT_NEAR(std::hypot(b.dir_x, b.dir_z), 1.0f, 1e-5f);
    }
}

TEST_F(SwimWake, TwoIdleSwimmersBubbleOutOfStep) {
    const glm::vec3 p{100.5f, 1.0f, 100.5f};
    std::vector<float> first[2];
    const uint64_t keys[2] = {kKey, kSwimRemotePlayerBit | 7};
    for (int k = 0; k < 2; ++k) see(p, 10.0f, keys[k]);
    for (int i = 1; i <= 120; ++i)
        for (int k = 0; k < 2; ++k) {
            const size_t before = particles.size();
            const float t = 10.0f + static_cast<float>(i) / 60.0f;
            see(p, t, keys[k]);
            if (particles.size() > before) first[k].push_back(t);
        }
    ASSERT_FALSE(first[0].empty());
    ASSERT_FALSE(first[1].empty());
    EXPECT_NE(first[0].front(), first[1].front());
}

TEST_F(SwimWake, SwimmingLeavesStreaksScaledBySpeed) {
    struct Case {
        float speed;  // units a second
        float factor;
    };
    // clamp(speed / 3.4, 0.35, 1.45)
    const Case cases[] = {{3.4f, 1.0f}, {1.0f, 0.35f}, {4.0f, 4.0f / 3.4f}, {10.0f, 1.45f}};
    for (const Case& c : cases) {
        particles.clear();
        e->swim_wake.tracks.clear();
        const float dt = 0.1f;
        see({50.0f, 0.0f, 50.0f}, 20.0f);
        see({50.0f + c.speed * dt, 0.0f, 50.0f}, 20.0f + dt);
        ASSERT_FALSE(particles.empty()) << c.speed;
        EXPECT_LE(particles.size(), 4u) << "at most four a frame";
        for (const SwimWakeParticle& p : particles) {
            EXPECT_NEAR(p.speed_factor, c.factor, 1e-5f);
            EXPECT_FLOAT_EQ(p.dir_x, 1.0f);
            EXPECT_NEAR(p.velocity.x, -0.24f * c.factor, 1e-5f);
            EXPECT_EQ(std::abs(p.kick_sign), 1.0f);
            EXPECT_LE(p.position.x, 50.0f + c.speed * dt);  // spaced back along the path
        }
    }
}

TEST_F(SwimWake, JumpsStillFramesAndFirstSightingsEmitNothing) {
    see({50.0f, 0.0f, 50.0f}, 1.0f);
    see({53.3f, 0.0f, 50.0f}, 1.1f);  // more than 3.2 units: a teleport
    EXPECT_TRUE(particles.empty());
    see({53.3f, 0.0f, 50.0f}, 1.1f);  // no time passed
    EXPECT_TRUE(particles.empty());
    EXPECT_EQ(e->swim_wake.tracks.at(kKey).last_time, 1.1f);
    // A long gap counts as a quarter second: the streak does not stretch across it.
    see({54.0f, 0.0f, 50.0f}, 6.0f);
    for (const SwimWakeParticle& p : particles) EXPECT_NEAR(p.speed_factor, std::min(0.7f / 0.25f / 3.4f, 1.45f), 1e-4f);
}

TEST_F(SwimWake, SafeZonesForgetAndOtherMapsClearEverything) {
    e->world.map.attributes[60 * kOxMapSide + 60] = kOxMapSafeZoneBit;
    see({59.5f, 0.0f, 60.5f}, 1.0f);
    ASSERT_EQ(e->swim_wake.tracks.count(kKey), 1u);
    see({60.2f, 0.0f, 60.5f}, 1.1f);  // into the safe cell
    EXPECT_EQ(e->swim_wake.tracks.count(kKey), 0u);
    EXPECT_TRUE(particles.empty());
    see({61.0f, 0.0f, 60.5f}, 1.2f);  // out again: a new track, no streak across the zone
    EXPECT_TRUE(particles.empty());
    see({61.3f, 0.0f, 60.5f}, 1.3f);
    EXPECT_FALSE(particles.empty());

    // Other maps neither track nor keep anything.
    e->loaded_map_id = 8;
    see({70.0f, 0.0f, 70.0f}, 2.0f, 99);
    EXPECT_EQ(e->swim_wake.tracks.count(99), 0u);
    scene_age_swim_wakes(*e, 0.016f);
    EXPECT_TRUE(particles.empty());
    EXPECT_TRUE(e->swim_wake.tracks.empty());
    EXPECT_TRUE(e->frame_lists.swim_wakes.empty());
}

TEST_F(SwimWake, ParticlesAgeIntoWakeInstances) {
    SwimWakeParticle p;
    p.dir_x = 0.6f;
    p.dir_z = 0.8f;
    p.position = {10.0f, 1.0f, 20.0f};
    p.velocity = {1.0f, 0.0f, 0.0f};
    p.age = 0.45f;
    p.life = 1.0f;
    p.size = 1.0f;
    p.phase = 0.3f;
    p.speed_factor = 0.9f;
    p.kick_sign = -1.0f;
    SwimWakeParticle old = p;
    old.age = 0.99f;
    particles = {old, p};
    e->world.world_clock = 5.0f;
    e->swim_wake.tracks[1] = {{}, 3.4f};  // seen 1.6 s ago: dropped
    e->swim_wake.tracks[2] = {{}, 3.6f};
    scene_age_swim_wakes(*e, 0.05f);
    EXPECT_EQ(e->swim_wake.tracks.count(1), 0u);
    EXPECT_EQ(e->swim_wake.tracks.count(2), 1u);
    ASSERT_EQ(particles.size(), 1u) << "the old particle reached its life";
    // Velocity x 1 / (1 + 3.6 x 0.05), then the step: values from python.
    EXPECT_NEAR(particles[0].position.x, 10.0423729f, 1e-5f);
    ASSERT_EQ(e->frame_lists.swim_wakes.size(), 1u);
    const SwimWakeInst& w = e->frame_lists.swim_wakes[0];
    EXPECT_NEAR(w.pos_size.w, 1.2925904f, 1e-5f);  // (0.72 + 0.88 x 0.5^0.62) x size
    EXPECT_NEAR(w.color.w, 0.3922920f, 1e-5f);    // 0.5^1.35 x 1
    EXPECT_EQ(w.color.x, 0.9f);
    EXPECT_EQ(w.color.y, -1.0f);
    EXPECT_NEAR(w.params.x, 0.5f, 1e-6f);
    EXPECT_EQ(w.params.y, 0.3f);
    EXPECT_EQ(w.params.z, 0.6f);
    EXPECT_EQ(w.params.w, 0.8f);
    // A long frame ages by at most 0.08 s.
    e->frame_lists.swim_wakes.clear();
    scene_age_swim_wakes(*e, 3.0f);
    EXPECT_NEAR(particles[0].age, 0.58f, 1e-5f);
}

TEST_F(SwimWake, ACrowdSwimsWithoutAllocating) {
    for (uint64_t k = 0; k < 40; ++k) see({20.0f + static_cast<float>(k), 0.0f, 30.0f}, 0.0f, k);
    float t = 0.0f;
    const auto frame = [&] {
        t += 1.0f / 60.0f;
        e->world.world_clock = t;
        for (uint64_t k = 0; k < 40; ++k) see({20.0f + static_cast<float>(k) + 2.0f * t, 0.0f, 30.0f}, t, k);
        e->frame_lists.swim_wakes.clear();
        scene_age_swim_wakes(*e, 1.0f / 60.0f);
    };
    for (int i = 0; i < 120; ++i) frame();
    test::g_allocations = 0;
    test::t_count_allocations = true;
    for (int i = 0; i < 60; ++i) frame();
    test::t_count_allocations = false;
    EXPECT_EQ(test::g_allocations, 0u);
    EXPECT_LE(particles.size(), 1024u);
    EXPECT_FALSE(e->frame_lists.swim_wakes.empty());
}

}  // namespace
}  // namespace zo

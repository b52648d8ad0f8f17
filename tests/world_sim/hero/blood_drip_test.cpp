#include "world_sim/hero/blood_drip.h"

#include <gtest/gtest.h>

#include <cmath>

#include "world_sim/hero/hero_state.h"
#include "world_sim/support/synthetic_map.h"

namespace zo {
namespace {

HeroState dripping_hero() {
    HeroState hero;
    hero.position = {100.5f, 0.0f, 100.5f};
    hero.drip_on = 1;
    return hero;
}

TEST(BloodDrip, BurstsOnceAndClearsWhenSwitchedOff) {
    const OxMap map = test::flat_map();
    HeroState hero = dripping_hero();
    ws_hero_drip_tick(hero, 0.0f, map);
    EXPECT_EQ(hero.hero_particles.size(), 4u);
    EXPECT_GE(hero.trail_particles.size(), 1u);  // three pools, some may merge
    EXPECT_LE(hero.trail_particles.size(), 3u);
    EXPECT_TRUE(hero.drip_started);

    hero.drip_on = 0;
    ws_hero_drip_tick(hero, 0.016f, map);
    EXPECT_TRUE(hero.hero_particles.empty());
    EXPECT_TRUE(hero.trail_particles.empty());
    EXPECT_FALSE(hero.drip_started);
    EXPECT_EQ(hero.drip_owed, 0.0f);

    hero.drip_on = 1;
    ws_hero_drip_tick(hero, 0.0f, map);
    EXPECT_EQ(hero.hero_particles.size(), 4u);  // the burst again
}

TEST(BloodDrip, EmitsByTheHerosSpeedAndOwesAtMostThree) {
    const OxMap map = test::flat_map();
    for (const auto& [speed, rate] : {std::pair{0.0f, 4.8f}, std::pair{3.0f, 8.0f}}) {
        HeroState hero = dripping_hero();
        hero.drip_started = 1;  // no burst
        hero.velocity = {speed, 0.0f, 0.0f};
        ws_hero_drip_tick(hero, 0.1f, map);
        EXPECT_NEAR(hero.drip_owed + static_cast<float>(hero.hero_particles.size()), rate * 0.1f, 1e-5f) << speed;
    }
    HeroState hero = dripping_hero();
    hero.drip_started = 1;
    hero.hero_particles.resize(kDropletLimit);  // full: nothing is emitted, the debt stays
    for (BloodDroplet& d : hero.hero_particles) d = {{100.5f, 5.0f, 100.5f}, {}, 0.04f, 0.0f, 3.4f, 0.0f, 0};
    ws_hero_drip_tick(hero, 1.0f, map);
    EXPECT_LE(hero.drip_owed, 3.0f);
    EXPECT_GE(hero.drip_owed, 1.0f);
}

TEST(BloodDrip, DropletsSplatIntoPools) {
    const OxMap map = test::flat_map();
    // A droplet still rising near the ground and younger than 0.15 s does not splat.
    HeroState hero = dripping_hero();
    hero.drip_started = 1;
    hero.drip_owed = -100.0f;  // no emission in these frames
    hero.hero_particles = {{{100.5f, 0.01f, 100.5f}, {0.0f, 0.5f, 0.0f}, 0.04f, 0.0f, 3.4f, 0.0f, 0}};
    ws_hero_drip_tick(hero, 0.01f, map);
    EXPECT_EQ(hero.hero_particles.size(), 1u);
    EXPECT_TRUE(hero.trail_particles.empty());

    // Two splats 0.05 apart make one pool.
    HeroState two = dripping_hero();
    two.drip_started = 1;
    ws_drip_add_pool(two, {100.5f, 0.0f, 100.5f}, 0.04f, 1.0f, map);
    ws_drip_add_pool(two, {100.55f, 0.0f, 100.5f}, 0.04f, 1.0f, map);
    ASSERT_EQ(two.trail_particles.size(), 1u);
    EXPECT_NEAR(two.trail_particles[0].merges, 0.34f, 1e-6f);
    EXPECT_FLOAT_EQ(two.trail_particles[0].position.y, 0.008f);

    // The 161st pool evicts the oldest.
    HeroState many = dripping_hero();
    for (int i = 0; i < 161; ++i)
        ws_drip_add_pool(many, {10.5f + static_cast<float>(i % 20), 0.0f, 10.5f + static_cast<float>(i / 20)}, 0.04f,
                         1.0f, map);
    ASSERT_EQ(many.trail_particles.size(), kPoolLimit);
    EXPECT_FLOAT_EQ(many.trail_particles.front().position.x, 11.5f);

    // On a slope a fresh pool slides downhill.
    const OxMap slope = test::shaped_map([](int x, int) { return static_cast<float>(x) * 0.5f; });
    HeroState hill = dripping_hero();
    hill.drip_started = 1;
    hill.drip_owed = -100.0f;
    ws_drip_add_pool(hill, {100.5f, 50.0f, 100.5f}, 0.04f, 1.0f, slope);
    const float x0 = hill.trail_particles[0].position.x;
    ws_hero_drip_tick(hill, 0.5f, slope);
    EXPECT_LT(hill.trail_particles[0].position.x, x0);
}

TEST(BloodDrip, FastForwardIsBoundedAndRepeatable) {
    const OxMap map = test::flat_map();
    HeroState a = dripping_hero();
    HeroState b = dripping_hero();
    a.drip_on = b.drip_on = 0;
    ws_hero_drip_fast_forward(a, 10.0f, map);
    ws_hero_drip_fast_forward(b, 10.0f, map);
    EXPECT_TRUE(a.drip_on);
    EXPECT_GE(a.hero_particles.size(), 6u);
    EXPECT_FALSE(a.trail_particles.empty());
    ASSERT_EQ(a.hero_particles.size(), b.hero_particles.size());
    ASSERT_EQ(a.trail_particles.size(), b.trail_particles.size());
    for (size_t i = 0; i < a.hero_particles.size(); ++i) EXPECT_EQ(a.hero_particles[i].position, b.hero_particles[i].position);
    for (size_t i = 0; i < a.trail_particles.size(); ++i) EXPECT_EQ(a.trail_particles[i].position, b.trail_particles[i].position);

    // 10 s is 360 steps, not 600: the same as 6 s.
    HeroState six = dripping_hero();
    ws_hero_drip_fast_forward(six, 6.0f, map);
    EXPECT_EQ(six.rng_state, a.rng_state);
    // A duration that is not a number still runs one step.
    HeroState odd = dripping_hero();
    ws_hero_drip_fast_forward(odd, NAN, map);
    EXPECT_FALSE(odd.hero_particles.empty());
}

}  // namespace
}  // namespace zo

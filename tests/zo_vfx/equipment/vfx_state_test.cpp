#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "zo_vfx/vfx_state.h"

namespace zo {
namespace {

TEST(VfxState, FreshSkyMapStateHasNothingLive) {
    const AurvekFxState s = aurvek_fx_state_new();
    EXPECT_EQ(s.flash.kind, 0u);
    EXPECT_TRUE(s.sparks.empty() && s.strikes.empty() && s.bolts.empty() && s.near_spots.empty() && s.monster_fx.empty());
    EXPECT_GE(s.sparks.capacity(), 32u);
    EXPECT_GE(s.near_spots.capacity(), 256u);
    for (const SkyFlitter& f : s.flitters) EXPECT_TRUE(f.active == 0 && f.trail.empty());
    for (const SkyDragon& d : s.dragons) EXPECT_EQ(d.active, 0);
    EXPECT_EQ(s.last_tick, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(s.rng, 0x9E3779B97F4A7C15ull);
    EXPECT_EQ(s.thunder_pending, 0u);
}

TEST(VfxState, PoolsStartEmptyWithTheirSeeds) {
    const VfxParticlePool p = vfx_particle_pool_new();
    EXPECT_TRUE(p.particles.empty());
    EXPECT_GE(p.particles.capacity(), 640u);
    EXPECT_EQ(p.rng, 0x9E3779B9u);
    EXPECT_EQ(p.has_anchor, 0u);
    EXPECT_TRUE(p.owner_key.empty());

    // Known answers by hand in python: (k * 0x85EBCA6B mod 2^32) ^ 0x9E3779B9.
    EXPECT_EQ(vfx_keyed_pool_seed(1), 0x1BDCB3D2u);
    EXPECT_EQ(vfx_keyed_pool_seed(0xCEA35D6Bu), 0xA5A55A5Au);  // the product XOR gives 0 here

    KeyedParticlePools pools;
    EXPECT_EQ(vfx_keyed_particle_pool(pools, 0xCEA35D6Bu, true).rng, 0xA5A55A5Au);
    EXPECT_EQ(vfx_keyed_particle_pool(pools, 7, false).rng, 0x9E3779B9u);  // the hero draw keeps the default
    vfx_keyed_particle_pool(pools, 7, true).rng = 5;
    EXPECT_EQ(vfx_keyed_particle_pool(pools, 7, true).rng, 5u);  // found, not re-seeded
}

TEST(VfxState, ResetKeepsTheGeneratorAndPruningWaitsForEightExtra) {
    VfxParticlePool p = vfx_particle_pool_new();
    p.particles.resize(3);
    p.owner_key = "WingOfStorm";
    p.has_anchor = 1;
    p.emit_carry = 0.7f;
    p.rng = 1234;
    vfx_particle_pool_reset(p);
    EXPECT_TRUE(p.particles.empty() && p.owner_key.empty());
    EXPECT_EQ(p.has_anchor, 0u);
    EXPECT_EQ(p.emit_carry, 0.0f);
    EXPECT_EQ(p.rng, 1234u);

    KeyedParticlePools pools;
    for (uint32_t k = 0; k < 10; ++k) vfx_keyed_particle_pool(pools, k, true);
    const std::vector<uint32_t> used = {1, 2};
    vfx_keyed_pools_prune(pools, used);  // 10 entries, not more than 2 + 8
    EXPECT_EQ(pools.size(), 10u);
    vfx_keyed_particle_pool(pools, 10, true);
    vfx_keyed_pools_prune(pools, used);  // 11 > 10: only the used keys stay
    EXPECT_EQ(pools.size(), 2u);
    EXPECT_TRUE(pools.contains(1) && pools.contains(2));
}

}  // namespace
}  // namespace zo

// The summoner's emitters over the real primitives: a steady frame allocates nothing but the
// GhostPhantom lists, and hostile inputs stay inside the caps with finite geometry.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/support/allocation_counter.h"
#include "tests/world_sim/support/synthetic_map.h"
#include "tests/zo_vfx/vfx_test_support.h"
#include "zo_vfx/skills/classes/summoner.h"

namespace zo {
namespace {

struct SummonerFrameLists {
    VfxBatch batch;
    std::vector<VfxInstance> alpha, additive;
    std::vector<WorldFireIn> fire;

    SummonerFrameLists() {
        alpha.reserve(4096);
        additive.reserve(8192);
        fire.reserve(8192);
    }
    void clear() {
        for (VfxLayer* l : {&batch.veil, &batch.add}) {
            l->vertices.clear();
            l->velocities.clear();
            l->indices.clear();
        }
        alpha.clear();
        additive.clear();
        fire.clear();
    }
};

// Every summoner emitter once; returns the wraith count so the lists are used.
size_t summoner_every_emitter(SummonerFrameLists& f, const OxMap& map, float t, float p, glm::vec3 at, float radius,
                              float seed, bool ghost) {
    const glm::vec3 eye = at + glm::vec3(0, 9, -10);
    const glm::vec3 target = at + glm::vec3(4, 0, 3);
    const glm::vec3 further[3] = {at + glm::vec3(7, 0, 1), at + glm::vec3(9, 0, 6), at + glm::vec3(2, 0, 9)};
    vfx_skill_tarrow(f.batch, map, target, radius, eye, t, p);
    vfx_skill_orrindel(f.batch, f.fire, map, at, target, 0.4f, eye, t, p);
    vfx_skill_drain_life(f.batch, map, at, target, eye, t, p);
    vfx_skill_electric_surge(f.batch, map, target, radius, eye, t, p, seed);
    vfx_skill_lightning_shock(f.batch, map, at, radius, eye, t, p, seed);
    vfx_skill_chain_lightning(f.batch, map, at, target, further, std::nullopt, eye, t, p, seed);
    for (uint16_t kind : {kCurseSleep, kCurseBlind, kCurseWeakness, kCurseInnovation})
        vfx_skill_curse_ritual(f.batch, f.alpha, f.additive, kind, map, target, radius, eye, t, p, 1.2f * p, 2.4f);
    if (!ghost) return 0;
    return vfx_skill_ghost_phantom(f.batch, map, target, radius, eye, t, p).wraiths.size();
}

void summoner_expect_sound(const SummonerFrameLists& f) {
    test::expect_vfx_layer_sound(f.batch.veil);
    test::expect_vfx_layer_sound(f.batch.add);
    EXPECT_LE(f.batch.veil.vertices.size(), kVfxLayerMaxVertices);
    EXPECT_LE(f.batch.add.indices.size(), kVfxLayerMaxIndices);
    EXPECT_LE(f.alpha.size(), 4096u);
    EXPECT_LE(f.additive.size(), 8192u);
    EXPECT_LE(f.fire.size(), 8192u);
}

TEST(SummonerFrame, ASteadyFrameAllocatesOnlyTheWraithLists) {
    const OxMap map = test::flat_map(1.0f);
    SummonerFrameLists f;
    const float times[] = {1.0f, 1.37f, 2.9f};
    for (float t : times) summoner_every_emitter(f, map, t, 0.5f, {60, 1, 60}, 4.0f, 91.3f, true);
    for (float t : times) {
        f.clear();
        test::g_allocations = 0;
        test::t_count_allocations = true;
        summoner_every_emitter(f, map, t, 0.5f, {60, 1, 60}, 4.0f, 91.3f, false);
        test::t_count_allocations = false;
        EXPECT_EQ(test::g_allocations.load(), 0u) << t;
        EXPECT_GT(f.batch.add.vertices.size(), 0u);
        EXPECT_GT(f.alpha.size(), 0u);
        EXPECT_GT(f.fire.size(), 0u);
        // GhostPhantom's two lists are the caller's: one allocation each.
        test::g_allocations = 0;
        test::t_count_allocations = true;
        const GhostPhantomOutput out = vfx_skill_ghost_phantom(f.batch, map, {64, 1, 63}, 4.2f, {60, 9, 50}, t, 0.5f);
        test::t_count_allocations = false;
        EXPECT_EQ(test::g_allocations.load(), 2u);
        EXPECT_EQ(out.wraiths.size(), 8u);
        summoner_expect_sound(f);
    }
}

TEST(SummonerFrame, HostileInputs) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const OxMap map = test::flat_map(0.5f);
    struct Case { const char* what; float t, p; glm::vec3 at; float radius, seed; };
    const Case cases[] = {
        {"nan seed", 3, 0.5f, {60, 1, 60}, 4, nan},      {"huge seed", 3, 0.5f, {60, 1, 60}, 4, 1e30f},
        {"inf seed", 3, 0.5f, {60, 1, 60}, 4, -inf},     {"negative seed", 3, 0.5f, {60, 1, 60}, 4, -7777.7f},
        {"nan progress", 3, nan, {60, 1, 60}, 4, 2},     {"nan radius", 3, 0.5f, {60, 1, 60}, nan, 2},
        {"inf radius", 3, 0.5f, {60, 1, 60}, inf, 2},    {"off the map", 3, 0.5f, {-900, 1, 4000}, 4, 2},
        {"huge time", 1e9f, 0.5f, {60, 1, 60}, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SummonerFrameLists f;
        summoner_every_emitter(f, map, c.t, c.p, c.at, c.radius, c.seed, true);
        summoner_expect_sound(f);
    }
    // Full layers and lists take nothing past their caps.
    SummonerFrameLists full;
    full.batch.veil = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 50, kVfxLayerMaxIndices - 99);
    full.batch.add = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 3, kVfxLayerMaxIndices - 3);
    full.alpha.resize(4094);
    full.additive.resize(8190);
    full.fire.resize(8150);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(summoner_every_emitter(full, map, 1.0f + float(i), 0.5f, {60, 1, 60}, 4, 3, true), 8u);
    EXPECT_EQ(full.alpha.size(), 4094u);
    EXPECT_EQ(full.additive.size(), 8190u);
    summoner_expect_sound(full);
}

}  // namespace
}  // namespace zo

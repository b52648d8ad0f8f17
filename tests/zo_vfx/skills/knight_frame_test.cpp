// The dark knight emitters over the real primitives: a steady frame allocates nothing, and hostile
// inputs neither crash nor write past a cap.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/allocation_counter.h"
#include "tests/zo_vfx/vfx_test_support.h"
#include "zo_vfx/skills/classes/dark_knight/slash_and_blow.h"
#include "zo_vfx/vfx_world_fire.h"

namespace zo {
namespace {

struct KnightFrameIn {
    float t = 1.0f, p = 0.3f, fade = 1.0f, radius = 3.2f, yaw = 0.4f, spin = 1.1f;
    glm::vec3 origin{60, 0.63f, 60}, target{64, 1, 63};
    glm::vec3 eye{60, 9, 50};
    uint64_t combos = 1;
};

void every_knight_emitter(VfxBatch& b, std::vector<WorldFireIn>& fire, std::vector<VfxInstance>& alpha,
                          const OxMap& map, const KnightFrameIn& in) {
    vfx_skill_spin_slash(b, alpha, map, in.origin, in.spin, 1.2f, in.eye, in.t, in.p, in.fade, true);
    vfx_skill_spin_slash(b, alpha, map, in.origin, in.spin, 1.8f, in.eye, in.t, in.p, in.fade, false);
    vfx_skill_thrust(b, alpha, fire, map, in.origin, in.target, in.yaw, in.eye, in.t, in.p, false);
    vfx_skill_thrust(b, alpha, fire, map, in.origin, in.target, in.yaw, in.eye, in.t, in.p, true);
    vfx_skill_crescent_moon_slash(b, alpha, map, in.origin, in.target, in.yaw, in.eye, in.t, in.p);
    vfx_skill_blood_storm(b, alpha, map, in.origin, in.yaw, in.radius, in.eye, in.t, in.p);
    vfx_skill_rageful_blow(b, alpha, fire, map, in.origin, in.yaw, in.radius, in.t, in.p);
    vfx_skill_strike_of_destruction(b, alpha, map, in.origin, in.target, in.yaw, in.radius, in.eye, in.t, in.p);
    vfx_skill_blade_knight_combo(b, alpha, map, in.origin, in.eye, in.t, 0.5f * in.p, 1, in.combos);
    vfx_skill_blade_knight_combo(b, alpha, map, in.target, in.eye, in.t, in.p, 0, in.combos);
}

void knight_clear(VfxBatch& b, std::vector<WorldFireIn>& fire, std::vector<VfxInstance>& alpha) {
    for (VfxLayer* l : {&b.veil, &b.add}) {
        l->vertices.clear();
        l->velocities.clear();
        l->indices.clear();
    }
    fire.clear();
    alpha.clear();
}

void knight_within_caps(const VfxBatch& b) {
    for (const VfxLayer* l : {&b.veil, &b.add}) {
        EXPECT_LE(l->vertices.size(), kVfxLayerMaxVertices);
        EXPECT_LE(l->indices.size(), kVfxLayerMaxIndices);
        EXPECT_EQ(l->indices.size() % 3, 0u);
        for (uint32_t i : l->indices) ASSERT_LT(i, l->vertices.size());
    }
}

TEST(KnightEmitterFrame, ASteadyFrameAllocatesNothing) {
    const OxMap map = test::vfx_sloped_map();
    VfxBatch batch;
    std::vector<WorldFireIn> fire;
    std::vector<VfxInstance> alpha;
    const float times[] = {1.0f, 1.37f, 2.9f};
    KnightFrameIn in;
    for (float t : times) {
        in.t = t;
        every_knight_emitter(batch, fire, alpha, map, in);
    }
    size_t allocations = 0;
    for (float t : times) {
        knight_clear(batch, fire, alpha);
        in.t = t;
        test::g_allocations = 0;
        test::t_count_allocations = true;
        every_knight_emitter(batch, fire, alpha, map, in);
        test::t_count_allocations = false;
        allocations += test::g_allocations.load();
    }
    EXPECT_EQ(allocations, 0u);
    // Cyclone 8, TwistingSlash 12, two thrust puffs, crescent 1, storm 14, blow 6, strike 16,
    // hero combo 10 (with its dome), remote combo 4.
    EXPECT_EQ(alpha.size(), 8u + 12u + 2u + 1u + 14u + 6u + 16u + 10u + 4u);
    EXPECT_GT(fire.size(), 0u);
    test::expect_vfx_layer_sound(batch.veil);
    test::expect_vfx_layer_sound(batch.add);
}

TEST(KnightEmitterFrame, HostileInputs) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const OxMap map = test::vfx_flat_map(0.6f);
    struct Case { const char* what; KnightFrameIn in; };
    const auto with = [](auto change) {
        KnightFrameIn in;
        change(in);
        return in;
    };
    const Case cases[] = {
        {"no combos", with([](KnightFrameIn& i) { i.combos = 0; })},
        {"2^63 combos", with([](KnightFrameIn& i) { i.combos = uint64_t(1) << 63; })},
        {"nan progress", with([](KnightFrameIn& i) { i.p = nan; })},
        {"negative progress", with([](KnightFrameIn& i) { i.p = -3.0f; })},
        {"nan fade", with([](KnightFrameIn& i) { i.fade = nan; })},
        {"eye at the burst centre", with([](KnightFrameIn& i) { i.eye = i.origin + glm::vec3(0, 0.29f, 0); })},
        {"eye on the origin", with([](KnightFrameIn& i) { i.eye = i.origin; })},
        {"eye straight above", with([](KnightFrameIn& i) { i.eye = i.origin + glm::vec3(0, 12, 0); })},
        {"nan radius", with([](KnightFrameIn& i) { i.radius = nan; })},
        {"huge radius", with([](KnightFrameIn& i) { i.radius = 1e9f; })},
        {"nan time", with([](KnightFrameIn& i) { i.t = nan; })},
        {"inf time", with([](KnightFrameIn& i) { i.t = inf; })},
        {"nan yaw", with([](KnightFrameIn& i) { i.yaw = nan; i.spin = nan; })},
        {"nan target", with([](KnightFrameIn& i) { i.target = glm::vec3(nan); })},
        {"far target", with([](KnightFrameIn& i) { i.target = glm::vec3(1e9f, 0, -1e9f); })},
        {"nan origin", with([](KnightFrameIn& i) { i.origin = glm::vec3(nan); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VfxBatch batch;
        std::vector<WorldFireIn> fire;
        std::vector<VfxInstance> alpha;
        every_knight_emitter(batch, fire, alpha, map, c.in);
        knight_within_caps(batch);
        EXPECT_LE(alpha.size(), 73u);
    }
    // Layers and lists already at or near their caps take what fits and nothing past it.
    VfxBatch full;
    full.veil = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 100, kVfxLayerMaxIndices - 300);
    full.add = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 400, kVfxLayerMaxIndices - 6);
    std::vector<WorldFireIn> fire(8150);
    std::vector<VfxInstance> alpha(4094);
    for (int i = 0; i < 3; ++i) {
        KnightFrameIn in;
        in.t = 1.0f + float(i);
        every_knight_emitter(full, fire, alpha, map, in);
    }
    knight_within_caps(full);
    EXPECT_LE(fire.size(), kFireListCap);
    EXPECT_EQ(alpha.size(), 4095u);
}

}  // namespace
}  // namespace zo

// The ribbon ring the heal and summon glows share: its ribbons' life cycles, where they rise and
// how they trail the spin.
#include "zo_vfx/equipment/aura_shapes.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/zo_vfx/skills/skill_recorder.h"
#include "tests/zo_vfx/vfx_test_support.h"
#include "zo_vfx/vfx_batch.h"

namespace zo {
namespace {

struct RingRun {
    OxMap map = test::vfx_flat_map(2.0f);
    VfxBatch batch;
    test::SkillRecorder rec;
    void ring(float time, uint32_t n, float spin, float phase = 0.0f) {
        rec = {&batch, {}};
        test::ScopedSkillRecorder scope(rec);
        vfx_aura_ribbon_ring(batch, map, {10.0f, 2.0f, 20.0f}, {10.0f, 6.0f, 10.0f}, time, n, 0.8f, spin, 0.044f, 5.0f,
                             phase, {0.1f, 1.0f, 0.2f, 0.8f});
    }
};

float ring_angle(const glm::vec3& p) { return std::atan2(p.z - 20.0f, p.x - 10.0f); }

TEST(AuraRibbonRing, RibbonsRiseFromTheGroundOnTheirOwnCycles) {
    RingRun r;
    // t = 0.5: the three cycles are at 1/3, 2/3 and 0 (+ 0.12): all alive, each fading by its own age.
    r.ring(0.5f, 3, 1.08f);
    const auto ribbons = r.rec.all("ribbon");
    ASSERT_EQ(ribbons.size(), 3u);
    const float ages[] = {0.12f, 1.0f / 3.0f + 0.12f, 2.0f / 3.0f + 0.12f};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const test::PrimCall& c = *ribbons[k];
        EXPECT_EQ(c.layer, test::RecLayer::Add);
        ASSERT_EQ(c.points, 29u);
        const float u = ages[k];
        const float env = std::min(1.0f, u / 0.14f) * std::min(1.0f, (1.0f - u) / 0.2f);
        EXPECT_NEAR(c.colour.a, 0.8f * env, 1e-5f);
        EXPECT_EQ(c.nums[0], 0.044f);
        EXPECT_EQ(c.nums[1], 5.0f);
        // The tail on the ground at the ring's radius, the head above it.
        EXPECT_NEAR(c.p0.y, 2.02f, 1e-5f);
        EXPECT_NEAR(std::hypot(c.p0.x - 10.0f, c.p0.z - 20.0f), 0.8f, 1e-4f);
        EXPECT_GT(c.p1.y, c.p0.y + 0.15f);
        // Turning with the spin, the head ahead of the tail.
        const float head = 6.2831853f * static_cast<float>(k) / 3.0f + 1.08f * 0.5f;
        EXPECT_NEAR(std::remainder(ring_angle(c.p1) - head, 6.2831853f), 0.0f, 1e-4f);
        EXPECT_GT(std::remainder(ring_angle(c.p1) - ring_angle(c.p0), 6.2831853f), 0.5f);
    }
    // A spin the other way trails the other way.
    r.ring(0.5f, 3, -1.08f);
    const test::PrimCall& back = *r.rec.all("ribbon").at(0);
    EXPECT_LT(std::remainder(ring_angle(back.p1) - ring_angle(back.p0), 6.2831853f), -0.5f);
}

TEST(AuraRibbonRing, ARibbonAtTheStartOfItsCycleIsSkipped) {
    RingRun r;
    // t = 0 and phase 0: ribbon 0 is at the very start of its cycle (envelope 0), the others are not.
    r.ring(0.0f, 4, 1.0f);
    EXPECT_EQ(r.rec.count("ribbon"), 3u);
    r.ring(0.0f, 0, 1.0f);
    EXPECT_TRUE(r.rec.calls.empty());
    // The phase moves every cycle on: pi shifts them by half a cycle.
    r.ring(0.0f, 4, 1.0f, 3.14159265f);
    EXPECT_EQ(r.rec.count("ribbon"), 3u);
    EXPECT_NEAR(r.rec.all("ribbon").at(0)->colour.a, 0.8f, 1e-5f);  // cycle 0.5: fully in
}

}  // namespace
}  // namespace zo

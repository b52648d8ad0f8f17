// The sparks over a glowing item's sparkle points: which point each spark sits at, its strength,
// and when there are none.
#include "zo_vfx/equipment/item_glow_sparks.h"

#include <array>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "tests/zo_vfx/skills/skill_recorder.h"
#include "zo_vfx/vfx_batch.h"

namespace zo {
namespace {

struct SparkRun {
    VfxBatch batch;
    test::SkillRecorder rec;
    std::vector<glm::vec3> points;
    void sparks(size_t count, float time, float glow, float phase) {
        rec = {&batch, {}};
        test::ScopedSkillRecorder scope(rec);
        vfx_item_glow_sparks(batch, points, count, time, glow, phase);
    }
    // The point a spark sits beside (they lie 2 apart, a spark within 0.1 of its own).
    size_t nearest(const glm::vec3& at) const {
        size_t best = 0;
        for (size_t i = 1; i < points.size(); ++i)
            if (glm::distance(points[i], at) < glm::distance(points[best], at)) best = i;
        return best;
    }
};

TEST(ItemGlowSparks, TenSparksHopBetweenThePoints) {
    SparkRun r;
    for (int i = 0; i < 7; ++i) r.points.push_back({2.0f * static_cast<float>(i), 1.0f, 3.0f});
    struct Case {
        float time;
        size_t count;
    };
    for (const Case c : {Case{0.3f, 7}, Case{2.9f, 7}, Case{2.9f, 4}, Case{11.0f, 1}}) {
        SCOPED_TRACE(testing::Message() << c.time << " " << c.count);
        r.sparks(c.count, c.time, 1.0f, 0.4f);
        const auto calls = r.rec.all("spark_streak");
        ASSERT_FALSE(calls.empty());
        EXPECT_LE(calls.size(), 10u);
        // Each drawn spark k sits by point (5k + 7 floor(life)) mod count; match them by life value.
        size_t drawn = 0;
        for (int k = 0; k < 10; ++k) {
            const float life = 0.1f * k + (1.25f + 0.24f * static_cast<float>(k % 3)) * c.time + 0.37f * 0.4f;
            const size_t want = static_cast<size_t>(5 * k + 7 * static_cast<int>(std::floor(life))) % c.count;
            const test::PrimCall* spark = nullptr;
            for (const test::PrimCall* s : calls)
                if (s->nums[2] == static_cast<float>(k) + 0.4f) spark = s;
            if (!spark) continue;
            ++drawn;
            EXPECT_EQ(r.nearest(spark->p0), want) << k;
            EXPECT_LT(glm::distance(spark->p0, r.points[want]), 0.15f) << k;
            EXPECT_EQ(spark->layer, test::RecLayer::Add);
            EXPECT_LE(spark->colour.a, k % 3 == 0 ? 0.94f : 0.92f);
            EXPECT_GT(spark->colour.a, 0.0f);
        }
        EXPECT_EQ(drawn, calls.size());
    }
}

TEST(ItemGlowSparks, StrengthFollowsTheGlowAndNothingWithoutPointsOrGlow) {
    SparkRun r;
    r.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    r.sparks(3, 0.7f, 1.0f, 0.0f);
    const std::vector<test::PrimCall> full = r.rec.calls;
    ASSERT_FALSE(full.empty());
    r.sparks(3, 0.7f, 0.5f, 0.0f);
    ASSERT_EQ(r.rec.calls.size(), full.size());
    for (size_t i = 0; i < full.size(); ++i) EXPECT_NEAR(r.rec.calls[i].colour.a, 0.5f * full[i].colour.a, 1e-6f);
    for (const auto& [count, glow] : {std::pair<size_t, float>{0, 1.0f}, {3, 0.01f}, {3, 0.0f}, {3, NAN}}) {
        r.sparks(count, 0.7f, glow, 0.0f);
        EXPECT_TRUE(r.rec.calls.empty()) << count << " " << glow;
    }
    // A count past the points given reads only the points there are.
    r.sparks(99, 0.7f, 1.0f, 0.0f);
    for (const test::PrimCall& s : r.rec.calls) EXPECT_LT(s.p0.x, 2.2f);
}

}  // namespace
}  // namespace zo

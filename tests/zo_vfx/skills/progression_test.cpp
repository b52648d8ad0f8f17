// The level-up column and the progression markers against hand-computed values, through the
// recording primitive table.
#include "zo_vfx/skills/global/progression.h"

#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "tests/world_sim/support/synthetic_map.h"
#include "tests/zo_vfx/skills/skill_recorder.h"

namespace zo {
namespace {

constexpr float kProgTestGround = 1.5f;
constexpr glm::vec3 kProgTestEye(60.0f, 12.0f, 48.0f);
constexpr glm::vec3 kProgTestAt(50.0f, 3.0f, 50.0f);

struct ProgRun {
    OxMap map = test::flat_map(kProgTestGround);
    VfxBatch batch;
    test::SkillRecorder rec;
    std::vector<glm::vec3> scratch;

    void markers(const std::vector<ProgressionMarker>& list, float time) {
        rec.batch = &batch;
        test::ScopedSkillRecorder scope(rec);
        vfx_progression_markers(batch, list, kProgTestEye, time, scratch);
    }
    void level_up(float u, float s, float time = 0.5f) {
        rec.batch = &batch;
        test::ScopedSkillRecorder scope(rec);
        vfx_level_up(batch, map, kProgTestAt, kProgTestEye, time, u, s);
    }
};

ProgressionMarker prog_marker(float timer, bool transitioning, size_t path_points = 0) {
    ProgressionMarker m;
    m.position = {40.0f, 2.0f, 41.0f};
    m.axis = {0.0f, 2.0f, 0.0f};
    m.timer = timer;
    m.transitioning = transitioning ? 1 : 0;
    for (size_t i = 0; i < path_points; ++i) m.path.push_back({40.0f + 0.5f * float(i), 2.0f, 45.0f});
    return m;
}

TEST(ProgressionMarkers, TransitionStrengthSetsRingBurstAndCrystalSize) {
    struct Case {
        const char* name;
        float timer;
        size_t calls;
        float ring_radius, burst_radius, crystal_scale;
    };
    // a = timer / 0.18: ring 0.08 + 0.42 (1 - a^3), burst 0.05 + 0.34 (1 - a^3), crystals 1 + 0.55 (1 - a).
    const Case cases[] = {
        {"at 0.0018 the marker is skipped", 0.0018f, 0, 0, 0, 0},
        {"below zero likewise", -1.0f, 0, 0, 0, 0},
        {"full strength", 0.18f, 2 + 1 + 1 + 8, 0.08f, 0.05f, 1.0f},
        {"past the transition", 0.5f, 2 + 1 + 1 + 8, 0.08f, 0.05f, 1.0f},
        {"half way", 0.09f, 2 + 1 + 1 + 8, 0.4475f, 0.05f + 0.34f * 0.875f, 1.275f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgRun run;
        const ProgressionMarker m = prog_marker(c.timer, true);
        run.markers({m}, 0.0f);
        ASSERT_EQ(run.rec.calls.size(), c.calls);
        if (c.calls == 0) continue;
        const auto crystals = run.rec.all("faceted_crystal");
        ASSERT_EQ(crystals.size(), 2u);
        EXPECT_NEAR(crystals[0]->nums[0], 0.048f * c.crystal_scale, 1e-5f);
        EXPECT_NEAR(crystals[1]->nums[0], 0.04f * c.crystal_scale, 1e-5f);
        EXPECT_EQ(crystals[0]->layer, test::RecLayer::Veil);
        const auto ring = run.rec.all("ribbon_ring");
        ASSERT_EQ(ring.size(), 1u);
        EXPECT_NEAR(ring[0]->nums[0], c.ring_radius, 1e-5f);
        const auto burst = run.rec.all("spark_streak");
        ASSERT_EQ(burst.size(), 8u);
        for (const test::PrimCall* b : burst) EXPECT_NEAR(glm::length(b->p0 - m.position), c.burst_radius, 1e-5f);
    }
}

TEST(ProgressionMarkers, PathsOfFewerThanTwoPointsDrawNoRibbonsOrChevrons) {
    struct Case { size_t points; size_t ribbons, streaks; };
    const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 2, 8}, {3000, 2, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        ProgRun run;
        run.markers({prog_marker(0.0f, false, c.points)}, 1.25f);
        EXPECT_EQ(run.rec.count("ribbon"), c.ribbons);
        EXPECT_EQ(run.rec.count("spark_streak"), c.streaks);
        EXPECT_EQ(run.rec.count("faceted_crystal"), 2u);
        EXPECT_EQ(run.rec.count("quad"), 1u);
        EXPECT_EQ(run.rec.count("ribbon_ring"), 0u);
        if (c.ribbons) {
            const auto r = run.rec.all("ribbon");
            // Drawn from the last path point back to the first.
            EXPECT_EQ(r[0]->p0, glm::vec3(40.0f + 0.5f * float(c.points - 1), 2.0f, 45.0f));
            EXPECT_EQ(r[0]->p1, glm::vec3(40.0f, 2.0f, 45.0f));
            EXPECT_NEAR(r[0]->nums[0], 0.066f, 1e-6f);
            EXPECT_NEAR(r[1]->nums[0], 0.026f, 1e-6f);
        }
    }
}

TEST(ProgressionMarkers, AZeroAxisActsAsUpAndANanClockStaysOnThePath) {
    ProgRun up, zero;
    ProgressionMarker m = prog_marker(0.1f, true, 4);
    up.markers({m}, 0.7f);
    m.axis = glm::vec3(0.0f);
    zero.markers({m}, 0.7f);
    ASSERT_EQ(up.rec.calls.size(), zero.rec.calls.size());
    for (size_t i = 0; i < up.rec.calls.size(); ++i) {
        EXPECT_EQ(up.rec.calls[i].prim, zero.rec.calls[i].prim);
        EXPECT_EQ(up.rec.calls[i].p0, zero.rec.calls[i].p0);
        EXPECT_EQ(up.rec.calls[i].p1, zero.rec.calls[i].p1);
    }

    // A NaN clock must not turn the chevrons' path index into an out-of-range read.
    ProgRun nan_run;
    nan_run.markers({prog_marker(0.0f, false, 4)}, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(nan_run.rec.count("spark_streak"), 8u);
}

TEST(ProgressionMarkers, VariantAndListOrderChooseColoursAndPhases) {
    ProgRun run;
    ProgressionMarker blue = prog_marker(0.0f, false);
    ProgressionMarker green = blue;
    green.variant = 3;
    run.markers({blue, green}, 0.0f);
    const auto crystals = run.rec.all("faceted_crystal");
    ASSERT_EQ(crystals.size(), 4u);
    EXPECT_EQ(crystals[0]->colour, glm::vec4(0.08f, 0.62f, 1.56f, 0.98f));
    EXPECT_EQ(crystals[2]->colour, glm::vec4(0.04f, 1.42f, 0.24f, 0.98f));
    // Crystal 2's phase is 2.7 k + 1.4 for list index k.
    EXPECT_NEAR(crystals[1]->nums[3], 1.4f, 1e-6f);
    EXPECT_NEAR(crystals[3]->nums[3], 4.1f, 1e-6f);
    const auto glints = run.rec.all("quad");
    ASSERT_EQ(glints.size(), 2u);
    EXPECT_NEAR(glints[1]->nums[4], 1.7f * 3.0f + 2.1f, 1e-5f);
    EXPECT_EQ(glints[1]->nums[3], 11.0f);
}

TEST(LevelUpColumn, PhaseFromTheTimer) {
    struct Case { float timer, u, s; };
    // python3: u = 1 - T / 3.2; s = max(0, 1 - u**1.65) * min(1, u / 0.07)
    const Case cases[] = {{3.2f, 0.0f, 0.0f}, {3.6f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
                          {1.6f, 0.5f, 0.6813598f}, {3.0f, 0.0625f, 0.8836530f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        const LevelUpPhase ph = level_up_phase(c.timer);
        EXPECT_NEAR(ph.progress, c.u, 1e-6f);
        EXPECT_NEAR(ph.strength, c.s, 1e-5f);
    }
}

TEST(LevelUpColumn, GroundRingsOpenInTurnAndStopAt068) {
    struct Case { float u; size_t calls, ground_rings; };
    // w = u / 0.68: ring 2 needs w > 0.08, ring 3 w > 0.2; no strength draws nothing.
    const Case cases[] = {{0.0f, 0, 0}, {1.0f, 0, 0}, {0.05f, 1, 1}, {0.06f, 1, 2},
                          {0.13f, 1, 2}, {0.14f, 1, 3}, {0.6f, 1, 3}, {0.68f, 1, 0}, {0.9f, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        ProgRun run;
        run.level_up(c.u, level_up_phase(3.2f * (1.0f - c.u)).strength);
        if (c.calls == 0) {
            EXPECT_TRUE(run.rec.calls.empty());
            continue;
        }
        EXPECT_EQ(run.rec.count("terrain_ribbon_ring"), c.ground_rings);
        EXPECT_EQ(run.rec.count("ribbon_ring"), 3u) << "the rising rings are always drawn";
        EXPECT_EQ(run.rec.count("god_ray_shaft"), 2u);
        EXPECT_EQ(run.rec.count("spark_streak"), 34u);
        EXPECT_EQ(run.rec.count("quad"), 10u);
    }
}

TEST(LevelUpColumn, FirstRingAndBedFollowTheFormulas) {
    ProgRun run;
    run.level_up(0.34f, 0.5f, 2.0f);
    // w = 0.5: radius 0.44 + 1.92 (1 - 0.125) = 2.12, half width 0.052 (1 - 0.21) = 0.04108,
    // alpha 0.94 * 0.5 * 0.5^1.3 = 0.190879.
    const auto rings = run.rec.all("terrain_ribbon_ring");
    ASSERT_EQ(rings.size(), 3u);
    EXPECT_NEAR(rings[0]->nums[1], 2.12f, 1e-5f);
    EXPECT_NEAR(rings[0]->nums[2], 0.04108f, 1e-6f);
    EXPECT_NEAR(rings[0]->colour.a, 0.190879f, 1e-5f);
    const auto bed = run.rec.all("contrast_bed");
    ASSERT_EQ(bed.size(), 1u);
    EXPECT_EQ(bed[0]->layer, test::RecLayer::Veil);
    EXPECT_NEAR(bed[0]->nums[0], 1.06f * (0.96f + 0.2f * 0.34f), 1e-5f);
    const auto shafts = run.rec.all("god_ray_shaft");
    EXPECT_NEAR(shafts[0]->p0.y, kProgTestGround + 0.022f, 1e-6f);
    EXPECT_EQ(run.rec.calls.front().prim, "contrast_bed");
}

}  // namespace
}  // namespace zo

// The jagged bolt, the map-object light (mask and flash glow) and the Poison aura.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/zo_vfx/vfx_test_support.h"
#include "zo_vfx/maps/aurvek_tables.h"
#include "zo_vfx/maps/debuff_poison.h"
#include "zo_vfx/maps/jagged_bolt.h"
#include "zo_vfx/maps/world_object_glow.h"

namespace zo {
namespace {

std::vector<VfxInstance> bolt(glm::vec3 from, glm::vec3 to, int64_t tick, uint32_t n, float width = 0.06f,
                              uint32_t seed = 17) {
    std::vector<VfxInstance> out;
    vfx_jagged_bolt(out, from, to, seed, tick, n, 0.2f, width, {0.6f, 0.7f, 1.2f});
    return out;
}

TEST(JaggedBolt, SegmentsEndsAndTheTwoTickHold) {
    EXPECT_TRUE(bolt({0, 0, 0}, {3, 1, 0}, 10, 0).empty());
    EXPECT_TRUE(bolt({2, 2, 2}, {2, 2, 2}, 10, 5).empty()) << "every segment shorter than 0.002";

    const auto one = bolt({1, 0, 0}, {1, 0, 4}, 10, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(glm::vec3(one[0].pos_size), glm::vec3(1, 0, 2));
    EXPECT_EQ(one[0].pos_size.w, 2.0f);
    EXPECT_EQ(one[0].params, glm::vec4(27, 0, 0, 1));
    EXPECT_EQ(glm::vec3(one[0].color), glm::vec3(0.6f, 0.7f, 1.2f));

    const auto a = bolt({0, 0, 0}, {4, 2, 1}, 40, 6), b = bolt({0, 0, 0}, {4, 2, 1}, 41, 6),
               c = bolt({0, 0, 0}, {4, 2, 1}, 42, 6);
    ASSERT_EQ(a.size(), 6u);
    ASSERT_EQ(b.size(), 6u);
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(VfxInstance)), 0);
    EXPECT_NE(std::memcmp(a.data(), c.data(), a.size() * sizeof(VfxInstance)), 0);
    // The last point is exactly `to`.
    const VfxInstance& last = a.back();
    const glm::vec3 end = glm::vec3(last.pos_size) + last.pos_size.w * glm::vec3(last.params.y, last.params.z, last.params.w);
    EXPECT_NEAR(end.x, 4.0f, 1e-5f);
    EXPECT_NEAR(end.y, 2.0f, 1e-5f);

    // Width over half length, clamped to 0.06..2.2.
    EXPECT_EQ(bolt({0, 0, 0}, {0, 0.01f, 0}, 1, 1, 0.07f)[0].color.w, 2.2f);
    EXPECT_EQ(bolt({0, 0, 0}, {0, 100.0f, 0}, 1, 1, 0.07f)[0].color.w, 0.06f);
    EXPECT_NEAR(bolt({0, 0, 0}, {0, 1.0f, 0}, 1, 1, 0.07f)[0].color.w, 0.14f, 1e-6f);

    // Three free places or nothing.
    std::vector<VfxInstance> full(8190);
    vfx_jagged_bolt(full, {0, 0, 0}, {1, 1, 1}, 1, 1, 4, 0.1f, 0.05f, {1, 1, 1});
    EXPECT_EQ(full.size(), 8190u);
}

TEST(SkyObjectLight, MaskSamplesItsCellsAndZeroBorder) {
    const auto cell = [](size_t x, size_t z) { return float(kSkyLightMask[z * 256 + x]) / 255.0f; };
    for (auto [x, z] : {std::pair{10, 20}, {128, 128}, {200, 33}, {254, 254}, {0, 0}})
        EXPECT_EQ(vfx_mask_grid_sample(float(x), float(z)), cell(x, z)) << x << "," << z;
    for (auto [x, z] : {std::pair{-5.0f, 100.0f}, {100.0f, -1e9f}, {255.0f, 40.0f}, {300.0f, 300.0f}, {1e30f, 2.0f}})
        EXPECT_NEAR(vfx_mask_grid_sample(x, z), 0.0f, 1e-4f) << x << "," << z;  // 0.001 of an inner step at most
    EXPECT_EQ(vfx_mask_grid_sample(std::numeric_limits<float>::quiet_NaN(), 3.0f), cell(0, 3));
    // 254.999: weight 0.999 on cell 255 of the row.
    const float z = 77.0f;
    EXPECT_NEAR(vfx_mask_grid_sample(254.999f, z), 0.001f * cell(254, 77) + 0.999f * cell(255, 77), 1e-4f);
    // Halfway between cells (search a row with a step).
    for (size_t x = 1; x < 254; ++x)
        if (cell(x, 100) != cell(x + 1, 100)) {
            EXPECT_NEAR(vfx_mask_grid_sample(float(x) + 0.5f, 100.0f), 0.5f * (cell(x, 100) + cell(x + 1, 100)), 1e-6f);
            break;
        }
}

TEST(SkyObjectLight, FlashGlowFallsOffOverTwoUnitsAndEnds) {
    TimedGlow g;
    g.kind = 1;
    g.end_tick = 100;
    g.x = 50.0f;
    g.z = 60.0f;
    g.color = {0.09f, 0.09f, 0.0243f};
    const float t = 99.0f / 25.0f;
    EXPECT_EQ(vfx_world_object_glow(g, 50, 60, t), g.color);
    const glm::vec3 half = vfx_world_object_glow(g, 51, 60, t);
    EXPECT_NEAR(half.x, 0.045f, 1e-7f);
    EXPECT_NEAR(half.z, 0.01215f, 1e-7f);
    EXPECT_EQ(vfx_world_object_glow(g, 50, 62, t), glm::vec3(0.0f));
    EXPECT_EQ(vfx_world_object_glow(g, 53, 62, t), glm::vec3(0.0f));
    EXPECT_EQ(vfx_world_object_glow(g, 50, 60, 100.0f / 25.0f + 0.01f), g.color) << "its last tick still shines";
    EXPECT_EQ(vfx_world_object_glow(g, 50, 60, 101.0f / 25.0f + 0.01f), glm::vec3(0.0f));
    g.kind = 0;
    EXPECT_EQ(vfx_world_object_glow(g, 50, 60, t), glm::vec3(0.0f));
    g.kind = 1;
    EXPECT_EQ(vfx_world_object_glow(g, 50, 60, std::numeric_limits<float>::quiet_NaN()), g.color) << "NaN is tick 0";
}

TEST(SkyObjectLight, TheObjectLightNeverPassesOnePointFive) {
    const glm::vec4 dark = vfx_sky_object_light(0.0f, glm::vec3(0.0f), 0.0f);
    EXPECT_EQ(dark, glm::vec4(0, 0, 0, -2));
    const glm::vec4 some = vfx_sky_object_light(0.5f, {0.1f, 0.2f, 0.0f}, 0.2f);
    EXPECT_NEAR(some.x, 0.45f + 0.1f + 0.19f, 1e-6f);
    EXPECT_NEAR(some.y, 0.45f + 0.2f + 0.196f, 1e-6f);
    EXPECT_NEAR(some.z, 0.45f + 0.224f, 1e-6f);
    const glm::vec4 bright = vfx_sky_object_light(1.0f, {0.5f, 0.5f, 0.5f}, 2.0f);
    EXPECT_EQ(bright, glm::vec4(1.5f, 1.5f, 1.5f, -2.0f));
}

struct PoisonFrame {
    VfxBatch batch;
    std::vector<VfxInstance> alpha;
};

TEST(PoisonAura, StrengthClampAndTerrainHeight) {
    const OxMap flat = test::vfx_flat_map(7.0f);
    PoisonFrame f;
    // Below 0.02 nothing is drawn and the (empty) map is never asked for a height.
    const OxMap no_terrain;
    for (float s : {0.0f, 0.0199f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        vfx_debuff_poison(f.batch, f.alpha, no_terrain, {10, 0, 10}, {0, 5, 0}, 3.0f, s, 0.5f);
        EXPECT_TRUE(f.alpha.empty() && f.batch.veil.vertices.empty() && f.batch.add.vertices.empty()) << s;
    }

    PoisonFrame one, five;
    vfx_debuff_poison(one.batch, one.alpha, flat, {30, 100, 40}, {20, 8, 20}, 3.3f, 1.0f, 0.77f);
    vfx_debuff_poison(five.batch, five.alpha, flat, {30, 100, 40}, {20, 8, 20}, 3.3f, 5.0f, 0.77f);
    ASSERT_EQ(one.alpha.size(), 3u);
    ASSERT_EQ(one.alpha.size(), five.alpha.size());
    EXPECT_EQ(std::memcmp(one.alpha.data(), five.alpha.data(), one.alpha.size() * sizeof(VfxInstance)), 0);
    ASSERT_EQ(one.batch.add.vertices.size(), five.batch.add.vertices.size());
    EXPECT_EQ(std::memcmp(one.batch.add.vertices.data(), five.batch.add.vertices.data(),
                          one.batch.add.vertices.size() * sizeof(VfxVertex)),
              0);
    EXPECT_FALSE(one.batch.veil.vertices.empty());
    // The puffs sit on the terrain (7), not at the entity's height (100).
    for (const VfxInstance& v : one.alpha) {
        EXPECT_GE(v.pos_size.y, 7.38f - 1e-4f);
        EXPECT_LE(v.pos_size.y, 8.20f + 1e-4f);
        EXPECT_EQ(v.params.x, 20.0f);
        EXPECT_NEAR(v.color.w, 0.42f, 1e-6f);
    }
    // k = 0 at t = 0, phase 0: (x + 0.44, G + 0.38, z).
    PoisonFrame zero;
    vfx_debuff_poison(zero.batch, zero.alpha, flat, {30, 0, 40}, {0, 0, 0}, 0.0f, 0.5f, 0.0f);
    EXPECT_NEAR(zero.alpha[0].pos_size.x, 30.44f, 1e-5f);
    EXPECT_NEAR(zero.alpha[0].pos_size.y, 7.38f, 1e-5f);
    EXPECT_NEAR(zero.alpha[0].pos_size.z, 40.0f, 1e-5f);
    EXPECT_EQ(zero.alpha[0].params, glm::vec4(20.0f, 0.34f, 0.0f, 0.0f));
    EXPECT_NEAR(zero.alpha[0].color.w, 0.21f, 1e-6f);

    // Different ids are out of step.
    PoisonFrame other;
    vfx_debuff_poison(other.batch, other.alpha, flat, {30, 0, 40}, {0, 0, 0}, 0.0f, 0.5f, 0.77f);
    EXPECT_NE(other.alpha[0].pos_size, zero.alpha[0].pos_size);
}

TEST(PoisonAura, PuffsStopAtTheAlphaListLimit) {
    const OxMap flat = test::vfx_flat_map(0.0f);
    for (auto [start, expected] : {std::pair{size_t(2045), size_t(2048)}, {2046, 2048}, {2047, 2048}, {2048, 2048},
                                   {4094, 4094}}) {
        PoisonFrame f;
        f.alpha.assign(start, VfxInstance{});
        vfx_debuff_poison(f.batch, f.alpha, flat, {30, 0, 40}, {0, 5, 0}, 1.0f, 1.0f, 0.0f);
        EXPECT_EQ(f.alpha.size(), expected) << start;
        EXPECT_FALSE(f.batch.add.vertices.empty()) << "droplets and streaks still drawn";
    }
    PoisonFrame f;
    f.alpha.assign(2047, VfxInstance{});
    vfx_debuff_poison(f.batch, f.alpha, flat, {30, 0, 40}, {0, 5, 0}, 0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(f.alpha.back().pos_size.x, 30.44f, 1e-5f) << "only puff k = 0";
}

}  // namespace
}  // namespace zo

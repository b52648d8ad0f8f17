// The helper's range ring, written straight into the veil layer: radii by range bytes, the band's
// shape, the stopped look and the whole-or-nothing room tests.
#include "zo_vfx/skills/global/helper_range_ring.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/allocation_counter.h"
#include "tests/world_sim/support/synthetic_map.h"

namespace zo {
namespace {

constexpr float kHrrGround = 1.5f;
constexpr glm::vec3 kHrrCentre(100.0f, 0.0f, 100.0f);

// The radius a band was drawn at: at time 0 its first station lies on +x, inner then outer vertex.
float hrr_band_radius(const VfxLayer& veil, size_t first, float half_width) {
    const float inner = veil.vertices[first].pos_ws.x - kHrrCentre.x;
    const float outer = veil.vertices[first + 1].pos_ws.x - kHrrCentre.x;
    EXPECT_NEAR(outer - inner, 2.0f * half_width, 1e-4f);
    return 0.5f * (inner + outer);
}

TEST(HelperRangeRing, RangeBytesGiveTheRingRadii) {
    const OxMap map = test::flat_map(kHrrGround);
    struct Case {
        const char* name;
        uint8_t hunt, pickup, pvp, counter, running;
        uint32_t ticks;
        std::vector<float> radii;  // hunting, echo, pickup, [pvp], [running mark]
    };
    // Radii by hand: range + 0.5, echo 0.26 inside, the collision moves of the ring rules.
    const Case cases[] = {
        {"zero bytes count as 1, pickup inside, pvp outside", 0, 0, 1, 0, 1, 9, {1.5f, 1.24f, 1.14f, 1.78f, 0.56f}},
        {"large bytes cap at 8 and 10", 200, 9, 1, 200, 0, 24, {8.5f, 8.24f, 8.14f, 10.5f}},
        {"pvp on the pickup ring moves out 0.24", 6, 3, 1, 3, 0, 24, {6.5f, 6.24f, 3.5f, 3.74f}},
        {"pvp off leaves the counter range unread", 5, 2, 0, 0, 1, 21, {5.5f, 5.24f, 2.5f, 0.56f}},
        {"equal ranges of 1", 1, 1, 0, 0, 0, 9, {1.5f, 1.24f, 1.14f}},
    };
    const float widths[] = {0.168f, 0.094f, 0.078f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VfxBatch batch;
        vfx_helper_range_ring(batch, map, kHrrCentre, c.hunt, c.pickup, c.pvp, c.counter, 0.0f, c.running);
        const VfxLayer& veil = batch.veil;
        ASSERT_TRUE(batch.add.vertices.empty());
        ASSERT_EQ(veil.vertices.size(), c.radii.size() * kGroundBandVertices + 4 * c.ticks);
        ASSERT_EQ(veil.indices.size(), c.radii.size() * kGroundBandIndices + 6 * c.ticks);
        ASSERT_EQ(veil.velocities.size(), veil.vertices.size());
        size_t at = 0;
        for (size_t band = 0; band < c.radii.size(); ++band) {
            const float hw = band < 2 ? widths[band]
                             : band == c.radii.size() - 1 && c.running ? 0.095f : 0.078f;
            EXPECT_NEAR(hrr_band_radius(veil, at, hw), c.radii[band], 1e-4f) << "band " << band;
            at += kGroundBandVertices;
            if (band == 1) at += 4 * c.ticks;
        }
    }
}

TEST(HelperRangeRing, BandsFollowTheGroundWithTheFixedTrianglePattern) {
    const OxMap map = test::flat_map(kHrrGround);
    VfxBatch batch;
    batch.veil.vertices.resize(10);  // the band's indices count from its own first vertex
    batch.veil.velocities.resize(10);
    push_ground_band(kHrrCentre, map, batch.veil, 2.0f, 0.5f, 0.25f, 0.0f, 1.15f, 4.0f, {1.0f, 0.5f, 0.25f, 0.8f});
    const VfxLayer& l = batch.veil;
    ASSERT_EQ(l.vertices.size(), 10u + 194u);
    ASSERT_EQ(l.indices.size(), 576u);
    for (uint32_t k = 0; k < 96; ++k) {
        const uint32_t b = 10 + 2 * k;
        const uint32_t want[6] = {b, b + 1, b + 3, b, b + 3, b + 2};
        for (int j = 0; j < 6; ++j) ASSERT_EQ(l.indices[6 * k + j], want[j]) << "segment " << k;
    }
    for (size_t i = 10; i < l.vertices.size(); ++i) {
        const VfxVertex& v = l.vertices[i];
        EXPECT_EQ(v.sub_mode, 18u);
        EXPECT_FLOAT_EQ(v.pos_ws.y, kHrrGround + 0.25f);
        EXPECT_EQ(v.normal_phase, glm::vec4(0.0f, 1.0f, 0.0f, 1.15f));
        EXPECT_EQ(v.uv_params.y, (i - 10) % 2 == 0 ? 0.0f : 1.0f);
        EXPECT_EQ(v.uv_params.z, 0.0f);
        EXPECT_EQ(v.uv_params.w, 4.0f);
        const float r = std::hypot(v.pos_ws.x - kHrrCentre.x, v.pos_ws.z - kHrrCentre.z);
        EXPECT_NEAR(r, (i - 10) % 2 == 0 ? 1.5f : 2.5f, 1e-4f);
    }
    // The last station closes the ring on the first.
    EXPECT_NEAR(l.vertices[10 + 192].pos_ws.x, l.vertices[10].pos_ws.x, 1e-4f);
    EXPECT_NEAR(l.vertices[10 + 192].pos_ws.z, l.vertices[10].pos_ws.z, 1e-4f);
    EXPECT_FLOAT_EQ(l.vertices[10 + 192].uv_params.x, 1.0f);
    // A tiny radius keeps the inner edge at 0.05.
    VfxBatch small;
    push_ground_band(kHrrCentre, map, small.veil, 0.1f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f, glm::vec4(1.0f));
    EXPECT_NEAR(small.veil.vertices[0].pos_ws.x - kHrrCentre.x, 0.05f, 1e-5f);
}

TEST(HelperRangeRing, RunningAndStoppedLooks) {
    const OxMap map = test::flat_map(kHrrGround);
    struct Case { uint8_t running; glm::vec4 hunt; float band_style, tick_style; size_t bands; };
    const Case cases[] = {{1, {0.01f, 1.0f, 0.04f, 0.96f}, 1.0f, 3.0f, 4},
                          {0, {1.0f, 0.01f, 0.02f, 0.96f}, 0.0f, 2.0f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.running));
        VfxBatch batch;
        vfx_helper_range_ring(batch, map, kHrrCentre, 2, 4, 0, 9, 0.0f, c.running);
        const auto& v = batch.veil.vertices;
        ASSERT_EQ(v.size(), c.bands * 194 + 4 * 12);
        EXPECT_EQ(v[0].color_primary, c.hunt);
        EXPECT_EQ(v[0].uv_params.w, c.band_style);
        EXPECT_EQ(v[194].uv_params.w, c.band_style);
        EXPECT_EQ(v[388].uv_params.w, c.tick_style);
        EXPECT_EQ(v[388].color_primary, c.hunt);
        EXPECT_FLOAT_EQ(v[388].pos_ws.y, kHrrGround + 0.256f);
        EXPECT_EQ(v[388 + 4 * 11].normal_phase.w, 11.25f);
        EXPECT_EQ(v[388 + 48].uv_params.w, 4.0f) << "pickup band after the marks";
        if (c.running) {
            EXPECT_EQ(v.back().color_primary, glm::vec4(0.01f, 1.0f, 0.04f, 0.94f));
        }
    }
}

TEST(HelperRangeRing, ANearlyFullVeilDropsWholeBandsAndMarks) {
    const OxMap map = test::flat_map(kHrrGround);
    struct Case {
        const char* name;
        size_t vertices, indices;
        size_t added_vertices;
    };
    // hr 1: 9 marks. 130878 + 194 fits exactly; 130879 takes no band but all 9 marks; 131060 takes
    // three marks (at 131060, 131064 and 131068); indices likewise against 392640 and 393210.
    const Case cases[] = {
        {"room for one band", 130878, 0, 194},
        {"no band, every mark", 130879, 0, 36},
        {"three marks", 131060, 0, 12},
        {"index room for one band", 0, 392640, 194},
        {"no band by indices, marks", 0, 392641, 36},
        {"no room at all", 131069, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VfxBatch batch;
        batch.veil.vertices.resize(c.vertices);
        batch.veil.velocities.resize(c.vertices);
        batch.veil.indices.resize(c.indices);
        vfx_helper_range_ring(batch, map, kHrrCentre, 1, 5, 1, 7, 0.0f, 1);
        EXPECT_EQ(batch.veil.vertices.size() - c.vertices, c.added_vertices);
        EXPECT_EQ(batch.veil.velocities.size(), batch.veil.vertices.size());
        EXPECT_EQ((batch.veil.indices.size() - c.indices) % 3, 0u);
    }
}

TEST(HelperRangeRing, ASteadyFrameAllocatesNothing) {
    const OxMap map = test::flat_map(kHrrGround);
    VfxBatch batch;
    vfx_helper_range_ring(batch, map, kHrrCentre, 8, 3, 1, 10, 1.0f, 1);
    const size_t vertices = batch.veil.vertices.size();
    batch.veil.vertices.clear();
    batch.veil.velocities.clear();
    batch.veil.indices.clear();
    test::g_allocations = 0;
    test::t_count_allocations = true;
    vfx_helper_range_ring(batch, map, kHrrCentre, 8, 3, 1, 10, 2.0f, 1);
    test::t_count_allocations = false;
    EXPECT_EQ(test::g_allocations.load(), 0u);
    EXPECT_EQ(batch.veil.vertices.size(), vertices);
}

}  // namespace
}  // namespace zo

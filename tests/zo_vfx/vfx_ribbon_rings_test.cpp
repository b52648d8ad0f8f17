#include "zo_vfx/vfx_ribbon_rings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>

#include "tests/support/allocation_counter.h"
#include "tests/zo_vfx/vfx_test_support.h"
#include "zo_vfx/vfx_primitives_basic.h"

namespace zo {
namespace {

using test::VfxShapeCase;

const glm::vec4 kBandColour(0.9f, 0.4f, 1.3f, 0.6f);
const glm::vec3 kBandEye(4.0f, 9.0f, -3.0f);
const std::vector<glm::vec3> kBandPath = {{0, 1, 0}, {1, 1.2f, 0.3f}, {2, 1.1f, 0.9f}, {2.6f, 1.4f, 1.8f}, {3, 1, 3}};

const OxMap& band_map() {
    static const OxMap map = test::vfx_sloped_map(0.5f);
    return map;
}

std::vector<VfxShapeCase> band_cases() {
    return {
        {"quad", [](VfxLayer& l, VfxLayer&) { push_3d_quad(l, {1, 2, 3}, {1, 0, 0}, {0, 1, 0}, 0.5f, 0.4f, 9, 2, 0.1f, kBandColour); }, 4, 6},
        {"ribbon", [](VfxLayer& l, VfxLayer&) { push_3d_ribbon(l, kBandPath, kBandEye, 0.2f, 1, 0.3f, kBandColour); }, 10, 24},
        {"comet trail", [](VfxLayer& l, VfxLayer&) { push_3d_comet_trail(l, kBandPath, kBandEye, 0.2f, 1, 0.3f, kBandColour); }, 10, 24},
        {"swing trail", [](VfxLayer& l, VfxLayer&) { push_3d_swing_trail(l, kBandPath, kBandEye, 0.2f, 1, 0.3f, kBandColour); }, 10, 24},
        {"free ring", [](VfxLayer& l, VfxLayer&) { push_3d_ribbon_ring(l, {5, 1, 5}, 1.5f, kBandEye, 0.1f, 0.2f, 3, 0.4f, kBandColour); }, 82, 240},
        {"terrain ring", [](VfxLayer& l, VfxLayer&) {
             push_terrain_ribbon_ring(l, band_map(), {50, 0, 60}, 0.05f, 1.5f, {50, 9, 55}, 0.1f, 0.2f, 3, 0.4f, kBandColour);
         }, 130, 384},
    };
}

TEST(RibbonsRings, EachAddsItsFixedCounts) {
    auto cases = band_cases();
    cases.push_back({"spark streak", [](VfxLayer& l, VfxLayer&) { push_3d_crossed_spark_streak(l, {}, {1, 1, 0}, 0.1f, 0.5f, 0, kBandColour); }, 8, 12});
    for (const VfxShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        VfxLayer layer, unused;
        c.push(layer, unused);
        EXPECT_EQ(layer.vertices.size(), c.vertices);
        EXPECT_EQ(layer.indices.size(), c.indices);
        test::expect_vfx_layer_sound(layer);
    }
    // Strips count 2n / 6(n - 1) whatever n is; fewer than two points draw nothing.
    for (size_t n : {0, 1, 2, 3, 17}) {
        const std::vector<glm::vec3> line(kBandPath.begin(), kBandPath.begin() + std::min<size_t>(n, 5));
        std::vector<glm::vec3> points = line;
        while (points.size() < n) points.push_back(points.back() + glm::vec3(0.3f, 0, 0));
        VfxLayer layer;
        push_3d_ribbon(layer, points, kBandEye, 0.2f, 0, 0, kBandColour);
        push_3d_comet_trail(layer, points, kBandEye, 0.2f, 0, 0, kBandColour);
        push_3d_swing_trail(layer, points, kBandEye, 0.2f, 0, 0, kBandColour);
        EXPECT_EQ(layer.vertices.size(), n < 2 ? 0 : 3 * 2 * n) << n;
        EXPECT_EQ(layer.indices.size(), n < 2 ? 0 : 3 * 6 * (n - 1)) << n;
    }
}

TEST(RibbonsRings, EachGoesInWholeAtTheEdgeOfTheLayerOrNotAtAll) {
    for (const VfxShapeCase& c : band_cases()) test::expect_vfx_room_boundary(c);
    // The streak checks per fin: at the edge of one quad only its first fin is written.
    VfxLayer tight = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 4, kVfxLayerMaxIndices - 6);
    push_3d_crossed_spark_streak(tight, {}, {1, 0, 0}, 0.1f, 0.6f, 0.25f, kBandColour);
    EXPECT_EQ(tight.vertices.size(), kVfxLayerMaxVertices);
    EXPECT_FLOAT_EQ(tight.vertices.back().normal_phase.w, 0.25f);
}

TEST(RibbonsRings, RandomSequencesKeepEveryLayerSound) { test::expect_vfx_sequences_sound(band_cases(), 210); }

TEST(RibbonsRings, TheWorkedRibbonAndTrailsHoldExactly) {
    const std::vector<glm::vec3> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    VfxLayer ribbon;
    push_3d_ribbon(ribbon, line, {1, 5, 0}, 0.2f, 2, 0.5f, kBandColour);
    const glm::vec3 ribbon_points[6] = {{0, 0, -0.036f}, {0, 0, 0.036f}, {1, 0, -0.2f}, {1, 0, 0.2f}, {2, 0, -0.036f}, {2, 0, 0.036f}};
    const float ribbon_u[6] = {0, 0, 0.5f, 0.5f, 1, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(glm::distance(ribbon.vertices[i].pos_ws, ribbon_points[i]), 0.0f, 1e-6f) << i;
        EXPECT_EQ(ribbon.vertices[i].uv_params, glm::vec4(ribbon_u[i], float(i % 2), 0.015f, 2.0f)) << i;
        EXPECT_EQ(ribbon.vertices[i].normal_phase.w, 0.5f);
    }
    EXPECT_EQ(ribbon.indices, (std::vector<uint32_t>{0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5}));

    struct Trail {
        const char* name;
        void (*push)(VfxLayer&, std::span<const glm::vec3>, glm::vec3, float, float, float, glm::vec4);
        float halves[3];
    };
    const Trail trails[] = {{"comet", push_3d_comet_trail, {0.62f, 0.62417f, 0.14f}},
                            {"swing", push_3d_swing_trail, {0.78f, 1.04712f, 1.22f}}};
    for (const Trail& t : trails) {
        SCOPED_TRACE(t.name);
        VfxLayer layer;
        t.push(layer, line, {1, 5, 0}, 1.0f, 2, 0.5f, kBandColour);
        ASSERT_EQ(layer.vertices.size(), 6u);
        for (int i = 0; i < 3; ++i) {
            const glm::vec3 m = layer.vertices[2 * i].pos_ws, p = layer.vertices[2 * i + 1].pos_ws;
            EXPECT_NEAR(0.5f * glm::distance(m, p), t.halves[i], 1e-5f) << i;
            EXPECT_NEAR(glm::distance(0.5f * (m + p), line[i]), 0.0f, 1e-6f) << i;
            EXPECT_NEAR(p.z - m.z, 2.0f * t.halves[i], 1e-5f);  // side along +z, minus first
            EXPECT_FLOAT_EQ(layer.vertices[2 * i].uv_params.x, 0.5f * float(i));
            EXPECT_EQ(layer.vertices[2 * i].normal_phase.w, 1.5f);
        }
        EXPECT_EQ(layer.indices, ribbon.indices);
    }
}

TEST(RibbonsRings, RingsCloseSeamlessAndTrailsCarryHeadAndTail) {
    for (float seed : {0.0f, 0.7f, -2.0f}) {
        VfxLayer free_ring, ground_ring, comet, swing;
        push_3d_ribbon_ring(free_ring, {5, 1, 5}, 1.5f, kBandEye, 0.1f, 0.3f, 3, seed, kBandColour);
        push_terrain_ribbon_ring(ground_ring, band_map(), {50, 0, 60}, 0.05f, 1.5f, {50, 9, 55}, 0.1f, 0.3f, 3, seed, kBandColour);
        push_3d_comet_trail(comet, kBandPath, kBandEye, 0.2f, 1, seed, kBandColour);
        push_3d_swing_trail(swing, kBandPath, kBandEye, 0.2f, 1, seed, kBandColour);
        for (const VfxLayer* ring : {&free_ring, &ground_ring}) {
            const size_t last = ring->vertices.size() - 2;
            EXPECT_EQ(ring->vertices[last].pos_ws, ring->vertices[0].pos_ws);
            EXPECT_EQ(ring->vertices[last + 1].pos_ws, ring->vertices[1].pos_ws);
            EXPECT_EQ(ring->vertices[last].uv_params.x, 1.0f);
            EXPECT_EQ(ring->vertices[0].uv_params.x, 0.0f);
            for (const VfxVertex& v : ring->vertices) ASSERT_EQ(v.normal_phase.w, -1.0f - std::abs(seed));
            EXPECT_FLOAT_EQ(ring->vertices[0].uv_params.z, 0.016f);
        }
        for (const VfxLayer* trail : {&comet, &swing})
            for (const VfxVertex& v : trail->vertices) ASSERT_EQ(v.normal_phase.w, 1.0f + std::abs(seed));
    }
    // A terrain ring's stations stand on the ground under them; the free ring keeps the centre's y.
    VfxLayer ground, hanging;
    push_terrain_ribbon_ring(ground, band_map(), {50, 0, 60}, 0.05f, 1.5f, {50, 9, 55}, 0.1f, 0.0f, 3, 0, kBandColour);
    for (size_t k = 0; k < 65; ++k) {
        const glm::vec3 mid = 0.5f * (ground.vertices[2 * k].pos_ws + ground.vertices[2 * k + 1].pos_ws);
        EXPECT_NEAR(mid.y, test::vfx_sloped_height(mid.x, mid.z, 0.5f) + 0.05f, 1e-4f);
    }
    // Seen exactly along its tangent at station 0 the band stands straight up, still finite.
    push_3d_ribbon_ring(hanging, {0, 2, 0}, 1.0f, {1, 2, 5}, 0.1f, 0.0f, 0, 0, kBandColour);
    test::expect_vfx_layer_sound(hanging);
    EXPECT_NEAR(hanging.vertices[1].pos_ws.y - hanging.vertices[0].pos_ws.y, 0.2f, 1e-6f);
}

TEST(Trails, GuardsKeepTheBandFromFoldingOnAHairpin) {
    // Out along +x and straight back, a hair's breadth to the side.
    std::vector<glm::vec3> hairpin;
    for (int i = 0; i <= 6; ++i) hairpin.push_back({0.5f * i, 0, 0});
    for (int i = 6; i >= 0; --i) hairpin.push_back({0.5f * i, 0, 0.2f});
    struct Case {
        const char* name;
        void (*push)(VfxLayer&, std::span<const glm::vec3>, glm::vec3, float, float, float, glm::vec4);
        float floor;
    };
    for (const Case& c : {Case{"comet", push_3d_comet_trail, 0.16f}, Case{"swing", push_3d_swing_trail, 0.22f}}) {
        SCOPED_TRACE(c.name);
        VfxLayer layer;
        c.push(layer, hairpin, {1.5f, 10, 0.1f}, 0.3f, 0, 0, kBandColour);
        ASSERT_EQ(layer.vertices.size(), 2 * hairpin.size());
        test::expect_vfx_layer_sound(layer);
        bool clamped = false;
        for (size_t i = 1; i + 1 < hairpin.size(); ++i) {
            const glm::vec3 m = layer.vertices[2 * i].pos_ws, p = layer.vertices[2 * i + 1].pos_ws;
            const float f = layer.vertices[2 * i].uv_params.x;
            const float h = c.floor == 0.16f
                                ? 0.3f * std::max(std::pow(1.0f - f, 0.68f), 0.14f) * (0.62f + 0.38f * std::min(f / 0.22f, 1.0f))
                                : 0.3f * (0.78f + 0.44f * std::pow(f, 0.72f));
            const float width = glm::distance(m, p);
            // Neither edge shrinks below the floor; the outer keeps the full half width.
            EXPECT_GE(width, (1.0f + c.floor) * h - 1e-4f) << i;
            EXPECT_LE(width, 2.0f * h + 1e-4f) << i;
            clamped = clamped || width < 2.0f * h - 1e-3f;
        }
        EXPECT_TRUE(clamped) << "the bend must pull an inner edge in";
    }
    // Every edge point advances along the travel direction (fold guard), and sides never flip.
    std::vector<glm::vec3> zigzag;
    for (int i = 0; i < 12; ++i) zigzag.push_back({0.2f * i, 0, (i % 2) * 0.5f});
    VfxLayer zig;
    push_3d_comet_trail(zig, zigzag, {1, 6, 0}, 0.4f, 0, 0, kBandColour);
    for (size_t i = 1; i < zigzag.size(); ++i) {
        const glm::vec3 side_prev = zig.vertices[2 * i - 1].pos_ws - zig.vertices[2 * i - 2].pos_ws;
        const glm::vec3 side_now = zig.vertices[2 * i + 1].pos_ws - zig.vertices[2 * i].pos_ws;
        EXPECT_GE(glm::dot(side_prev, side_now), 0.0f) << i;
    }
}

TEST(Trails, DegenerateInputStaysFiniteAndNegativeWidthDrawsALine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<glm::vec3> still(4, glm::vec3(1, 2, 3));
    VfxLayer layer;
    push_3d_comet_trail(layer, still, glm::vec3(1, 2, 3), 0.3f, 0, 0, kBandColour);  // eye on the points too
    push_3d_swing_trail(layer, still, glm::vec3(1, 2, 3), 0.3f, 0, 0, kBandColour);
    push_3d_ribbon(layer, still, glm::vec3(1, 2, 3), 0.3f, 0, 0, kBandColour);
    push_3d_ribbon_ring(layer, {1, 2, 3}, 0.0f, {1, 2, 3}, 0.3f, 0, 0, 0, kBandColour);
    push_3d_quad(layer, {}, {1, 0, 0}, {2, 0, 0}, 1, 1, 0, 0, 0, kBandColour);
    push_3d_crossed_spark_streak(layer, {}, {0, 0, 0}, 0.1f, 0.3f, 0, kBandColour);
    test::expect_vfx_layer_sound(layer);
    EXPECT_EQ(glm::vec3(layer.vertices[layer.vertices.size() - 12].normal_phase), glm::vec3(0.0f));  // parallel quad axes

    for (float width : {-0.5f, nan}) {
        VfxLayer line;
        push_3d_comet_trail(line, kBandPath, kBandEye, width, 0, 0, kBandColour);
        ASSERT_EQ(line.vertices.size(), 10u);
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(line.vertices[2 * i].pos_ws, line.vertices[2 * i + 1].pos_ws);
    }
}

TEST(Trails, AfterWarmUpATrailAllocatesNothingButItsLayer) {
    std::vector<glm::vec3> long_path;
    for (int i = 0; i < 64; ++i) long_path.push_back({0.1f * i, std::sin(0.2f * i), 0});
    VfxLayer layer;
    layer.vertices.reserve(4096);
    layer.indices.reserve(8192);
    push_3d_comet_trail(layer, long_path, kBandEye, 0.2f, 0, 0, kBandColour);
    test::g_allocations = 0;
    test::t_count_allocations = true;
    push_3d_comet_trail(layer, long_path, kBandEye, 0.2f, 0, 0, kBandColour);
    push_3d_swing_trail(layer, kBandPath, kBandEye, 0.2f, 0, 0, kBandColour);
    test::t_count_allocations = false;
    EXPECT_EQ(test::g_allocations.load(), 0u);
}

}  // namespace
}  // namespace zo

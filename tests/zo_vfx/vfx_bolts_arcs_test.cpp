#include "zo_vfx/vfx_bolts_arcs.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>

#include "tests/zo_vfx/vfx_test_support.h"

namespace zo {
namespace {

const glm::vec3 kEye(0.0f, 10.0f, -20.0f);
const glm::vec4 kCore(0.8f, 0.9f, 1.6f, 1.0f);
const glm::vec4 kGlow(0.3f, 0.5f, 1.2f, 0.6f);

std::vector<glm::vec3> bolt_line(size_t n) {
    std::vector<glm::vec3> points(n);
    for (size_t i = 0; i < n; ++i) points[i] = {0.2f * float(i), 3.0f, 1.0f};
    return points;
}

TEST(LightningBolt, HoldsItsShapeForATwentyFourthOfASecondAndKeepsItsEnds) {
    const std::vector<glm::vec3> line = bolt_line(16);
    auto shape = [&](float time) {
        std::vector<glm::vec3> out(line.size());
        lightning_bolt_jitter(line, 0.04f, time, 3.0f, out);
        return out;
    };
    const auto at0 = shape(0.0f);
    EXPECT_EQ(at0, shape(0.0416f));
    EXPECT_NE(at0, shape(0.05f));
    for (float t : {0.0f, 0.05f, 7.3f}) {
        const auto s = shape(t);
        EXPECT_EQ(s.front(), line.front());
        EXPECT_EQ(s.back(), line.back());
    }
}

TEST(LightningBolt, JitterOfTheSecondPointMatchesItsSineHash) {
    // Computed outside this code in single precision: 2 |fract(43758.547 sin(x))| - 1 with
    // x = (k + 0) x 12.9898 + 4.1414 for k = 1.37, 2.11, 0.73.
    const std::vector<glm::vec3> line = bolt_line(5);
    std::vector<glm::vec3> out(line.size());
    lightning_bolt_jitter(line, 1.0f, 0.0f, 0.0f, out);
    const glm::vec3 moved = out[1] - line[1];
    EXPECT_NEAR(moved.x, 0.416016f, 2e-3f);
    EXPECT_NEAR(moved.y, 0.944336f, 2e-3f);
    EXPECT_NEAR(moved.z, -0.570313f, 2e-3f);
}

TEST(LightningBolt, DrawsTwoStripsForTwoToThirtyTwoPointsAndNothingBeyond) {
    struct Case { size_t slice; uint32_t count; size_t drawn_points; };
    const Case cases[] = {
        {1, 1, 0}, {2, 2, 2}, {4, 4, 4}, {16, 16, 16}, {32, 32, 32}, {33, 33, 0},
        {8, 30, 8},     // a count past the slice is the slice's length
        {40, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slice << " " << c.count);
        const std::vector<glm::vec3> line = bolt_line(c.slice);
        VfxLayer layer;
        push_3d_lightning_bolt(layer, kEye, line, c.count, 0.03f, 0.04f, 1.0f, 2.0f, kCore, kGlow);
        ASSERT_EQ(layer.vertices.size(), 4 * c.drawn_points);
        if (c.drawn_points == 0) continue;
        test::expect_vfx_layer_sound(layer);
        // The glow first (2.6 x wider, its own phase and colour), then the core.
        EXPECT_EQ(layer.vertices.front().color_primary, kGlow);
        EXPECT_FLOAT_EQ(layer.vertices.front().normal_phase.w, 2.37f);
        EXPECT_EQ(layer.vertices.back().color_primary, kCore);
        EXPECT_EQ(layer.vertices.back().uv_params.w, 8.0f);
    }
    // Room for the glow but not the core: neither is drawn.
    VfxLayer tight = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 4 * 16 + 1, 0);
    push_3d_lightning_bolt(tight, kEye, bolt_line(16), 16, 0.03f, 0.04f, 1.0f, 2.0f, kCore, kGlow);
    EXPECT_EQ(tight.vertices.size(), kVfxLayerMaxVertices - 4 * 16 + 1);
}

// Midpoint of the two vertices of strip point i.
glm::vec3 strip_point(const VfxLayer& layer, size_t first_vertex, size_t i) {
    return 0.5f * (layer.vertices[first_vertex + 2 * i].pos_ws + layer.vertices[first_vertex + 2 * i + 1].pos_ws);
}

TEST(LightningTendrils, ClampTheirSegmentsAndRootTheBranchesOnTheChannel) {
    struct Case { uint32_t segments; uint32_t points; };
    const Case cases[] = {{5, 13}, {16, 17}, {40, 35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segments);
        VfxLayer layer;
        push_3d_lightning_tendrils(layer, kEye, {0, 2, 0}, {4, 2.5f, 1}, c.segments, 0.3f, 0.05f, 8.0f, 0.4f, 1.0f, kCore);
        ASSERT_EQ(layer.vertices.size(), 4u * c.points + 3u * 16u);
        test::expect_vfx_layer_sound(layer);
        if (c.segments != 16) continue;
        const size_t branches = 4 * c.points;
        const size_t expected_roots[3] = {4, 8, 12};
        for (size_t j = 0; j < 3; ++j)
            EXPECT_EQ(strip_point(layer, branches + 16 * j, 0), strip_point(layer, 0, expected_roots[j])) << j;
    }
    for (const glm::vec3& target : {glm::vec3(0.059f, 2, 0), glm::vec3(std::nanf(""), 2, 0)}) {
        VfxLayer none;
        push_3d_lightning_tendrils(none, kEye, {0, 2, 0}, target, 16, 0.3f, 0.05f, 8.0f, 0.4f, 1.0f, kCore);
        EXPECT_TRUE(none.vertices.empty());
    }
}

TEST(PlasmaArc, StaysUnderTheListCapAndDrawsOverlappingElectricSegments) {
    const glm::vec4 colour(0.5f, 0.8f, 1.5f, 0.9f);
    std::vector<VfxInstance> full(8188);
    push_vfx_plasma_arc(full, {0, 1, 0}, {2, 1, 0}, 4, 0.2f, 0.3f, 1.0f, colour);
    EXPECT_EQ(full.size(), 8188u);
    std::vector<VfxInstance> fits(8187);
    push_vfx_plasma_arc(fits, {0, 1, 0}, {2, 1, 0}, 4, 0.2f, 0.3f, 1.0f, colour);
    EXPECT_GT(fits.size(), 8187u);
    EXPECT_LE(fits.size(), 8187u + 4u);

    std::vector<VfxInstance> close;
    push_vfx_plasma_arc(close, {0, 1, 0}, {0.049f, 1, 0}, 4, 0.2f, 0.3f, 1.0f, colour);
    EXPECT_TRUE(close.empty());

    for (uint32_t segments : {0u, 9u, 1000u}) {
        std::vector<VfxInstance> list;
        push_vfx_plasma_arc(list, {0, 1, 0}, {3, 2, 1}, segments, 0.2f, 0.3f, 1.0f, colour);
        EXPECT_LE(list.size(), size_t{std::clamp(segments, 2u, 16u)});
        for (const VfxInstance& r : list) {
            EXPECT_EQ(r.params.x, 11.0f);
            EXPECT_NEAR(glm::length(glm::vec3(r.params.y, r.params.z, r.params.w)), 1.0f, 1e-5f);
            EXPECT_EQ(r.color, colour);
            EXPECT_GT(r.pos_size.w, 0.55f * 0.015f);
        }
    }
}

TEST(BladeArc, WritesTheAddCopyOnlyWhenVisibleAndTapersBothTips) {
    for (auto [add_alpha, add_vertices] : {std::pair{0.005f, 0u}, std::pair{0.0051f, 132u}}) {
        VfxLayer veil, add;
        push_3d_blade_arc(veil, add, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, 0.85f, 2.05f, 2.890265f, 0.0f, 0.16f, 5.0f, 0.3f,
                          kCore, {1, 1, 1, add_alpha});
        ASSERT_EQ(veil.vertices.size(), 132u);
        ASSERT_EQ(veil.indices.size(), 576u);
        EXPECT_EQ(add.vertices.size(), add_vertices);
        test::expect_vfx_layer_sound(veil);
        // Inner edge (v = 0) of the first and last station: 0.28 x the blade width inside the rim.
        for (size_t station : {size_t{0}, size_t{32}}) {
            const glm::vec3 p = veil.vertices[4 * station].pos_ws - glm::vec3(1, 1, 1);
            EXPECT_NEAR(glm::length(p), 2.05f - 0.28f * 0.85f, 1e-4f);
        }
        if (add_vertices) {
            EXPECT_EQ(add.vertices[7].pos_ws, veil.vertices[7].pos_ws);
            EXPECT_EQ(add.vertices[7].uv_params.z, 0.026f);
        }
    }
    VfxLayer full = test::vfx_prefilled_layer(130941, 0), add;
    push_3d_blade_arc(full, add, {}, {1, 0, 0}, {0, 1, 0}, 0.85f, 2.05f, 2.9f, 0, 0.16f, 5.0f, 0, kCore, kCore);
    EXPECT_EQ(full.vertices.size(), 130941u);
    EXPECT_TRUE(add.vertices.empty());
}

TEST(ArrowSheath, TwoPointsKeepTheMinimumHalfWidthAtBothEnds) {
    const std::vector<glm::vec3> two = {{0, 1, 0}, {3, 1, 0}};
    VfxLayer layer;
    push_3d_arrow_sheath(layer, two, 2, kEye, 0.5f, kCore);
    ASSERT_EQ(layer.vertices.size(), 4u);
    for (size_t i = 0; i < 2; ++i) {
        const float half = 0.5f * glm::length(layer.vertices[2 * i + 1].pos_ws - layer.vertices[2 * i].pos_ws);
        EXPECT_NEAR(half, 0.22f * 0.5f, 1e-6f);
        EXPECT_EQ(layer.vertices[2 * i].sub_mode, 17u);
        EXPECT_EQ(layer.vertices[2 * i].uv_params.w, 9.0f);
    }
    VfxLayer none;
    push_3d_arrow_sheath(none, two, 1, kEye, 0.5f, kCore);
    push_3d_arrow_sheath(none, std::span<const glm::vec3>(two).first(1), 2, kEye, 0.5f, kCore);
    EXPECT_TRUE(none.vertices.empty());
}

TEST(StarGlintAndSeal, RefuseAFullLayerWhole) {
    VfxLayer glint = test::vfx_prefilled_layer(131069, 0);
    push_3d_star_glint(glint, {0, 1, 0}, kEye, 0.3f, 0.2f, 0.1f, kCore);
    EXPECT_EQ(glint.vertices.size(), 131069u);
    VfxLayer seal = test::vfx_prefilled_layer(131069, 0);
    push_3d_sacred_seal(seal, {0, 1, 0}, {0, 0, 1}, 0.5f, 0.0f, 3, 0.1f, kCore);
    EXPECT_EQ(seal.vertices.size(), 131069u);

    VfxLayer drawn;
    push_3d_star_glint(drawn, {0, 1, 0}, kEye, 0.3f, 0.2f, 0.1f, kCore);
    ASSERT_EQ(drawn.vertices.size(), 12u);
    test::expect_vfx_layer_sound(drawn);
    EXPECT_FLOAT_EQ(drawn.vertices[4].color_primary.a, 0.62f);
    for (auto [size, alpha] : {std::pair{0.005f, 1.0f}, std::pair{0.3f, 0.005f}}) {
        VfxLayer none;
        push_3d_star_glint(none, {0, 1, 0}, kEye, size, 0.2f, 0.1f, {1, 1, 1, alpha});
        EXPECT_TRUE(none.vertices.empty());
    }
}

TEST(SacredSeal3d, TurnsItsCornerCoordinatesCounterClockwise) {
    struct Case { float angle; glm::vec2 uv[4]; };
    const Case cases[] = {
        {0.0f, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {1.5707963f, {{1, 0}, {1, 1}, {0, 0}, {0, 1}}},
    };
    for (const Case& c : cases) {
        VfxLayer layer;
        push_3d_sacred_seal(layer, {0, 1, 0}, {0, 0, 2}, 0.5f, c.angle, 12, 0.3f, kCore);
        ASSERT_EQ(layer.vertices.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(layer.vertices[i].uv_params.x, c.uv[i].x, 1e-6f) << i;
            EXPECT_NEAR(layer.vertices[i].uv_params.y, c.uv[i].y, 1e-6f) << i;
            EXPECT_EQ(layer.vertices[i].uv_params.w, 12.0f);
            EXPECT_EQ(glm::vec3(layer.vertices[i].normal_phase), glm::vec3(0, 0, 1));
        }
        const std::vector<uint32_t> order = {0, 2, 1, 1, 2, 3};
        EXPECT_EQ(layer.indices, order);
    }
}

TEST(SawChakram, DrawsTheVeilDiscFirstAndTheAddGlowOnlyWithRoom) {
    struct Case { size_t veil_fill, add_fill; size_t veil_added, add_added; };
    const Case cases[] = {{0, 0, 4, 4}, {0, 131069, 4, 0}, {131069, 0, 0, 0}};
    for (const Case& c : cases) {
        VfxLayer veil = test::vfx_prefilled_layer(c.veil_fill, 0);
        VfxLayer add = test::vfx_prefilled_layer(c.add_fill, 0);
        push_3d_saw_chakram(veil, add, {0, 1, 0}, {0, 1, 0}, 0.7f, 0.4f, 0.2f, 0.0f);  // vertical flight, no intensity floor
        EXPECT_EQ(veil.vertices.size(), c.veil_fill + c.veil_added);
        EXPECT_EQ(add.vertices.size(), c.add_fill + c.add_added);
        if (c.veil_added) test::expect_vfx_layer_sound(veil, c.veil_fill);
    }
}

}  // namespace
}  // namespace zo

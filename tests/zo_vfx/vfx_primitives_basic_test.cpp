#include "zo_vfx/vfx_primitives_basic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace zo {
namespace {

constexpr glm::vec4 kBasicColour(1.5f, 0.5f, 0.25f, 0.75f);

void expect_basic_vec3(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(VfxPrimitivesBasic, QuadCornersUvsNormalAndIndicesFollowTheLayer) {
    VfxLayer layer;
    layer.vertices.resize(5);  // an earlier shape: indices are absolute
    push_3d_quad(layer, {1, 2, 3}, {1, 0, 0}, {0, 0, 1}, 2.0f, 0.5f, 17, 8.0f, 0.3f, kBasicColour);
    ASSERT_EQ(layer.vertices.size(), 9u);
    const glm::vec3 corners[] = {{-1, 2, 2.5f}, {3, 2, 2.5f}, {-1, 2, 3.5f}, {3, 2, 3.5f}};
    const glm::vec2 uvs[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        const VfxVertex& v = layer.vertices[5 + i];
        expect_basic_vec3(v.pos_ws, corners[i]);
        EXPECT_EQ(glm::vec2(v.uv_params), uvs[i]);
        EXPECT_FLOAT_EQ(v.uv_params.z, 0.02f);
        EXPECT_EQ(v.uv_params.w, 8.0f);
        EXPECT_EQ(v.sub_mode, 17u);
        expect_basic_vec3(glm::vec3(v.normal_phase), {0, -1, 0});  // x cross z
        EXPECT_FLOAT_EQ(v.normal_phase.w, 0.3f);
        EXPECT_EQ(v.color_primary, kBasicColour);
    }
    EXPECT_EQ(layer.indices, (std::vector<uint32_t>{5, 7, 6, 6, 7, 8}));
    EXPECT_TRUE(layer.velocities.empty());

    // Parallel axes: a zero normal, not NaN.
    VfxLayer flat;
    push_3d_quad(flat, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 1, 1, 0, 0, 0, kBasicColour);
    EXPECT_EQ(glm::vec3(flat.vertices[0].normal_phase), glm::vec3(0.0f));
}

TEST(VfxPrimitivesBasic, ShapesAddNothingWithoutRoomForTheWholeShape) {
    struct Case {
        const char* name;
        size_t vertices, indices;
        bool quad_fits, crystal_fits;
    };
    const Case cases[] = {
        {"quad at the edge", 131068, 0, true, false},
        {"quad past the edge", 131069, 0, false, false},
        {"quad index edge", 0, 393210, true, false},
        {"quad index past", 0, 393211, false, false},
        {"crystal at the edge", 131036, 393180, true, true},
        {"crystal past", 131037, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VfxLayer quad;
        quad.vertices.resize(c.vertices);
        quad.indices.resize(c.indices);
        push_3d_quad(quad, {}, {1, 0, 0}, {0, 1, 0}, 1, 1, 0, 0, 0, kBasicColour);
        EXPECT_EQ(quad.vertices.size(), c.vertices + (c.quad_fits ? 4 : 0));
        EXPECT_EQ(quad.indices.size(), c.indices + (c.quad_fits ? 6 : 0));

        VfxLayer gem;
        gem.vertices.resize(c.vertices);
        gem.indices.resize(c.indices);
        push_3d_faceted_crystal(gem, {}, glm::quat(1, 0, 0, 0), 0.3f, 1.0f, 7, 0, kBasicColour);
        EXPECT_EQ(gem.vertices.size(), c.vertices + (c.crystal_fits ? 36 : 0));
        EXPECT_EQ(gem.indices.size(), c.indices + (c.crystal_fits ? 36 : 0));
    }
    // A strip refuses the whole strip, not a part of it.
    VfxLayer strip;
    strip.vertices.resize(kVfxLayerMaxVertices - 5);
    const std::vector<glm::vec3> three = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    push_3d_ribbon(strip, three, {0, 5, 0}, 1, 0, 0, kBasicColour);
    push_3d_swing_trail(strip, three, {0, 5, 0}, 1, 0, 0, kBasicColour);
    EXPECT_EQ(strip.vertices.size(), kVfxLayerMaxVertices - 5);
    EXPECT_TRUE(strip.indices.empty());
}

TEST(VfxPrimitivesBasic, RibbonTapersTowardItsEndsUnlessItIsAClosedRing) {
    const std::vector<glm::vec3> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    const glm::vec3 eye(2, 10, 0);
    VfxLayer open, ring;
    push_3d_ribbon(open, line, eye, 0.5f, 4, 0.5f, kBasicColour);
    push_3d_ribbon(ring, line, eye, 0.5f, 4, -0.5f, kBasicColour);
    ASSERT_EQ(open.vertices.size(), 10u);
    auto half_width = [](const VfxLayer& l, size_t i) {
        return 0.5f * glm::length(l.vertices[2 * i + 1].pos_ws - l.vertices[2 * i].pos_ws);
    };
    EXPECT_NEAR(half_width(open, 0), 0.5f * 0.18f, 1e-5f);  // sin(0) -> the floor of 0.18
    EXPECT_NEAR(half_width(open, 2), 0.5f, 1e-5f);           // sin(pi / 2) = 1
    EXPECT_NEAR(half_width(open, 1), 0.5f * std::pow(std::sin(3.14159265f * 0.25f), 0.42f), 1e-5f);
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(half_width(ring, i), 0.5f, 1e-5f);
    // The strip lies across the path, facing the eye, with u along it.
    const VfxVertex& v = open.vertices[4];
    expect_basic_vec3(glm::vec3(v.normal_phase), glm::normalize(eye - line[2]));
    EXPECT_FLOAT_EQ(v.uv_params.x, 0.5f);
    EXPECT_EQ(v.uv_params.y, 0.0f);
    EXPECT_EQ(open.vertices[5].uv_params.y, 1.0f);
    EXPECT_FLOAT_EQ(v.uv_params.z, 0.015f);
    EXPECT_EQ(v.sub_mode, 0u);
    EXPECT_EQ(std::vector<uint32_t>(open.indices.begin(), open.indices.begin() + 12),
              (std::vector<uint32_t>{0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5}));
    // One point, or a path with every point the same, never writes NaN.
    VfxLayer one, still;
    push_3d_ribbon(one, std::span(line).first(1), eye, 0.5f, 0, 0, kBasicColour);
    EXPECT_TRUE(one.vertices.empty());
    const std::vector<glm::vec3> same(3, glm::vec3(1.0f));
    push_3d_ribbon(still, same, glm::vec3(1.0f), 0.5f, 0, 0, kBasicColour);
    for (const VfxVertex& s : still.vertices) EXPECT_TRUE(std::isfinite(s.pos_ws.x + s.pos_ws.y + s.pos_ws.z));
}

// The plain per-station frame of a ribbon: facing the eye, side across the path (or across the
// vertical when the path runs straight at the eye), with the same fallbacks.
glm::vec3 basic_unit_or(glm::vec3 v, glm::vec3 fallback) {
    const float inv = 1.0f / std::sqrt(glm::dot(v, v));
    return std::isfinite(inv) && inv > 0.0f ? v * inv : fallback;
}

TEST(VfxPrimitivesBasic, RibbonFramesAreThePerStationFormulaBitForBit) {
    // Paths of every length up to past the kept frames, with repeated points (no direction), the eye
    // on a point (no facing), a stretch running straight at the eye (no side) and a vertical one
    // seen from above (no side across the vertical either).
    for (size_t n = 2; n <= 70; ++n) {
        std::vector<glm::vec3> pts;
        for (size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i);
            pts.push_back({std::sin(0.7f * t) * 3.0f + 0.1f * t, 1.0f + 0.37f * std::cos(1.3f * t), 0.29f * t});
        }
        if (n > 3) pts[2] = pts[1];
        if (n > 5) pts[4] = pts[3] = pts[5];
        const glm::vec3 eye = n % 3 == 0 ? pts[n / 2] : glm::vec3(1.0f, 9.0f, -4.0f + 0.1f * static_cast<float>(n));
        if (n > 9) {
            pts[7] = eye + glm::vec3(0.0f, 0.0f, 1.0f);
            pts[6] = eye + glm::vec3(0.0f, 0.0f, 2.0f);
            pts[8] = eye;
        }
        if (n > 12) pts[11] = pts[10] + glm::vec3(0.0f, 1.0f, 0.0f);
        for (const glm::vec3 e : {eye, pts[n - 1] + glm::vec3(0.0f, 5.0f, 0.0f)}) {
            VfxLayer layer;
            push_3d_ribbon(layer, pts, e, 0.25f, 2, -1.0f, kBasicColour);  // closed: the full width everywhere
            ASSERT_EQ(layer.vertices.size(), 2 * n);
            for (size_t i = 0; i < n; ++i) {
                SCOPED_TRACE(testing::Message() << n << " points, station " << i);
                const glm::vec3 up(0.0f, 1.0f, 0.0f);
                const glm::vec3 along = basic_unit_or(pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1], up);
                const glm::vec3 facing = basic_unit_or(e - pts[i], glm::vec3(0.0f, 0.0f, 1.0f));
                const glm::vec3 side = basic_unit_or(glm::cross(along, facing),
                                                     basic_unit_or(glm::cross(along, up), glm::vec3(1.0f, 0.0f, 0.0f)));
                const VfxVertex& minus = layer.vertices[2 * i];
                const VfxVertex& plus = layer.vertices[2 * i + 1];
                const glm::vec3 expect_minus = pts[i] - side * 0.25f, expect_plus = pts[i] + side * 0.25f;
                EXPECT_EQ(std::memcmp(&minus.normal_phase, &facing, sizeof facing), 0);
                EXPECT_EQ(std::memcmp(&minus.pos_ws, &expect_minus, sizeof expect_minus), 0);
                EXPECT_EQ(std::memcmp(&plus.pos_ws, &expect_plus, sizeof expect_plus), 0);
            }
        }
    }
}

TEST(VfxPrimitivesBasic, SwingTrailWidensAlongItsArcAndMarksItsPhase) {
    std::vector<glm::vec3> arc;
    for (int i = 0; i < 8; ++i) arc.push_back({std::cos(0.3f * i) * 2.0f, 1.0f, std::sin(0.3f * i) * 2.0f});
    VfxLayer layer;
    layer.vertices.resize(3);
    push_3d_swing_trail(layer, arc, {0, 8, 0}, 0.4f, 6, -2.5f, kBasicColour);
    ASSERT_EQ(layer.vertices.size(), 3u + 16u);
    ASSERT_EQ(layer.indices.size(), 42u);
    EXPECT_EQ(layer.indices[0], 3u);
    float last_u = -1.0f;
    for (size_t p = 0; p < arc.size(); ++p) {
        const VfxVertex& a = layer.vertices[3 + 2 * p];
        const VfxVertex& b = layer.vertices[3 + 2 * p + 1];
        EXPECT_FLOAT_EQ(a.normal_phase.w, 3.5f);
        EXPECT_EQ(a.uv_params.x, b.uv_params.x);
        EXPECT_GT(a.uv_params.x, last_u);
        last_u = a.uv_params.x;
        EXPECT_EQ(a.uv_params.y, 0.0f);
        EXPECT_EQ(b.uv_params.y, 1.0f);
        EXPECT_EQ(a.color_primary, kBasicColour);
    }
    EXPECT_EQ(layer.vertices[3].uv_params.x, 0.0f);
    EXPECT_FLOAT_EQ(last_u, 1.0f);
    // The ends keep their points: the first and last centres are the path's own.
    expect_basic_vec3(0.5f * (layer.vertices[3].pos_ws + layer.vertices[4].pos_ws), arc.front());
    expect_basic_vec3(0.5f * (layer.vertices[17].pos_ws + layer.vertices[18].pos_ws), arc.back());
    // Width grows from 0.78 w at the start to 1.22 w at the end.
    EXPECT_NEAR(glm::length(layer.vertices[4].pos_ws - layer.vertices[3].pos_ws), 2 * 0.78f * 0.4f, 1e-4f);
    EXPECT_NEAR(glm::length(layer.vertices[18].pos_ws - layer.vertices[17].pos_ws), 2 * 1.22f * 0.4f, 1e-4f);
}

TEST(VfxPrimitivesBasic, CrystalFacetsFaceOutwardInTheTurnedFrame) {
    VfxLayer layer;
    const glm::vec3 centre(5, 1, 5);
    // Turned a quarter about z: the long axis points along -x.
    const glm::quat q = glm::angleAxis(1.5707963f, glm::vec3(0, 0, 1));
    push_3d_faceted_crystal(layer, centre, q, 0.3f, 1.2f, 5, 2.0f, kBasicColour);
    ASSERT_LE(layer.vertices.size(), 36u);
    ASSERT_EQ(layer.indices.size(), layer.vertices.size());
    float tip = 0.0f;
    for (size_t t = 0; t < layer.indices.size(); t += 3) {
        const glm::vec3 a = layer.vertices[layer.indices[t]].pos_ws, b = layer.vertices[layer.indices[t + 1]].pos_ws,
                        c = layer.vertices[layer.indices[t + 2]].pos_ws;
        const VfxVertex& v = layer.vertices[layer.indices[t]];
        EXPECT_EQ(v.sub_mode, 10u);
        EXPECT_EQ(v.uv_params.w, 5.0f);
        EXPECT_GE(v.normal_phase.w, 2.0f);
        const glm::vec3 n(v.normal_phase);
        EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - centre), 0.0f) << "facet " << t / 3;
        // Corners run apex, ring i, ring i+1 (upper) and apex, ring i+1, ring i (lower): both wind
        // against their outward normal, which is chosen from the middle, not from the order.
        EXPECT_LT(glm::dot(glm::cross(b - a, c - a), n), 0.0f) << "facet " << t / 3;
        for (const glm::vec3& p : {a, b, c}) tip = std::min(tip, p.x - centre.x);
    }
    EXPECT_NEAR(tip, -1.2f, 1e-4f);
}

TEST(VfxPrimitivesBasic, CrossedSparkStreakIsTwoPerpendicularQuadsAlongItsDirection) {
    struct Case {
        glm::vec3 direction;
        glm::vec3 along;
    };
    const Case cases[] = {{{0, 0, 3}, {0, 0, 1}}, {{0, 0, 0}, {0, 1, 0}}, {{0, -2, 0}, {0, -1, 0}}};
    for (const Case& c : cases) {
        VfxLayer layer;
        push_3d_crossed_spark_streak(layer, {1, 1, 1}, c.direction, 0.1f, 0.6f, 0.5f, kBasicColour);
        ASSERT_EQ(layer.vertices.size(), 8u);
        ASSERT_EQ(layer.indices.size(), 12u);
        const glm::vec3 n1(layer.vertices[0].normal_phase), n2(layer.vertices[4].normal_phase);
        EXPECT_NEAR(glm::dot(n1, n2), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(n1, c.along), 0.0f, 1e-5f);
        // Corner (0, 1) minus corner (0, 0) runs the full length along the direction (v = 1 is the
        // head); corner (1, 0) minus corner (0, 0) runs the full width across it.
        expect_basic_vec3(layer.vertices[2].pos_ws - layer.vertices[0].pos_ws, 1.2f * c.along);
        EXPECT_NEAR(glm::length(layer.vertices[1].pos_ws - layer.vertices[0].pos_ws), 0.2f, 1e-5f);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(layer.vertices[i].sub_mode, 3u);
            EXPECT_EQ(layer.vertices[i].uv_params.w, 15.0f);
            EXPECT_FLOAT_EQ(layer.vertices[i].normal_phase.w, i < 4 ? 0.5f : 0.5f + 1.57f);
        }
    }
    // Each fin is exactly the quad push_3d_quad draws for its axes (the direction's unit d, its side
    // a = d x reference, b = d x a), over many directions: degenerate, vertical, either side of the
    // 0.92 threshold, with signed zeros, and each direction twice (the second from the kept axes).
    std::vector<glm::vec3> directions = {{0, 0, 0}, {0, 1, 0}, {0, -1, 0}, {-0.0f, 1, 0.0f}, {0.0f, -0.0f, 1},
                                         {0, 0.92f, 0.3919184f}, {0, 0.9200001f, 0.39191836f}, {1e-30f, 0, 0},
                                         {std::nanf(""), 0, 1}, {1, 1, 1}, {-0.0f, -0.0f, -2}};
    for (int k = 0; k < 40; ++k) {
        const float t = static_cast<float>(k);
        directions.push_back({std::sin(1.7f * t), std::cos(0.9f * t) * (k % 5 == 0 ? 8.0f : 1.0f), std::sin(0.4f * t + 1)});
    }
    for (const glm::vec3& dir : directions) {
        for (int again = 0; again < 2; ++again) {
            SCOPED_TRACE(testing::Message() << dir.x << " " << dir.y << " " << dir.z);
            VfxLayer streak, quads;
            push_3d_crossed_spark_streak(streak, {1, 2, 3}, dir, 0.1f, 0.6f, 0.5f, kBasicColour);
            const glm::vec3 d = basic_unit_or(dir, {0, 1, 0});
            const glm::vec3 reference = std::abs(d.y) < 0.92f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
            const glm::vec3 a = basic_unit_or(glm::cross(d, reference), {1, 0, 0});
            const glm::vec3 b = basic_unit_or(glm::cross(d, a), {0, 0, 1});
            push_3d_quad(quads, {1, 2, 3}, a, d, 0.1f, 0.6f, 3, 15.0f, 0.5f, kBasicColour);
            push_3d_quad(quads, {1, 2, 3}, b, d, 0.1f, 0.6f, 3, 15.0f, 0.5f + 1.57f, kBasicColour);
            ASSERT_EQ(streak.vertices.size(), quads.vertices.size());
            EXPECT_EQ(std::memcmp(streak.vertices.data(), quads.vertices.data(), sizeof(VfxVertex) * quads.vertices.size()), 0);
            EXPECT_EQ(streak.indices, quads.indices);
        }
    }
    // Room for one quad only: the second is dropped by its own test.
    VfxLayer tight;
    tight.vertices.resize(kVfxLayerMaxVertices - 4);
    push_3d_crossed_spark_streak(tight, {}, {1, 0, 0}, 0.1f, 0.6f, 0, kBasicColour);
    EXPECT_EQ(tight.vertices.size(), kVfxLayerMaxVertices);
}

}  // namespace
}  // namespace zo

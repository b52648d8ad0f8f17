#include "zo_vfx/vfx_wraith_skull.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "tests/zo_vfx/vfx_test_support.h"

namespace zo {
namespace {

const glm::vec3 kTint(0.5f, 1.2f, 0.9f);

struct Skull {
    VfxLayer veil, add;
};

Skull build_skull(const glm::vec3& forward, float jaw, float phase, const glm::vec3& tint = kTint, float alpha = 1.0f) {
    Skull s;
    push_3d_sculpted_wraith_skull_head_tinted(s.veil, s.add, {0, 0, 0}, forward, 1.0f, jaw, phase, alpha, tint);
    return s;
}

TEST(WraithSkull, IsItsFixedBoneMeshFollowedByTwoGemsAndTwoStreaks) {
    const Skull s = build_skull({0, 0, 1}, 0.6f, 0.4f);
    ASSERT_GT(s.veil.vertices.size(), size_t{kWraithSkullVertices});
    ASSERT_GT(s.veil.indices.size(), size_t{kWraithSkullIndices});
    test::expect_vfx_layer_sound(s.veil);
    test::expect_vfx_layer_sound(s.add);
    // Bone pieces (sub-mode 21, style 9) and, after each side's spur, that side's gem (sub-mode 10).
    size_t bone_vertices = 0, bone_indices = 0;
    for (const VfxVertex& v : s.veil.vertices) {
        if (v.sub_mode == 21) {
            ++bone_vertices;
            EXPECT_EQ(v.uv_params.w, 9.0f);
        } else {
            EXPECT_EQ(v.sub_mode, 10u);
            EXPECT_EQ(v.uv_params.w, 6.0f);
        }
    }
    for (size_t t = 0; t < s.veil.indices.size(); t += 3) bone_indices += s.veil.vertices[s.veil.indices[t]].sub_mode == 21 ? 3 : 0;
    EXPECT_EQ(bone_vertices, size_t{kWraithSkullVertices});
    EXPECT_EQ(bone_indices, size_t{kWraithSkullIndices});
    const size_t gem = (s.veil.vertices.size() - kWraithSkullVertices) / 2;
    EXPECT_EQ(s.veil.vertices[87 + 42 + 24].sub_mode, 10u);
    ASSERT_FALSE(s.add.vertices.empty());
    for (const VfxVertex& v : s.add.vertices) {
        EXPECT_EQ(v.sub_mode, 3u);
        EXPECT_EQ(v.uv_params.w, 15.0f);
    }
    // The -R side is built first: the first horn (after cranium 66 and jaw 21) lies at negative x,
    // since R = up x forward = +x for a skull facing +z.
    EXPECT_LT(s.veil.vertices[87 + 41].pos_ws.x, 0.0f);
    EXPECT_GT(s.veil.vertices[87 + 42 + 24 + gem + 41].pos_ws.x, 0.0f);
}

TEST(WraithSkull, ClampsTheJawOpening) {
    // The chin ring's mean height is -0.09 - drop (its sine terms cancel over a whole ring).
    struct Case { float jaw; float drop; };
    const Case cases[] = {{-1.0f, 0.19f}, {0.0f, 0.19f}, {0.5f, 0.255f}, {1.0f, 0.32f}, {7.0f, 0.32f}};
    for (const Case& c : cases) {
        const Skull s = build_skull({0, 0, 1}, c.jaw, 0.0f);
        float sum = 0.0f;
        for (size_t k = 0; k < 6; ++k) sum += s.veil.vertices[66 + 14 + k].pos_ws.y;
        EXPECT_NEAR(sum / 6.0f, -0.09f - c.drop, 1e-5f) << c.jaw;
    }
}

TEST(WraithSkull, ANegativePhaseDrawsAsItsAbsoluteValue) {
    const Skull a = build_skull({1, 0, 1}, 0.5f, -2.3f);
    const Skull b = build_skull({1, 0, 1}, 0.5f, 2.3f);
    ASSERT_EQ(a.veil.vertices.size(), b.veil.vertices.size());
    for (size_t i = 0; i < a.veil.vertices.size(); ++i) EXPECT_EQ(a.veil.vertices[i].normal_phase, b.veil.vertices[i].normal_phase);
    EXPECT_FLOAT_EQ(a.veil.vertices[0].normal_phase.w, 3.3f);
}

TEST(WraithSkull, TintsTheBoneLightlyAndCapsBrightTints) {
    struct Case { glm::vec3 tint; glm::vec3 bone, eye, spark; };
    const Case cases[] = {
        {{0, 0, 0}, glm::vec3(0.02f), glm::vec3(0.0f), glm::vec3(0.0f)},
        {{9, 1, 0.5f}, {0.36f, 0.24f, 0.12f}, {9, 1, 0.5f}, {1.45f, 1.15f, 0.575f}},
    };
    for (const Case& c : cases) {
        const Skull s = build_skull({0, 0, 1}, 0.5f, 0.0f, c.tint, 0.5f);
        const glm::vec4 bone = s.veil.vertices[0].color_primary;
        const glm::vec4 eye = s.veil.vertices[87 + 42 + 24].color_primary;  // the first gem
        const glm::vec4 spark = s.add.vertices[0].color_primary;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(bone[k], c.bone[k], 1e-6f);
            EXPECT_NEAR(eye[k], c.eye[k], 1e-6f);
            EXPECT_NEAR(spark[k], c.spark[k], 1e-6f);
        }
        EXPECT_FLOAT_EQ(bone.a, 0.48f);
        EXPECT_FLOAT_EQ(eye.a, 0.48f);
        EXPECT_FLOAT_EQ(spark.a, 0.39f);
    }
}

TEST(WraithSkull, OverItsThresholdNothingIsDrawnAndDegenerateHeadingsFallBack) {
    for (auto [fill, drawn] : {std::pair{size_t{130732}, true}, std::pair{size_t{130733}, false}}) {
        Skull s;
        s.veil = test::vfx_prefilled_layer(fill, 0);
        push_3d_sculpted_wraith_skull_head_tinted(s.veil, s.add, {}, {0, 0, 1}, 1.0f, 0.5f, 0.0f, 1.0f, kTint);
        EXPECT_EQ(s.veil.vertices.size() > fill, drawn);
        EXPECT_EQ(!s.add.vertices.empty(), drawn);
    }
    const Skull zero = build_skull({0, 0, 0}, 0.5f, 0.1f);
    const Skull plus_z = build_skull({0, 0, 1}, 0.5f, 0.1f);
    ASSERT_EQ(zero.veil.vertices.size(), plus_z.veil.vertices.size());
    for (size_t i = 0; i < zero.veil.vertices.size(); ++i) EXPECT_EQ(zero.veil.vertices[i].pos_ws, plus_z.veil.vertices[i].pos_ws);
    for (const glm::vec3& up : {glm::vec3(0, 1, 0), glm::vec3(0, -3, 0)}) {
        const Skull s = build_skull(up, 0.5f, 0.1f);
        test::expect_vfx_layer_sound(s.veil);
        test::expect_vfx_layer_sound(s.add);
    }
}

}  // namespace
}  // namespace zo

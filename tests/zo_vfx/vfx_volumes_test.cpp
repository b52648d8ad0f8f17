#include "zo_vfx/vfx_volumes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include <glm/geometric.hpp>

#include "tests/zo_vfx/vfx_test_support.h"

namespace zo {
namespace {

const glm::vec4 kSmoke(0.4f, 0.4f, 0.45f, 0.8f);
const glm::vec4 kAddGlow(1.2f, 1.0f, 0.6f, 0.7f);

struct VolumeCase {
    const char* name;
    std::function<void(VfxLayer&, VfxLayer&)> push;
    size_t max_vertices, max_indices, vertices, indices;
};

std::vector<VolumeCase> volume_cases() {
    return {
        {"puff", [](VfxLayer& v, VfxLayer&) { push_3d_plume_puffs(v, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, 0.5f, 0.2f, 1.0f, 0.3f, kSmoke); },
         131033, 393072, 39, 144},
        {"lance", [](VfxLayer& v, VfxLayer& a) { push_3d_lance_cone(v, a, {0, 1, 0}, {0, 1, 3}, 0.4f, 0.3f, 0.12f, 2.0f, 0.3f, kSmoke, kAddGlow); },
         130445, 389760, 627, 3456},
        {"torrent", [](VfxLayer& v, VfxLayer& a) { push_3d_water_torrent(v, a, {0, 1, 0}, {4, 1.5f, 0}, 0.4f, 1.2f, 0.3f, kSmoke, kAddGlow); },
         127766, 374400, 3306, 18816},
        {"tornado", [](VfxLayer& v, VfxLayer&) { push_3d_twister_tornado(v, {0, 0, 0}, {1, 0, 1}, 5.0f, 0.4f, 1.6f, 0.8f, 0.3f, 0.9f); },
         125771, 362976, 5301, 30240},
        {"plume", [](VfxLayer& v, VfxLayer&) { push_3d_streaming_plume(v, {0, 5, 0}, {0.3f, -1, 0}, 0.3f, 0.6f, 3.0f, 0.2f, 0.4f, 0.7f, 1.0f, 0.3f, kSmoke); },
         130022, 387456, 1050, 5760},
    };
}

TEST(VolumePrimitives, EachGoesInWholeAtItsThresholdAndNotOneAbove) {
    for (const VolumeCase& c : volume_cases()) {
        SCOPED_TRACE(c.name);
        VfxLayer veil = test::vfx_prefilled_layer(c.max_vertices, c.max_indices), add;
        c.push(veil, add);
        ASSERT_EQ(veil.vertices.size(), c.max_vertices + c.vertices);
        ASSERT_EQ(veil.indices.size(), c.max_indices + c.indices);
        test::expect_vfx_layer_sound(veil, c.max_vertices, c.max_indices);
        for (size_t i = c.max_vertices; i < veil.vertices.size(); ++i)
            ASSERT_NEAR(glm::length(glm::vec3(veil.vertices[i].normal_phase)), 1.0f, 1e-4f) << i;
        for (auto [v, i] : {std::pair{c.max_vertices + 1, c.max_indices}, std::pair{c.max_vertices, c.max_indices + 1}}) {
            VfxLayer over = test::vfx_prefilled_layer(v, i), add_over;
            c.push(over, add_over);
            EXPECT_EQ(over.vertices.size(), v);
            EXPECT_TRUE(add_over.vertices.empty());
        }
    }
}

TEST(VolumePrimitives, ShortAxesTinyPuffsAndUnreadableSizesAddNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { const char* name; std::function<void(VfxLayer&, VfxLayer&)> push; };
    const Case cases[] = {
        {"lance 0.149", [](VfxLayer& v, VfxLayer& a) { push_3d_lance_cone(v, a, {0, 1, 0}, {0, 1, 0.149f}, 0.4f, 0.3f, 0.1f, 2, 0, kSmoke, kAddGlow); }},
        {"lance coinciding", [](VfxLayer& v, VfxLayer& a) { push_3d_lance_cone(v, a, {0, 1, 0}, {0, 1, 0}, 0.4f, 0.3f, 0.1f, 2, 0, kSmoke, kAddGlow); }},
        {"torrent 0.249", [](VfxLayer& v, VfxLayer& a) { push_3d_water_torrent(v, a, {0, 1, 0}, {0.249f, 1, 0}, 0.4f, 0, 0, kSmoke, kAddGlow); }},
        {"torrent nan", [&](VfxLayer& v, VfxLayer& a) { push_3d_water_torrent(v, a, {0, 1, 0}, {nan, 1, 0}, 0.4f, 0, 0, kSmoke, kAddGlow); }},
        {"plume 0.119", [](VfxLayer& v, VfxLayer&) { push_3d_streaming_plume(v, {}, {0, -1, 0}, 0.3f, 0.6f, 0.119f, 0, 0, 0, 1, 0, kSmoke); }},
        {"puff size", [](VfxLayer& v, VfxLayer&) { push_3d_plume_puffs(v, {}, {1, 0, 0}, {0, 0, -1}, 0.005f, 0, 1, 0, kSmoke); }},
        {"puff alpha", [](VfxLayer& v, VfxLayer&) { push_3d_plume_puffs(v, {}, {1, 0, 0}, {0, 0, -1}, 0.5f, 0, 1, 0, {1, 1, 1, 0.004f}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VfxLayer veil, add;
        c.push(veil, add);
        EXPECT_TRUE(veil.vertices.empty() && add.vertices.empty());
    }
}

TEST(LanceCone, DrawsTheInnerSheathOnlyWhenTheAddColourIsVisible) {
    for (auto [alpha, drawn] : {std::pair{0.0f, false}, std::pair{0.004f, false}, std::pair{0.0041f, true}}) {
        VfxLayer veil, add;
        push_3d_lance_cone(veil, add, {0, 1, 0}, {0, 4, 0}, 0.4f, 0.3f, 0.12f, 2.0f, 0.3f, kSmoke, {1, 1, 1, alpha});
        ASSERT_EQ(veil.vertices.size(), 627u);
        EXPECT_EQ(add.vertices.size(), drawn ? 627u : 0u);
        // A straight-up lance: every ring is centred on the axis.
        for (size_t i = 0; i < 19; ++i) {
            glm::vec3 sum(0.0f);
            for (size_t k = 0; k < 32; ++k) sum += veil.vertices[i * 33 + k].pos_ws;
            EXPECT_NEAR(sum.x / 32.0f, 0.0f, 1e-4f);
            EXPECT_NEAR(sum.z / 32.0f, 0.0f, 1e-4f);
        }
        if (drawn) {
            EXPECT_FLOAT_EQ(add.vertices[40].normal_phase.w, 1.1f);
        }
    }
}

TEST(WaterTorrent, AFullAddLayerKeepsBothVeilShellsAndRoomForOneShellDrawsNothing) {
    VfxLayer veil, full_add = test::vfx_prefilled_layer(129420, 0);
    push_3d_water_torrent(veil, full_add, {0, 1, 0}, {4, 1, 0}, 0.4f, 0.5f, 0.2f, kSmoke, kAddGlow);
    EXPECT_EQ(veil.vertices.size(), 3306u);
    EXPECT_EQ(full_add.vertices.size(), 129420u);
    EXPECT_EQ(veil.vertices[0].uv_params.w, 0.0f);
    EXPECT_EQ(veil.vertices[1653].uv_params.w, 1.0f);
    EXPECT_FLOAT_EQ(veil.vertices[1653].color_primary.a, 0.84f * kSmoke.a);

    VfxLayer one_shell = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 1653, 0), add;
    push_3d_water_torrent(one_shell, add, {0, 1, 0}, {4, 1, 0}, 0.4f, 0.5f, 0.2f, kSmoke, kAddGlow);
    EXPECT_EQ(one_shell.vertices.size(), kVfxLayerMaxVertices - 1653);
    EXPECT_TRUE(add.vertices.empty());

    VfxLayer v2, a2;
    push_3d_water_torrent(v2, a2, {0, 1, 0}, {4, 1, 0}, 0.4f, 0.5f, 0.2f, kSmoke, kAddGlow);
    ASSERT_EQ(a2.vertices.size(), 1653u);
    EXPECT_EQ(a2.vertices[100].pos_ws, v2.vertices[100].pos_ws);
    EXPECT_EQ(a2.vertices[100].color_primary, kAddGlow);
}

TEST(TwisterTornado, LeansAlongPlusZWithoutALeanAndClampsItsShellAlphas) {
    auto build = [](const glm::vec3& lean, float alpha) {
        VfxLayer layer;
        push_3d_twister_tornado(layer, {10, 0, 10}, lean, 5.0f, 0.4f, 1.6f, 0.8f, 0.3f, alpha);
        return layer;
    };
    const VfxLayer plus_z = build({0, 0, 1}, 1.0f);
    for (const glm::vec3& lean : {glm::vec3(0.0f), glm::vec3(0, 7, 3), glm::vec3(std::nanf(""), 0, 0)}) {
        const VfxLayer got = build(lean, 1.0f);
        ASSERT_EQ(got.vertices.size(), plus_z.vertices.size());
        for (size_t i = 0; i < got.vertices.size(); i += 97) EXPECT_EQ(got.vertices[i].pos_ws, plus_z.vertices[i].pos_ws) << i;
    }
    struct Case { float alpha; float expected[3]; };
    const Case cases[] = {{1.0f, {0.96f, 0.88f, 0.72f}}, {1.5f, {1.15f, 1.15f, 1.08f}}, {-1.0f, {0.0f, 0.0f, 0.0f}}};
    for (const Case& c : cases) {
        const VfxLayer layer = build({1, 0, 0}, c.alpha);
        for (int s = 0; s < 3; ++s) {
            const VfxVertex& v = layer.vertices[size_t(s) * 1767 + 5];
            EXPECT_FLOAT_EQ(v.color_primary.a, c.expected[s]);
            EXPECT_EQ(v.uv_params.w, float(s));
            EXPECT_EQ(v.uv_params.z, 0.5f * float(s));
        }
    }
}

// The tornado and torrent rings are worked eight points at a time on processors with AVX2 and four
// at a time otherwise; both must give the same bytes. Without AVX2 both runs take the four-lane path.
TEST(StormShapes, EightLaneRingsGiveTheFourLaneRecordsByteForByte) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<void(VfxLayer&, VfxLayer&)> push;
    };
    const Case cases[] = {
        {"tornado", [](VfxLayer& v, VfxLayer&) { push_3d_twister_tornado(v, {3, 0, 10}, {1, 0, 0.3f}, 6.0f, 0.5f, 2.0f, 1.3f, 0.3f, 0.9f); }},
        {"tornado without a lean, late", [](VfxLayer& v, VfxLayer&) { push_3d_twister_tornado(v, {5, 2, -3}, {}, 4.0f, 0.3f, 1.5f, 123.4f, -0.7f, 1.3f); }},
        {"tornado of no size", [](VfxLayer& v, VfxLayer&) { push_3d_twister_tornado(v, {5, 2, -3}, {0, 1, 0}, 0.0f, 0.0f, 0.0f, 2.0f, 0.1f, 0.5f); }},
        {"tornado at a NaN time", [nan](VfxLayer& v, VfxLayer&) { push_3d_twister_tornado(v, {1, 0, 1}, {1, 0, 1}, 5.0f, 0.4f, 1.6f, nan, 0.3f, 0.9f); }},
        {"torrent", [](VfxLayer& v, VfxLayer& a) { push_3d_water_torrent(v, a, {0, 1, 0}, {4, 1.5f, 2}, 0.45f, 1.3f, 0.6f, kSmoke, kAddGlow); }},
        {"torrent straight up", [](VfxLayer& v, VfxLayer& a) { push_3d_water_torrent(v, a, {1, 2, 3}, {1, 7, 3}, 0.6f, 33.3f, -1.4f, kSmoke, kAddGlow); }},
        {"torrent without its add copy", [](VfxLayer& v, VfxLayer& a) { push_3d_water_torrent(v, a, {0, 0, 0}, {-3, 0.2f, 1}, 0.3f, 0.5f, 0.4f, kSmoke, {1, 1, 1, 0.004f}); }},
        {"torrent at an infinite time", [inf](VfxLayer& v, VfxLayer& a) { push_3d_water_torrent(v, a, {0, 1, 0}, {4, 1.5f, 0}, 0.4f, inf, 0.3f, kSmoke, kAddGlow); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VfxLayer wide_veil, wide_add, narrow_veil, narrow_add;
        c.push(wide_veil, wide_add);
        vfx_volumes_allow_wide_lanes(false);
        c.push(narrow_veil, narrow_add);
        vfx_volumes_allow_wide_lanes(true);
        ASSERT_FALSE(wide_veil.vertices.empty());
        EXPECT_TRUE(test::vfx_layers_equal(wide_veil, narrow_veil));
        EXPECT_TRUE(test::vfx_layers_equal(wide_add, narrow_add));
    }
}

TEST(StreamingPlume, WithoutWobbleOrLiftIsStraightAlongMinusDirectionFromItsNose) {
    const glm::vec3 origin(2, 5, 2);
    const glm::vec3 d = glm::normalize(glm::vec3(0.3f, -1, 0.2f));
    for (float lift : {0.0f, 0.5f}) {
        VfxLayer layer;
        push_3d_streaming_plume(layer, origin, d, 0.3f, 0.6f, 3.0f, 0.0f, lift, 0.7f, 1.0f, 0.3f, kSmoke);
        ASSERT_EQ(layer.vertices.size(), 1050u);
        const glm::vec3 nose = origin + 0.42f * 0.3f * d;
        for (size_t i = 0; i <= 24; ++i) {
            const float t = float(i) / 24.0f;
            glm::vec3 sum(0.0f);
            for (size_t k = 0; k < 20; ++k) sum += layer.vertices[i * 21 + k].pos_ws;
            const glm::vec3 expected = nose - d * 3.0f * t + glm::vec3(0, lift * t * t, 0);
            EXPECT_NEAR(glm::length(sum / 20.0f - expected), 0.0f, 1e-4f) << i;
        }
    }
}

}  // namespace
}  // namespace zo

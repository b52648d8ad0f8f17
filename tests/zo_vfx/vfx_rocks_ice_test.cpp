#include "zo_vfx/vfx_rocks_ice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>

#include "tests/zo_vfx/vfx_test_support.h"
#include "zo_vfx/vfx_fire_emitters.h"

namespace zo {
namespace {

const glm::vec4 kIdentity(0.0f, 0.0f, 0.0f, 1.0f);
const glm::vec4 kRocksColour(1.82f, 0.1f, 0.01f, 0.7f);

// Every triangle's normal points away from `inside` (the shapes are star-shaped about it).
void expect_normals_outward(const VfxLayer& layer, size_t first_index, const glm::vec3& inside) {
    for (size_t t = first_index; t + 2 < layer.indices.size(); t += 3) {
        const VfxVertex& a = layer.vertices[layer.indices[t]];
        const VfxVertex& b = layer.vertices[layer.indices[t + 1]];
        const VfxVertex& c = layer.vertices[layer.indices[t + 2]];
        const glm::vec3 centroid = (a.pos_ws + b.pos_ws + c.pos_ws) / 3.0f;
        EXPECT_GT(glm::dot(glm::vec3(a.normal_phase), centroid - inside), 0.0f) << "triangle " << t / 3;
        EXPECT_NEAR(glm::length(glm::vec3(a.normal_phase)), 1.0f, 1e-4f);
    }
}

TEST(FacetedRock, AUnitRockIsAHundredOutwardFacetsWithHeightAsV) {
    const glm::vec3 centre(5.0f, 2.0f, -3.0f);
    VfxLayer layer = test::vfx_prefilled_layer(7, 3);  // earlier shapes stay in front
    push_3d_faceted_rock(layer, centre, kIdentity, {1, 1, 1}, 0.0f, 0.9f, 6.0f, kRocksColour);
    ASSERT_EQ(layer.vertices.size(), 7u + 300u);
    ASSERT_EQ(layer.indices.size(), 3u + 300u);
    test::expect_vfx_layer_sound(layer, 7, 3);
    expect_normals_outward(layer, 3, centre);
    bool saw_equator = false;
    for (size_t i = 7; i < layer.vertices.size(); ++i) {
        const VfxVertex& v = layer.vertices[i];
        EXPECT_EQ(layer.indices[3 + (i - 7)], i);  // triangles share no vertex
        EXPECT_EQ(v.sub_mode, 21u);
        EXPECT_EQ(v.uv_params.z, 0.9f);
        EXPECT_EQ(v.uv_params.w, 6.0f);
        EXPECT_EQ(v.color_primary, kRocksColour);
        EXPECT_NEAR(v.uv_params.y, std::clamp((v.pos_ws.y - centre.y) / 1.7f + 0.5f, 0.0f, 1.0f), 1e-6f);
        if (std::abs(v.pos_ws.y - centre.y) < 1e-5f) {
            saw_equator = true;
            EXPECT_NEAR(v.uv_params.y, 0.5f, 1e-5f);
        }
        EXPECT_GE(v.uv_params.x, 0.0f);
        EXPECT_LE(v.uv_params.x, 1.0f);
    }
    EXPECT_TRUE(saw_equator);
}

TEST(FacetedRock, VIsHeightOverSeventeenTenthsOfTheLargestHalfExtentClamped) {
    struct Case { glm::vec3 half; float divisor; };
    const Case cases[] = {{{0.5f, 3.0f, 0.5f}, 1.7f * 3.0f}, {{2.0f, 0.4f, 1.0f}, 1.7f * 2.0f}, {{0.01f, 0.01f, 0.01f}, 1.7f * 0.05f}};
    for (const Case& c : cases) {
        for (float phase : {0.0f, 0.7f, 2.3f}) {
            VfxLayer layer;
            push_3d_faceted_rock(layer, {0, 1, 0}, kIdentity, c.half, phase, 1.0f, 1.0f, kRocksColour);
            ASSERT_EQ(layer.vertices.size(), 300u);
            expect_normals_outward(layer, 0, {0, 1, 0});
            for (const VfxVertex& v : layer.vertices)
                EXPECT_NEAR(v.uv_params.y, std::clamp((v.pos_ws.y - 1.0f) / c.divisor + 0.5f, 0.0f, 1.0f), 1e-6f);
        }
    }
}

TEST(FacetedRock, ARockDrawnAgainIsTheSameWhateverWasDrawnBetween) {
    // The shapes a rock's phase and extents give are kept: the same rock drawn first, again, after
    // more phases than are kept and after a rock differing only in its extents or in a zero's sign
    // has the same records; a different turn or extents still change them.
    const glm::vec4 turn(0.1f, 0.7f, -0.2f, 0.6782330f);
    auto draw = [&](float phase, glm::vec3 half, glm::vec4 q) {
        VfxLayer layer;
        push_3d_faceted_rock(layer, {3, 1, 2}, q, half, phase, 1.0f, 1.0f, kRocksColour);
        return layer.vertices;
    };
    auto same = [](const std::vector<VfxVertex>& a, const std::vector<VfxVertex>& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(VfxVertex)) == 0;
    };
    const std::vector<VfxVertex> first = draw(2.83f, {0.06f, 0.07f, 0.05f}, turn);
    EXPECT_TRUE(same(draw(2.83f, {0.06f, 0.07f, 0.05f}, turn), first));
    EXPECT_FALSE(same(draw(2.83f, {0.06f, 0.07f, 0.051f}, turn), first));
    EXPECT_FALSE(same(draw(2.83f, {0.06f, 0.07f, 0.05f}, kIdentity), first));
    for (int k = 0; k < 40; ++k) draw(0.37f * static_cast<float>(k), {0.06f, 0.07f, 0.05f}, turn);
    EXPECT_TRUE(same(draw(2.83f, {0.06f, 0.07f, 0.05f}, turn), first));
    const std::vector<VfxVertex> plus_zero = draw(0.0f, {1, 1, 1}, turn);
    draw(-0.0f, {1, 1, 1}, turn);
    EXPECT_TRUE(same(draw(0.0f, {1, 1, 1}, turn), plus_zero));
}

TEST(EffectRoom, EachSolidShapeGoesInWholeAtItsThresholdAndNotOneAbove) {
    struct Case {
        const char* name;
        void (*push)(VfxLayer&);
        size_t max_vertices, max_indices, vertices, indices;
    };
    const Case cases[] = {
        {"rock", [](VfxLayer& l) { push_3d_faceted_rock(l, {}, kIdentity, {1, 1, 1}, 0, 1, 1, kRocksColour); }, 130712, 392856, 300, 300},
        {"monolith", [](VfxLayer& l) { push_3d_basalt_monolith(l, {}, kIdentity, 0.5f, 3.0f, 0.2f, 1, kRocksColour); }, 130652, 392796, 420, 420},
        {"ice cluster", [](VfxLayer& l) { push_3d_ice_cluster(l, {}, {0, 1, 0}, 0.6f, 1.5f, 0.4f, kRocksColour); }, 130304, 391716, 665, 945},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VfxLayer at_limit = test::vfx_prefilled_layer(c.max_vertices, c.max_indices);
        c.push(at_limit);
        EXPECT_EQ(at_limit.vertices.size(), c.max_vertices + c.vertices);
        EXPECT_EQ(at_limit.indices.size(), c.max_indices + c.indices);
        for (auto [v, i] : {std::pair{c.max_vertices + 1, c.max_indices}, std::pair{c.max_vertices, c.max_indices + 1}}) {
            VfxLayer over = test::vfx_prefilled_layer(v, i);
            c.push(over);
            EXPECT_EQ(over.vertices.size(), v);
            EXPECT_EQ(over.indices.size(), i);
        }
    }
}

TEST(BasaltMonolith, IsOutwardFacetedWithItsCrownNearTheAxis) {
    const glm::vec3 base(1, 0, 1);
    const float radius = 0.5f;
    const float height = 3.0f;
    VfxLayer layer;
    push_3d_basalt_monolith(layer, base, kIdentity, radius, height, 0.37f, 0.8f, kRocksColour);
    ASSERT_EQ(layer.vertices.size(), 420u);
    test::expect_vfx_layer_sound(layer);
    expect_normals_outward(layer, 0, base + glm::vec3(0, 0.45f * height, 0));
    for (const VfxVertex& v : layer.vertices) {
        EXPECT_EQ(v.uv_params.w, 14.0f);
        if (v.uv_params.y == 1.0f) {  // ring 7: factor 0.04 times the profile noise (at most 1.35)
            EXPECT_LE(glm::length(glm::vec2(v.pos_ws.x - base.x, v.pos_ws.z - base.z)), 0.04f * 1.35f * radius + 1e-6f);
        }
    }
}

TEST(IceCluster, FiveShardsOfCraggyIceWithWellFormedFramesForAnyAxis) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const glm::vec3& up : {glm::vec3(0, 1, 0), glm::vec3(1, 0, 0), glm::vec3(0, -1, 0), glm::vec3(0.3f, 0.95f, 0.1f),
                                glm::vec3(0), glm::vec3(nan)}) {
        SCOPED_TRACE(testing::Message() << up.x << "," << up.y << "," << up.z);
        VfxLayer layer;
        push_3d_ice_cluster(layer, {3, 1, 3}, up, 0.6f, 1.5f, 0.4f, kRocksColour);
        ASSERT_EQ(layer.vertices.size(), 665u);
        ASSERT_EQ(layer.indices.size(), 945u);
        test::expect_vfx_layer_sound(layer);
        for (const VfxVertex& v : layer.vertices) {
            EXPECT_EQ(v.sub_mode, 16u);
            EXPECT_EQ(v.uv_params.w, 0.0f);
            EXPECT_NEAR(glm::length(glm::vec3(v.normal_phase)), 1.0f, 1e-4f);
            EXPECT_TRUE(v.uv_params.z == 0.0f || v.uv_params.z == 0.5f || v.uv_params.z == 1.0f);
        }
        // The main shard writes the cluster phase plus its own (the same): 0.8.
        EXPECT_FLOAT_EQ(layer.vertices[0].normal_phase.w, 0.8f);
    }
}

TEST(GlacierShard, SidesAndTipFaceAwayFromTheCentreLine) {
    for (const glm::vec3& axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)}) {
        VfxLayer layer;
        push_3d_glacier_shards(layer, {0, 0, 0}, axis, 0.5f, 2.0f, 0.0f, 0.0f, kRocksColour);
        ASSERT_EQ(layer.vertices.size(), 133u);
        ASSERT_EQ(layer.indices.size(), 189u);
        // Each side quad of the two lower gaps (where the bend of the centre line is small beside the
        // radius) has a normal leaning away from the axis through the base.
        for (size_t q = 0; q < 14; ++q) {
            const VfxVertex& v = layer.vertices[4 * q];
            const glm::vec3 radial = v.pos_ws - glm::dot(v.pos_ws, axis) * axis;
            EXPECT_GT(glm::dot(glm::vec3(v.normal_phase), radial), 0.0f) << q;
        }
        // The apex of every tip triangle lies beyond the top ring along the axis.
        for (size_t t = 0; t < 7; ++t) {
            EXPECT_GT(glm::dot(layer.vertices[112 + 3 * t + 2].pos_ws, axis), 1.7f);
            EXPECT_EQ(layer.vertices[112 + 3 * t + 2].uv_params.y, 1.0f);
        }
    }
}

TEST(HellfireCurtain, StandsOnTheTerrainAndCopiesIntoAVisibleSecondLayer) {
    const OxMap map = test::vfx_sloped_map();
    const glm::vec4 first_colour(2, 1, 0.2f, 0.8f);
    struct Case { glm::vec4 second; bool copied; };
    const Case cases[] = {{{1, 1, 1, 0.004f}, false}, {{1, 1, 1, 0.0041f}, true}};
    for (const Case& c : cases) {
        VfxLayer first, second;
        push_3d_hellfire_ray_curtain(first, first_colour, &second, c.second, map, 0.3f, 10, 10, 14, 13, 2.0f, 1.34f, 2.0f);
        ASSERT_EQ(first.vertices.size(), 81u);
        ASSERT_EQ(first.indices.size(), 384u);
        EXPECT_EQ(second.vertices.size(), c.copied ? 81u : 0u);
        EXPECT_EQ(second.indices.size(), c.copied ? 384u : 0u);
        for (size_t i = 0; i < 81; ++i) {
            const VfxVertex& v = first.vertices[i];
            EXPECT_NEAR(v.pos_ws.y, test::vfx_sloped_height(v.pos_ws.x, v.pos_ws.z) + 0.024f + 2.0f * v.uv_params.y, 1e-4f);
            EXPECT_EQ(v.sub_mode, 29u);
            EXPECT_EQ(v.uv_params.z, 1.34f);
            if (c.copied) {
                EXPECT_EQ(second.vertices[i].pos_ws, v.pos_ws);
            }
        }
    }
    // Coinciding points: the normal falls back to +x and the grid is still drawn.
    VfxLayer layer;
    push_3d_hellfire_ray_curtain(layer, first_colour, nullptr, {}, map, 0, 20, 20, 20, 20, 1.0f, 1.0f, 0.0f);
    ASSERT_EQ(layer.vertices.size(), 81u);
    EXPECT_EQ(glm::vec3(layer.vertices[40].normal_phase), glm::vec3(1, 0, 0));
    // A full second layer drops only the copy.
    VfxLayer first;
    VfxLayer full = test::vfx_prefilled_layer(130992, 0);
    push_3d_hellfire_ray_curtain(first, first_colour, &full, {1, 1, 1, 1}, map, 0, 10, 10, 14, 13, 2.0f, 1.0f, 0.0f);
    EXPECT_EQ(first.vertices.size(), 81u);
    EXPECT_EQ(full.vertices.size(), 130992u);
}

TEST(MagmaEruption, RockTiersClampTheCountAndNeverWrap) {
    struct Case { uint64_t n; uint32_t count, inner, middle_end; };
    const Case cases[] = {
        {0, 0, 4, 8}, {8, 8, 4, 8}, {30, 30, 7, 18}, {85, 85, 21, 51}, {86, 85, 21, 51}, {~uint64_t{0}, 85, 21, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const MagmaRockTiers t = magma_eruption_tiers(c.n);
        EXPECT_EQ(t.count, c.count);
        EXPECT_EQ(t.inner, c.inner);
        EXPECT_EQ(t.middle_end, c.middle_end);
    }
}

// Records of the fire field alone (the eruption adds two point flames per collected rock centre).
size_t cluster_field_records(const glm::vec3& centre, float time, float p, float a) {
    std::vector<WorldFireIn> fire;
    push_fire_cluster(fire, centre, centre.y, {}, time, p, a);
    return fire.size();
}

TEST(MagmaEruption, DrawsCraterSlicesRocksAndFireAndCollectsTheNearRocks) {
    const OxMap map = test::vfx_flat_map(0.0f);
    struct Case { uint64_t n; size_t rocks; size_t collected; };
    const Case cases[] = {{8, 8, 8}, {30, 30, 22}, {85, 85, 34}, {1000, 85, 34}};
    const float time = 0.42f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        VfxLayer veil, add;
        std::vector<WorldFireIn> fire;
        push_terrain_magma_eruption(veil, add, fire, map, 50, 60, 0.0f, 1.0f, 1.0f, c.n, time, 1.0f, 1.0f);
        EXPECT_EQ(veil.vertices.size(), 361 + 300 * c.rocks);  // crater, then the rocks
        EXPECT_EQ(add.vertices.size(), 361u + 14u * 225u);     // crater, then the magma slices
        test::expect_vfx_layer_sound(veil);
        test::expect_vfx_layer_sound(add);
        EXPECT_EQ(fire.size(), cluster_field_records({50, 0, 60}, time, 1.0f, 1.0f) + 2 * c.collected);
    }
}

TEST(MagmaEruption, AtFullProgressTheFirstRockIsOnTheWayDownItsArc) {
    // Known answer for rock 0 at p = 1, spin 0, radius 1, flat ground at 0: e = 0.53, a = 0.13,
    // b = 0.29; crater half size 1.02; distance (0.56 b + 0.28) + (0.74 a + 0.16) 1.02 = 0.703724;
    // height 0.09 + 1.04 (0.92 b + 0.42) = 0.804272 (arc 4 x 0.26 = 1.04).
    const OxMap map = test::vfx_flat_map(0.0f);
    VfxLayer veil, add;
    std::vector<WorldFireIn> fire;
    const float time = 0.0f;
    push_terrain_magma_eruption(veil, add, fire, map, 50, 60, 0.0f, 1.0f, 1.0f, 8, time, 1.0f, 1.0f);
    // The fire field's flames come first; the first point flame sits on rock 0's centre.
    std::vector<WorldFireIn> field;
    push_fire_cluster(field, {50, 0, 60}, 0.0f, {}, time, 1.0f, 1.0f);
    size_t field_flames = 0;
    while (field_flames < field.size() && field[field_flames].params.x < 1.0f) ++field_flames;
    const WorldFireIn& flame = fire[field_flames];
    const float x = 2.0f * flame.params.y;  // the age holds 0.5 x
    EXPECT_NEAR(flame.pos_size.x, 50.0f + 0.05f, 1e-4f);
    EXPECT_NEAR(flame.pos_size.z, 60.0f + 0.703724f, 1e-4f);
    EXPECT_NEAR(flame.pos_size.y - 0.28f * x - 0.06f, 0.804272f, 1e-4f);
}

TEST(MagmaEruption, WeakProgressOrIntensityDrawsNothing) {
    const OxMap map = test::vfx_flat_map(0.0f);
    for (auto [p, a] : {std::pair{0.005f, 1.0f}, std::pair{1.0f, 0.005f}, std::pair{std::nanf(""), 1.0f}}) {
        VfxLayer veil, add;
        std::vector<WorldFireIn> fire;
        push_terrain_magma_eruption(veil, add, fire, map, 50, 60, 0.0f, 1.0f, 1.0f, 8, 0.3f, p, a);
        EXPECT_TRUE(veil.vertices.empty() && add.vertices.empty() && fire.empty());
    }
}

}  // namespace
}  // namespace zo

#include "zo_vfx/vfx_terrain_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>

#include "tests/zo_vfx/vfx_test_support.h"
#include "zo_vfx/vfx_rocks_ice.h"

namespace zo {
namespace {

using test::VfxShapeCase;

const glm::vec4 kGroundVeil(0.4f, 0.2f, 1.5f, 0.8f);
const glm::vec4 kGroundAdd(2.0f, 1.0f, 0.5f, 0.6f);
const glm::vec3 kGroundCentre(60.0f, 999.0f, 70.0f);  // y is ignored: the ground decides
const OxMap& ground_sloped() {
    static const OxMap map = test::vfx_sloped_map();
    return map;
}

std::vector<VfxShapeCase> terrain_cases() {
    const OxMap& m = ground_sloped();
    return {
        {"god-ray shaft", [&](VfxLayer& l, VfxLayer&) { push_terrain_god_ray_shaft(l, m, kGroundCentre, 0.84f, 0.58f, 3.95f, 0.2f, 0.5f, 0.1f, kGroundVeil); },
         405, 2112},
        {"sanctuary", [&](VfxLayer& l, VfxLayer&) { push_terrain_heal_sanctuary(l, m, kGroundCentre, 2.0f, 0.3f, kGroundVeil); }, 1521, 8664},
        {"contrast bed", [&](VfxLayer& l, VfxLayer&) { push_terrain_contrast_bed(l, m, kGroundCentre, 2.0f, 4.0f, 0.3f, kGroundVeil); }, 441, 2400},
        {"tornado", [&](VfxLayer& l, VfxLayer&) { push_terrain_wind_tornado(l, m, kGroundCentre, 0.5f, 1.5f, 0.3f, 3.0f, 0.1f, 2.0f, 0.3f, kGroundVeil); },
         765, 4224},
        {"aura curtain", [&](VfxLayer& l, VfxLayer&) { push_terrain_aura_curtain(l, m, kGroundCentre, 1.2f, 2.0f, 0.4f, 3.0f, 0.3f, kGroundVeil); },
         495, 2640},
        {"seal extrusion", [&](VfxLayer& l, VfxLayer&) { push_terrain_seal_light_extrusion(l, m, kGroundCentre, 2.0f, 1.5f, 0.3f, 19, 0.2f, kGroundVeil); },
         4258, 21528},
        {"heal extrusion", [&](VfxLayer& l, VfxLayer&) { push_terrain_heal_light_extrusion(l, m, kGroundCentre, 2.0f, 1.5f, 0.2f, kGroundVeil); },
         7062, 37152},
        {"light streams", [&](VfxLayer& l, VfxLayer&) { push_terrain_seal_light_streams(l, m, kGroundCentre, 1.0f, 0.5f, 0.7f, 3, 0.2f, kGroundVeil); },
         33, 96},
        {"ray curtain", [&](VfxLayer& v, VfxLayer& a) {
             push_3d_hellfire_ray_curtain(v, kGroundVeil, &a, kGroundAdd, m, 0.3f, 60.0f, 70.0f, 63.0f, 72.0f, 2.0f, 1.34f, 2.0f);
         }, 81, 384, 81, 384},
    };
}

TEST(TerrainShapes, EachAddsItsFixedCounts) {
    for (const VfxShapeCase& c : terrain_cases()) {
        SCOPED_TRACE(c.name);
        VfxLayer veil, add;
        c.push(veil, add);
        EXPECT_EQ(veil.vertices.size(), c.vertices);
        EXPECT_EQ(veil.indices.size(), c.indices);
        EXPECT_EQ(add.vertices.size(), c.add_vertices);
        EXPECT_EQ(add.indices.size(), c.add_indices);
        test::expect_vfx_layer_sound(veil);
        test::expect_vfx_layer_sound(add);
    }
    // The star: 24 curtains and the ring wall in each layer.
    VfxLayer veil, add;
    push_terrain_hellfire_star(veil, add, ground_sloped(), kGroundCentre, 1.0f, 2.0f, 0.0f, 0.1f, kGroundVeil, kGroundAdd);
    for (const VfxLayer* l : {&veil, &add}) {
        EXPECT_EQ(l->vertices.size(), 24u * 81u + 392u);
        EXPECT_EQ(l->indices.size(), 24u * 384u + 2016u);
    }
}

TEST(TerrainShapes, EachGoesInWholeAtTheEdgeOfTheLayerOrNotAtAll) {
    for (const VfxShapeCase& c : terrain_cases()) test::expect_vfx_room_boundary(c);
}

TEST(TerrainShapes, RandomSequencesKeepEveryLayerSound) {
    auto cases = terrain_cases();
    cases.push_back({"star", [](VfxLayer& v, VfxLayer& a) {
                         push_terrain_hellfire_star(v, a, ground_sloped(), kGroundCentre, 1.5f, 2.0f, 0.4f, 0.1f, kGroundVeil, kGroundAdd);
                     }, 0, 0});
    test::expect_vfx_sequences_sound(cases, 85);
}

TEST(TerrainShapes, GridWordsSitAboveTheGroundUnderEveryVertex) {
    struct Case {
        const char* name;
        size_t case_index;
        uint32_t sub_mode;
        float style, third, lift;  // lift of the first vertex (row 0)
    };
    const Case cases[] = {
        {"shaft", 0, 5, 7, 0.5f, 0.02f},       {"sanctuary", 1, 6, 5, 0.048f, 0.028f},
        {"bed", 2, 9, 4, 0.044f, 0.02f},       {"tornado", 3, 7, 2, 0.0f, 0.025f},
        {"curtain", 4, 2, 3, 0.0f, 0.024f},
    };
    const auto shapes = terrain_cases();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VfxLayer layer, unused;
        shapes[c.case_index].push(layer, unused);
        const VfxVertex& v = layer.vertices[0];
        EXPECT_EQ(v.sub_mode, c.sub_mode);
        EXPECT_EQ(v.uv_params.w, c.style);
        EXPECT_FLOAT_EQ(v.uv_params.z, c.third);
        EXPECT_EQ(v.color_primary, kGroundVeil);
        EXPECT_EQ(v.uv_params.x, 0.0f);
        EXPECT_EQ(v.uv_params.y, 0.0f);
        EXPECT_FLOAT_EQ(v.normal_phase.w, std::string(c.name) == "shaft" ? 0.1f : 0.3f);
        EXPECT_NEAR(v.pos_ws.y, test::vfx_sloped_height(v.pos_ws.x, v.pos_ws.z) + c.lift, 1e-4f);
        EXPECT_EQ(layer.vertices.back().uv_params.x, 1.0f);
        EXPECT_EQ(layer.vertices.back().uv_params.y, 1.0f);
    }
}

TEST(TerrainShapes, RingGridsCloseOnTheirFirstColumn) {
    struct Case {
        size_t case_index;
        uint32_t cols;
    };
    const auto shapes = terrain_cases();
    for (const Case c : {Case{0, 45}, Case{3, 45}, Case{4, 45}}) {
        SCOPED_TRACE(shapes[c.case_index].name);
        VfxLayer layer, unused;
        shapes[c.case_index].push(layer, unused);
        for (size_t row = 0; row * c.cols < layer.vertices.size(); ++row) {
            const VfxVertex& first = layer.vertices[row * c.cols];
            const VfxVertex& last = layer.vertices[row * c.cols + c.cols - 1];
            EXPECT_EQ(first.pos_ws, last.pos_ws);
            EXPECT_EQ(first.uv_params.x, 0.0f);
            EXPECT_EQ(last.uv_params.x, 1.0f);
        }
    }
}

TEST(TerrainShapes, ShaftNormalsLeanWithTheFlankWithinBounds) {
    struct Case {
        float r0, r1, h, lean;
    };
    const Case cases[] = {
        {0.84f, 0.58f, 3.95f, 0.26f / 3.95f},  // about 0.0658
        {1.0f, 1.0f, 2.0f, 0.0f},              // a straight wall: horizontal normals
        {1.0f, 0.9f, 0.0f, 0.35f},             // height 0 uses 0.25 in the slope, then the clamp
        {0.2f, 1.0f, 0.1f, -0.35f},
    };
    for (const Case& c : cases) {
        VfxLayer layer;
        push_terrain_god_ray_shaft(layer, ground_sloped(), kGroundCentre, c.r0, c.r1, c.h, 0.0f, 0.0f, 0.0f, kGroundVeil);
        ASSERT_EQ(layer.vertices.size(), 405u);
        const float scale = 1.0f / std::sqrt(1.0f + c.lean * c.lean);
        EXPECT_NEAR(layer.vertices[0].normal_phase.x, scale, 1e-6f);
        EXPECT_NEAR(layer.vertices[0].normal_phase.y, c.lean * scale, 1e-6f);
        EXPECT_NEAR(layer.vertices[0].pos_ws.x, kGroundCentre.x + c.r0, 1e-5f);
        // The top row stands h above its ground.
        const VfxVertex& top = layer.vertices[8 * 45];
        EXPECT_NEAR(top.pos_ws.y, test::vfx_sloped_height(top.pos_ws.x, top.pos_ws.z) + 0.02f + c.h, 1e-4f);
    }
    EXPECT_NEAR(0.26f / 3.95f, 0.0658f, 1e-4f);
}

TEST(HellfireStar, TipsNotchesAndSpokesTurnWithItButTheRingDoesNot) {
    const OxMap flat = test::vfx_flat_map(1.0f);
    const glm::vec3 c(50.0f, 0.0f, 40.0f);
    VfxLayer veil, add;
    push_terrain_hellfire_star(veil, add, flat, c, 1.0f, 2.0f, 0.0f, 0.1f, kGroundVeil, kGroundAdd);
    // Curtain 0 runs tip 0 -> notch 0, curtain 2 is the spoke from B_0 to tip 0.
    auto corner = [&](size_t curtain, size_t column) { return veil.vertices[curtain * 81 + column].pos_ws; };
    EXPECT_NEAR(corner(0, 0).x, c.x + 0.9f, 1e-5f);
    EXPECT_NEAR(corner(0, 0).z, c.z, 1e-5f);
    EXPECT_NEAR(corner(0, 8).x, c.x + 0.4065f, 1e-4f);
    EXPECT_NEAR(corner(0, 8).z, c.z + 0.1684f, 1e-4f);
    EXPECT_NEAR(corner(2, 0).x, c.x + 0.14f, 1e-5f);
    EXPECT_NEAR(corner(2, 0).z, c.z, 1e-5f);
    const VfxVertex& spoke_top = veil.vertices[2 * 81 + 80];
    EXPECT_NEAR(spoke_top.pos_ws.y, 1.0f + 0.024f + 2.2f, 1e-5f);
    EXPECT_FLOAT_EQ(spoke_top.uv_params.z, 1.34f);
    EXPECT_EQ(spoke_top.uv_params.w, 1.0f);
    EXPECT_FLOAT_EQ(veil.vertices[0].uv_params.z, 1.28f);
    EXPECT_EQ(veil.vertices[0].sub_mode, 29u);
    // The add copies are the veil vertices in the add colour.
    EXPECT_EQ(add.vertices[5].pos_ws, veil.vertices[5].pos_ws);
    EXPECT_EQ(add.vertices[5].color_primary, kGroundAdd);
    EXPECT_EQ(add.indices, veil.indices);

    VfxLayer turned_veil, turned_add;
    push_terrain_hellfire_star(turned_veil, turned_add, flat, c, 1.0f, 2.0f, 0.7f, 0.1f, kGroundVeil, kGroundAdd);
    EXPECT_NEAR(turned_veil.vertices[0].pos_ws.x, c.x + 0.9f * std::cos(-0.7f), 1e-5f);
    EXPECT_NEAR(turned_veil.vertices[0].pos_ws.z, c.z + 0.9f * std::sin(-0.7f), 1e-5f);
    const size_t ring = 24 * 81;
    for (size_t i = ring; i < veil.vertices.size(); ++i) ASSERT_EQ(veil.vertices[i].pos_ws, turned_veil.vertices[i].pos_ws);
    EXPECT_NEAR(veil.vertices[ring].pos_ws.x, c.x + 0.41f, 1e-5f);
    EXPECT_FLOAT_EQ(veil.vertices[ring].uv_params.z, 0.92f);
    EXPECT_EQ(veil.vertices[ring].uv_params.w, 3.0f);
    EXPECT_NEAR(veil.vertices.back().pos_ws.y, 1.0f + 0.024f + 0.76f * 2.0f, 1e-5f);
}

TEST(HellfireStar, AddCopiesAndTheRingEachDecideOnTheirOwn) {
    const OxMap& m = ground_sloped();
    // Add alpha at the threshold: nothing in the add layer.
    {
        VfxLayer veil, add;
        push_terrain_hellfire_star(veil, add, m, kGroundCentre, 1.0f, 2.0f, 0.0f, 0.1f, kGroundVeil, {1, 1, 1, 0.004f});
        EXPECT_EQ(veil.vertices.size(), 24u * 81u + 392u);
        EXPECT_TRUE(add.vertices.empty() && add.indices.empty());
    }
    // Room for all curtains but not the ring: the curtains stay, the ring is missing.
    {
        VfxLayer veil = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 24 * 81 - 391, 0), add;
        push_terrain_hellfire_star(veil, add, m, kGroundCentre, 1.0f, 2.0f, 0.0f, 0.1f, kGroundVeil, kGroundAdd);
        EXPECT_EQ(veil.vertices.size(), kVfxLayerMaxVertices - 391);
        EXPECT_EQ(veil.indices.size(), 24u * 384u);
        EXPECT_EQ(add.vertices.size(), 24u * 81u);  // the copies follow the veil ring
    }
    // A full add layer only drops the copies.
    {
        VfxLayer veil, add = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 80, 0);
        push_terrain_hellfire_star(veil, add, m, kGroundCentre, 1.0f, 2.0f, 0.0f, 0.1f, kGroundVeil, kGroundAdd);
        EXPECT_EQ(veil.vertices.size(), 24u * 81u + 392u);
        EXPECT_EQ(add.vertices.size(), kVfxLayerMaxVertices - 80);
    }
    // A star of radius 0 stacks zero-length curtains, which face +x rather than NaN.
    VfxLayer veil, add;
    push_terrain_hellfire_star(veil, add, m, kGroundCentre, 0.0f, 1.0f, 0.0f, 0.0f, kGroundVeil, kGroundAdd);
    test::expect_vfx_layer_sound(veil);
    EXPECT_EQ(glm::vec3(veil.vertices[40].normal_phase), glm::vec3(1, 0, 0));
}

TEST(SealShapes, ExtrusionAndStreamsCarryTheSealsWords) {
    const OxMap flat = test::vfx_flat_map(2.0f);
    VfxLayer layer;
    push_terrain_seal_light_extrusion(layer, flat, kGroundCentre, 2.0f, 1.0f, 0.0f, 19, 0.4f, kGroundVeil);
    EXPECT_EQ(layer.vertices[0].uv_params.w, 19.0f);
    EXPECT_EQ(layer.vertices[0].sub_mode, 13u);
    // Slice 1 starts above the ground; the top slice reaches the full height.
    EXPECT_NEAR(layer.vertices[0].pos_ws.y, 2.024f + std::pow(1.0f / 22.0f, 1.22f), 1e-5f);
    EXPECT_NEAR(layer.vertices[21 * 169].pos_ws.y, 3.024f, 1e-5f);
    // Unturned, the seal mapping is the grid's own u, v; plane 0 runs along x through the centre.
    EXPECT_NEAR(layer.vertices[12].uv_params.x, 1.0f, 1e-6f);
    const VfxVertex& plane0 = layer.vertices[22 * 169];
    EXPECT_NEAR(plane0.pos_ws.x, kGroundCentre.x - 2.0f, 1e-5f);
    EXPECT_NEAR(plane0.uv_params.x, 0.0f, 1e-6f);
    EXPECT_NEAR(plane0.uv_params.y, 0.5f, 1e-6f);
    EXPECT_EQ(glm::vec3(plane0.normal_phase), glm::vec3(0, 0, 1));

    VfxLayer streams;
    push_terrain_seal_light_streams(streams, flat, kGroundCentre, 0.2f, 0.1f, 0.9f, 6, 0.25f, kGroundVeil);
    ASSERT_EQ(streams.vertices.size(), 33u);
    EXPECT_NEAR(streams.vertices[1].pos_ws.x - kGroundCentre.x, 0.9775f, 1e-5f);
    for (const VfxVertex& v : streams.vertices) {
        EXPECT_FLOAT_EQ(v.pos_ws.y, 2.02f + 0.35f);
        EXPECT_EQ(v.uv_params, glm::vec4(0.4f, 0.35f, 0.25f, 6.0f));
        EXPECT_EQ(v.normal_phase, glm::vec4(kGroundCentre.x, 2.02f, kGroundCentre.z, 0.9f));
        EXPECT_EQ(v.sub_mode, 30u);
    }
    const std::vector<uint32_t> last(streams.indices.end() - 3, streams.indices.end());
    EXPECT_EQ(last, (std::vector<uint32_t>{0, 32, 1}));
}

TEST(TerrainShapes, StepsAreFollowedPerVertexWhileTheStreamsLidStaysFlat) {
    OxMap step = test::vfx_flat_map(0.0f);
    for (int z = 0; z < 256; ++z)
        for (int x = 61; x < 256; ++x) step.heights[size_t(z) * 256 + size_t(x)] = 3.0f;
    const glm::vec3 c(60.0f, 0.0f, 70.0f);
    VfxLayer sanctuary;
    push_terrain_heal_sanctuary(sanctuary, step, c, 2.0f, 0.0f, kGroundVeil);
    float low = 1e9f, high = -1e9f;
    for (const VfxVertex& v : sanctuary.vertices) {
        EXPECT_FLOAT_EQ(v.pos_ws.y, ox_map_height_at(step, v.pos_ws.x, v.pos_ws.z) + 0.028f);
        low = std::min(low, v.pos_ws.y);
        high = std::max(high, v.pos_ws.y);
    }
    EXPECT_FLOAT_EQ(low, 0.028f);
    EXPECT_FLOAT_EQ(high, 3.028f);
    VfxLayer lid;
    push_terrain_seal_light_streams(lid, step, c, 1.0f, 0.5f, 0.0f, 0, 0.0f, kGroundVeil);
    for (const VfxVertex& v : lid.vertices) EXPECT_FLOAT_EQ(v.pos_ws.y, 0.02f + 0.5f);

    // Off the map the edge heights carry on, so the shape flattens instead of failing.
    const OxMap& m = ground_sloped();
    VfxLayer off;
    push_terrain_heal_sanctuary(off, m, {-40.0f, 0.0f, 300.0f}, 2.0f, 0.0f, kGroundVeil);
    ASSERT_EQ(off.vertices.size(), 1521u);
    for (const VfxVertex& v : off.vertices) EXPECT_FLOAT_EQ(v.pos_ws.y, ox_map_height_at(m, 0.0f, 255.0f) + 0.028f);
}

TEST(TerrainShapes, NonFiniteCentresNeverReachTheHeightGrid) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const glm::vec3 c : {glm::vec3(nan, 0, 3), glm::vec3(inf, 0, -inf)}) {
        VfxLayer veil, add;
        push_terrain_heal_light_extrusion(veil, ground_sloped(), c, 2.0f, 1.0f, 0.0f, kGroundVeil);
        push_terrain_hellfire_star(veil, add, ground_sloped(), c, 1.0f, 1.0f, 0.0f, 0.0f, kGroundVeil, kGroundAdd);
        push_terrain_seal_light_streams(veil, ground_sloped(), c, 1.0f, 1.0f, 0.0f, 0, 0.0f, kGroundVeil);
        EXPECT_EQ(veil.vertices.size(), 7062u + 24u * 81u + 392u + 33u);
        for (const VfxVertex& v : veil.vertices) ASSERT_TRUE(std::isfinite(v.pos_ws.y));
    }
}

}  // namespace
}  // namespace zo

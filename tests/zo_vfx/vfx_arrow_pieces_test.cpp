#include "zo_vfx/vfx_arrow_pieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "tests/zo_vfx/vfx_test_support.h"
#include "zo_vfx/vfx_primitives_basic.h"

namespace zo {
namespace {

using test::VfxShapeCase;

const glm::vec4 kPieceVeil(0.8f, 0.7f, 0.2f, 0.9f);
const glm::vec4 kPieceAdd(1.5f, 1.2f, 0.4f, 0.5f);
const glm::vec3 kPieceEye(2.0f, 6.0f, 9.0f);

std::vector<VfxShapeCase> piece_cases() {
    return {
        {"feather", [](VfxLayer& l, VfxLayer&) { push_3d_feather(l, {1, 1, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 0.5f, 0.1f, 0.2f, 0.3f, 2, 0.1f, kPieceVeil); },
         45, 192},
        {"vane arrow", [](VfxLayer& v, VfxLayer& a) { push_3d_crossed_vane_arrow(v, a, {1, 1, 1}, {1, 0.2f, 0}, 1.0f, 0.1f, 0.3f, 1, 0.2f, kPieceVeil, kPieceAdd); },
         8, 12, 8, 12},
        {"vapour cone", [](VfxLayer& l, VfxLayer&) { push_3d_mach_vapor_cone(l, {1, 1, 1}, {1, 0, 0}, 0.5f, 1.0f, 0.2f, kPieceVeil); }, 17, 48},
        {"snowflake", [](VfxLayer& v, VfxLayer& a) { push_3d_snowflake(v, a, {1, 1, 1}, kPieceEye, 0.2f, 0.7f, 0.1f, kPieceVeil, kPieceAdd); },
         4, 6, 4, 6},
        {"ringlet", [](VfxLayer& l, VfxLayer&) { push_3d_slipstream_ringlet(l, {1, 1, 1}, {0, 0, 1}, 0.3f, 0.4f, 0.1f, kPieceVeil); }, 4, 6},
        {"bubble", [](VfxLayer& v, VfxLayer& a) { push_3d_water_bubble(v, a, {1, 1, 1}, kPieceEye, 0.2f, 0.1f, {0.3f, 0.6f, 1.0f}, 0.8f); },
         4, 6, 4, 6},
        {"droplet", [](VfxLayer& v, VfxLayer& a) { push_3d_venom_droplet(v, a, {1, 1, 1}, kPieceEye, 0.2f, 0.5f, 0.1f, 0.8f); }, 4, 6, 4, 6},
    };
}

TEST(ArrowPieces, EachAddsItsFixedCounts) {
    auto cases = piece_cases();
    cases.push_back({"flight rings", [](VfxLayer& l, VfxLayer&) {
                         push_3d_arrow_flight_rings(l, {5, 1, 5}, {1, 0, 0}, 2.0f, kPieceEye, 0.37f, 0.2f, kPieceVeil, kPieceAdd);
                     }, 56, 84});
    for (const VfxShapeCase& c : cases) {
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
}

TEST(ArrowPieces, EachGoesInWholeAtTheEdgeOfTheLayerOrNotAtAll) {
    for (const VfxShapeCase& c : piece_cases()) test::expect_vfx_room_boundary(c);
}

TEST(ArrowPieces, AdditivePiecesFollowTheirOwnRules) {
    struct Case {
        const char* name;
        float add_alpha;
        size_t add_prefill;  // vertices already in the add layer
        size_t arrow_add, flake_add;
    };
    const Case cases[] = {
        {"alpha at the threshold", 0.01f, 0, 0, 0},
        {"alpha above", 0.02f, 0, 8, 4},
        {"room for one vane", 0.5f, kVfxLayerMaxVertices - 4, 4, 4},
        {"add layer full", 0.5f, kVfxLayerMaxVertices - 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec4 add_colour(1, 1, 1, c.add_alpha);
        VfxLayer veil, add = test::vfx_prefilled_layer(c.add_prefill, 0);
        push_3d_crossed_vane_arrow(veil, add, {}, {0, 0, 1}, 1.0f, 0.1f, 0.0f, 0, 0, kPieceVeil, add_colour);
        EXPECT_EQ(veil.vertices.size(), 8u);
        EXPECT_EQ(veil.indices.size(), 12u);
        EXPECT_EQ(add.vertices.size() - c.add_prefill, c.arrow_add);
        VfxLayer flake_veil, flake_add = test::vfx_prefilled_layer(c.add_prefill, 0);
        push_3d_snowflake(flake_veil, flake_add, {}, kPieceEye, 0.3f, 0.0f, 0.0f, kPieceVeil, add_colour);
        EXPECT_EQ(flake_veil.vertices.size(), 4u);
        EXPECT_EQ(flake_add.vertices.size() - c.add_prefill, std::min<size_t>(c.flake_add, 4));
    }
    // The bubble's and droplet's highlights need no alpha, only room.
    for (size_t prefill : {size_t{0}, size_t{kVfxLayerMaxVertices - 3}}) {
        VfxLayer veil, add = test::vfx_prefilled_layer(prefill, 0);
        push_3d_water_bubble(veil, add, {}, kPieceEye, 0.2f, 0, {1, 1, 1}, 0.0f);
        push_3d_venom_droplet(veil, add, {}, kPieceEye, 0.2f, 0, 0, 0.0f);
        EXPECT_EQ(veil.vertices.size(), 8u);
        EXPECT_EQ(add.vertices.size() - prefill, prefill == 0 ? 8u : 0u);
    }
    // Veil full: nothing at all, in either layer.
    VfxLayer full = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 3, 0), add;
    push_3d_crossed_vane_arrow(full, add, {}, {0, 0, 1}, 1.0f, 0.1f, 0.0f, 0, 0, kPieceVeil, kPieceAdd);
    push_3d_water_bubble(full, add, {}, kPieceEye, 0.2f, 0, {1, 1, 1}, 1.0f);
    EXPECT_TRUE(add.vertices.empty());
}

TEST(ArrowPieces, RandomSequencesKeepEveryLayerSound) {
    auto cases = piece_cases();
    cases.push_back({"flight rings", [](VfxLayer& l, VfxLayer&) {
                         push_3d_arrow_flight_rings(l, {5, 1, 5}, {0, 1, 0}, 2.0f, kPieceEye, 0.37f, 0.2f, kPieceVeil, kPieceAdd);
                     }, 0, 0});
    test::expect_vfx_sequences_sound(cases, 211);
}

TEST(ArrowPieces, ConeAndRingletExamplesHoldExactly) {
    VfxLayer cone;
    push_3d_mach_vapor_cone(cone, {0, 0, 0}, {1, 0, 0}, 1.0f, 1.0f, 0.3f, kPieceVeil);
    EXPECT_NEAR(glm::distance(cone.vertices[0].pos_ws, {0.06f, 0, 0}), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(cone.vertices[1].pos_ws, {-0.24f, 0, 1}), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(cone.vertices[5].pos_ws, {-0.24f, 1, 0}), 0.0f, 1e-6f);
    EXPECT_EQ(glm::vec2(cone.vertices[0].uv_params), glm::vec2(0.5f, 0.5f));
    EXPECT_NEAR(cone.vertices[1].uv_params.x, 0.995f, 1e-6f);
    EXPECT_NEAR(cone.vertices[1].uv_params.y, 0.5f, 1e-6f);
    EXPECT_NEAR(cone.vertices[5].uv_params.x, 0.5f, 1e-6f);
    EXPECT_NEAR(cone.vertices[5].uv_params.y, 0.995f, 1e-6f);
    EXPECT_EQ(cone.vertices[3].normal_phase, glm::vec4(1, 0, 0, 0.3f));
    EXPECT_EQ(cone.vertices[3].uv_params.w, 5.0f);
    EXPECT_EQ(std::vector<uint32_t>(cone.indices.end() - 3, cone.indices.end()), (std::vector<uint32_t>{0, 16, 1}));

    VfxLayer ringlet;
    push_3d_slipstream_ringlet(ringlet, {0, 0, 0}, {0, 0, 1}, 0.5f, 0.0f, 0.0f, kPieceVeil);
    const glm::vec3 corners[4] = {{0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ringlet.vertices[i].pos_ws, corners[i]) << i;
        EXPECT_EQ(glm::vec2(ringlet.vertices[i].uv_params), uvs[i]) << i;
        EXPECT_EQ(ringlet.vertices[i].uv_params.w, 13.0f);
    }
}

TEST(ArrowPieces, TheVerticalThresholdIsInclusiveForVanesOnlyFromTheFlightRings) {
    // |D.y| exactly 0.92: vanes build from the x axis, ringlets keep the y axis.
    const glm::vec3 d(0.0f, 0.92f, std::sqrt(1.0f - 0.92f * 0.92f));
    ASSERT_EQ(std::abs(glm::normalize(d).y), 0.92f);
    VfxLayer veil, add, ringlet;
    push_3d_crossed_vane_arrow(veil, add, {}, d, 1.0f, 1.0f, 0.0f, 0, 0, kPieceVeil, kPieceAdd);
    push_3d_slipstream_ringlet(ringlet, {}, d, 1.0f, 0.0f, 0, kPieceVeil);
    const glm::vec3 vane1 = veil.vertices[2].pos_ws - veil.vertices[0].pos_ws;  // across vane 1
    const glm::vec3 from_x = glm::normalize(glm::cross(glm::normalize(d), glm::vec3(1, 0, 0)));
    const glm::vec3 from_y = glm::normalize(glm::cross(glm::normalize(d), glm::vec3(0, 1, 0)));
    EXPECT_NEAR(std::abs(glm::dot(glm::normalize(vane1), from_x)), 1.0f, 1e-5f);
    const glm::vec3 ring1 = ringlet.vertices[1].pos_ws - ringlet.vertices[0].pos_ws;
    EXPECT_NEAR(std::abs(glm::dot(glm::normalize(ring1), from_y)), 1.0f, 1e-5f);
    // The flight rings' ringlets (unrolled at time 0 and seed 0) keep the y axis too.
    VfxLayer rings;
    push_3d_arrow_flight_rings(rings, {}, d, 2.0f, kPieceEye, 0.0f, 0.0f, kPieceVeil, kPieceAdd);
    const glm::vec3 flight1 = rings.vertices[1].pos_ws - rings.vertices[0].pos_ws;
    EXPECT_NEAR(std::abs(glm::dot(glm::normalize(flight1), from_y)), 1.0f, 1e-5f);
    // The arrow's vane quads: tail to head in u, each vane's normal the other vane.
    EXPECT_NEAR(glm::distance(veil.vertices[1].pos_ws, veil.vertices[0].pos_ws), 1.28f, 1e-5f);
    EXPECT_NEAR(glm::dot(glm::vec3(veil.vertices[0].normal_phase), glm::normalize(vane1)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(add.vertices[2].pos_ws, add.vertices[0].pos_ws), 2 * 1.12f * 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(add.vertices[0].uv_params.z, 0.035f);
}

TEST(ArrowPieces, FeatherSnowflakeAndFlightRingsFollowTheirShapes) {
    // A feather without bend is flat in the plane of L and W.
    VfxLayer feather;
    push_3d_feather(feather, {1, 2, 3}, {0, 1, 0}, {1, 0, 0}, {0, 0, 2}, 0.5f, 0.1f, 0.0f, 0.4f, 3, 0.2f, kPieceVeil);
    for (size_t v = 0; v < 45; ++v) {
        const VfxVertex& x = feather.vertices[v];
        const float h = 2.0f * float(v % 5) / 4.0f - 1.0f;
        EXPECT_EQ(x.pos_ws.z, 3.0f) << v;
        EXPECT_EQ(glm::vec3(x.normal_phase), glm::normalize(glm::vec3(0.34f * h, 0, 2))) << v;
    }
    EXPECT_EQ(feather.vertices[0].pos_ws, glm::vec3(0.9f, 2.5f, 3.0f));  // row 0 at C + hl L, edge -W
    EXPECT_EQ(feather.vertices[44].pos_ws, glm::vec3(1.1f, 1.5f, 3.0f));
    EXPECT_EQ(std::vector<uint32_t>(feather.indices.begin(), feather.indices.begin() + 6), (std::vector<uint32_t>{0, 5, 1, 1, 5, 6}));

    // A snowflake at time 0 is turned about Up by 0.36 and not about Rt.
    VfxLayer flake, flake_add;
    push_3d_snowflake(flake, flake_add, {0, 0, 0}, {0, 0, 5}, 1.0f, 0.0f, 0.0f, kPieceVeil, kPieceAdd);
    const glm::vec3 right = (flake.vertices[1].pos_ws - flake.vertices[0].pos_ws) / (2 * 0.68f);
    const glm::vec3 up = (flake.vertices[2].pos_ws - flake.vertices[0].pos_ws) / (2 * 0.68f);
    EXPECT_NEAR(glm::distance(up, glm::vec3(0, 1, 0)), 0.0f, 1e-6f);
    // Rt = F x y = -x for an eye on +z, turned 0.36 about y.
    EXPECT_NEAR(glm::distance(right, glm::vec3(-std::cos(0.36f), 0, std::sin(0.36f))), 0.0f, 1e-5f);

    // o = 0: ring k sits 0.08 + 0.92 L k / 7 behind the head; ring 0 is faded out and smallest.
    VfxLayer rings;
    push_3d_arrow_flight_rings(rings, {10, 1, 10}, {1, 0, 0}, 2.0f, kPieceEye, 0.0f, 0.0f, kPieceVeil, kPieceAdd);
    ASSERT_EQ(rings.vertices.size(), 56u);
    for (size_t k = 0; k < 7; ++k) {
        const glm::vec3 c = 0.25f * (rings.vertices[8 * k].pos_ws + rings.vertices[8 * k + 1].pos_ws +
                                     rings.vertices[8 * k + 2].pos_ws + rings.vertices[8 * k + 3].pos_ws);
        EXPECT_NEAR(10.0f - c.x, 0.08f + 0.92f * 2.0f * float(k) / 7.0f, 1e-5f) << k;
        EXPECT_EQ(rings.vertices[8 * k].sub_mode, 17u);
        EXPECT_EQ(rings.vertices[8 * k + 4].uv_params.w, 11.0f);
    }
    EXPECT_EQ(rings.vertices[0].color_primary.a, 0.0f);
    EXPECT_NEAR(glm::distance(rings.vertices[0].pos_ws, rings.vertices[3].pos_ws), 2 * 0.145f * std::sqrt(2.0f), 1e-5f);
    EXPECT_EQ(glm::vec3(rings.vertices[8].color_primary), glm::vec3(kPieceAdd));  // odd rings take colour B

    // A layer with room for three pairs keeps them and stops; a glint can be dropped on its own.
    VfxLayer three = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 24, 0);
    push_3d_arrow_flight_rings(three, {}, {1, 0, 0}, 2.0f, kPieceEye, 0.1f, 0.0f, kPieceVeil, kPieceAdd);
    EXPECT_EQ(three.vertices.size(), kVfxLayerMaxVertices);
    VfxLayer odd = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 20, 0);
    push_3d_arrow_flight_rings(odd, {}, {1, 0, 0}, 2.0f, kPieceEye, 0.1f, 0.0f, kPieceVeil, kPieceAdd);
    EXPECT_EQ(odd.vertices.size(), kVfxLayerMaxVertices);
    EXPECT_EQ(odd.vertices.back().uv_params.w, 13.0f);  // the third ringlet went in, its glint did not
}

}  // namespace
}  // namespace zo

namespace zo {
namespace {

TEST(ArrowPieces, DegenerateDirectionsAndEyesFallBackInsteadOfNaN) {
    const glm::vec3 zero(0.0f), at(1, 2, 3);
    struct Case {
        const char* name;
        std::function<void(VfxLayer&, VfxLayer&)> push;
        glm::vec3 first_normal;  // of the first veil vertex
    };
    const Case cases[] = {
        {"arrow without direction", [&](VfxLayer& v, VfxLayer& a) { push_3d_crossed_vane_arrow(v, a, at, zero, 1, 0.1f, 0, 0, 0, kPieceVeil, kPieceAdd); },
         {0, 1, 0}},  // D falls back to +z: E1 = z x y = -x, so vane 1's normal is vane 2 = +y
        {"cone without direction", [&](VfxLayer& v, VfxLayer&) { push_3d_mach_vapor_cone(v, at, zero, 0.5f, 1, 0, kPieceVeil); }, {0, 0, 1}},
        {"ringlet without axis", [&](VfxLayer& v, VfxLayer&) { push_3d_slipstream_ringlet(v, at, zero, 0.5f, 0, 0, kPieceVeil); }, {0, 0, 1}},
        {"bubble seen from its centre", [&](VfxLayer& v, VfxLayer& a) { push_3d_water_bubble(v, a, at, at, 0.2f, 0, {1, 1, 1}, 1); }, {0, 0, 1}},
        {"droplet seen from its centre", [&](VfxLayer& v, VfxLayer& a) { push_3d_venom_droplet(v, a, at, at, 0.2f, 0, 0, 1); }, {0, 0, 1}},
        {"snowflake seen from above", [&](VfxLayer& v, VfxLayer& a) { push_3d_snowflake(v, a, at, at + glm::vec3(0, 3, 0), 0.2f, 0, 0, kPieceVeil, kPieceAdd); },
         glm::vec3(NAN)},
        {"feather on zero axes", [&](VfxLayer& v, VfxLayer&) { push_3d_feather(v, at, zero, zero, zero, 0.5f, 0.1f, 0.2f, 0, 0, 0, kPieceVeil); }, {0, 0, 0}},
        {"flight rings without direction", [&](VfxLayer& v, VfxLayer&) { push_3d_arrow_flight_rings(v, at, zero, NAN, at, 0, 0, kPieceVeil, kPieceAdd); },
         {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VfxLayer veil, add;
        c.push(veil, add);
        ASSERT_FALSE(veil.vertices.empty());
        test::expect_vfx_layer_sound(veil);
        test::expect_vfx_layer_sound(add);
        if (!std::isnan(c.first_normal.x)) {
            const glm::vec3 n(veil.vertices[0].normal_phase);
            EXPECT_NEAR(glm::distance(n, c.first_normal), 0.0f, 1e-6f);
        }
    }
}

}  // namespace
}  // namespace zo

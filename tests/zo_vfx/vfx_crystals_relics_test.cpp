#include "zo_vfx/vfx_crystals_relics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "tests/zo_vfx/vfx_test_support.h"
#include "zo_vfx/vfx_primitives_basic.h"

namespace zo {
namespace {

using test::VfxShapeCase;

const glm::vec4 kGemColour(0.5f, 1.5f, 0.25f, 0.7f);
const glm::quat kGemTurn = glm::angleAxis(0.6f, glm::normalize(glm::vec3(1, 2, 3)));

void expect_near3(const glm::vec3& a, const glm::vec3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

std::vector<VfxShapeCase> solid_cases() {
    return {
        {"faceted crystal", [](VfxLayer& l, VfxLayer&) { push_3d_faceted_crystal(l, {1, 2, 3}, kGemTurn, 0.4f, 1.0f, 3, 0.2f, kGemColour); },
         36, 36},
        {"heal cross", [](VfxLayer& l, VfxLayer&) { push_3d_heal_cross(l, {1, 2, 3}, kGemTurn, 0.5f, 5, 0.2f, kGemColour); }, 132, 132},
    };
}

TEST(CrystalsRelics, EachShapeAddsItsFixedCounts) {
    auto cases = solid_cases();
    cases.push_back({"relic facet", [](VfxLayer& l, VfxLayer&) {
                         push_3d_relic_facet(l, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, 0, 0.5f, 1, 2, 0, kGemColour);
                     }, 3, 3});
    cases.push_back({"crystal facet", [](VfxLayer& l, VfxLayer&) {
                         push_3d_crystal_facet(l, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 2, 0, kGemColour);
                     }, 3, 3});
    cases.push_back({"crown", [](VfxLayer& v, VfxLayer& a) { push_3d_crystal_crown(v, a, {0, 1, 0}, kGemTurn, 1.0f, 0.3f, 1.0f); },
                     5 * 36, 5 * 36, 4 * 8, 4 * 12});
    for (const VfxShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        VfxLayer veil, add;
        veil.vertices.resize(7);  // indices start past an earlier shape
        c.push(veil, add);
        EXPECT_EQ(veil.vertices.size() - 7, c.vertices);
        EXPECT_EQ(veil.indices.size(), c.indices);
        EXPECT_EQ(add.vertices.size(), c.add_vertices);
        EXPECT_EQ(add.indices.size(), c.add_indices);
        EXPECT_EQ(veil.indices.front(), 7u);
        test::expect_vfx_layer_sound(veil, 7);
        test::expect_vfx_layer_sound(add);
    }
}

TEST(CrystalsRelics, ShapesGoInWholeAtTheEdgeOfTheLayerOrNotAtAll) {
    for (const VfxShapeCase& c : solid_cases()) test::expect_vfx_room_boundary(c);
    // A crown decides per piece: room for two gems gives the middle one and the first satellite.
    VfxLayer veil = test::vfx_prefilled_layer(kVfxLayerMaxVertices - 72, 0), add;
    push_3d_crystal_crown(veil, add, {}, glm::quat(1, 0, 0, 0), 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(veil.vertices.size(), kVfxLayerMaxVertices);
    EXPECT_EQ(add.vertices.size(), 32u);
}

TEST(CrystalsRelics, RandomSequencesKeepEveryLayerSound) {
    auto cases = solid_cases();
    cases.push_back({"crown", [](VfxLayer& v, VfxLayer& a) { push_3d_crystal_crown(v, a, {0, 1, 0}, kGemTurn, 1.0f, 0.3f, 1.0f); }, 0, 0});
    test::expect_vfx_sequences_sound(cases, 202);
}

TEST(FacetedCrystal, FacetNormalsPointAwayFromTheMiddle) {
    VfxLayer layer;
    push_3d_faceted_crystal(layer, {0, 0, 0}, glm::quat(1, 0, 0, 0), 1.0f, 1.0f, 4, 0.5f, kGemColour);
    ASSERT_EQ(layer.vertices.size(), 36u);
    // Facet 0 is the upper (A, P0, P1), facet 1 the lower (B, P1, P0).
    expect_near3(glm::vec3(layer.vertices[0].normal_phase), {0.6312f, 0.5845f, 0.5098f}, 1e-4f);
    expect_near3(glm::vec3(layer.vertices[3].normal_phase), {0.5119f, -0.7999f, 0.3132f}, 1e-4f);
    expect_near3(layer.vertices[0].pos_ws, {0, 1, 0}, 1e-6f);
    expect_near3(layer.vertices[2].pos_ws, {0.44f, -0.14f, 0.7621f}, 1e-4f);
    expect_near3(layer.vertices[3].pos_ws, {0, -0.72f, 0}, 1e-6f);
    expect_near3(layer.vertices[4].pos_ws, {0.44f, -0.14f, 0.7621f}, 1e-4f);
    expect_near3(layer.vertices[5].pos_ws, {1.0f, -0.08f, 0.0f}, 1e-6f);
    // Phases step 0.31 a corner, lower facets 1.1 further; crystal-facet words per corner.
    EXPECT_FLOAT_EQ(layer.vertices[0].normal_phase.w, 0.5f);
    EXPECT_FLOAT_EQ(layer.vertices[3].normal_phase.w, 0.5f + 1.1f);
    EXPECT_FLOAT_EQ(layer.vertices[6].normal_phase.w, 0.5f + 0.31f);
    const glm::vec4 uv_words[3] = {{0, 1, 0.024f, 4}, {1, 0, 0.024f, 4}, {0, 0, 0.024f, 4}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(layer.vertices[i].uv_params, uv_words[i]);
    EXPECT_EQ(layer.vertices[0].sub_mode, 10u);

    // Turned, every normal is the turned local one; a lower facet still points down and out.
    VfxLayer turned;
    push_3d_faceted_crystal(turned, {5, 5, 5}, kGemTurn, 1.0f, 1.0f, 4, 0.5f, kGemColour);
    for (size_t v = 0; v < 36; ++v)
        expect_near3(glm::vec3(turned.vertices[v].normal_phase), kGemTurn * glm::vec3(layer.vertices[v].normal_phase), 1e-5f);
}

TEST(HealCross, FacesAndSidesOfTheSolidPlus) {
    VfxLayer layer;
    push_3d_heal_cross(layer, {0, 0, 0}, glm::quat(1, 0, 0, 0), 2.0f, 5, 0.25f, kGemColour);
    ASSERT_EQ(layer.vertices.size(), 132u);
    // The outline thickness, read off the side facets (F_i, F_j, K_j): F_i.z - K_i.z of point i.
    auto thickness = [&](size_t i) {
        const size_t side = 60 + 6 * i;  // 20 face facets of 3 vertices come first
        return layer.vertices[side].pos_ws.z - layer.vertices[side + 5].pos_ws.z;
    };
    for (size_t tip : {0, 1, 3, 4, 6, 7, 9, 10}) EXPECT_NEAR(thickness(tip), 0.29f * 2.0f, 1e-5f) << tip;
    for (size_t inner : {2, 5, 8, 11}) EXPECT_NEAR(thickness(inner), 0.3758f * 2.0f, 1e-4f) << inner;
    for (size_t v = 0; v < 132; ++v) {
        const VfxVertex& x = layer.vertices[v];
        EXPECT_EQ(x.uv_params, glm::vec4(v < 60 ? 0.0f : 1.0f, 0.5f, 0.026f, 5.0f)) << v;
        EXPECT_EQ(x.sub_mode, 15u);
        EXPECT_FLOAT_EQ(x.normal_phase.w, 0.25f);
    }
    // Front faces lean outward from +z, back faces from -z; side normals leave the outline.
    expect_near3(glm::vec3(layer.vertices[0].normal_phase), glm::normalize(glm::vec3(-0.1056f, 0.1056f, 1.0f)), 1e-5f);
    EXPECT_LT(layer.vertices[6].normal_phase.z, 0.0f);
    expect_near3(glm::vec3(layer.vertices[60].normal_phase), {0, 1, 0}, 1e-6f);   // top edge P0 -> P1
    expect_near3(glm::vec3(layer.vertices[66].normal_phase), {1, 0, 0}, 1e-6f);   // P1 -> P2 faces +x
    expect_near3(layer.vertices[0].pos_ws, {-0.88f, 0.88f, 2.0f * (0.215f - 0.07f * 0.3872f)}, 1e-5f);
}

TEST(CrystalCrown, SatellitesTurnOntoTheirArmsEvenStraightDown) {
    // Turned so the crown's local x points straight down.
    const glm::quat down = glm::angleAxis(-1.5707963f, glm::vec3(0, 0, 1));
    VfxLayer veil, add;
    push_3d_crystal_crown(veil, add, {0, 5, 0}, down, 1.0f, 0.2f, 0.0f);
    ASSERT_EQ(veil.vertices.size(), 180u);
    test::expect_vfx_layer_sound(veil);
    test::expect_vfx_layer_sound(add);
    // Satellite 0 sits 0.54 below and its tip (first vertex) points further down.
    expect_near3(veil.vertices[36].pos_ws, {0, 5 - 0.54f - 0.56f, 0}, 1e-5f);
    for (const VfxVertex& v : veil.vertices) EXPECT_EQ(v.color_primary.a, 0.0f);
    for (const VfxVertex& v : add.vertices) EXPECT_EQ(v.color_primary.a, 0.0f);
    EXPECT_EQ(veil.vertices[0].color_primary, glm::vec4(0.24f, 1.08f, 2.25f, 0.0f));
    EXPECT_EQ(veil.vertices[36].uv_params.w, 2.0f);
    EXPECT_FLOAT_EQ(veil.vertices[36 * 2].normal_phase.w, 0.2f + 0.8f);
}

}  // namespace
}  // namespace zo

#include "zo_vfx/vfx_terrain_primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include <glm/geometric.hpp>

#include "tests/zo_vfx/vfx_test_support.h"

namespace zo {
namespace {

const glm::vec4 kWhite(1.0f, 1.0f, 1.0f, 0.8f);
const glm::vec3 kCentre(60.0f, 123.0f, 70.0f);  // y is ignored: the ground decides

struct OneLayerCase {
    const char* name;
    std::function<void(VfxLayer&, const OxMap&)> push;
    size_t max_vertices, max_indices, vertices, indices;
    float lift;  // height above the ground of the lowest vertices
};

std::vector<OneLayerCase> one_layer_cases() {
    return {
        {"seal", [](VfxLayer& l, const OxMap& m) { push_terrain_sacred_seal(l, m, kCentre, 2.0f, 0.3f, 7, 0.1f, kWhite); },
         130631, 390816, 441, 2400, 0.026f},
        {"frost", [](VfxLayer& l, const OxMap& m) { push_terrain_frost_sheet(l, m, kCentre, 2.0f, 0.1f, kWhite); },
         130631, 390816, 441, 2400, 0.028f},
        {"acid", [](VfxLayer& l, const OxMap& m) { push_terrain_acid_pool(l, m, kCentre, 2.0f, 0.1f, kWhite); },
         130543, 390312, 529, 2904, 0.03f},
        {"extrusion", [](VfxLayer& l, const OxMap& m) { push_terrain_magma_extrusion(l, m, 60, 70, 2.0f, 0.0f, 3.0f, 0.1f, kWhite); },
         127922, 376752, 3150, 16464, 0.038f},
        {"fire crown", [](VfxLayer& l, const OxMap& m) { push_terrain_fire_crown(l, m, kCentre, 2.0f, 0.0f, 0.4f, 0.1f, kWhite); },
         130533, 390336, 539, 2880, 0.022f},
    };
}

TEST(TerrainPrimitives, EachGoesInWholeAtItsThresholdAndFollowsTheGroundUnderEveryVertex) {
    const OxMap map = test::vfx_sloped_map();
    for (const OneLayerCase& c : one_layer_cases()) {
        SCOPED_TRACE(c.name);
        VfxLayer at_limit = test::vfx_prefilled_layer(c.max_vertices, c.max_indices);
        c.push(at_limit, map);
        ASSERT_EQ(at_limit.vertices.size(), c.max_vertices + c.vertices);
        ASSERT_EQ(at_limit.indices.size(), c.max_indices + c.indices);
        test::expect_vfx_layer_sound(at_limit, c.max_vertices, c.max_indices);
        for (size_t i = c.max_vertices; i < at_limit.vertices.size(); ++i) {
            const glm::vec3 p = at_limit.vertices[i].pos_ws;
            EXPECT_NEAR(p.y, test::vfx_sloped_height(p.x, p.z) + c.lift, 1e-4f) << i;  // height 0 shapes
        }
        for (auto [v, i] : {std::pair{c.max_vertices + 1, c.max_indices}, std::pair{c.max_vertices, c.max_indices + 1}}) {
            VfxLayer over = test::vfx_prefilled_layer(v, i);
            c.push(over, map);
            EXPECT_EQ(over.vertices.size(), v);
            EXPECT_EQ(over.indices.size(), i);
        }
    }
}

TEST(SacredSeal, TurnsItsTextureAboutTheCentreWithTheSharedSignConvention) {
    const OxMap map = test::vfx_flat_map(1.0f);
    struct Case { float angle; float (*u)(float du, float dv); float (*v)(float du, float dv); };
    const Case cases[] = {
        {0.0f, [](float du, float) { return 0.5f + du; }, [](float, float dv) { return 0.5f + dv; }},
        {1.5707963f, [](float, float dv) { return 0.5f - dv; }, [](float du, float) { return 0.5f + du; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        VfxLayer layer;
        push_terrain_sacred_seal(layer, map, kCentre, 3.0f, c.angle, 9, 0.2f, kWhite);
        ASSERT_EQ(layer.vertices.size(), 441u);
        for (int r = 0; r < 21; ++r) {
            for (int col = 0; col < 21; ++col) {
                const VfxVertex& v = layer.vertices[size_t(r) * 21 + size_t(col)];
                const float du = float(col) / 20.0f - 0.5f;
                const float dv = float(r) / 20.0f - 0.5f;
                EXPECT_NEAR(v.uv_params.x, c.u(du, dv), 1e-6f);
                EXPECT_NEAR(v.uv_params.y, c.v(du, dv), 1e-6f);
                EXPECT_NEAR(v.pos_ws.x, kCentre.x + (2.0f * float(col) / 20.0f - 1.0f) * 3.0f, 1e-4f);
                EXPECT_NEAR(v.pos_ws.z, kCentre.z + (2.0f * float(r) / 20.0f - 1.0f) * 3.0f, 1e-4f);
                EXPECT_EQ(v.sub_mode, 1u);
                EXPECT_EQ(v.uv_params.z, 0.052f);
                EXPECT_EQ(v.uv_params.w, 9.0f);
            }
        }
    }
}

TEST(ScorchedCrater, DrawsEachLayerThatIsVisibleAndHasRoom) {
    const OxMap map = test::vfx_flat_map(0.0f);
    const glm::vec4 veil_colour(1.68f, 0.07f, 0.006f, 0.5f);
    const glm::vec4 add_colour(2.15f, 0.22f, 0.014f, 0.6f);
    const glm::vec4 defaulted = veil_colour * glm::vec4(1.18f, 1.35f, 1.18f, 1.0f);
    struct Case {
        const char* name;
        glm::vec4 veil_c, add_c;
        size_t veil_fill, add_fill;
        bool veil_drawn, add_drawn;
        glm::vec4 add_used;
    };
    const Case cases[] = {
        {"both", veil_colour, add_colour, 0, 0, true, true, add_colour},
        {"add alpha 0 takes the veil colour", veil_colour, glm::vec4(9, 9, 9, 0), 0, 0, true, true, defaulted},
        {"both invisible", glm::vec4(1, 1, 1, 0.005f), glm::vec4(1, 1, 1, 0.0f), 0, 0, false, false, {}},
        {"full veil", veil_colour, add_colour, 130712, 0, false, true, add_colour},
        {"full add", veil_colour, add_colour, 0, 130712, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VfxLayer veil = test::vfx_prefilled_layer(c.veil_fill, 0);
        VfxLayer add = test::vfx_prefilled_layer(c.add_fill, 0);
        push_terrain_scorched_crater(veil, add, map, 60, 70, 2.0f, 4.0f, 0.3f, c.veil_c, c.add_c);
        EXPECT_EQ(veil.vertices.size(), c.veil_fill + (c.veil_drawn ? 361u : 0u));
        EXPECT_EQ(add.vertices.size(), c.add_fill + (c.add_drawn ? 361u : 0u));
        EXPECT_EQ(veil.indices.size(), c.veil_drawn ? 1944u : 0u);
        EXPECT_EQ(add.indices.size(), c.add_drawn ? 1944u : 0u);
        if (c.add_drawn) {
            const VfxVertex& v = add.vertices[c.add_fill];
            EXPECT_EQ(v.color_primary, c.add_used);
            EXPECT_EQ(v.uv_params.w, 4.0f);
            test::expect_vfx_layer_sound(add, c.add_fill);
        }
        if (c.veil_drawn && c.add_drawn) {
            // The add copy floats 0.016 above the veil one, and the rim (0.09 at 0.78 of the half
            // size) lifts the ring above the middle.
            EXPECT_NEAR(add.vertices[180].pos_ws.y - veil.vertices[180].pos_ws.y, 0.016f, 1e-5f);
            EXPECT_NEAR(veil.vertices[180].pos_ws.y, 0.028f + 0.09f * std::exp(-(0.78f * 4.8f) * (0.78f * 4.8f)), 1e-5f);
        }
    }
}

TEST(ScorchedCrater, HalfSizeZeroCollapsesToItsCentre) {
    const OxMap map = test::vfx_flat_map(0.5f);
    VfxLayer veil, add;
    push_terrain_scorched_crater(veil, add, map, 60, 70, 0.0f, 0.0f, 0.0f, kWhite, kWhite);
    ASSERT_EQ(veil.vertices.size(), 361u);
    test::expect_vfx_layer_sound(veil);
    for (const VfxVertex& v : veil.vertices) {
        EXPECT_EQ(v.pos_ws.x, 60.0f);
        EXPECT_EQ(v.pos_ws.z, 70.0f);
    }
}

TEST(MagmaExtrusion, SlicesRiseFromAboveTheGroundToTheFullHeight) {
    const OxMap map = test::vfx_flat_map(2.0f);
    VfxLayer layer;
    push_terrain_magma_extrusion(layer, map, 60, 70, 1.5f, 0.8f, 3.0f, 0.1f, kWhite);
    ASSERT_EQ(layer.vertices.size(), 3150u);
    EXPECT_NEAR(layer.vertices.front().pos_ws.y, 2.0f + 0.038f + std::pow(1.0f / 14.0f, 1.18f) * 0.8f, 1e-5f);
    EXPECT_NEAR(layer.vertices.back().pos_ws.y, 2.0f + 0.038f + 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(layer.vertices.back().uv_params.z, 1.0f);
    // Each slice's triangles stay within its own 225 vertices.
    for (size_t t = 0; t < layer.indices.size(); t += 3)
        EXPECT_EQ(layer.indices[t] / 225, layer.indices[t + 2] / 225);
}

TEST(FireCrown, ItsSeamColumnsCoincideWithUZeroAndOne) {
    const OxMap map = test::vfx_sloped_map();
    VfxLayer layer;
    push_terrain_fire_crown(layer, map, kCentre, 2.0f, 1.2f, 0.7f, 0.1f, kWhite);
    ASSERT_EQ(layer.vertices.size(), 539u);
    for (int r = 0; r <= 10; ++r) {
        const VfxVertex& first = layer.vertices[size_t(r) * 49];
        const VfxVertex& last = layer.vertices[size_t(r) * 49 + 48];
        EXPECT_EQ(first.pos_ws, last.pos_ws);
        EXPECT_EQ(first.uv_params.x, 0.0f);
        EXPECT_EQ(last.uv_params.x, 1.0f);
        // Normals point outward from the ring.
        const glm::vec3 out = first.pos_ws - glm::vec3(kCentre.x, first.pos_ws.y, kCentre.z);
        EXPECT_GT(glm::dot(glm::vec3(first.normal_phase), out), 0.0f);
    }
}

TEST(CurlingWave, ZeroDirectionRunsAlongPlusZWithTheSideToMinusX) {
    const OxMap map = test::vfx_flat_map(0.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (auto [dx, dz] : {std::pair{0.0f, 0.0f}, std::pair{nan, 1.0f}, std::pair{0.0f, 5.0f}}) {
        SCOPED_TRACE(testing::Message() << dx << "," << dz);
        VfxLayer veil, add;
        const float crest = 0.9f;
        push_terrain_curling_wave(veil, add, map, 60, 70, dx, dz, 4.0f, 1.0f, crest, 0.0f, false, 0.0f, 1.0f);
        ASSERT_EQ(veil.vertices.size(), 220u);
        ASSERT_EQ(add.vertices.size(), 220u);
        ASSERT_EQ(veil.indices.size(), 1140u);
        test::expect_vfx_layer_sound(veil);
        // The prow's middle point stands 0.22 + 0.28 crest ahead of the front along +z.
        EXPECT_NEAR(veil.vertices[19 * 11 + 5].pos_ws.z, 70.0f + 0.22f + 0.28f * crest, 1e-4f);
        // The tail's middle point lies length - 0.22 behind it.
        EXPECT_NEAR(veil.vertices[5].pos_ws.z, 70.0f - (4.0f - 0.22f), 1e-4f);
        // v = 0 (m = -1) lies on the +x side, since the side vector is (-1, 0).
        EXPECT_GT(veil.vertices[10 * 11 + 0].pos_ws.x, veil.vertices[10 * 11 + 10].pos_ws.x);
        for (size_t i = 0; i < 220; ++i) {
            EXPECT_GE(veil.vertices[i].normal_phase.y, 0.0f);
            EXPECT_EQ(veil.vertices[i].pos_ws, add.vertices[i].pos_ws);
            EXPECT_FLOAT_EQ(veil.vertices[i].color_primary.a, 0.96f);
            EXPECT_FLOAT_EQ(add.vertices[i].color_primary.a, 0.9f);
        }
    }
}

TEST(CurlingWave, AnyOfItsFourListsOverItsThresholdStopsTheWholeWave) {
    const OxMap map = test::vfx_flat_map(0.0f);
    struct Case { size_t veil_v, veil_i, add_v, add_i; bool drawn; };
    const Case cases[] = {
        {130852, 392076, 130852, 392076, true}, {130853, 0, 0, 0, false}, {0, 392077, 0, 0, false},
        {0, 0, 130853, 0, false},               {0, 0, 0, 392077, false},
    };
    for (const Case& c : cases) {
        VfxLayer veil = test::vfx_prefilled_layer(c.veil_v, c.veil_i);
        VfxLayer add = test::vfx_prefilled_layer(c.add_v, c.add_i);
        push_terrain_curling_wave(veil, add, map, 60, 70, 1, 0, 4.0f, 1.0f, 0.9f, 0.3f, true, 0.2f, 1.0f);
        EXPECT_EQ(veil.vertices.size(), c.veil_v + (c.drawn ? 220u : 0u));
        EXPECT_EQ(add.vertices.size(), c.add_v + (c.drawn ? 220u : 0u));
        EXPECT_EQ(add.indices.size(), c.add_i + (c.drawn ? 1140u : 0u));
        if (c.drawn) {
            EXPECT_EQ(veil.vertices[c.veil_v].uv_params.w, 1.0f);  // the viper look
        }
    }
}

}  // namespace
}  // namespace zo

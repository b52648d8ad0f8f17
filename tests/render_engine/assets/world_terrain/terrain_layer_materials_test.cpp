// Terrain layer materials: the breakup and surface-kind rules by name and the uniform block's bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "terrain_fixture.h"

namespace zo {
namespace {

using namespace zo::test;

TEST(TerrainLayerRules, BreakupAndSurfaceKindFollowTheMaterialName) {
    struct Case {
        const char* material;
        const char* map;
        bool breakup;
        TerrainSurfaceKind kind;
    };
    using K = TerrainSurfaceKind;
    const Case cases[] = {
        {"OakPlankFloor", "Selvak", false, K::Plain},            // a built keyword wins
        {"StoneFloor", "Selvak", false, K::Plain},               // Floor without Forest
        {"ForestFloorViza", "Selvak", true, K::Plain},           // Floor and Forest go on to Viza
        {"ForestFloor", "Selvak", false, K::Plain},              // ... and without a natural keyword, none
        {"MarbleBridge", "Dunmere2", true, K::Plain},            // the map name decides everywhere
        {"MarbleBridge", "OldDunmere", false, K::Plain},         // only as a prefix
        {"MarbleBridge", "dunmere1", false, K::Plain},           // and in its own case
        {"CrackedBrimstone", "Selvak", true, K::Plain},          // cooled: not lava, breakup from Brimstone
        {"CrackedBrimstoneMirrorIce", "Selvak", true, K::Ice},
        {"CrackedBrimstoneSnowShader", "Selvak", true, K::Snow},
        {"EmberPool", "Selvak", false, K::Lava},
        {"SabrunDesertCliff", "Selvak", true, K::Lava},
        {"MirrorIceSnowShader", "Selvak", true, K::Ice},         // ice wins over snow
        {"SnowfieldBlanketBlend", "Selvak", true, K::Snow},
        {"YssfalDeepBlueIce", "Selvak", false, K::Ice},
        {"YssfalPowderSnowBlendX", "Selvak", true, K::Plain},    // the lists match whole names only
        {"yssfalpowdersnowblend", "Selvak", false, K::Plain},    // case matters
        {"ValleyMeadowGrassBlend", "Selvak", true, K::Plain},
        {"Mossy", "Selvak", false, K::Plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.material) + " on " + c.map);
        EXPECT_EQ(terrain_stochastic_breakup(c.material, c.map), c.breakup);
        EXPECT_EQ(terrain_surface_kind(c.material), c.kind);
    }
}

float float_at(const TerrainLayerUniforms& u, size_t offset) {
    float f;
    std::memcpy(&f, reinterpret_cast<const uint8_t*>(&u) + offset, sizeof f);
    return f;
}

TEST(TerrainLayerRules, UniformBytesSitAtTheShadersOffsets) {
    OxTerrainLayerDraw l = layer_named("FrostedIcePath", true);
    l.parallax_strength = 0.7f;
    l.material.bump_scale = 1.5f;
    l.material.smoothness = 0.1f;
    l.material.ao_strength = 0.6f;
    l.material.metallic = 0.25f;
    const TerrainLayerUniforms u = terrain_layer_uniforms(l, "Ithmar");
    const std::pair<size_t, float> expected[] = {{0, 0.7f},  {4, 1.5f},  {8, 0.32f}, {12, 0.6f},
                                                 {16, 1.0f}, {20, 1.0f}, {24, 0.25f}, {28, 1.0f}};
    for (const auto& [offset, value] : expected) EXPECT_EQ(float_at(u, offset), value) << "offset " << offset;

    struct Smooth {
        float in, out;
    };
    for (const Smooth s : {Smooth{0.8f, 0.8f}, Smooth{0.32f, 0.32f}, Smooth{-1.0f, 0.32f},
                           Smooth{std::numeric_limits<float>::quiet_NaN(), 0.32f}}) {
        l.material.smoothness = s.in;
        EXPECT_EQ(float_at(terrain_layer_uniforms(l, "Ithmar"), 8), s.out) << s.in;
    }
    l.is_blend_layer = false;
    l.material.material_name = "EmberPool";
    const TerrainLayerUniforms lava = terrain_layer_uniforms(l, "Ithmar");
    EXPECT_EQ(float_at(lava, 16), 0.0f);
    EXPECT_EQ(float_at(lava, 20), 0.0f);
    EXPECT_EQ(float_at(lava, 28), 3.0f);
}

}  // namespace
}  // namespace zo

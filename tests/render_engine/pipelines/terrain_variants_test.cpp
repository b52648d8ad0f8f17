// Which ground effects a frame needs, which ones a map's variant keeps, and when a frame may draw
// with the variant.
#include "render_engine/pipelines/terrain_variants.h"

#include <gtest/gtest.h>

#include <limits>

namespace zo {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr uint32_t kSnowKind = surface_kind_bit(1), kIceKind = surface_kind_bit(2), kLavaKind = surface_kind_bit(3);

TEST(TerrainVariants, AFrameNeedsWhatItsMapLayersAndContentsShow) {
    struct Case {
        const char* name;
        TerrainFrameState frame;
        uint32_t effects;
    };
    const Case cases[] = {
        {"a plain map, nothing in the frame", {5, surface_kind_bit(0)}, 0},
        {"a snow map without snow layers", {57, 0}, kTerrainFxSnow | kTerrainFxChasm},
        {"each snow map", {200, 0}, kTerrainFxSnow},
        {"a snow layer on a plain map", {5, kSnowKind}, kTerrainFxSnow},
        {"ice and lava layers", {5, kIceKind | kLavaKind}, kTerrainFxIce | kTerrainFxLava},
        {"a chasm map", {10, 0}, kTerrainFxChasm},
        {"the underwater map", {7, 0}, kTerrainFxUnderwater},
        {"the studio floor", {254, 0}, kTerrainFxStudio},
        {"a preview render", {5, 0, true}, kTerrainFxStudio},
        {"one point light", {5, 0, false, 1.0f}, kTerrainFxPointLights},
        {"one blood splat", {5, 0, false, 0.0f, 1.0f}, kTerrainFxBloodPools},
        {"the arena zone", {95, 0, false, 0.0f, 0.0f, 30.0f}, kTerrainFxArenaZone},
        // The shader reads a radius of 0.5 as no zone, and fewer than one light or splat as none.
        {"a zone radius at the edge", {95, 0, false, 0.9f, 0.9f, 0.5f}, 0},
        {"NaN counts and radius stay on", {5, 0, false, kNaN, kNaN, kNaN},
         kTerrainFxPointLights | kTerrainFxBloodPools | kTerrainFxArenaZone},
        {"unknown layer kinds keep every layer effect", {5, 0xFFFFFFFFu},
         kTerrainFxSnow | kTerrainFxIce | kTerrainFxLava},
        {"a frame above the lowest levels", {5, 0, false, 0.0f, 0.0f, 0.0f, true}, kTerrainFxFullDetail},
    };
    for (const Case& c : cases) EXPECT_EQ(terrain_frame_effects(c.frame), c.effects) << c.name;
}

TEST(TerrainVariants, AMapsVariantCoversItsOrdinaryFramesButNotTheZoneOrTheStudio) {
    const uint32_t plain = terrain_variant_effects(5, surface_kind_bit(0), false);
    EXPECT_EQ(plain, kTerrainFxPointLights | kTerrainFxBloodPools | kTerrainFxFullDetail);
    EXPECT_EQ(terrain_variant_effects(2, kIceKind, false), kTerrainFxSnow | kTerrainFxIce | kTerrainFxChasm |
                                                               kTerrainFxPointLights | kTerrainFxBloodPools |
                                                               kTerrainFxFullDetail);
    EXPECT_EQ(terrain_variant_effects(254, 0, false) & kTerrainFxStudio, 0u);

    struct Case {
        const char* name;
        TerrainFrameState frame;
        bool covered;
    };
    const Case cases[] = {
        {"a quiet frame", {5, surface_kind_bit(0)}, true},
        {"a fight: lights and blood", {5, surface_kind_bit(0), false, 4.0f, 3.0f}, true},
        {"the arena zone", {5, surface_kind_bit(0), false, 0.0f, 0.0f, 12.0f}, false},
        {"the studio capture", {254, surface_kind_bit(0)}, false},
        {"a preview render", {5, surface_kind_bit(0), true}, false},
        {"another map's snow", {58, surface_kind_bit(0)}, false},
        {"a frame above the lowest levels", {5, surface_kind_bit(0), false, 0.0f, 0.0f, 0.0f, true}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(terrain_variant_covers(plain, terrain_frame_effects(c.frame)), c.covered) << c.name;
}

// The variant of a renderer at the lowest levels folds out relief, break-up and shadows: it draws
// only frames at those levels; a frame above them (a settings change not yet rebuilt) draws with
// the full pipelines.
TEST(TerrainVariants, ALowDetailVariantDrawsOnlyLowDetailFrames) {
    const uint32_t low = terrain_variant_effects(5, surface_kind_bit(0), true);
    EXPECT_EQ(low & kTerrainFxFullDetail, 0u);
    EXPECT_EQ(low | kTerrainFxFullDetail, terrain_variant_effects(5, surface_kind_bit(0), false));
    const TerrainFrameState low_frame{5, surface_kind_bit(0), false, 4.0f, 3.0f, 0.0f, false};
    TerrainFrameState full_frame = low_frame;
    full_frame.full_detail = true;
    EXPECT_TRUE(terrain_variant_covers(low, terrain_frame_effects(low_frame)));
    EXPECT_FALSE(terrain_variant_covers(low, terrain_frame_effects(full_frame)));
}

TEST(TerrainVariants, OnlyBuiltVariantsOfTheSampleCountInForceDraw) {
    TerrainVariantPipelines v;
    v.effects = kTerrainFxPointLights;
    v.sample_count = 4;
    EXPECT_FALSE(terrain_variants_match(v, kTerrainFxPointLights, 4)) << "nothing built";
    EXPECT_FALSE(terrain_variants_draw(v, 0, 4));
    v.refl_terrain = gpu::RenderPipeline{1};
    v.main_terrain_opaque = gpu::RenderPipeline{2};
    v.main_terrain_blend = gpu::RenderPipeline{3};
    EXPECT_TRUE(terrain_variants_match(v, kTerrainFxPointLights, 4));
    EXPECT_FALSE(terrain_variants_match(v, kTerrainFxPointLights, 1)) << "another sample count";
    EXPECT_FALSE(terrain_variants_match(v, kTerrainFxPointLights | kTerrainFxSnow, 4)) << "another map";
    EXPECT_TRUE(terrain_variants_draw(v, kTerrainFxPointLights, 4));
    EXPECT_TRUE(terrain_variants_draw(v, 0, 4));
    EXPECT_FALSE(terrain_variants_draw(v, kTerrainFxBloodPools, 4)) << "an effect the variant lacks";
    EXPECT_FALSE(terrain_variants_draw(v, 0, 1)) << "built for another sample count";

    // A refused build matches (no retry, no second log line) but never draws.
    TerrainVariantPipelines refused;
    refused.effects = kTerrainFxPointLights;
    refused.sample_count = 4;
    refused.refused = true;
    EXPECT_TRUE(terrain_variants_match(refused, kTerrainFxPointLights, 4));
    EXPECT_FALSE(terrain_variants_draw(refused, 0, 4));
}

// Covering triangles keep the blend's pixels only where the base's alphas depend on the position
// alone and the blend discards nothing: a variant for any other map has no covering pipeline.
TEST(TerrainVariants, OnlyPlainMapsVariantsCoverBaseTriangles) {
    struct Case {
        const char* name;
        uint32_t map_id, kinds;
        bool covering;
    };
    const Case cases[] = {
        {"a plain map", 5, surface_kind_bit(0), true},
        {"the starting map", 0, 0, true},
        {"a snow map", 200, 0, false},
        {"a snow layer", 5, kSnowKind, false},
        {"an ice layer", 5, kIceKind, false},
        {"a lava layer", 5, kLavaKind, false},
        {"a chasm map", 10, 0, false},
        {"the underwater map", 7, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool low : {false, true}) {
            const uint32_t fx = terrain_variant_effects(c.map_id, c.kinds, low);
            EXPECT_EQ(terrain_covering_allowed(fx), c.covering);
            EXPECT_EQ(terrain_covering_allowed(terrain_quiet_effects(fx)), c.covering);
        }
    }
    EXPECT_FALSE(terrain_covering_allowed(kTerrainFxAll)) << "the full pipelines";
    EXPECT_FALSE(terrain_covering_allowed(kTerrainFxStudio));
}

}  // namespace
}  // namespace zo

// Grass batches: cells of 4 x 4 tiles, the starting map's density mask and the blades it thins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "terrain_fixture.h"

namespace zo {
namespace {

using namespace zo::test;

OxGrassInstance blade(float x, float y, float z, float scale = 1.0f) {
    OxGrassInstance g;
    g.pos_scale = {x, y, z, scale};
    g.rot_tint = {x * 0.1f, 0.5f, 0.25f, 1.0f};
    g.extra = {1.0f, 2.0f, 0, 0};
    return g;
}

size_t cell_holding(const GrassCells& g, size_t instance) {
    for (size_t c = 0; c < kGrassCells; ++c)
        if (instance >= g.cell_ranges[c][0] && instance < g.cell_ranges[c][1]) return c;
    return kGrassCells;
}

TEST(GrassCells, OffTheStartingMapInstancesAreOnlyReorderedByCell) {
    const std::vector<OxGrassInstance> in = {blade(300, 1, 0), blade(-3, 2, 0), blade(9, 3, 250), blade(-3, 4, 0, -0.2f),
                                             blade(0.5f, 5, 0.5f, 0.3f)};
    const GrassCells g = grass_sort_cells(in, {}, {});
    ASSERT_EQ(g.cell_ranges.size(), kGrassCells);
    ASSERT_EQ(g.instances.size(), in.size());
    // Cell 0 keeps its blades in their order, then column 63, then (2, 62).
    const float ys[] = {2, 4, 5, 1, 3};
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(g.instances[i].pos_scale.y, ys[i]);
        EXPECT_EQ(g.instances[i].extra, glm::vec4(1, 2, 0, 0));  // untouched
    }
    EXPECT_EQ(cell_holding(g, 0), 0u);   // x = -3
    EXPECT_EQ(cell_holding(g, 3), 63u);  // x = 300
    EXPECT_EQ(cell_holding(g, 4), 2u + 64u * 62u);
    // The starts run up to the total; empty cells sit at (0, 0).
    for (size_t c = 0; c + 1 < kGrassCells; ++c) EXPECT_EQ(g.cell_ranges[c][1], g.cell_ranges[c + 1][0]);
    EXPECT_EQ(g.cell_ranges.back()[1], in.size());
    EXPECT_EQ(g.cell_heights[1], glm::vec2(0, 0));
    // Bounds: 0.25 below the lowest blade, 1.45 scales (at least 0.55) above the highest.
    EXPECT_FLOAT_EQ(g.cell_heights[0].x, 1.75f);
    EXPECT_FLOAT_EQ(g.cell_heights[0].y, 5.0f + 0.55f * 1.45f);
    EXPECT_FLOAT_EQ(g.cell_heights[63].y, 1.0f + 1.45f);
}

TEST(GrassCells, TheDensityMaskThinsShrinksAndGroundsBladesNearTheWater) {
    // d = 0.5 everywhere: k = 0.16 / 0.58 = 0.2759, shrink 0.42 + 0.58 k = 0.58. The blade's hash
    // r (|fract(sin(z 78.233 + x 12.9898) 43758.547)| in f32, computed with a separate C program)
    // is 0.0273 at x = 13.25, z = 20.5 (kept) and 0.9961 at x = 14.75 (dropped).
    const std::vector<float> half(kOxMapCells, 0.5f);
    const std::vector<float> ground(kOxMapCells, 3.0f);
    const GrassCells g = grass_sort_cells(std::vector{blade(13.25f, 9, 20.5f, 2.0f), blade(14.75f, 9, 20.5f)}, half, ground);
    ASSERT_EQ(g.instances.size(), 1u);
    EXPECT_NEAR(g.instances[0].pos_scale.w, 2.0f * 0.58f, 1e-3f);
    EXPECT_NEAR(g.instances[0].extra.x, 0.58f, 1e-3f);
    EXPECT_FLOAT_EQ(g.instances[0].pos_scale.y, 2.97f);
    EXPECT_EQ(g.instances[0].rot_tint, blade(13.25f, 9, 20.5f).rot_tint);

    // Dense grass keeps its own height and scale; bare ground drops every blade.
    const std::vector<float> dense(kOxMapCells, 0.97f);
    const GrassCells kept = grass_sort_cells(std::vector{blade(14.75f, 9, 20.5f)}, dense, ground);
    ASSERT_EQ(kept.instances.size(), 1u);
    EXPECT_EQ(kept.instances[0].pos_scale, glm::vec4(14.75f, 9, 20.5f, 1));
    const std::vector<float> bare(kOxMapCells, 0.35f);  // k = 0.017: at most 0.02
    const GrassCells none = grass_sort_cells(std::vector{blade(13.25f, 9, 20.5f)}, bare, ground);
    EXPECT_TRUE(none.instances.empty());
    EXPECT_EQ(none.cell_ranges.back()[1], 0u);
}

TEST(GrassDensity, RisesFromTheWaterLineOnTheStartingMapOnly) {
    OxMap m;
    m.map_name = "varneth";
    m.water_level_y = 1.0f;
    m.heights.assign(kOxMapCells, 1.32f);  // t = 0.5: 0.5, kept by the smoothing of a flat field
    m.heights[100 * 256 + 100] = 1.0f;     // at the water
    m.base_tile_layers.assign(kOxMapCells, 0);
    const std::vector<float> d = grass_density_mask(m);
    ASSERT_EQ(d.size(), kOxMapCells);
    EXPECT_NEAR(d[10 * 256 + 10], 0.5f, 1e-5f);
    // The low point stays 0 (at most 0.001 is left alone); its neighbours are pulled down.
    EXPECT_EQ(d[100 * 256 + 100], 0.0f);
    EXPECT_LT(d[100 * 256 + 101], 0.5f);
    EXPECT_GT(d[100 * 256 + 101], 0.4f);

    OxMap other = m;
    other.map_name = "Selvak";
    EXPECT_TRUE(grass_density_mask(other).empty());
    OxMap short_tiles = m;
    short_tiles.base_tile_layers.resize(100);
    EXPECT_TRUE(grass_density_mask(short_tiles).empty());
}

}  // namespace
}  // namespace zo

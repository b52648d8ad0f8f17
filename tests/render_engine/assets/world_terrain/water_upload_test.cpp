// The water upload: chunk grouping, placeholders, the per-map texture folder, and the starting
// map's rebuild (flood fill, shore distance, retained map triangles).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "terrain_fixture.h"

namespace zo {
namespace {

using namespace zo::test;
using ::testing::ElementsAre;

TEST(WaterChunks, ATriangleFlagsEveryChunkItTouchesAndLivesInTheChunkOfItsCentre) {
    const std::vector<MapWaterVertex> v = {water_vertex_at(2, 0, 2),    water_vertex_at(40, 0, 2),
                                           water_vertex_at(2, 0, 20),   water_vertex_at(100, 0, 100),
                                           water_vertex_at(101, 0, 100), water_vertex_at(100, 0, 101)};
    // A large triangle over chunks (0..2, 0..1) with its centre in (0, 0); a small one in (6, 6);
    // one naming the vertex count; two trailing indices.
    const std::vector<uint32_t> idx = {3, 4, 5, 0, 1, 2, 0, 1, 6, 3, 4};
    const WaterChunks w = water_sort_chunks(v, idx);
    EXPECT_THAT(w.indices, ElementsAre(0, 1, 2, 3, 4, 5));
    std::vector<size_t> flagged;
    for (size_t c = 0; c < kTerrainChunks; ++c)
        if (w.flags[c]) flagged.push_back(c);
    EXPECT_THAT(flagged, ElementsAre(0, 1, 2, 16, 17, 18, 6 + 16 * 6));
    EXPECT_EQ(w.ranges[0].first, 0u);
    EXPECT_EQ(w.ranges[0].count, 3u);
    EXPECT_EQ(w.ranges[1].count, 0u);  // flagged but empty
    EXPECT_EQ(w.ranges[1].first, 3u);
    EXPECT_EQ(w.ranges[6 + 16 * 6].first, 3u);
    EXPECT_EQ(w.ranges[6 + 16 * 6].count, 3u);
    EXPECT_EQ(w.ranges[255].first, 6u);
}

TEST_F(TerrainUpload, AMapWithoutWaterGetsThePlaceholders) {
    OxMap m;
    m.map_name = "Arena";
    const PreparedTerrain t = upload(std::move(m));
    const MapDrawTables& w = t.tables;
    EXPECT_FALSE(w.has_water);
    EXPECT_TRUE(std::all_of(w.water_cells.begin(), w.water_cells.end(), [](uint8_t f) { return f == 0; }));
    EXPECT_TRUE(std::all_of(w.water_ranges.begin(), w.water_ranges.end(), [](IndexRange r) { return r.count == 0; }));
    EXPECT_EQ(gpu::buffer_size(device, w.water_vertices), 56u);  // one vertex
    EXPECT_EQ(gpu::buffer_size(device, w.water_indices), 12u);   // three zero indices
    EXPECT_EQ(t.water_caustics, white);
    EXPECT_EQ(t.water_foam, white);
    EXPECT_EQ(t.water_wave_normals, normal);
}

TEST_F(TerrainUpload, WaterTexturesComeFromTheMapsFolder) {
    mount({png_source("maps/tiraval/water/watercaustics.png", 4, 4), png_source("maps/varneth/water/watercaustics.png", 4, 4),
           png_source("maps/tiraval/water/waterwavenormals.png", 4, 4)});
    struct Case {
        const char* map;
        const char* caustics;
    };
    for (const Case c : {Case{"STRONGHOLD", "maps/tiraval/water/watercaustics.png"},
                         Case{"strongholdx", "maps/varneth/water/watercaustics.png"},
                         Case{"GoblinEstate", "maps/tiraval/water/watercaustics.png"}}) {
        SCOPED_TRACE(c.map);
        OxMap m;
        m.map_name = c.map;
        const PreparedTerrain t = upload(std::move(m));
        const SharedTextureView* want = texture_cache_find(cache, c.caustics, TextureKind::Color);
        ASSERT_TRUE(want);
        EXPECT_EQ(t.water_caustics, *want);
        EXPECT_EQ(t.water_foam, white);  // missing: the fallback
    }
    EXPECT_TRUE(texture_cache_find(cache, "maps/tiraval/water/waterwavenormals.png", TextureKind::Normal));
}

// The starting map over flat ground at `ground`, water at 0.
OxMap starting_map(float ground) {
    OxMap m;
    m.map_name = "Varneth";
    m.heights = flat_heights(ground);
    return m;
}

void set_height(OxMap& m, size_t col, size_t row, float h) { m.heights[row * 256 + col] = h; }

float max_x(const WaterLists& w) {
    float x = -1.0f;
    for (const MapWaterVertex& v : w.vertices) x = std::max(x, v.position.x);
    return x;
}

TEST(StartingWater, SeedsFloodUpTo012AndTheFloodSpreadsOnlyUpTo006) {
    // A basin at -1 over grid points 100..105; the column of grid points at 106 is at 0.1, so the
    // cells of column 105 stand at W + 0.1. Around it, ground at 0.5: never flooded, but low
    // enough for the grid mesh wherever the zone reaches.
    OxMap m = starting_map(0.5f);
    for (size_t r = 100; r <= 105; ++r) {
        for (size_t c = 100; c <= 105; ++c) set_height(m, c, r, -1.0f);
        set_height(m, 106, r, 0.1f);
    }
    m.water_vertices = {water_vertex_at(102.5f, 0, 102.5f)};
    const WaterLists spread = rebuild_starting_water(m);
    EXPECT_EQ(max_x(spread), 107.0f);  // flooded up to cell 104, zone up to 106
    m.water_vertices.push_back(water_vertex_at(105.5f, 0, 102.5f));
    const WaterLists seeded = rebuild_starting_water(m);
    EXPECT_EQ(max_x(seeded), 108.0f);  // cell 105 flooded as a seed, zone up to 107
    // The grid's vertices: on the water, shared by neighbouring half-tile cells.
    for (const MapWaterVertex& v : seeded.vertices) EXPECT_EQ(v.position.y, 0.0f);
    EXPECT_EQ(seeded.indices.size() % 6, 0u);
    EXPECT_LT(seeded.vertices.size(), seeded.indices.size() / 2);
}

TEST(StartingWater, ShoreDistanceIsExactBesideTheShoreAndCappedFarFromIt) {
    // Grid columns 0..110 at -1 (water), 111 and beyond at 3: the sample at x = 110.5 has its bed
    // at 1, so the water line lies halfway between it and the wet sample at x = 110.
    OxMap m = starting_map(3.0f);
    for (size_t r = 0; r < 256; ++r)
        for (size_t c = 0; c <= 110; ++c) set_height(m, c, r, -1.0f);
    m.water_vertices = {water_vertex_at(50, 0, 50)};
    const WaterLists w = rebuild_starting_water(m);
    const auto at = [&](float x, float z) -> const MapWaterVertex* {
        for (const MapWaterVertex& v : w.vertices)
            if (v.position.x == x && v.position.z == z) return &v;
        return nullptr;
    };
    const MapWaterVertex* shore = at(110.0f, 128.0f);
    ASSERT_TRUE(shore);
    EXPECT_FLOAT_EQ(shore->uv1.y, 0.25f);
    EXPECT_FLOAT_EQ(shore->uv1.x, -1.0f);  // the bed
    EXPECT_FLOAT_EQ(shore->color.r, 0.75f);
    EXPECT_FLOAT_EQ(shore->uv0.x, 110.0f * 0.25f);
    const MapWaterVertex* one_tile_in = at(109.0f, 128.0f);
    ASSERT_TRUE(one_tile_in);
    EXPECT_FLOAT_EQ(one_tile_in->uv1.y, 1.25f);  // two side steps of the chamfer
    const MapWaterVertex* far = at(20.0f, 128.0f);
    ASSERT_TRUE(far);
    EXPECT_EQ(far->uv1.y, 24.0f);
    const MapWaterVertex* dry = at(110.5f, 128.0f);
    ASSERT_TRUE(dry);
    EXPECT_EQ(dry->uv1.y, 0.0f);
}

TEST(StartingWater, RaisedMapTrianglesWestOfTheTownAreKeptWithTheirRimTucked) {
    struct Case {
        float x0;
        bool kept;
    };
    for (const Case c : {Case{113.5f, true}, Case{114.5f, false}}) {  // mean columns 114 and 115
        SCOPED_TRACE(c.x0);
        OxMap m = starting_map(2.0f);  // nothing floods: only map triangles can remain
        m.water_vertices = {water_vertex_at(c.x0, 0.5f, 30), water_vertex_at(c.x0 + 2, 0.5f, 30),
                            water_vertex_at(c.x0, 0.5f, 32), water_vertex_at(c.x0 + 2, 0.5f, 32)};
        m.water_vertices[3].uv1 = {0.2f, 0.7f};  // given bed and shore distance
        m.water_indices = {0, 1, 2, 1, 3, 2};
        const WaterLists w = rebuild_starting_water(m);
        if (!c.kept) {
            EXPECT_TRUE(w.indices.empty());
            continue;
        }
        ASSERT_THAT(w.indices, ElementsAre(0, 1, 2, 1, 3, 2));
        ASSERT_EQ(w.vertices.size(), 4u);
        // Vertex 0 is on the rim: tucked to 0.03 under the ground (2.0) only if it stood higher.
        EXPECT_FLOAT_EQ(w.vertices[0].position.y, 0.5f);
        EXPECT_EQ(w.vertices[0].uv1, glm::vec2(2.0f, 0.0f));  // bed from the ground, shore 0 on the rim
        EXPECT_FLOAT_EQ(w.vertices[0].color.r, 0.0f);       // depth -1.5
        // Every vertex of two triangles sharing one edge is on an edge counted once.
        EXPECT_EQ(w.vertices[3].uv1, glm::vec2(0.2f, 0.0f));
        EXPECT_FLOAT_EQ(w.vertices[3].color.r, 0.4f);  // depth 0.3
    }
}

TEST_F(TerrainUpload, AnEmptyRebuildUploadsTheMapsOwnWaterUnchanged) {
    OxMap m = starting_map(2.0f);
    m.water_vertices = {water_vertex_at(150, 0.1f, 30), water_vertex_at(152, 0.1f, 30), water_vertex_at(150, 0.1f, 32)};
    m.water_indices = {0, 1, 2};
    const OxMap copy = m;
    ASSERT_TRUE(rebuild_starting_water(m).indices.empty());
    const PreparedTerrain t = upload(std::move(m));
    EXPECT_EQ(gpu::buffer_size(device, t.tables.water_vertices), 3u * 56u);
    EXPECT_EQ(gpu::buffer_size(device, t.tables.water_indices), 12u);
    EXPECT_TRUE(t.tables.has_water);
    EXPECT_EQ(t.tables.water_ranges[9 + 16 * 1].count, 3u);
    ASSERT_EQ(t.map.water_vertices.size(), copy.water_vertices.size());
    EXPECT_EQ(t.map.water_vertices[1].position, copy.water_vertices[1].position);
    EXPECT_EQ(t.map.water_indices, copy.water_indices);

    // A rebuilt surface is uploaded instead, and the map keeps its own lists.
    OxMap pond = starting_map(2.0f);
    for (size_t r = 60; r <= 70; ++r)
        for (size_t c = 60; c <= 70; ++c) set_height(pond, c, r, -1.0f);
    pond.water_vertices = {water_vertex_at(65, 0, 65), water_vertex_at(66, 0, 65), water_vertex_at(65, 0, 66)};
    pond.water_indices = {0, 1, 2};
    const size_t rebuilt = rebuild_starting_water(pond).vertices.size();
    const PreparedTerrain p = upload(std::move(pond));
    EXPECT_EQ(gpu::buffer_size(device, p.tables.water_vertices), rebuilt * 56u);
    EXPECT_EQ(p.map.water_vertices.size(), 3u);
    EXPECT_EQ(p.map.water_indices.size(), 3u);
}

}  // namespace
}  // namespace zo

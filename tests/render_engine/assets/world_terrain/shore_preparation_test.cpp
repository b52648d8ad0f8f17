#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <numeric>

#include "render_engine/assets/world_terrain/terrain_prepare.h"
#include "render_engine/assets/world_terrain/terrain_test_maps.h"

namespace zo {
namespace {

using test::TerrainMapBuilder;

size_t shore_cell(int col, int row) { return static_cast<size_t>(row) * 256 + static_cast<size_t>(col); }
size_t count_set(const std::vector<uint8_t>& mask) { return static_cast<size_t>(std::count(mask.begin(), mask.end(), 1)); }

VarnethShorePrep run_shore(OxMap& map) {
    LayerIndexLists lists = terrain_layer_index_lists(map);
    VarnethShorePrep prep = prepare_varneth_shore(map, lists, map.water_level_y);
    terrain_regroup_layers(map, lists);
    return prep;
}

TEST(ShorePreparation, GroundLayersPaintCellClassesByExactName) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, bool>> layers;  // each covers cell (20, 20)
        uint8_t expected;
    };
    const Case cases[] = {
        {"exact name", {{"CitadelFlagstone", false}}, 4},
        {"other case", {{"citadelflagstone", false}}, 9},
        {"trailing space", {{"CitadelFlagstone ", false}}, 9},
        {"blend layer", {{"CitadelFlagstone", true}}, 9},
        {"the later layer wins", {{"MossySlateCliff", false}, {"TownCobblestone", false}}, 3},
        {"the later layer wins, reversed", {{"TownCobblestone", false}, {"MossySlateCliff", false}}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TerrainMapBuilder b("varneth", 0.0f, 1.0f, 9);
        for (auto [name, blend] : c.layers) b.quad(b.layer(name, blend), 20, 20);
        OxMap map = b.build();
        const VarnethShorePrep prep = run_shore(map);
        EXPECT_EQ(prep.tile_classes[shore_cell(20, 20)], c.expected);
        EXPECT_EQ(prep.tile_classes[shore_cell(21, 20)], 9);
        EXPECT_EQ(prep.refaded_triangle_count, 0u);
        EXPECT_TRUE(prep.aux_point_values.empty());
        EXPECT_EQ(count_set(prep.aux_cells), 0u);
    }
    // Triangles whose cell lies outside the grid paint nothing.
    TerrainMapBuilder b("varneth", 0.0f, 1.0f, 9);
    const size_t l = b.layer("TownCobblestone", false);
    const glm::vec4 grey(0.5f);
    b.triangle(l, b.vertex({255.6f, 0, 3}, grey), b.vertex({256.5f, 0, 3}, grey), b.vertex({256.5f, 0, 4}, grey));
    b.triangle(l, b.vertex({-1.0f, 0, 3}, grey), b.vertex({-0.5f, 0, 3}, grey), b.vertex({0.0f, 0, 4}, grey));
    OxMap map = b.build();
    const VarnethShorePrep prep = run_shore(map);
    EXPECT_EQ(std::count(prep.tile_classes.begin(), prep.tile_classes.end(), 3), 0);
}

TEST(ShorePreparation, WaterFloodSeedsAndSpreadsByItsOwnThresholds) {
    struct Case {
        const char* what;
        glm::vec2 water;
        float seed_height;    // corners of the four cells a vertex at `water` seeds from
        float spread_height;  // corners of the cells beside them
        std::vector<std::pair<int, int>> cells;
    };
    const Case cases[] = {
        {"far left seeds from column 0", {-3.0f, 50.5f}, 0.13f, 5.0f, {{0, 49}, {0, 50}}},
        {"far right seeds from columns 253 and 254", {300.0f, 50.5f}, 0.13f, 5.0f, {{253, 49}, {254, 49}, {253, 50}, {254, 50}}},
        {"seeds at wl + 0.16", {20.5f, 20.5f}, 0.16f, 5.0f, {{19, 19}, {20, 19}, {19, 20}, {20, 20}}},
        {"seeds above wl + 0.16 do not", {20.5f, 20.5f}, 0.17f, 5.0f, {}},
        {"spreading at wl + 0.1", {20.5f, 20.5f}, 0.1f, 0.1f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TerrainMapBuilder b("varneth", 0.0f, 5.0f, 0);
        b.water(c.water.x, c.water.y);
        const int col = std::clamp(static_cast<int>(std::floor(c.water.x)), 0, 254);
        const int row = std::clamp(static_cast<int>(std::floor(c.water.y)), 0, 254);
        for (int z = row - 3; z <= row + 4; ++z)
            for (int x = col - 3; x <= col + 4; ++x)
                if (x >= 0 && x <= 255 && z >= 0 && z <= 255) b.height(x, z) = c.spread_height;
        for (int z = std::max(row - 1, 0); z <= row + 1; ++z)
            for (int x = std::max(col - 1, 0); x <= std::min(col + 1, 255); ++x) b.height(x, z) = c.seed_height;
        const std::vector<uint8_t> water = flood_water_cells(b.map, 0.0f);
        if (std::string_view(c.what) == "spreading at wl + 0.1") {
            // Every cell touching the low points 17..24 floods: cells 16..24.
            EXPECT_EQ(count_set(water), 9u * 9u);
            continue;
        }
        EXPECT_EQ(count_set(water), c.cells.size());
        for (auto [x, z] : c.cells) EXPECT_TRUE(water[shore_cell(x, z)]) << x << "," << z;
    }
}

TEST(ShorePreparation, AFloodLargerThanItsFirstQueueFillsTheMap) {
    TerrainMapBuilder b("varneth", 0.0f, 0.0f, 0);
    b.water(128.5f, 128.5f);
    const std::vector<uint8_t> water = flood_water_cells(b.map, 0.0f);
    EXPECT_EQ(count_set(water), 255u * 255u);  // col and row 255 never
    EXPECT_FALSE(water[shore_cell(255, 3)]);
}

TEST(ShorePreparation, ShoreZonesAroundWaterAndLowCliffs) {
    struct Case {
        const char* what;
        int water_col;  // -1: none
        float cliff_height;  // at grid point (100, 100) of a DarkGraniteCliff cell
        size_t near, shore;
    };
    const Case cases[] = {
        {"cliff at wl + 1.8", -1, 1.8f, 0, 81},
        {"cliff at wl + 1.9", -1, 1.9f, 0, 0},
        {"water cell", 50, 5.0f, 49, 121},
        {"water cell in column 0", 0, 5.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TerrainMapBuilder b("varneth", 0.0f, 5.0f, 0);
        b.tile(100, 100) = 7;
        b.height(100, 100) = c.cliff_height;
        std::vector<uint8_t> water(65536, 0);
        if (c.water_col >= 0) water[shore_cell(c.water_col, 50)] = 1;
        VarnethShorePrep prep;
        prep.near_water_cells.assign(65536, 0);
        prep.shore_cells.assign(65536, 0);
        mark_shore_cells(b.map, b.map.base_tile_layers, water, 0.0f, prep);
        EXPECT_EQ(count_set(prep.near_water_cells), c.near);
        EXPECT_EQ(count_set(prep.shore_cells), c.shore);
        if (c.shore == 81) {
            EXPECT_TRUE(prep.shore_cells[shore_cell(96, 104)]);
            EXPECT_FALSE(prep.shore_cells[shore_cell(95, 100)]);
        }
    }
}

TEST(ShorePreparation, PathWeightsAndPastureEdges) {
    TerrainMapBuilder b("varneth", 0.0f, 1.0f, 0);
    b.tile(0, 0) = 2;
    for (auto [c, r] : {std::pair{10, 10}, {11, 10}, {10, 11}}) b.tile(c, r) = 3;
    b.tile(11, 11) = 5;  // silt among paths
    for (auto [c, r] : {std::pair{20, 10}, {21, 10}, {20, 11}, {21, 11}}) b.tile(c, r) = 6;
    b.tile(30, 30) = 1;  // pasture beside open meadow
    b.tile(120, 120) = 1;  // the same inside the town core
    b.tile(40, 40) = 1;  // pasture beside meadow under a path blend
    const size_t dirt = b.layer("TroddenDirtRoadBlend", true);
    for (auto [c, r] : {std::pair{39, 39}, {40, 39}, {39, 40}, {41, 39}, {41, 40}, {39, 41}, {40, 41}, {41, 41}})
        b.quad(dirt, c, r, 0.0f);
    OxMap map = b.build();
    const VarnethShorePrep prep = run_shore(map);
    EXPECT_EQ(prep.path_weights[shore_cell(0, 0)], 1.0f);
    EXPECT_EQ(prep.path_weights[shore_cell(11, 11)], 0.0f);
    EXPECT_EQ(prep.path_weights[shore_cell(21, 11)], 1.0f);
    EXPECT_TRUE(prep.pasture_edge_points[shore_cell(30, 30)]);
    EXPECT_TRUE(prep.pasture_edge_points[shore_cell(31, 31)]);
    EXPECT_FALSE(prep.pasture_edge_points[shore_cell(120, 120)]);
    EXPECT_FALSE(prep.pasture_edge_points[shore_cell(41, 41)]);
}

// ---- Shore vertex-colour smoothing ----

// Nine grey vertices on the points around (cx, cz): the centre 0.1, the others 0.8. Only the
// centre stands high enough to be smoothed.
struct SmoothScene {
    TerrainMapBuilder b{"varneth", 0.0f, 0.0f, 0};
    uint32_t centre = 0;
    std::vector<uint8_t> near_water = std::vector<uint8_t>(65536, 0);
    SmoothScene(int cx, int cz, float centre_x_offset = 0.0f, float centre_height = 0.5f) {
        b.height(cx, cz) = centre_height;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                const bool mid = dx == 0 && dz == 0;
                const uint32_t v = b.vertex({cx + dx + (mid ? centre_x_offset : 0.0f), 0.0f, static_cast<float>(cz + dz)},
                                            glm::vec4(glm::vec3(mid ? 0.1f : 0.8f), 0.3f));
                if (mid) centre = v;
            }
    }
};

TEST(ShoreSmoothing, ADarkPointIsLiftedTowardsItsNeighbours) {
    // Four passes of: avg = (4 cur + 12 x 0.8) / 16; cur scaled by min(max(0.672, 0.9 avg) / cur, 3.2);
    // new = 0.78 avg + 0.22 cur (worked by hand: 0.5579, 0.72463, 0.76872, 0.78702).
    SmoothScene s(60, 60);
    smooth_shore_vertex_colors(s.b.map, s.near_water, 0.0f);
    const glm::vec4 c = s.b.map.terrain_vertices[s.centre].color;
    EXPECT_NEAR(c.r, 0.78702f, 1e-4f);
    EXPECT_NEAR(c.g, 0.78702f, 1e-4f);
    EXPECT_EQ(c.a, 0.3f);
    EXPECT_EQ(s.b.map.terrain_vertices[0].color.r, 0.8f) << "neighbours too low to be smoothed";
}

TEST(ShoreSmoothing, WhichPointsAreSmoothed) {
    struct Case {
        const char* what;
        int cx, cz;
        float x_offset;
        float height;
        bool near_water;
        uint8_t attributes;
        bool smoothed;
    };
    const Case cases[] = {
        {"x = 60.04 lies on column 60", 60, 60, 0.04f, 0.5f, false, 0, true},
        {"x = 60.3 lies on no point", 60, 60, 0.3f, 0.5f, false, 0, false},
        {"near water at wl - 0.9", 60, 60, 0.0f, -0.9f, true, 0, true},
        {"near water at wl - 1.0", 60, 60, 0.0f, -1.0f, true, 0, false},
        {"away from water at wl + 0.19", 60, 60, 0.0f, 0.19f, false, 0, false},
        {"bit 0x08", 60, 60, 0.0f, 0.5f, false, 0x08, false},
        {"town core away from water", 120, 120, 0.0f, 0.5f, false, 0x04, false},
        {"town core blocked bank near water", 120, 120, 0.0f, 0.5f, true, 0x04, true},
        {"row 1", 60, 1, 0.0f, 0.5f, false, 0, false},
        {"column 254", 254, 60, 0.0f, 0.5f, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmoothScene s(c.cx, c.cz, c.x_offset, c.height);
        if (c.near_water) s.near_water[shore_cell(c.cx, c.cz)] = 1;
        s.b.attr(c.cx, c.cz) = c.attributes;
        smooth_shore_vertex_colors(s.b.map, s.near_water, 0.0f);
        EXPECT_EQ(s.b.map.terrain_vertices[s.centre].color.r != 0.1f, c.smoothed);
    }
}

// The centre of a smoothing scene after smoothing, with `extra` vertices (x offset from column
// 61, grey) made first on point (61, 60); with `drop_grey` that point's own 0.8 vertex lies off it.
float centre_after_smoothing(const std::vector<std::pair<float, float>>& extra, bool drop_grey) {
    TerrainMapBuilder b{"varneth", 0.0f, 0.0f, 0};
    b.height(60, 60) = 0.5f;
    for (auto [dx, grey] : extra) b.vertex({61.0f + dx, 0.0f, 60.0f}, glm::vec4(glm::vec3(grey), 1.0f));
    uint32_t centre = 0;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
            const bool mid = dx == 0 && dz == 0;
            const float off = drop_grey && dx == 1 && dz == 0 ? 0.3f : 0.0f;
            const uint32_t v =
                b.vertex({60.0f + dx + off, 0.0f, 60.0f + dz}, glm::vec4(glm::vec3(mid ? 0.1f : 0.8f), 0.3f));
            if (mid) centre = v;
        }
    const std::vector<MapTerrainVertex> before = b.map.terrain_vertices;
    smooth_shore_vertex_colors(b.map, std::vector<uint8_t>(65536, 0), 0.0f);
    for (size_t k = 0; k < extra.size(); ++k)
        EXPECT_EQ(b.map.terrain_vertices[k].color, before[k].color) << "dark vertices keep their colour";
    return b.map.terrain_vertices[centre].color.r;
}

TEST(ShoreSmoothing, APointTakesItsFirstVertexBrightEnough) {
    // Vertices at or below luminance 0.02 are passed over: dark vertices ahead of the grey one on a
    // neighbour change nothing (0.78702 as with none), and a neighbour with only dark vertices is
    // no neighbour at all.
    EXPECT_NEAR(centre_after_smoothing({}, false), 0.78702f, 1e-4f);
    EXPECT_NEAR(centre_after_smoothing({{0.0f, 0.01f}}, false), 0.78702f, 1e-4f);
    EXPECT_NEAR(centre_after_smoothing({{0.0f, 0.02f}, {0.04f, 0.0f}}, false), 0.78702f, 1e-4f);
    const float without = centre_after_smoothing({}, true);
    EXPECT_NE(without, centre_after_smoothing({}, false));
    EXPECT_EQ(centre_after_smoothing({{0.0f, 0.01f}, {-0.04f, 0.02f}}, true), without);
    // A bright vertex first is the one taken: the grey 0.8 behind it no longer counts.
    EXPECT_NE(centre_after_smoothing({{0.0f, 0.3f}}, false), centre_after_smoothing({}, false));
}

// ---- Blend-layer edge rebuild ----

// A pond over cells 39..45 (water at wl 0) makes cell (47, 42) near water and shore; the ground is
// meadow at height 1.
struct ShoreScene {
    TerrainMapBuilder b{"varneth", 0.0f, 1.0f, 0};
    ShoreScene() {
        for (int z = 40; z <= 45; ++z)
            for (int x = 40; x <= 45; ++x) b.height(x, z) = -0.5f;
        b.water(42.5f, 42.5f);
    }
    // Alpha of the copies at grid point (x, z) in `layer`'s range (all equal), or -1 without one.
    static float alpha_at(const OxMap& map, size_t layer, float x, float z) {
        const OxTerrainLayerDraw& l = map.terrain_layers[layer];
        for (uint32_t i = l.first_index; i < l.first_index + l.index_count; ++i) {
            const MapTerrainVertex& v = map.terrain_vertices[map.terrain_indices[i]];
            if (v.position.x == x && v.position.z == z) return v.color.a;
        }
        return -1.0f;
    }
};

TEST(BlendEdgeRebuild, PathOverlaysFadeWithHeightNearTheWater) {
    struct Case {
        const char* what;
        float y;
        std::function<void(TerrainMapBuilder&)> edit;
        float alpha;  // at grid point (47, 42)
    };
    const auto none = [](TerrainMapBuilder&) {};
    const Case cases[] = {
        {"at wl + 1.02 the alpha stays", 1.02f, none, 0.8f},
        {"at wl + 0.45 it is gone", 0.45f, none, 0.0f},
        {"half way it halves", 0.735f, none, 0.4f},
        {"all four path cells blocked", 1.02f, [](TerrainMapBuilder& b) { b.attr(46, 41) = 0x04; }, 0.0f},
        {"three path cells", 1.02f, [](TerrainMapBuilder& b) { b.tile(46, 42) = 0; }, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShoreScene s;
        for (auto [x, z] : {std::pair{46, 41}, {47, 41}, {46, 42}}) s.b.tile(x, z) = 3;
        s.b.attr(47, 41) = s.b.attr(46, 42) = s.b.attr(47, 42) = 0x04;
        const size_t cobble = s.b.layer("TownCobblestoneBlend", true);
        // Black, so the colour smoothing leaves the sources alone.
        s.b.quad(cobble, 47, 42, 0.8f, glm::vec3(0.01f), c.y);
        c.edit(s.b);
        OxMap map = s.b.build();
        const std::vector<MapTerrainVertex> sources = map.terrain_vertices;
        const VarnethShorePrep prep = run_shore(map);
        EXPECT_EQ(prep.refaded_triangle_count, 2u);
        ASSERT_EQ(map.terrain_vertices.size(), sources.size() + 6);
        EXPECT_EQ(std::memcmp(map.terrain_vertices.data(), sources.data(), sources.size() * sizeof(MapTerrainVertex)), 0);
        EXPECT_NEAR(ShoreScene::alpha_at(map, cobble, 47, 42), c.alpha, 1e-5f);
        EXPECT_EQ(ShoreScene::alpha_at(map, cobble, 48, 43), 0.0f) << "a corner among meadow";
        EXPECT_NEAR(prep.path_weights[shore_cell(47, 42)], c.alpha, 1e-5f);
    }
}

TEST(BlendEdgeRebuild, WhichPathTrianglesAreReEmitted) {
    struct Case {
        const char* layer;
        uint8_t tile;
        float y;
        bool re_emitted;
    };
    const Case cases[] = {
        {"TownCobblestoneBlend", 3, 0.6f, false},  // high over its own road
        {"TownCobblestoneBlend", 3, 0.5f, true},   // low
        {"TownCobblestoneBlend", 0, 0.6f, true},   // over meadow
        {"TroddenDirtRoadBlend", 5, 0.6f, true},   // over riverbed
        {"WildflowerPastureBlend", 0, 0.2f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layer << " " << int(c.tile) << " " << c.y);
        ShoreScene s;
        s.b.tile(47, 42) = c.tile;
        s.b.attr(47, 42) = 0x04;
        const size_t layer = s.b.layer(c.layer, true);
        s.b.quad(layer, 47, 42, 0.7f, glm::vec3(0.5f), c.y);
        OxMap map = s.b.build();
        const size_t vertices = map.terrain_vertices.size();
        const VarnethShorePrep prep = run_shore(map);
        EXPECT_EQ(map.terrain_vertices.size() > vertices, c.re_emitted);
        if (!c.re_emitted) {
            for (auto [x, z] : {std::pair{47, 42}, {48, 42}, {47, 43}, {48, 43}}) {
                EXPECT_FLOAT_EQ(prep.path_weights[shore_cell(x, z)], 0.7f) << x << "," << z;
            }
        }
    }
}

TEST(BlendEdgeRebuild, ShoreOverlaysFadeTowardsMeadowAndWithHeight) {
    struct Case {
        const char* what;
        const char* layer;
        uint8_t around;  // class of cells (46, 41), (47, 41), (46, 42)
        float y;
        float alpha;  // at grid point (47, 42), from 0.5
    };
    const Case cases[] = {
        {"covered cliff at wl + 1.18", "DarkGraniteCliffBlend", 7, 1.18f, 0.5f * 0.35f},
        {"covered cliff at wl + 2", "MossySlateCliffBlend", 8, 2.0f, 0.5f * 0.35f},
        {"covered cliff below wl + 0.72", "DarkGraniteCliffBlend", 7, 0.7f, 0.5f},
        {"cliff beside open meadow", "DarkGraniteCliffBlend", 0, 0.7f, 0.0f},
        {"riverbed near water at wl - 0.04", "WetRiverbedSiltBlend", 5, -0.04f, 0.96f},
        {"riverbed near water at wl - 1", "WetRiverbedSiltBlend", 5, -1.0f, 0.96f},
        {"riverbed near water at wl + 0.18", "WetRiverbedSiltBlend", 5, 0.18f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShoreScene s;
        for (auto [x, z] : {std::pair{46, 41}, {47, 41}, {46, 42}}) s.b.tile(x, z) = c.around;
        const size_t layer = s.b.layer(c.layer, true);
        s.b.quad(layer, 47, 42, 0.5f, glm::vec3(0.5f), c.y);
        OxMap map = s.b.build();
        run_shore(map);
        EXPECT_NEAR(ShoreScene::alpha_at(map, layer, 47, 42), c.alpha, 1e-5f);
        const OxTerrainLayerDraw& l = map.terrain_layers[layer];
        const MapTerrainVertex& v = map.terrain_vertices[map.terrain_indices[l.first_index]];
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x * 0.25f);
        EXPECT_FLOAT_EQ(v.uv.y, 1.0f - v.position.z * 0.25f);
    }
}

TEST(BlendEdgeRebuild, RiverbedIsReEmittedEverywhereButTheBorderAndReachesLowMeadow) {
    ShoreScene s;
    const size_t meadow = s.b.layer("ValleyMeadowGrass", false);
    const size_t river = s.b.layer("WetRiverbedSiltBlend", true);
    // Far from water among riverbed cells: re-emitted with its alpha and grid uv; on row 1: left alone.
    for (int z = 99; z <= 101; ++z)
        for (int x = 99; x <= 101; ++x) s.b.tile(x, z) = 5;
    s.b.quad(river, 100, 100, 0.4f);
    s.b.quad(river, 100, 1, 0.4f);
    // Low blocked meadow by the pond, with ground triangles: the riverbed reaches over it.
    s.b.height(47, 44) = 0.0f;
    s.b.attr(47, 44) = 0x04;
    s.b.quad(meadow, 47, 44);
    // The same without ground triangles adds nothing.
    s.b.height(47, 38) = 0.0f;
    s.b.attr(47, 38) = 0x04;
    OxMap map = s.b.build();
    const size_t vertices = map.terrain_vertices.size();
    const VarnethShorePrep prep = run_shore(map);
    EXPECT_EQ(prep.refaded_triangle_count, 4u);  // two far away, two reached over the meadow
    EXPECT_EQ(map.terrain_vertices.size(), vertices + 12);
    EXPECT_FLOAT_EQ(ShoreScene::alpha_at(map, river, 100, 100), 0.4f);
    EXPECT_EQ(map.terrain_layers[river].index_count, 18u);
    EXPECT_NE(ShoreScene::alpha_at(map, river, 47, 44), -1.0f);
    EXPECT_EQ(map.terrain_layers[meadow].index_count, 6u) << "the ground keeps its triangles";
    // The border quad is still the original vertices.
    bool border_kept = false;
    for (uint32_t i = 0; i < map.terrain_layers[river].index_count; ++i)
        if (map.terrain_indices[map.terrain_layers[river].first_index + i] < vertices &&
            map.terrain_vertices[map.terrain_indices[map.terrain_layers[river].first_index + i]].position.z <= 2.0f)
            border_kept = true;
    EXPECT_TRUE(border_kept);
}

}  // namespace
}  // namespace zo

// The river-shore search of the QA suite's last shot: the water mask's flood fill, the default when
// nothing qualifies, the order that breaks ties, and the tile-indexed grass count against a scan
// of every instance on random river maps.
#include "render_engine/capture/showcase/qa_shore_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace zo {
namespace {

constexpr float kShoreNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kShoreFov = 50.0f;
constexpr float kShoreLand = 0.5f;
constexpr float kShoreRiverBed = -1.0f;

size_t shore_cell(int x, int y) { return static_cast<size_t>(y) * 256 + static_cast<size_t>(x); }

MapWaterVertex shore_water_at(float x, float y) {
    MapWaterVertex v;
    v.position = {x, 0.0f, y};
    return v;
}

OxGrassInstance shore_grass_at(float x, float y) {
    OxGrassInstance g;
    g.pos_scale = {x, kShoreLand, y, 1.0f};
    return g;
}

// Water level 0; land at 0.5 left of column `edge`, river bed at -1 from it on; one water vertex in
// the river; grass on every tile of the columns edge - 3 .. edge - 1 (one instance a tile) when
// asked for.
OxMap shore_river_map(int edge, bool grass) {
    OxMap m;
    m.water_level_y = 0.0f;
    m.heights.assign(kOxMapCells, kShoreLand);
    m.attributes.assign(kOxMapCells, 0);
    for (int y = 0; y < 256; ++y)
        for (int x = edge; x < 256; ++x) m.heights[shore_cell(x, y)] = kShoreRiverBed;
    m.water_vertices.push_back(shore_water_at(static_cast<float>(edge) + 20.5f, 128.5f));
    if (grass) {
        OxGrassBatch b;
        for (int y = 0; y < 256; ++y)
            for (int x = edge - 3; x < edge; ++x) b.instances.push_back(shore_grass_at(x + 0.5f, y + 0.5f));
        m.grass_batches.push_back(std::move(b));
    }
    return m;
}

TEST(ShoreWaterMask, FloodsFromTheWaterGeometryOverLowTilesOnly) {
    OxMap m = shore_river_map(150, false);
    const std::vector<uint8_t> mask = shore_water_mask(m);
    // A tile counts by its lowest corner: the last land column touches the river bed.
    EXPECT_EQ(mask[shore_cell(149, 10)], 1);
    EXPECT_EQ(mask[shore_cell(148, 10)], 0);
    EXPECT_EQ(mask[shore_cell(200, 250)], 1);
    EXPECT_EQ(mask[shore_cell(254, 254)], 1);
    EXPECT_EQ(mask[shore_cell(255, 10)], 0) << "growth stays within 0..254";

    // No water geometry, or a vertex over dry land: nothing is marked.
    m.water_vertices.clear();
    const std::vector<uint8_t> none = shore_water_mask(m);
    EXPECT_EQ(std::count(none.begin(), none.end(), 1), 0);
    m.water_vertices.push_back(shore_water_at(20.5f, 20.5f));
    const std::vector<uint8_t> dry = shore_water_mask(m);
    EXPECT_EQ(std::count(dry.begin(), dry.end(), 1), 0);

    // A vertex off the grid or not a number seeds the clamped corner tile; NaN heights never flood.
    OxMap corner = shore_river_map(150, false);
    corner.water_vertices = {shore_water_at(kShoreNaN, -40.0f)};
    corner.heights[shore_cell(0, 0)] = kShoreRiverBed;
    corner.heights[shore_cell(1, 0)] = kShoreNaN;
    const std::vector<uint8_t> seeded = shore_water_mask(corner);
    EXPECT_EQ(seeded[shore_cell(0, 0)], 1);
    EXPECT_EQ(seeded[shore_cell(1, 1)], 0);
}

TEST(ShoreBilinearHeight, BlendsFourCellsAndReadsMissingCellsAsTheDefault) {
    OxMap m;
    m.heights.assign(kOxMapCells, 0.0f);
    m.heights[shore_cell(10, 20)] = 1.0f;
    m.heights[shore_cell(11, 20)] = 3.0f;
    m.heights[shore_cell(10, 21)] = 5.0f;
    m.heights[shore_cell(11, 21)] = 7.0f;
    EXPECT_FLOAT_EQ(shore_bilinear_height(m, 10.5f, 20.5f), 4.0f);
    EXPECT_FLOAT_EQ(shore_bilinear_height(m, 10.25f, 20.0f), 1.5f);
    EXPECT_FLOAT_EQ(shore_bilinear_height(m, kShoreNaN, 20.0f), 0.0f);
    OxMap short_grid;
    EXPECT_FLOAT_EQ(shore_bilinear_height(short_grid, 300.0f, -5.0f), 1.65f);
}

TEST(ShoreSearch, FallsBackToTheDefaultSpotWhenNothingQualifies) {
    struct Case {
        const char* name;
        OxMap map;
    };
    OxMap no_water = shore_river_map(120, true);
    no_water.water_vertices.clear();
    OxMap all_safe = shore_river_map(120, true);
    all_safe.attributes.assign(kOxMapCells, 0x01);
    OxMap blocked = shore_river_map(120, true);
    blocked.attributes.assign(kOxMapCells, 0x04);
    OxMap short_attributes = shore_river_map(120, true);
    short_attributes.attributes.resize(24 * 256);  // rows 24 and on have no attribute
    OxMap sparse_grass = shore_river_map(120, false);
    sparse_grass.grass_batches.push_back({});
    for (int y = 0; y < 256; ++y) sparse_grass.grass_batches[0].instances.push_back(shore_grass_at(117.0f, y * 3.0f));
    OxMap nan_heights = shore_river_map(120, true);
    nan_heights.heights.assign(kOxMapCells, kShoreNaN);
    Case cases[] = {
        {"no water geometry", std::move(no_water)},
        {"no grass batches", shore_river_map(120, false)},
        {"every tile a safe zone", std::move(all_safe)},
        {"every tile blocked", std::move(blocked)},
        {"attributes cut short", std::move(short_attributes)},
        {"fewer than four grass instances in reach", std::move(sparse_grass)},
        {"heights not a number", std::move(nan_heights)},
    };
    for (const Case& c : cases) {
        const ShoreChoice got = find_shore({&c.map, {}, {}, kShoreFov});
        EXPECT_EQ(got.position, glm::vec2(172.5f, 113.5f)) << c.name;
        EXPECT_EQ(got.yaw_deg, -55.0f) << c.name;
        EXPECT_EQ(got.score, -1000000000.0f) << c.name;
    }
}

TEST(ShoreSearch, PicksTheShoreLookingAcrossTheWaterAndBreaksTiesByRowThenColumnThenYaw) {
    const OxMap m = shore_river_map(120, true);
    const ShoreChoice got = find_shore({&m, {}, {}, kShoreFov});
    // Every row of the shore scores the same: the first row wins, on the last land column, with
    // the camera out over the river (looking along -x, the yaws -90 and nearby).
    EXPECT_EQ(got.position, glm::vec2(119.0f, 24.0f)) << got.score;
    EXPECT_GT(got.score, 0.0f);
    EXPECT_LE(got.yaw_deg, -45.0f);
    EXPECT_GE(got.yaw_deg, -135.0f);

    // Knock rows out by entities nearby and animated objects: the winner moves on to the first
    // row left alone, with the same yaw and score.
    const std::vector<glm::vec2> entity{{119.0f, 24.0f}};
    const ShoreChoice crowded = find_shore({&m, {}, entity, kShoreFov});
    EXPECT_EQ(crowded.position, glm::vec2(119.0f, 29.0f));
    EXPECT_EQ(crowded.yaw_deg, got.yaw_deg);
    EXPECT_EQ(crowded.score, got.score);
    const std::vector<glm::vec2> object{{119.0f, 24.0f}};
    const ShoreChoice cleared = find_shore({&m, object, {}, kShoreFov});
    EXPECT_EQ(cleared.position.y, 28.0f);

    // A second shore on an earlier column that scores the same loses to neither row nor column
    // order: the same row, the smaller x wins.
    OxMap two = shore_river_map(120, true);
    for (int y = 0; y < 256; ++y)
        for (int x = 60; x < 70; ++x) two.heights[shore_cell(x, y)] = kShoreRiverBed;
    two.water_vertices.push_back(shore_water_at(65.5f, 128.5f));
    for (int y = 0; y < 256; ++y)
        for (int x = 57; x < 60; ++x) two.grass_batches[0].instances.push_back(shore_grass_at(x + 0.5f, y + 0.5f));
    const ShoreChoice first_column = find_shore({&two, {}, {}, kShoreFov});
    EXPECT_EQ(first_column.position.y, 24.0f);
    EXPECT_LT(first_column.position.x, 119.0f);
}

// Random river maps: a meandering river of random width, grass scattered along its banks and
// beyond the grid, a few lights, objects, entities and NaN heights. The indexed search must give
// the scan's answer bit for bit.
OxMap shore_random_river(std::mt19937& rng, std::vector<glm::vec2>& objects, std::vector<glm::vec2>& entities) {
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    OxMap m;
    m.water_level_y = 0.2f * u(rng);
    m.heights.resize(kOxMapCells);
    m.attributes.assign(kOxMapCells, 0);
    const float centre = 60.0f + 130.0f * u(rng);
    const float width = 3.0f + 8.0f * u(rng);
    const float bend = 20.0f * u(rng);
    for (int y = 0; y < 256; ++y) {
        const float c = centre + bend * std::sin(static_cast<float>(y) * 0.05f);
        for (int x = 0; x < 256; ++x) {
            const bool river = std::abs(static_cast<float>(x) - c) < width;
            m.heights[shore_cell(x, y)] = river ? -1.0f + 0.3f * u(rng) : 0.3f + 1.2f * u(rng);
            if (u(rng) < 0.02f) m.attributes[shore_cell(x, y)] = static_cast<uint8_t>(1u << static_cast<uint32_t>(4 * u(rng)));
            if (u(rng) < 0.001f) m.heights[shore_cell(x, y)] = kShoreNaN;
        }
        if (y % 16 == 0) m.water_vertices.push_back(shore_water_at(c, static_cast<float>(y)));
    }
    OxGrassBatch b;
    std::normal_distribution<float> spread(0.0f, width + 6.0f);
    for (int i = 0; i < 30000; ++i) {
        const float y = 260.0f * u(rng) - 2.0f;
        b.instances.push_back(shore_grass_at(centre + bend * std::sin(y * 0.05f) + spread(rng), y));
    }
    b.instances.push_back(shore_grass_at(kShoreNaN, 100.0f));
    b.instances.push_back(shore_grass_at(1e30f, -1e30f));
    m.grass_batches.push_back(std::move(b));
    m.grass_batches.push_back({});
    for (int i = 0; i < 12; ++i) {
        OxWorldLight l;
        l.pos = {256.0f * u(rng), 1.0f, 256.0f * u(rng)};
        m.lights.push_back(l);
    }
    objects.clear();
    entities.clear();
    for (int i = 0; i < 8; ++i) objects.push_back({256.0f * u(rng), 256.0f * u(rng)});
    for (int i = 0; i < 20; ++i) entities.push_back({256.0f * u(rng), 256.0f * u(rng)});
    return m;
}

TEST(ShoreSearch, IndexedGrassCountMatchesTheFullScanOnRandomMaps) {
    std::mt19937 rng(138);
    int found = 0;
    for (int round = 0; round < 6; ++round) {
        std::vector<glm::vec2> objects, entities;
        const OxMap m = shore_random_river(rng, objects, entities);
        const ShoreScene scene{&m, objects, entities, kShoreFov};
        const ShoreChoice fast = find_shore(scene);
        const ShoreChoice naive = find_shore_naive(scene);
        EXPECT_EQ(fast.position, naive.position) << "round " << round;
        EXPECT_EQ(fast.yaw_deg, naive.yaw_deg) << "round " << round;
        EXPECT_EQ(fast.score, naive.score) << "round " << round;
        found += fast.score > kShoreDefaultScore ? 1 : 0;
    }
    EXPECT_GE(found, 3) << "the random maps must mostly hold a qualifying shore";
}

}  // namespace
}  // namespace zo

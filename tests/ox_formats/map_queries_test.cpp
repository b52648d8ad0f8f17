#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ox_formats/ox_map.h"
#include "tests/support/allocation_counter.h"

namespace zo {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

OxMap flat_map(float height = 0.0f, float water = -10.0f) {
    OxMap m;
    m.map_name = "Plain";
    m.water_level_y = water;
    m.heights.assign(kOxMapCells, height);
    m.attributes.assign(kOxMapCells, 0);
    return m;
}

void set_height(OxMap& m, int x, int y, float h) { m.heights[size_t(y) * 256 + size_t(x)] = h; }
void set_attr(OxMap& m, int x, int y, uint8_t a) { m.attributes[size_t(y) * 256 + size_t(x)] = a; }

TEST(MapHeight, TerrainCornersAndClamping) {
    OxMap m = flat_map();
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) set_height(m, x, y, 0.01f * float(x) + 0.1f * float(y % 7));
    for (auto [x, z] : {std::pair{3, 4}, {100, 200}, {0, 0}, {254, 1}}) {
        SCOPED_TRACE(testing::Message() << x << "," << z);
        EXPECT_FLOAT_EQ(ox_map_height_at(m, float(x), float(z)), m.heights[size_t(z) * 256 + size_t(x)]);
    }
    EXPECT_EQ(ox_map_height_at(m, -5, 300), ox_map_height_at(m, 0, 254.999f));
    EXPECT_EQ(ox_map_height_at(m, 1e30f, -1e30f), ox_map_height_at(m, 254.999f, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ox_map_height_at(m, nan, nan), ox_map_height_at(m, 0, 0));
    EXPECT_EQ(ox_map_height_at(m, kInf, -kInf), ox_map_height_at(m, 254.999f, 0));
    // Bilinear between the four corners.
    EXPECT_NEAR(ox_map_height_at(m, 10.5f, 3.0f), 0.105f + 0.3f, 1e-5f);

    OxMap empty;  // no heights: every cell is 1.65
    for (auto [x, z] : {std::pair{0.0f, 0.0f}, {17.3f, 200.9f}, {254.999f, 254.999f}})
        EXPECT_FLOAT_EQ(ox_map_height_at(empty, x, z), 1.65f);
}

TEST(MapHeight, DeepWaterIsWalkableAtItsSurface) {
    OxMap m = flat_map(-2.0f, 0.0f);
    EXPECT_FLOAT_EQ(ox_map_cell_height(m, 50, 50, 0.15f), 0.145f);
    EXPECT_FLOAT_EQ(ox_map_height_at(m, 50.5f, 50.5f), 0.145f);
    m.map_name = "VARNETH";
    EXPECT_FLOAT_EQ(ox_map_cell_height(m, 50, 50, 0.15f), 1.68f);
    m.map_name = "Plain";
    // Means at or above the threshold: the cell's own height.
    EXPECT_FLOAT_EQ(ox_map_cell_height(m, 50, 50, -2.0f), -2.0f);
    // All four blocks with a blocked lower corner: the cell's own height.
    for (auto [x, y] : {std::pair{50, 50}, {49, 50}, {50, 49}, {49, 49}}) set_attr(m, x, y, 0x08);
    EXPECT_FLOAT_EQ(ox_map_cell_height(m, 50, 50, 0.15f), -2.0f);
    set_attr(m, 49, 49, 0x02);  // one block open again
    EXPECT_FLOAT_EQ(ox_map_cell_height(m, 50, 50, 0.15f), 0.145f);
    // Blocks off the grid are passed over; a cell without attributes too.
    EXPECT_FLOAT_EQ(ox_map_cell_height(m, 0, 0, 0.15f), 0.145f);
    m.attributes.clear();
    EXPECT_FLOAT_EQ(ox_map_cell_height(m, 50, 50, 0.15f), -2.0f);
    EXPECT_FLOAT_EQ(ox_map_cell_height(m, INT32_MIN, INT32_MAX, 0.15f), -2.0f);

    // Exactly 0.25 below the water level is not deep.
    OxMap shallow = flat_map(0.75f, 1.0f);
    EXPECT_FLOAT_EQ(ox_map_cell_height(shallow, 5, 5, 100.0f), 0.75f);
}

TEST(MapHeight, WalkableLayerRaisesButNeverLowers) {
    OxMap m = flat_map(1.0f);
    auto layer = std::make_shared<std::vector<float>>(kOxWalkableLayerSize, -kInf);
    (*layer)[40 * 1024 + 40] = 5.0f;
    m.walkable_layer = layer;
    // x = 10.3 puts the finite sample at weight 0.3: not enough.
    EXPECT_FLOAT_EQ(ox_map_height_at(m, 10.3f, 10.125f), 1.0f);
    // x = 10.275: weight 0.4, and the fine height is that sample's alone.
    EXPECT_FLOAT_EQ(ox_map_height_at(m, 10.275f, 10.125f), 5.0f);
    (*layer)[40 * 1024 + 40] = 0.5f;  // below the terrain
    EXPECT_FLOAT_EQ(ox_map_height_at(m, 10.275f, 10.125f), 1.0f);
    (*layer)[40 * 1024 + 40] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FLOAT_EQ(ox_map_height_at(m, 10.275f, 10.125f), 1.0f);
    // A layer of the wrong size is ignored.
    m.walkable_layer = std::make_shared<std::vector<float>>(10, 9.0f);
    EXPECT_FLOAT_EQ(ox_map_height_at(m, 1, 1), 1.0f);
}

// The sampler keeps the last cell's corners: every answer must be the plain query's, bit for bit,
// whether points stay in one cell, step to a neighbour, jump, or hit deep water, the walkable
// layer, the edges or NaN.
TEST(MapHeight, SamplerGivesThePlainQuerysBits) {
    OxMap m = flat_map(1.0f, 0.0f);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) set_height(m, x, y, (x + y) % 11 == 0 ? -2.0f : 0.3f + 0.01f * float((x * 7 + y) % 13));
    set_attr(m, 20, 20, 0x08);
    auto layer = std::make_shared<std::vector<float>>(kOxWalkableLayerSize, -kInf);
    for (size_t i = 0; i < layer->size(); i += 7) (*layer)[i] = 2.5f;
    m.walkable_layer = layer;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < 4000; ++i) points.push_back({18.0f + 0.013f * float(i % 400), 19.5f + 0.021f * float(i / 400)});
    for (auto p : {std::pair{nan, 3.0f}, {-1.0f, 300.0f}, {kInf, -kInf}, {254.999f, 254.999f}, {0.0f, 0.0f},
                   {20.5f, 20.5f}, {120.25f, 7.75f}, {20.5f, 20.5f}})
        points.push_back(p);
    const OxMap all_deep = flat_map(-2.0f, 0.0f);
    for (const OxMap* map : {static_cast<const OxMap*>(&m), &all_deep}) {
        OxHeightSampler sampler{*map};
        for (auto [x, z] : points) {
            const float plain = ox_map_height_at(*map, x, z), kept = ox_map_height_sampled(sampler, x, z);
            ASSERT_EQ(std::bit_cast<uint32_t>(plain), std::bit_cast<uint32_t>(kept)) << x << ", " << z;
        }
        // The list query through one sampler, over the same points, and only as far as the shorter list.
        std::vector<float> xs, zs;
        for (auto [x, z] : points) xs.push_back(x), zs.push_back(z);
        std::vector<float> listed(points.size() + 1, -7.0f);
        OxHeightSampler list_sampler{*map};
        ox_map_heights_sampled(list_sampler, xs, std::span<const float>(zs).first(zs.size() - 1), listed.data());
        for (size_t k = 0; k + 1 < points.size(); ++k)
            ASSERT_EQ(std::bit_cast<uint32_t>(ox_map_height_at(*map, xs[k], zs[k])), std::bit_cast<uint32_t>(listed[k])) << k;
        EXPECT_EQ(listed[points.size() - 1], -7.0f);
    }
}

TEST(MapHeight, MakesNoHeapAllocation) {
    OxMap m = flat_map(-2.0f, 0.0f);
    m.walkable_layer = std::make_shared<std::vector<float>>(kOxWalkableLayerSize, 3.0f);
    m.map_name = "Varneth";
    test::g_allocations = 0;
    test::g_count_allocations = true;
    float sum = 0;
    for (int i = 0; i < 1000; ++i) sum += ox_map_height_at(m, float(i) * 0.37f, float(i) * 0.11f);
    std::array<float, 100> xs{}, zs{}, grid{};
    for (int i = 0; i < 10; ++i) xs[i] = zs[i] = float(i) * 2.3f;
    ox_map_heights_on_grid(m, std::span<const float>(xs.data(), 10), std::span<const float>(zs.data(), 10), grid.data());
    sum += grid[99];
    int* volatile probe = new int(1);  // shows that the counter counts
    delete probe;
    test::g_count_allocations = false;
    EXPECT_EQ(test::g_allocations.load(), 1u);
    EXPECT_GT(sum, 0.0f);
}

// The grid query must give the point query's values bit for bit: deep-water cells, a walkable layer
// with gaps, the map's edges, off-map and NaN coordinates, rows longer than its column chunk, and
// runs of columns inside one cell (the query reads a cell's corners once along a row), into and
// out of deep-water cells.
TEST(MapHeight, GridQueryMatchesThePointQuery) {
    OxMap m = flat_map(0.0f, 0.5f);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) set_height(m, x, y, 0.1f + 0.013f * float((x * 7 + y * 13) % 151));
    set_attr(m, 20, 20, kOxMapBlockedMask);
    auto layer = std::make_shared<std::vector<float>>(kOxWalkableLayerSize, -kInf);
    for (size_t i = 0; i < layer->size(); i += 3) (*layer)[i] = 0.5f + float(i % 89) / 30.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> xs, zs{nan, -3.0f, 0.0f, 19.6f, 20.2f, 128.77f, 254.999f, 255.0f, 400.0f, kInf};
    for (int k = 0; k < 150; ++k) xs.push_back(-2.0f + 1.73f * float(k));
    xs.push_back(nan);
    for (int k = 0; k < 90; ++k) xs.push_back(17.5f + 0.23f * float(k));
    xs.push_back(17.6f);
    for (const bool with_layer : {false, true}) {
        SCOPED_TRACE(with_layer);
        m.walkable_layer = with_layer ? layer : nullptr;
        std::vector<float> grid(xs.size() * zs.size(), -1.0f);
        ox_map_heights_on_grid(m, xs, zs, grid.data());
        for (size_t r = 0; r < zs.size(); ++r)
            for (size_t c = 0; c < xs.size(); ++c) {
                const float point = ox_map_height_at(m, xs[c], zs[r]);
                ASSERT_EQ(std::memcmp(&grid[r * xs.size() + c], &point, sizeof point), 0) << xs[c] << ", " << zs[r];
            }
    }
}

TEST(MapLine, BresenhamWithDiagonalRule) {
    OxMap m = flat_map();
    set_attr(m, 5, 5, 0x04);
    set_attr(m, 30, 30, 0x08);
    set_attr(m, 11, 10, 0x04);
    set_attr(m, 10, 11, 0x08);
    set_attr(m, 21, 20, 0x04);
    set_attr(m, 70, 0, 0x01);  // safe zone does not block
    struct Case { const char* name; int x0, y0, x1, y1; bool walkable; };
    const Case cases[] = {
        {"to itself, blocked", 5, 5, 5, 5, true},
        {"to itself, off the grid", -3, 400, -3, 400, true},
        {"blocked end", 0, 5, 5, 5, false},
        {"blocked start", 5, 5, 0, 5, false},
        {"through a blocked cell", 25, 25, 35, 35, false},
        {"diagonal between two blocked", 10, 10, 11, 11, false},
        {"diagonal with one open", 20, 20, 21, 21, true},
        {"start at (-1, 0)", -1, 0, 3, 0, false},
        {"start at (256, 3)", 256, 3, 250, 3, false},
        {"end off the grid", 250, 3, 256, 3, false},
        {"long open line", 0, 0, 255, 200, true},
        {"horizontal over a safe zone", 60, 0, 80, 0, true},
        {"steep line", 100, 0, 101, 255, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ox_map_line_walkable(m, c.x0, c.y0, c.x1, c.y1), c.walkable);
    }
    OxMap no_attributes = flat_map();
    no_attributes.attributes.resize(256);  // only row 0
    EXPECT_TRUE(ox_map_line_walkable(no_attributes, 0, 0, 255, 0));
    EXPECT_FALSE(ox_map_line_walkable(no_attributes, 0, 0, 0, 1));
    EXPECT_FALSE(ox_map_line_walkable(m, INT32_MIN, 0, INT32_MAX, 0));
    EXPECT_FALSE(ox_map_line_walkable(m, 0, 0, INT32_MAX, INT32_MIN));
}

// A 2 x 2 deck at local height y, from (0, 0) to (2, 2) in x and z.
OxMesh deck(float y) {
    OxMesh mesh;
    for (auto [x, z] : {std::pair{0.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 2.0f}, {0.0f, 2.0f}}) {
        OxMeshVertex v;
        v.pos = {x, y, z};
        mesh.vertices.push_back(v);
    }
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

OxMesh wall() {
    OxMesh mesh;
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 3.0f}, {0.0f, 3.0f}}) {
        OxMeshVertex v;
        v.pos = {x, y, 1.0f};
        mesh.vertices.push_back(v);
    }
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

OxPlacedObject placed(std::string code, std::string mesh, glm::vec3 pos) {
    OxPlacedObject o;
    o.instance_name = code + "_1";
    o.object_code = std::move(code);
    o.mesh_path = std::move(mesh);
    o.pos = pos;
    return o;
}

const std::string kDeckPath = "props/ArchedFootbridge_Deck.oxmesh";

TEST(MapWalkable, DecksRaiseTheGround) {
    OxMap m = flat_map(0.0f);
    m.placed_objects = {placed("ArchedFootbridge", kDeckPath, {10, 0.5f, 10})};
    const std::vector<OxMapMesh> meshes = {{kDeckPath, deck(1.0f)}};
    ox_map_walkable_objects(m, meshes);
    ASSERT_NE(m.walkable_layer, nullptr);
    ASSERT_EQ(m.walkable_layer->size(), kOxWalkableLayerSize);
    EXPECT_FLOAT_EQ(ox_map_height_at(m, 11, 11), 1.5f);
    EXPECT_FLOAT_EQ(ox_map_height_at(m, 20, 20), 0.0f);
    // Higher terrain wins over the deck.
    OxMap high = m;
    high.heights.assign(kOxMapCells, 3.0f);
    EXPECT_FLOAT_EQ(ox_map_height_at(high, 11, 11), 3.0f);

    // Rotation is normalised first; scale applies before it.
    OxMap turned = flat_map(0.0f);
    auto obj = placed("ArchedFootbridge", kDeckPath, {10, 0.5f, 10});
    const float h = std::sqrt(0.5f) * 2.0f;  // 90 degrees about y, length 2
    obj.rot = {0, h, 0, h};
    obj.scale = {2, 1, 1};
    turned.placed_objects = {obj};
    ox_map_walkable_objects(turned, meshes);
    // Local x (0..4 after scaling) now runs along -z.
    EXPECT_FLOAT_EQ(ox_map_height_at(turned, 11, 7), 1.5f);
    EXPECT_FLOAT_EQ(ox_map_height_at(turned, 11, 11), 0.0f);
}

TEST(MapWalkable, WhatAddsNothing) {
    struct Case { const char* name; std::vector<OxPlacedObject> objects; std::vector<OxMapMesh> meshes; };
    const Case cases[] = {
        {"a wall", {placed("ArchedFootbridge", kDeckPath, {10, 0, 10})}, {{kDeckPath, wall()}}},
        {"mean above the rise limit", {placed("ArchedFootbridge", kDeckPath, {10, 0, 10})}, {{kDeckPath, deck(2.3f)}}},
        {"wholly below 0.35", {placed("ArchedFootbridge", kDeckPath, {10, 0, 10})}, {{kDeckPath, deck(0.3f)}}},
        {"candidate text but no table entry", {placed("TimberWalkwayDeck", "p/TimberWalkwayDeck.oxmesh", {10, 0, 10})},
         {{"p/TimberWalkwayDeck.oxmesh", deck(1.0f)}}},
        {"mesh path not given", {placed("ArchedFootbridge", "props/ArchedFootbridge_Other.oxmesh", {10, 0, 10})},
         {{kDeckPath, deck(1.0f)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OxMap m = flat_map(0.0f);
        m.placed_objects = c.objects;
        ox_map_walkable_objects(m, c.meshes);
        ASSERT_NE(m.walkable_layer, nullptr);
        EXPECT_TRUE(std::all_of(m.walkable_layer->begin(), m.walkable_layer->end(), [](float v) { return v == -kInf; }));
        EXPECT_FLOAT_EQ(ox_map_height_at(m, 11, 11), 0.0f);
    }
    // Within the limit (2.2 above pos.y) the same deck counts.
    OxMap ok = flat_map(0.0f);
    ok.placed_objects = {placed("ArchedFootbridge", kDeckPath, {10, 0, 10})};
    ox_map_walkable_objects(ok, std::vector<OxMapMesh>{{kDeckPath, deck(2.1f)}});
    EXPECT_FLOAT_EQ(ox_map_height_at(ok, 11, 11), 2.1f);

    // No candidate mesh at all: the layer stays empty.
    OxMap none = flat_map(0.0f);
    none.placed_objects = {placed("ArchedFootbridge", "props/Tree.oxmesh", {10, 0, 10})};
    ox_map_walkable_objects(none, std::vector<OxMapMesh>{{"props/Tree.oxmesh", deck(1.0f)}});
    EXPECT_EQ(none.walkable_layer, nullptr);
}

TEST(MapWalkable, OverlapsAndBadGeometry) {
    OxMap m = flat_map(0.0f);
    m.placed_objects = {placed("ArchedFootbridge", kDeckPath, {10, 1.0f, 10}),
                        placed("ArchedFootbridge", kDeckPath, {11, 0.5f, 11})};
    ox_map_walkable_objects(m, std::vector<OxMapMesh>{{kDeckPath, deck(1.0f)}});
    EXPECT_FLOAT_EQ(ox_map_height_at(m, 11.5f, 11.5f), 2.0f);
    EXPECT_FLOAT_EQ(ox_map_height_at(m, 12.5f, 12.5f), 1.5f);

    // Indices past the vertices, non-finite corners and a trailing partial triangle are skipped.
    OxMesh bad = deck(1.0f);
    bad.indices = {0, 1, 99, 0, 2, 3, 1, 2};
    OxMeshVertex nan_vertex;
    nan_vertex.pos = {std::numeric_limits<float>::quiet_NaN(), 1, 1};
    bad.vertices.push_back(nan_vertex);
    bad.indices.insert(bad.indices.begin(), {0, 1, 4});
    OxMap b = flat_map(0.0f);
    b.placed_objects = {placed("ArchedFootbridge", kDeckPath, {10, 0.5f, 10})};
    ox_map_walkable_objects(b, std::vector<OxMapMesh>{{kDeckPath, bad}});
    for (float v : *b.walkable_layer) ASSERT_TRUE(std::isfinite(v) || v == -kInf);
    EXPECT_FLOAT_EQ(ox_map_height_at(b, 10.5f, 11.5f), 1.5f);  // the one good triangle (0, 2, 3)
    EXPECT_FLOAT_EQ(ox_map_height_at(b, 11.5f, 10.5f), 0.0f);
}

}  // namespace
}  // namespace zo

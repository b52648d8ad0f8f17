// The terrain upload: the triangle check on hostile maps, the skirt, chunk order, the stool, and
// the GPU objects with their labels, usages and lifetime.
#include "render_engine/assets/world_terrain/terrain_triangle_check.h"
#include "render_engine/assets/world_terrain/terrain_upload.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <limits>

#include "platform/log.h"
#include "terrain_fixture.h"

namespace zo {
namespace {

using namespace zo::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

OxMap one_layer_map(std::string name = "Selvak") {
    OxMap m;
    m.map_name = std::move(name);
    m.terrain_layers = {layer_named("ValleyGrass")};
    add_triangle(m, {10, 1, 10}, {11, 1, 10}, {10, 1, 11});
    return m;
}

TEST(TerrainSkirt, AddsWallsApronsCornersAndFloorToTheFirstUnblendedLayer) {
    OxMap m;
    m.water_level_y = -20.0f;  // bottom = min(-52, -45)
    m.heights = flat_heights(2.0f);
    m.heights[5] = 3.0f;                    // north edge, column 5
    m.heights.resize(200 * 256);            // rows 200.. missing: the south edge uses 1.69
    m.terrain_layers = {layer_named("Blend", true), layer_named("Base"), layer_named("Rock")};
    add_triangle(m, {1, 0, 1}, {2, 0, 1}, {1, 0, 2});  // the blend layer's
    add_triangle(m, {3, 0, 3}, {4, 0, 3}, {3, 0, 4});  // the base layer's
    add_triangle(m, {5, 0, 5}, {6, 0, 5}, {5, 0, 6});
    for (uint32_t i = 0; i < 3; ++i) {
        m.terrain_layers[i].first_index = 3 * i;
        m.terrain_layers[i].index_count = 3;
    }
    terrain_add_skirt(m);

    ASSERT_EQ(m.terrain_vertices.size(), 9u + 8180u);
    EXPECT_EQ(kSkirtQuads, 2045u);
    // Ranges are rebuilt in layer order; the skirt follows the base layer's own triangle.
    EXPECT_EQ(m.terrain_layers[0].first_index, 0u);
    EXPECT_EQ(m.terrain_layers[0].index_count, 3u);
    EXPECT_EQ(m.terrain_layers[1].first_index, 3u);
    EXPECT_EQ(m.terrain_layers[1].index_count, 3u + 24540u);
    EXPECT_EQ(m.terrain_layers[2].first_index, 3u + 3u + 24540u);
    EXPECT_EQ(m.terrain_indices.size(), 9u + 24540u);
    EXPECT_THAT(std::vector<uint32_t>(m.terrain_indices.begin() + 6, m.terrain_indices.begin() + 18),
                ElementsAre(9, 10, 11, 9, 11, 12, 9, 11, 10, 9, 12, 11));  // both windings

    // The first quad is the north wall of segment 0; segment 5 rises to the edited height.
    const auto pos = [&](size_t i) { return m.terrain_vertices[9 + i].position; };
    EXPECT_EQ(pos(0), glm::vec3(0, 2.04f, 0));
    EXPECT_EQ(pos(2), glm::vec3(1, -52.0f, 0));
    EXPECT_EQ(m.terrain_vertices[9 + 5 * 32 + 1].position, glm::vec3(6, 2.04f, 0));
    EXPECT_EQ(m.terrain_vertices[9 + 4 * 32 + 1].position, glm::vec3(5, 3.04f, 0));
    EXPECT_EQ(pos(8), glm::vec3(0, 1.69f, 255));  // south wall from a short height list
    EXPECT_EQ(pos(12), glm::vec3(0, 1.69f, 255));
    EXPECT_EQ(pos(14), glm::vec3(1, 1.69f, 955));  // south apron reaches 700 out
    const MapTerrainVertex& floor = m.terrain_vertices.back();
    EXPECT_EQ(floor.position, glm::vec3(-700, -52.0f, 955));
    EXPECT_EQ(floor.normal, glm::vec3(0, 1, 0));
    EXPECT_EQ(floor.tangent, glm::vec4(1, 0, 0, 1));
}

TEST(TerrainSkirt, MissingHeightsUse169) {
    OxMap m = one_layer_map();
    terrain_add_skirt(m);
    EXPECT_EQ(m.terrain_vertices[3].position, glm::vec3(0, 1.69f, 0));
    EXPECT_EQ(m.terrain_vertices[3 + 2].position.y, -45.0f);  // water at 0: bottom min(-32, -45)
}

TEST(TerrainSkirt, IsLeftOutForMapsWithTheirOwnSurroundingsOrOnlyBlendLayers) {
    OxMap far = one_layer_map();
    far.terrain_vertices[1].position.x = -100.5f;
    OxMap blends = one_layer_map();
    blends.terrain_layers[0].is_blend_layer = true;
    OxMap edge = one_layer_map();
    edge.terrain_vertices[1].position.x = -100.0f;  // not below -100: the skirt is added
    for (OxMap* m : {&far, &blends}) {
        const size_t before = m->terrain_vertices.size();
        OxMap sorted = *m;
        terrain_add_skirt(*m);
        EXPECT_EQ(m->terrain_vertices.size(), before);
        EXPECT_EQ(m->terrain_layers[0].index_count, 3u);
        terrain_add_skirt_and_sort_chunks(sorted);  // the upload's one pass makes the same test
        EXPECT_EQ(sorted.terrain_vertices.size(), before);
        EXPECT_EQ(sorted.terrain_layers[0].index_count, 3u);
    }
    OxMap edge_sorted = edge;
    terrain_add_skirt(edge);
    EXPECT_EQ(edge.terrain_vertices.size(), 3u + 8180u);
    terrain_add_skirt_and_sort_chunks(edge_sorted);
    EXPECT_EQ(edge_sorted.terrain_vertices.size(), 3u + 8180u);
}

TEST(TerrainSkirt, TheUploadsOnePassGivesWhatTheSkirtThenTheChunkOrderGive) {
    const auto three_layers = [] {
        OxMap m = one_layer_map();
        m.terrain_layers = {layer_named("Blend", true), layer_named("Base"), layer_named("Rock")};
        add_triangle(m, {20, 1, 20}, {21, 1, 20}, {20, 1, 21});
        add_triangle(m, {200, 1, 90}, {201, 1, 90}, {200, 1, 91});
        for (uint32_t i = 0; i < 3; ++i) {
            m.terrain_layers[i].first_index = 3 * i;
            m.terrain_layers[i].index_count = 3;
        }
        return m;
    };
    struct Case {
        const char* name;
        void (*shape)(OxMap&);
    };
    const Case cases[] = {
        {"layers in order", [](OxMap&) {}},
        {"layers out of order and overlapping", [](OxMap& m) { m.terrain_layers[2].first_index = 0, m.terrain_layers[2].index_count = 9; }},
        {"a range ending in a partial triangle", [](OxMap& m) { m.terrain_layers[1].index_count = 4; }},
        {"a range past the end of the list", [](OxMap& m) { m.terrain_layers[2].index_count = 90; }},
        {"no skirt: a vertex far out", [](OxMap& m) { m.terrain_vertices[4].position.x = -300.0f; }},
        {"no skirt: only blend layers", [](OxMap& m) { for (auto& l : m.terrain_layers) l.is_blend_layer = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OxMap two_steps = three_layers();
        c.shape(two_steps);
        OxMap one_pass = two_steps;
        terrain_add_skirt(two_steps);
        const auto want = terrain_sort_chunks(two_steps);
        const auto got = terrain_add_skirt_and_sort_chunks(one_pass);
        EXPECT_EQ(one_pass.terrain_indices, two_steps.terrain_indices);
        EXPECT_EQ(one_pass.terrain_vertices.size(), two_steps.terrain_vertices.size());
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(one_pass.terrain_layers[i].first_index, two_steps.terrain_layers[i].first_index);
            EXPECT_EQ(one_pass.terrain_layers[i].index_count, two_steps.terrain_layers[i].index_count);
            for (size_t k = 0; k < kTerrainChunks; ++k) {
                EXPECT_EQ(got[i].chunks[k].first, want[i].chunks[k].first) << k;
                EXPECT_EQ(got[i].chunks[k].count, want[i].chunks[k].count) << k;
            }
            EXPECT_EQ(got[i].heights, want[i].heights);
            EXPECT_EQ(got[i].border.first, want[i].border.first);
            EXPECT_EQ(got[i].border.count, want[i].border.count);
        }
    }
}

TEST(TerrainChunks, WritingOverTheListGivesWhatANewListGets) {
    // Three layers of triangles strewn over the grid and past it, so that every layer is reordered.
    const auto strewn = [] {
        OxMap m;
        m.map_name = "Selvak";
        m.heights = flat_heights(1.0f);
        for (const char* name : {"Base", "Rock", "Sand"}) {
            m.terrain_layers.push_back(layer_named(name));
            m.terrain_layers.back().first_index = static_cast<uint32_t>(m.terrain_indices.size());
            for (uint32_t k = 0; k < 90; ++k) {
                const float x = static_cast<float>((k * 37 + m.terrain_indices.size()) % 270) - 5.0f;
                const float z = static_cast<float>((k * 91) % 262) - 2.0f;
                add_triangle(m, {x, 0.01f * k, z}, {x + 1, 1, z}, {x, 2, z + 1});
            }
        }
        return m;
    };
    struct Case {
        const char* name;
        void (*shape)(OxMap&);
        bool in_place;  // with room for the skirt
    };
    const Case cases[] = {
        {"the skirt in the first layer", [](OxMap&) {}, true},
        {"the skirt in the middle layer", [](OxMap& m) { m.terrain_layers[0].is_blend_layer = true; }, true},
        {"the skirt in the last layer",
         [](OxMap& m) { m.terrain_layers[0].is_blend_layer = m.terrain_layers[1].is_blend_layer = true; }, true},
        {"layers stored last first", [](OxMap& m) { std::swap(m.terrain_layers[0].first_index, m.terrain_layers[2].first_index); }, true},
        {"a gap between layers", [](OxMap& m) { m.terrain_layers[1].first_index += 30, m.terrain_layers[1].index_count -= 30; }, true},
        {"bad indices in the first layer", [](OxMap& m) { m.terrain_indices[3] = m.terrain_indices[40] = 1u << 30; }, true},
        {"overlapping layers", [](OxMap& m) { m.terrain_layers[1].first_index -= 60; }, true},
        {"no skirt", [](OxMap& m) { m.terrain_vertices[7].position.x = -300.0f; }, true},
        // Each of the two goes where the other is read from: no order works, a new list is made.
        {"no skirt, two layers swapped",
         [](OxMap& m) {
             m.terrain_vertices[7].position.x = -300.0f;
             std::swap(m.terrain_layers[0].first_index, m.terrain_layers[1].first_index);
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OxMap tight = strewn();
        c.shape(tight);
        OxMap roomy = tight;
        roomy.terrain_indices.reserve(roomy.terrain_indices.size() + kSkirtIndices);
        const uint32_t* const block = roomy.terrain_indices.data();
        tight.terrain_indices.shrink_to_fit();
        set_log_sink([](std::string_view) {});
        const std::vector<TerrainLayerDraw> want = terrain_check_skirt_and_sort_chunks(tight);
        const std::vector<TerrainLayerDraw> got = terrain_check_skirt_and_sort_chunks(roomy);
        set_log_sink({});

        EXPECT_EQ(roomy.terrain_indices.data() == block, c.in_place);
        EXPECT_EQ(roomy.terrain_indices, tight.terrain_indices);
        ASSERT_EQ(got.size(), want.size());
        for (size_t l = 0; l < got.size(); ++l) {
            EXPECT_EQ(roomy.terrain_layers[l].first_index, tight.terrain_layers[l].first_index);
            EXPECT_EQ(roomy.terrain_layers[l].index_count, tight.terrain_layers[l].index_count);
            for (size_t k = 0; k < kTerrainChunks; ++k) {
                EXPECT_EQ(got[l].chunks[k].first, want[l].chunks[k].first) << k;
                EXPECT_EQ(got[l].chunks[k].count, want[l].chunks[k].count) << k;
            }
            EXPECT_EQ(got[l].heights, want[l].heights);
            EXPECT_EQ(got[l].border.first, want[l].border.first);
            EXPECT_EQ(got[l].border.count, want[l].border.count);
        }
    }
}

// Which chunk range (or the border) holds the triangle that starts at vertex `first`.
int chunk_holding(const OxMap& m, const TerrainLayerDraw& t, uint32_t first) {
    for (uint32_t i = 0; i + 3 <= m.terrain_indices.size(); i += 3) {
        if (m.terrain_indices[i] != first) continue;
        for (size_t c = 0; c < kTerrainChunks; ++c)
            if (i >= t.chunks[c].first && i < t.chunks[c].first + t.chunks[c].count) return static_cast<int>(c);
        if (i >= t.border.first && i < t.border.first + t.border.count) return -1;
    }
    return -2;  // not found
}

TEST(TerrainChunks, TrianglesGoToTheChunkOfTheirMeanOrTheBorder) {
    struct Case {
        const char* name;
        std::array<glm::vec3, 3> tri;
        int chunk;  // -1: the border
    };
    const Case cases[] = {
        {"mean x 255.9 is column 15", {{{255.9f, 0, 1}, {255.9f, 0, 2}, {255.9f, 0, 3}}}, 15},
        {"mean x -0.5 is column 0", {{{-0.5f, 0, 1}, {-0.5f, 0, 2}, {-0.5f, 0, 3}}}, 0},
        {"mean x exactly 16 starts column 1", {{{15, 0, 1}, {16, 0, 2}, {17, 0, 3}}}, 1},
        {"mean x 15.99 stays in column 0", {{{15.99f, 0, 1}, {15.99f, 0, 2}, {15.99f, 0, 3}}}, 0},
        // One step below 16 is 15.999999046; the sum of two of those and 16, a third of it and a
        // sixteenth of that round up to 1.
        {"two corners a step below 16, one at 16", {{{15.999999f, 0, 1}, {15.999999f, 0, 2}, {16, 0, 3}}}, 1},
        {"three corners a step below 16", {{{15.999999f, 0, 1}, {15.999999f, 0, 2}, {15.999999f, 0, 3}}}, 0},
        {"mean z exactly 240 is row 15", {{{1, 0, 240}, {2, 0, 240}, {1, 0, 240}}}, 16 * 15},
        {"minus zero is column 0", {{{-0.0f, 0, 1}, {-0.0f, 0, 2}, {-0.0f, 0, 3}}}, 0},
        {"just outside the map, inside [-1, 257]", {{{256.5f, 0, 40}, {257, 0, 41}, {256, 0, 42}}}, 15 + 16 * 2},
        {"a vertex at 257.5", {{{250, 0, 1}, {257.5f, 0, 2}, {250, 0, 3}}}, -1},
        {"a vertex at z -1.5", {{{20, 0, 1}, {21, 0, -1.5f}, {20, 0, 3}}}, -1},
        {"a NaN position", {{{kNaN, 0, 1}, {21, 0, 2}, {20, 0, 3}}}, -1},
        {"row from z", {{{40, 0, 100}, {41, 0, 100}, {40, 0, 101}}}, 2 + 16 * 6},
    };
    OxMap m;
    m.terrain_layers = {layer_named("Ground")};
    for (const Case& c : cases) add_triangle(m, c.tri[0], c.tri[1], c.tri[2]);
    const auto tables = terrain_sort_chunks(m);
    ASSERT_EQ(tables.size(), 1u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(chunk_holding(m, tables[0], static_cast<uint32_t>(3 * i)), cases[i].chunk);
    }
}

TEST(TerrainChunks, LongRunsKeepEveryTrianglesHeightsOrderAndChunk) {
    // 11 triangles in chunk 0, 3 in chunk 1, then 5 more in chunk 0: long runs are read several
    // triangles at a time, so what one triangle holds must count wherever it falls in them.
    struct Case {
        const char* name;
        int low_at, high_at;  // the triangle (of the first 11) with the lowest and the highest corner
        float low = -4.0f;
        int odd_at = -1;       // that triangle changed as `odd` says
        enum { kNone, kBadIndex, kAcrossTheEdge, kNextChunk } odd = kNone;
        float lowest, highest;  // chunk 0's padded bounds
    };
    const Case cases[] = {
        {"both in the first triangle", 0, 0, -4.0f, -1, Case::kNone, -4.35f, 9.35f},
        {"the last of the first four, the last of the next four", 3, 7, -4.0f, -1, Case::kNone, -4.35f, 9.35f},
        {"the first of the second four, the first of the third", 4, 8, -4.0f, -1, Case::kNone, -4.35f, 9.35f},
        {"after the last whole four", 10, 9, -4.0f, -1, Case::kNone, -4.35f, 9.35f},
        {"minus zero lowest", 5, 2, -0.0f, -1, Case::kNone, -0.35f, 9.35f},
        {"a bad index among them", 1, 2, -4.0f, 5, Case::kBadIndex, -4.35f, 9.35f},
        {"a corner past the chunk edge, the mean inside", 6, 2, -4.0f, 6, Case::kAcrossTheEdge, -4.35f, 9.35f},
        {"one triangle of the next chunk among them", 1, 9, -4.0f, 5, Case::kNextChunk, -4.35f, 9.35f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OxMap m;
        m.terrain_layers = {layer_named("Ground")};
        const auto add = [&](float x, float y0, float y1, float y2) {
            add_triangle(m, {x, y0, 1}, {x + 1, y1, 1}, {x, y2, 2});
        };
        for (int k = 0; k < 11; ++k) {
            const float lo = k == c.low_at ? c.low : 1.0f, hi = k == c.high_at ? 9.0f : 1.0f;
            if (k == c.odd_at && c.odd == Case::kNextChunk) add(17, 1, 1, 1);
            else add(1, 1, k % 2 ? lo : hi, k % 2 ? hi : lo);
            if (k == c.odd_at && c.odd == Case::kBadIndex) m.terrain_indices[3 * k + 1] = 1000;
            if (k == c.odd_at && c.odd == Case::kAcrossTheEdge) m.terrain_vertices[3 * k + 1].position.x = 17;
        }
        for (int k = 0; k < 3; ++k) add(17, 1, 1, 1);
        for (int k = 0; k < 5; ++k) add(2, 1, 1, 1);
        const auto t = terrain_sort_chunks(m);
        ASSERT_EQ(t.size(), 1u);

        // Each triangle by its first vertex: chunk 0's in their order, then chunk 1's.
        std::vector<uint32_t> chunk0, chunk1;
        for (uint32_t k = 0; k < 19; ++k) {
            if (k == static_cast<uint32_t>(c.odd_at) && c.odd == Case::kBadIndex) continue;
            const bool next = (k >= 11 && k < 14) || (k == static_cast<uint32_t>(c.odd_at) && c.odd == Case::kNextChunk);
            (next ? chunk1 : chunk0).push_back(3 * k);
        }
        std::vector<uint32_t> firsts;
        for (size_t i = 0; i < m.terrain_indices.size(); i += 3) firsts.push_back(m.terrain_indices[i]);
        std::vector<uint32_t> want = chunk0;
        want.insert(want.end(), chunk1.begin(), chunk1.end());
        EXPECT_EQ(firsts, want);
        EXPECT_EQ(t[0].chunks[0].count, 3 * chunk0.size());
        EXPECT_EQ(t[0].chunks[1].count, 3 * chunk1.size());
        EXPECT_EQ(t[0].heights[0], glm::vec2(c.lowest, c.highest));
        EXPECT_EQ(t[0].heights[1], glm::vec2(0.65f, 1.35f));
    }
}

TEST(TerrainChunks, RangesArePrefixSumsAndBoundsArePadded) {
    OxMap m;
    m.terrain_layers = {layer_named("A"), layer_named("B", true)};
    add_triangle(m, {40, 2, 1}, {41, -1, 1}, {40, 5, 2});    // chunk 2
    add_triangle(m, {1, 0, 1}, {2, 0, 1}, {1, 0, 2});        // chunk 0
    add_triangle(m, {300, 0, 1}, {301, 0, 1}, {300, 0, 2});  // border
    add_triangle(m, {41, 7, 1}, {42, 0, 1}, {41, 0, 2});     // chunk 2 again
    add_triangle(m, {1, 0, 1}, {2, 0, 1}, {1, 0, 2});        // the second layer's
    m.terrain_layers[0] = OxTerrainLayerDraw{};
    m.terrain_layers[0].index_count = 12;
    m.terrain_layers[1].first_index = 12;
    m.terrain_layers[1].index_count = 100;  // runs past the end of the list: cut
    const auto t = terrain_sort_chunks(m);
    ASSERT_EQ(t.size(), 2u);

    EXPECT_EQ(t[0].chunks[0].first, 0u);
    EXPECT_EQ(t[0].chunks[0].count, 3u);
    EXPECT_EQ(t[0].chunks[1].first, 3u);  // empty: (position, 0)
    EXPECT_EQ(t[0].chunks[1].count, 0u);
    EXPECT_EQ(t[0].heights[1], glm::vec2(0, 0));
    EXPECT_EQ(t[0].chunks[2].first, 3u);
    EXPECT_EQ(t[0].chunks[2].count, 6u);
    EXPECT_FLOAT_EQ(t[0].heights[2].x, -1.35f);
    EXPECT_FLOAT_EQ(t[0].heights[2].y, 7.35f);
    EXPECT_EQ(t[0].chunks[255].first, 9u);
    EXPECT_EQ(t[0].border.first, 9u);
    EXPECT_EQ(t[0].border.count, 3u);
    // The chunk order keeps the triangles' own order within a chunk.
    EXPECT_THAT(std::vector<uint32_t>(m.terrain_indices.begin(), m.terrain_indices.begin() + 12),
                ElementsAre(3, 4, 5, 0, 1, 2, 9, 10, 11, 6, 7, 8));
    // The second layer starts where the first ended; the map's ranges say the same.
    EXPECT_EQ(t[1].range.first, 12u);
    EXPECT_EQ(t[1].range.count, 3u);
    EXPECT_EQ(t[1].chunks[0].first, 12u);
    EXPECT_TRUE(t[1].blended);
    EXPECT_EQ(m.terrain_layers[1].first_index, 12u);
    EXPECT_EQ(m.terrain_layers[1].index_count, 3u);
    EXPECT_EQ(m.terrain_indices.size(), 15u);

    OxMap none;
    none.terrain_indices = {0, 0, 0};
    EXPECT_TRUE(terrain_sort_chunks(none).empty());
    EXPECT_TRUE(none.terrain_indices.empty());
}

TEST(TerrainTriangleCheck, DropsTrianglesPastTheVertexListOnceWithOneLine) {
    std::vector<std::string> lines;
    set_log_sink([&](std::string_view l) { lines.emplace_back(l); });
    OxMap m = one_layer_map();
    add_triangle(m, {1, 0, 1}, {2, 0, 1}, {1, 0, 2});
    m.terrain_indices[5] = 6;  // equal to the vertex count
    m.terrain_layers.push_back(layer_named("Second"));
    m.terrain_layers[1].first_index = 0;
    m.terrain_layers[1].index_count = 6;  // overlaps the first: both copies are checked
    m.water_vertices = {water_vertex_at(0, 0, 0), water_vertex_at(1, 0, 0), water_vertex_at(0, 0, 1)};
    m.water_indices = {0, 1, 2, 0, 1, 3, 2, 1, 0, 7};
    EXPECT_EQ(terrain_drop_bad_triangles(m), 3u);
    EXPECT_EQ(terrain_drop_bad_triangles(m), 0u);
    set_log_sink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("[Terrain]"));
    EXPECT_THAT(lines[0], HasSubstr("3 triangles"));
    EXPECT_THAT(m.terrain_indices, ElementsAre(0, 1, 2, 0, 1, 2));
    EXPECT_EQ(m.terrain_layers[1].first_index, 3u);
    EXPECT_EQ(m.terrain_layers[1].index_count, 3u);
    EXPECT_THAT(m.water_indices, ElementsAre(0, 1, 2, 2, 1, 0));
}

TEST(TerrainTriangleCheck, FindsOneBadIndexWhereverItLiesInALongLayer) {
    // 37 triangles (111 indices): the check reads eight indices at a time, then the last seven.
    struct Case {
        size_t at;
        uint32_t index;
    };
    const Case cases[] = {
        {0, 3}, {3, 4}, {7, 3}, {8, 3}, {15, 1000}, {52, 3}, {103, 3}, {104, 3}, {110, 3},
        {60, std::numeric_limits<uint32_t>::max()}, {61, 0x80000000u}, {62, 0x7FFFFFFFu},
    };
    set_log_sink([](std::string_view) {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        OxMap m = one_layer_map();  // 3 vertices
        m.terrain_indices.clear();
        for (uint32_t k = 0; k < 111; ++k) m.terrain_indices.push_back(k % 3);
        m.terrain_layers[0].index_count = 111;
        m.terrain_indices[c.at] = c.index;
        EXPECT_EQ(terrain_drop_bad_triangles(m), 1u);
        EXPECT_EQ(m.terrain_layers[0].index_count, 108u);
        EXPECT_EQ(std::count(m.terrain_indices.begin(), m.terrain_indices.end(), c.index), 0);
    }
    OxMap sound = one_layer_map();
    for (uint32_t k = 0; k < 108; ++k) sound.terrain_indices.push_back(2 - k % 3);
    sound.terrain_layers[0].index_count = 111;
    EXPECT_EQ(terrain_drop_bad_triangles(sound), 0u);
    EXPECT_EQ(sound.terrain_indices.size(), 111u);
    set_log_sink({});
}

TEST(TerrainTriangleCheck, TheUploadsOnePassDropsWhatTheCheckDropsWithTheSameLine) {
    // The upload checks the layers in its chunk order pass, after the skirt's 8,180 vertices have
    // joined the list: an index naming one of them was still past the map's own vertices.
    struct Case {
        const char* name;
        void (*spoil)(OxMap&);
        const char* counts;  // in the one line; nullptr for no line
    };
    const Case cases[] = {
        {"sound", [](OxMap&) {}, nullptr},
        {"first skirt vertex", [](OxMap& m) { m.terrain_indices[4] = 9; }, "(1 terrain, 0 water)"},
        {"last skirt vertex", [](OxMap& m) { m.terrain_indices[8] = 9 + 8179; }, "(1 terrain, 0 water)"},
        {"just past the skirt", [](OxMap& m) { m.terrain_indices[0] = 9 + 8180; }, "(1 terrain, 0 water)"},
        {"largest index, both layers",
         [](OxMap& m) { m.terrain_indices[2] = 0xFFFFFFFFu, m.terrain_indices[7] = 9; }, "(2 terrain, 0 water)"},
        {"overlapping layers",
         [](OxMap& m) { m.terrain_layers[1].first_index = 3, m.terrain_indices[4] = 9; }, "(2 terrain, 0 water)"},
        {"partial triangle",
         [](OxMap& m) { m.terrain_layers[1].index_count = 4, m.terrain_indices[1] = 9; }, "(1 terrain, 0 water)"},
        {"water only", [](OxMap& m) { m.water_indices.back() = 3; }, "(0 terrain, 1 water)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OxMap m;
        m.map_name = "Selvak";
        m.heights = flat_heights(1.0f);
        m.terrain_layers = {layer_named("Base"), layer_named("Rock")};
        add_triangle(m, {1, 0, 1}, {2, 0, 1}, {1, 0, 2});
        add_triangle(m, {40, 0, 40}, {41, 0, 40}, {40, 0, 41});
        add_triangle(m, {200, 0, 9}, {201, 0, 9}, {200, 0, 10});
        m.terrain_layers[0].index_count = 6;
        m.terrain_layers[1].first_index = 6;
        m.terrain_layers[1].index_count = 3;
        m.water_vertices = {water_vertex_at(0, 0, 0), water_vertex_at(1, 0, 0), water_vertex_at(0, 0, 1)};
        m.water_indices = {0, 1, 2, 2, 1, 0};
        c.spoil(m);
        OxMap apart = m;
        std::vector<std::string> lines, apart_lines;
        set_log_sink([&](std::string_view l) { apart_lines.emplace_back(l); });
        terrain_drop_bad_triangles(apart);
        const std::vector<TerrainLayerDraw> apart_tables = terrain_add_skirt_and_sort_chunks(apart);
        set_log_sink([&](std::string_view l) { lines.emplace_back(l); });
        const std::vector<TerrainLayerDraw> tables = terrain_check_skirt_and_sort_chunks(m);
        set_log_sink({});

        EXPECT_EQ(lines, apart_lines);
        if (c.counts) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_THAT(lines[0], HasSubstr(c.counts));
        } else {
            EXPECT_TRUE(lines.empty());
        }
        EXPECT_EQ(m.terrain_vertices.size(), 9u + 8180u);
        EXPECT_EQ(m.terrain_indices, apart.terrain_indices);
        EXPECT_EQ(m.water_indices, apart.water_indices);
        ASSERT_EQ(tables.size(), apart_tables.size());
        for (size_t l = 0; l < tables.size(); ++l) {
            EXPECT_EQ(tables[l].range.first, apart_tables[l].range.first);
            EXPECT_EQ(tables[l].range.count, apart_tables[l].range.count);
            EXPECT_EQ(tables[l].border.count, apart_tables[l].border.count);
            for (size_t k = 0; k < kTerrainChunks; ++k) EXPECT_EQ(tables[l].chunks[k].count, apart_tables[l].chunks[k].count);
        }
        const auto& idx = m.terrain_indices;
        EXPECT_TRUE(std::all_of(idx.begin(), idx.end(), [&](uint32_t i) { return i < m.terrain_vertices.size(); }));
    }
}

TEST_F(TerrainUpload, HostileMapsUploadWithoutReadingPastTheirLists) {
    struct Case {
        const char* name;
        void (*spoil)(OxMap&);
    };
    const Case cases[] = {
        {"index past the vertices", [](OxMap& m) { m.terrain_indices[1] = 1000; }},
        {"range past the indices", [](OxMap& m) { m.terrain_layers[0].first_index = 2, m.terrain_layers[0].index_count = 99; }},
        {"range starting past the indices", [](OxMap& m) { m.terrain_layers[0].first_index = 4000000000u; }},
        {"NaN and infinite positions",
         [](OxMap& m) { m.terrain_vertices[0].position = {kNaN, std::numeric_limits<float>::infinity(), kNaN}; }},
        {"short heights on the starting map",
         [](OxMap& m) { m.map_name = "varneth", m.heights.assign(300, 1.0f), m.water_vertices = {water_vertex_at(1, 0, 1)}; }},
        {"water index past the vertices", [](OxMap& m) { m.water_vertices = {water_vertex_at(1, 0, 1)}, m.water_indices = {0, 0, 1}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OxMap m = one_layer_map();
        m.grass_batches.resize(1);
        m.grass_batches[0].instances.resize(2);
        m.grass_batches[0].instances[0].pos_scale = {kNaN, kNaN, -1e30f, kNaN};
        c.spoil(m);
        const PreparedTerrain t = upload(std::move(m));
        EXPECT_TRUE(t.tables.terrain_vertices);
        ASSERT_EQ(t.tables.terrain_layers.size(), 1u);
        const auto [first, count] = t.tables.terrain_layers[0].range;
        EXPECT_LE(uint64_t{first} + count, t.map.terrain_indices.size());
        const auto& idx = t.map.terrain_indices;
        EXPECT_TRUE(std::all_of(idx.begin(), idx.end(), [&](uint32_t i) { return i < t.map.terrain_vertices.size(); }));
    }
}

TEST_F(TerrainUpload, TheStartingMapGainsTheStoolLast) {
    OxMap m = one_layer_map("VARNETH");
    m.heights = flat_heights(2.5f);
    m.placed_objects.resize(2);
    m.placed_objects[1].instance_name = "Well";
    const PreparedTerrain t = upload(std::move(m));
    ASSERT_EQ(t.placed_objects.size(), 3u);
    EXPECT_EQ(t.placed_objects[1].instance_name, "Well");
    const OxPlacedObject& stool = t.placed_objects.back();
    EXPECT_EQ(stool.instance_name, "ZovivuDavidWoodenStool");
    EXPECT_EQ(stool.object_code, "WoodenStorageRack");
    EXPECT_EQ(stool.mesh_path, "maps/Varneth/Props/WoodenStorageRack/WoodenStorageRack.oxmesh");
    EXPECT_FALSE(stool.rig_path);
    EXPECT_FALSE(stool.is_tavern_roof);
    EXPECT_EQ(stool.rot, glm::vec4(0, 0.38268343f, 0, 0.9238795f));
    EXPECT_EQ(stool.scale, glm::vec3(1.16f, 0.94f, 1.16f));
    EXPECT_FLOAT_EQ(stool.pos.x, 130.54f);
    EXPECT_FLOAT_EQ(stool.pos.y, 2.48f);  // the ground at (130.5, 127.5) less 0.02
    EXPECT_FLOAT_EQ(stool.pos.z, 127.52f);
    EXPECT_EQ(t.map.placed_objects.size(), 2u);  // the map's own list is as read

    for (const char* other : {"varneth ", "Selvak"}) {
        OxMap o = one_layer_map(other);
        o.placed_objects.resize(2);
        EXPECT_EQ(upload(std::move(o)).placed_objects.size(), 2u) << other;
    }
}

TEST_F(TerrainUpload, CreatesTheLabelledObjectsWithTheirUsagesAndReleasesThemWithTheLastCopy) {
    mount({png_source("maps/x/grass_a.png", 4, 4)});
    OxMap m = one_layer_map();
    m.terrain_layers[0].material.albedo_path = "maps/x/grass_a.png";
    m.terrain_layers[0].material.normal_path = "maps/x/missing_n.png";
    m.lights.resize(3);
    m.grass_batches.resize(2);
    m.grass_batches[0].batch_name = "Empty";
    m.grass_batches[1].batch_name = "Tufts";
    m.grass_batches[1].mesh_path = "Grass\\Tuft.OXM";
    m.grass_batches[1].instances.resize(2);
    const size_t live_before = gpu::live_object_count(device);
    gpu::clear_null_backend_record(device);
    std::optional<PreparedTerrain> t = upload(std::move(m));

    EXPECT_THAT(log_lines("create_buffer "),
                ElementsAre("create_buffer varneth_terrain_vb", "create_buffer varneth_terrain_ib",
                            "create_buffer terr_ub_ValleyGrass", "create_buffer world_water_vb",
                            "create_buffer world_water_ib", "create_buffer grass_ibuf_Tufts"));
    EXPECT_THAT(log_lines("create_bind_group "),
                ElementsAre("create_bind_group terr_bg_ValleyGrass", "create_bind_group grass_bg_Tufts"));
    const MapDrawTables& tables = t->tables;
    using gpu::BufferUsageCopyDst, gpu::BufferUsageVertex, gpu::BufferUsageIndex;
    EXPECT_EQ(gpu::buffer_usage(device, tables.terrain_vertices), BufferUsageVertex | BufferUsageCopyDst);
    EXPECT_EQ(gpu::buffer_usage(device, tables.terrain_indices), BufferUsageIndex | BufferUsageCopyDst);
    EXPECT_EQ(gpu::buffer_usage(device, tables.water_vertices), BufferUsageVertex | BufferUsageCopyDst);
    EXPECT_EQ(gpu::buffer_usage(device, tables.water_indices), BufferUsageIndex | BufferUsageCopyDst);
    ASSERT_EQ(tables.grass.size(), 1u);  // the empty batch gets no record
    EXPECT_EQ(gpu::buffer_usage(device, tables.grass[0].instances), BufferUsageVertex | BufferUsageCopyDst);
    EXPECT_EQ(gpu::buffer_size(device, tables.grass[0].instances), 2u * 64u);
    EXPECT_EQ(tables.grass[0].mesh_name, "grass/tuft.oxm");
    EXPECT_EQ(gpu::buffer_size(device, tables.terrain_vertices), (3u + 8180u) * 64u);
    EXPECT_EQ(gpu::buffer_size(device, tables.terrain_indices), (3u + 24540u) * 4u);
    const gpu::Buffer ub = tables.objects->buffers[2];
    EXPECT_EQ(gpu::buffer_usage(device, ub), gpu::BufferUsageUniform | BufferUsageCopyDst);
    EXPECT_EQ(gpu::buffer_size(device, ub), 32u);
    ASSERT_TRUE(tables.terrain_layers[0].bind_group);
    // The albedo came from the packs; the missing normal map and the absent mask fell back.
    const auto& views = tables.objects->views;
    EXPECT_NE(std::find(views.begin(), views.end(), normal), views.end());
    EXPECT_NE(std::find(views.begin(), views.end(), mask), views.end());
    EXPECT_NE(texture_cache_find(cache, "maps/x/grass_a.png", TextureKind::Color), nullptr);
    EXPECT_EQ(t->lights.size(), 3u);

    // A copy of the tables (the frame's) keeps the objects after the terrain is gone.
    MapDrawTables frame_copy = t->tables;
    t.reset();
    EXPECT_GT(gpu::live_object_count(device), live_before);
    frame_copy = {};
    cache.entries.clear();
    EXPECT_EQ(gpu::live_object_count(device), live_before);
}

}  // namespace
}  // namespace zo

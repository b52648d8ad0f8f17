// Covering triangles: which blend triangles stand in for the base triangle under them, and where
// the pairs go in their chunks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "render_engine/assets/world_terrain/terrain_upload.h"
#include "terrain_fixture.h"

namespace zo {
namespace {

using namespace zo::test;

// Layer 0 ground, 1 meadow overlay, 2 a second overlay; the ground a 4 x 4 cell patch at y 1.
constexpr float kPatchY = 1.0f;
constexpr glm::vec3 kA0{10, kPatchY, 10}, kA1{10, kPatchY, 11}, kA2{11, kPatchY, 11};  // ground cell (10, 10)'s first

void add_patch_triangle(OxMap& m, size_t layer, glm::vec3 a, glm::vec3 b, glm::vec3 c, float alpha = 1.0f) {
    const auto base = static_cast<uint32_t>(m.terrain_vertices.size());
    for (const glm::vec3& p : {a, b, c}) {
        MapTerrainVertex v = terrain_vertex(p.x, p.y, p.z);
        v.color = {1, 1, 1, alpha};
        m.terrain_vertices.push_back(v);
    }
    // Layers are filled in order: the triangle goes at the end of its layer's range.
    OxTerrainLayerDraw& l = m.terrain_layers[layer];
    const auto at = m.terrain_indices.begin() + l.first_index + l.index_count;
    m.terrain_indices.insert(at, {base, base + 1, base + 2});
    l.index_count += 3;
    for (size_t k = layer + 1; k < m.terrain_layers.size(); ++k) m.terrain_layers[k].first_index += 3;
}

OxMap covering_patch_map() {
    OxMap m;
    m.map_name = "Selvak";
    m.water_level_y = 0.0f;
    m.terrain_layers = {layer_named("ValleyGrass"), layer_named("MeadowGrassBlend", true),
                        layer_named("RoadDirtBlend", true)};
    for (float z = 10; z < 14; ++z)
        for (float x = 10; x < 14; ++x) {
            add_patch_triangle(m, 0, {x, kPatchY, z}, {x, kPatchY, z + 1}, {x + 1, kPatchY, z + 1});
            add_patch_triangle(m, 0, {x, kPatchY, z}, {x + 1, kPatchY, z + 1}, {x + 1, kPatchY, z});
        }
    add_patch_triangle(m, 1, kA0, kA1, kA2);  // a copy of the first ground triangle
    return m;
}

std::array<glm::vec3, 3> patch_positions_at(const OxMap& m, uint32_t first) {
    const auto at = [&](uint32_t k) { return m.terrain_vertices[m.terrain_indices[first + k]].position; };
    return {at(0), at(1), at(2)};
}

std::multiset<std::array<float, 9>> patch_triangle_set(const OxMap& m, IndexRange r) {
    std::multiset<std::array<float, 9>> out;
    for (uint32_t i = r.first; i < r.first + r.count; i += 3) {
        const auto t = patch_positions_at(m, i);
        out.insert({t[0].x, t[0].y, t[0].z, t[1].x, t[1].y, t[1].z, t[2].x, t[2].y, t[2].z});
    }
    return out;
}

TEST(TerrainCovering, PairsTheOpaqueCopyAndMovesBothToTheirChunksEnd) {
    OxMap m = covering_patch_map();
    std::vector<TerrainLayerDraw> tables = terrain_check_skirt_and_sort_chunks(m);
    std::vector<std::multiset<std::array<float, 9>>> before;
    for (const TerrainLayerDraw& t : tables) before.push_back(patch_triangle_set(m, t.range));
    const std::vector<TerrainLayerDraw> sorted = tables;
    const OxMap sorted_map = m;

    ASSERT_EQ(terrain_pair_covering(m, tables), 1u);
    const size_t chunk = 0;  // (10, 10) lies in the first chunk
    for (size_t li = 0; li < 2; ++li) {
        SCOPED_TRACE(li);
        const TerrainLayerDraw& t = tables[li];
        EXPECT_EQ(t.covered[chunk], 3u);
        EXPECT_EQ(t.covered_total, 3u);
        const IndexRange r = t.chunks[chunk];
        EXPECT_EQ(r.first, sorted[li].chunks[chunk].first);
        EXPECT_EQ(r.count, sorted[li].chunks[chunk].count);
        EXPECT_EQ(patch_positions_at(m, r.first + r.count - 3), (std::array{kA0, kA1, kA2}));
        // Only moved within the layer: the shadow and the reflection still draw every triangle.
        EXPECT_EQ(patch_triangle_set(m, t.range), before[li]);
    }
    // The ground's other triangles keep their order ahead of the covered one.
    const IndexRange g = tables[0].chunks[chunk];
    std::vector<std::array<glm::vec3, 3>> now, was;
    for (uint32_t i = g.first; i < g.first + g.count - 3; i += 3) now.push_back(patch_positions_at(m, i));
    for (uint32_t i = g.first; i < g.first + g.count; i += 3)
        if (const auto t = patch_positions_at(sorted_map, i); t != std::array{kA0, kA1, kA2}) was.push_back(t);
    EXPECT_EQ(now, was);
    EXPECT_EQ(tables[2].covered_total, 0u);
}

TEST(TerrainCovering, LeavesPairsWhoseBlendCouldShowOrWhoseOrderMatters) {
    struct Case {
        const char* name;
        std::function<void(OxMap&)> change;
        size_t pairs;
    };
    const Case cases[] = {
        {"as built", [](OxMap&) {}, 1},
        {"one vertex alpha below 1", [](OxMap& m) { m.terrain_vertices.back().color.a = 0.999f; }, 0},
        {"a NaN vertex alpha", [](OxMap& m) { m.terrain_vertices.back().color.a = std::nanf(""); }, 0},
        {"alphas above 1 clamp to 1", [](OxMap& m) { m.terrain_vertices.back().color.a = 3.0f; }, 1},
        {"too near the water", [](OxMap& m) { m.water_level_y = 0.95f; }, 0},
        {"a map without water", [](OxMap& m) { m.water_level_y = -1000.0f; }, 1},
        {"two blend copies", [](OxMap& m) { add_patch_triangle(m, 2, kA0, kA1, kA2); }, 0},
        {"two ground copies", [](OxMap& m) { add_patch_triangle(m, 0, kA0, kA1, kA2); }, 0},
        {"a NaN water height reads as 0", [](OxMap& m) { m.water_level_y = std::nanf(""); }, 1},
        {"the copy in another vertex order", [](OxMap& m) {
             m.terrain_vertices.back().position = kA0;
             m.terrain_vertices[m.terrain_vertices.size() - 3].position = kA2;
         }, 0},
        {"a metallic base layer", [](OxMap& m) { m.terrain_layers[0].material.metallic = 0.5f; }, 0},
        {"a snow base layer", [](OxMap& m) { m.terrain_layers[0].material.material_name = "SnowfieldBlanket"; }, 0},
        {"a lava overlay", [](OxMap& m) { m.terrain_layers[1].material.material_name = "LavaFlowBlend"; }, 0},
        {"an overlay triangle over it", [](OxMap& m) {
             add_patch_triangle(m, 1, {10.2f, kPatchY, 10.5f}, {10.2f, kPatchY, 10.9f}, {10.6f, kPatchY, 10.9f}, 0.5f);
         }, 0},
        {"an overlay triangle over it, high above", [](OxMap& m) {
             add_patch_triangle(m, 2, {10.2f, 8.0f, 10.5f}, {10.2f, 8.0f, 10.9f}, {10.6f, 8.0f, 10.9f}, 0.5f);
         }, 0},
        {"an overlay triangle touching an edge", [](OxMap& m) {
             add_patch_triangle(m, 2, kA0, kA2, {11, kPatchY, 10}, 0.5f);
         }, 1},
        {"a ground triangle crossing it at its height", [](OxMap& m) {
             add_patch_triangle(m, 0, {10.5f, kPatchY - 0.5f, 10.2f}, {10.5f, kPatchY + 0.5f, 11.8f},
                                {9.5f, kPatchY, 11.8f});
         }, 0},
        {"a ground triangle over it, wholly above", [](OxMap& m) {
             add_patch_triangle(m, 0, {10.2f, 6.0f, 10.5f}, {10.2f, 6.0f, 10.9f}, {10.6f, 6.0f, 10.9f});
         }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OxMap m = covering_patch_map();
        c.change(m);
        std::vector<TerrainLayerDraw> tables = terrain_check_skirt_and_sort_chunks(m);
        EXPECT_EQ(terrain_pair_covering(m, tables), c.pairs);
        const uint32_t covered = c.pairs * 3;
        EXPECT_EQ(tables[0].covered_total, covered);
        EXPECT_EQ(tables[1].covered_total, covered);
    }
}

}  // namespace
}  // namespace zo

// Maps for the terrain preparation tests and benchmark, without a test framework: a builder of
// small hand-placed maps, and a synthetic starting town with a river, banks, cliffs, roads, a
// pond, blend edges, water and grass.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ox_formats/ox_map.h"

namespace zo::test {

// Index of cell or grid point (col, row) in a 256 x 256 list.
inline size_t cell(int col, int row) { return static_cast<size_t>(row) * 256 + static_cast<size_t>(col); }

// Full grids (heights, attributes, base tiles) and quads placed cell by cell into named layers.
struct TerrainMapBuilder {
    OxMap map;
    std::vector<std::vector<uint32_t>> lists;

    explicit TerrainMapBuilder(std::string name, float wl = 0.0f, float height = 1.0f, uint8_t base_tile = 0) {
        map.map_name = std::move(name);
        map.water_level_y = wl;
        map.heights.assign(65536, height);
        map.attributes.assign(65536, 0);
        map.base_tile_layers.assign(65536, base_tile);
    }
    float& height(int32_t x, int32_t z) { return map.heights[static_cast<size_t>(z) * 256 + static_cast<size_t>(x)]; }
    uint8_t& attr(int32_t col, int32_t row) { return map.attributes[static_cast<size_t>(row) * 256 + static_cast<size_t>(col)]; }
    uint8_t& tile(int32_t col, int32_t row) {
        return map.base_tile_layers[static_cast<size_t>(row) * 256 + static_cast<size_t>(col)];
    }
    // Sets the four corner heights of a cell.
    void cell_height(int32_t col, int32_t row, float h) {
        height(col, row) = height(col + 1, row) = height(col, row + 1) = height(col + 1, row + 1) = h;
    }

    size_t layer(std::string name, bool blend) {
        OxTerrainLayerDraw l;
        l.is_blend_layer = blend;
        l.material.material_name = std::move(name);
        map.terrain_layers.push_back(std::move(l));
        lists.emplace_back();
        return map.terrain_layers.size() - 1;
    }
    uint32_t vertex(glm::vec3 pos, glm::vec4 color, glm::vec3 normal = {0, 1, 0}, glm::vec4 tangent = {1, 0, 0, 1}) {
        MapTerrainVertex v;
        v.position = pos;
        v.normal = normal;
        v.tangent = tangent;
        v.color = color;
        v.uv = {pos.x * 0.5f, pos.z * 0.5f};
        map.terrain_vertices.push_back(v);
        return static_cast<uint32_t>(map.terrain_vertices.size() - 1);
    }
    void triangle(size_t layer, uint32_t a, uint32_t b, uint32_t c) { lists[layer].insert(lists[layer].end(), {a, b, c}); }
    // A quad over the cell at the grid heights, its own four vertices.
    // With `flat_y` set, the four vertices stand at that height instead.
    void quad(size_t layer, int32_t col, int32_t row, float alpha = 1.0f, glm::vec3 rgb = glm::vec3(0.5f),
              std::optional<float> flat_y = std::nullopt) {
        uint32_t v[4];
        const int32_t dx[4] = {0, 1, 1, 0};
        const int32_t dz[4] = {0, 0, 1, 1};
        for (int k = 0; k < 4; ++k) {
            const int32_t x = col + dx[k], z = row + dz[k];
            v[k] = vertex({static_cast<float>(x), flat_y ? *flat_y : height(x, z), static_cast<float>(z)},
                          glm::vec4(rgb, alpha));
        }
        triangle(layer, v[0], v[3], v[2]);
        triangle(layer, v[0], v[2], v[1]);
    }
    void water(float x, float z) {
        MapWaterVertex w;
        w.position = {x, map.water_level_y, z};
        map.water_vertices.push_back(w);
    }
    // The index buffer and layer ranges from the lists, layer after layer.
    OxMap build() const {
        OxMap out = map;
        out.terrain_indices.clear();
        for (size_t l = 0; l < lists.size(); ++l) {
            out.terrain_layers[l].first_index = static_cast<uint32_t>(out.terrain_indices.size());
            out.terrain_layers[l].index_count = static_cast<uint32_t>(lists[l].size());
            out.terrain_indices.insert(out.terrain_indices.end(), lists[l].begin(), lists[l].end());
        }
        return out;
    }
};

inline const char* const kFixtureGroundLayers[9] = {
    "ValleyMeadowGrass", "WildflowerPasture", "TroddenDirtRoad", "TownCobblestone", "CitadelFlagstone",
    "WetRiverbedSilt",   "WeatheredBridgePlanks", "DarkGraniteCliff", "MossySlateCliff"};
// Blend layers by ground class; classes 4 and 6 have none.
inline const char* const kFixtureBlendLayers[9] = {"ValleyMeadowGrassBlend", "WildflowerPastureBlend",
                                                   "TroddenDirtRoadBlend",   "TownCobblestoneBlend",
                                                   nullptr,                  "WetRiverbedSiltBlend",
                                                   nullptr,                  "DarkGraniteCliffBlend",
                                                   "MossySlateCliffBlend"};

// A synthetic starting town named `name`. Grids are always whole; terrain geometry, water and
// grass cover only the cells with col and row in first..last, so small fixtures stay small.
inline OxMap terrain_fixture_map(std::string name, int32_t first = 0, int32_t last = 255) {
    constexpr float wl = 0.1f;
    TerrainMapBuilder b(std::move(name), wl);
    auto river = [](float z) { return 60.0f + 8.0f * std::sin(z * 0.05f); };
    for (int32_t z = 0; z < 256; ++z)
        for (int32_t x = 0; x < 256; ++x) {
            const float d = std::fabs(static_cast<float>(x) - river(static_cast<float>(z)));
            float h = d < 4.0f ? -0.5f : d < 8.0f ? -0.5f + (d - 4.0f) * 0.45f
                                                  : 1.3f + 0.3f * std::sin(x * 0.1f) * std::cos(z * 0.13f);
            // A pond with a shallow rim in the east.
            const float pd = std::hypot(static_cast<float>(x) - 240.0f, static_cast<float>(z) - 131.0f);
            if (pd < 2.5f) h = -0.4f;
            else if (pd < 4.0f) h = wl + 0.05f;
            b.height(x, z) = h;
        }
    for (int32_t row = 0; row < 256; ++row)
        for (int32_t col = 0; col < 256; ++col) {
            const float d = std::fabs(static_cast<float>(col) + 0.5f - river(static_cast<float>(row) + 0.5f));
            uint8_t t = 0;
            if (d < 7.0f) t = 5;
            else if (d < 9.0f && row >= 150 && row <= 175) t = 7;
            else if (d < 9.0f && row >= 20 && row <= 40) t = 8;
            else if ((col / 16 + row / 16) % 5 == 0) t = 1;
            if (row >= 112 && row <= 150 && col >= 112 && col <= 156) t = 3;
            if (row >= 128 && row <= 134 && col >= 130 && col <= 136) t = 4;
            if (row == 100 || row == 101) t = d < 7.0f ? 6 : 2;
            b.tile(col, row) = t;
            uint8_t a = 0;
            if (d < 7.0f && t != 6) a |= 0x04;
            if (t == 3 || t == 4) a |= 0x01;
            if (col % 37 == 0 && row % 41 == 0) a |= 0x08;
            b.attr(col, row) = a;
        }

    size_t ground[9];
    size_t blend[9];
    for (int k = 0; k < 9; ++k) ground[k] = b.layer(kFixtureGroundLayers[k], false);
    for (int k = 0; k < 9; ++k) blend[k] = kFixtureBlendLayers[k] ? b.layer(kFixtureBlendLayers[k], true) : SIZE_MAX;
    for (int32_t row = first; row <= last && row < 255; ++row)
        for (int32_t col = first; col <= last && col < 255; ++col) {
            const uint8_t t = b.tile(col, row);
            const float shade = 0.3f + 0.5f * static_cast<float>((col * 7 + row * 13) % 11) / 10.0f;
            b.quad(ground[t], col, row, 1.0f, glm::vec3(shade, shade * 0.95f, shade * 0.8f));
            // A blend edge where a neighbour's class differs and has a blend layer.
            for (auto [dc, dr] : {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -1}}) {
                const int32_t c = col + dc, r = row + dr;
                if (c < 0 || r < 0 || c > 255 || r > 255) continue;
                const uint8_t n = b.tile(c, r);
                if (n == t || blend[n] == SIZE_MAX) continue;
                b.quad(blend[n], col, row, 0.6f, glm::vec3(shade));
                break;
            }
            const float d = std::fabs(static_cast<float>(col) + 0.5f - river(static_cast<float>(row) + 0.5f));
            if (d < 4.0f || std::hypot(col + 0.5f - 240.0f, row + 0.5f - 131.0f) < 2.0f)
                b.water(static_cast<float>(col) + 0.5f, static_cast<float>(row) + 0.5f);
        }

    OxGrassBatch grass;
    grass.batch_name = "MeadowGrassTufts";
    grass.mesh_path = "grass/tuft.oxmesh";
    OxGrassBatch flowers;
    flowers.batch_name = "FlowerPatch";
    flowers.mesh_path = "plants/flower.oxmesh";
    for (int32_t row = first; row <= last && row < 255; ++row)
        for (int32_t col = first; col <= last && col < 255; ++col) {
            if ((col * 7 + row * 3) % 5 != 0) continue;
            OxGrassInstance g;
            g.pos_scale = {col + 0.5f, b.height(col, row), row + 0.5f, 0.9f};
            g.rot_tint = {0.0f, 0.7f, 0.85f, 0.6f};
            g.extra = {1.1f, 0.5f, 0.04f, 0.0f};
            ((col + row) % 4 == 0 ? flowers : grass).instances.push_back(g);
        }
    b.map.grass_batches = {std::move(grass), std::move(flowers)};

    OxPlacedObject keep;
    keep.object_code = "CitadelKeep";
    keep.pos = {133.0f, 1.3f, 131.0f};
    OxPlacedObject bridge;
    bridge.object_code = "StoneBridge_01";
    bridge.pos = {river(100.5f), 0.5f, 100.5f};
    b.map.placed_objects = {keep, bridge};
    return b.build();
}

}  // namespace zo::test

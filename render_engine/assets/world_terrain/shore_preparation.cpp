// Starting-town shore preparation: cell classes from the ground layers, the water flood from the
// water mesh, near-water and shore zones, path weights and pasture edges; the colour smoothing and
// the blend-layer rebuild it runs live beside it.
#include <algorithm>
#include <array>

#include "render_engine/assets/world_terrain/terrain_grid.h"
#include "render_engine/assets/world_terrain/terrain_prepare.h"

namespace zo {

using namespace terrain_grid;

namespace {

constexpr std::array<std::string_view, 9> kClassNames{
    "ValleyMeadowGrass", "WildflowerPasture", "TroddenDirtRoad", "TownCobblestone",   "CitadelFlagstone",
    "WetRiverbedSilt",   "WeatheredBridgePlanks", "DarkGraniteCliff", "MossySlateCliff"};
constexpr std::array<std::string_view, 3> kPathBlendNames{"TownCobblestoneBlend", "TroddenDirtRoadBlend",
                                                          "WildflowerPastureBlend"};

bool path_class(uint8_t c) { return c == 1 || c == 2 || c == 3 || c == 4 || c == 6; }

void paint_tile_classes(const OxMap& map, const LayerIndexLists& lists, const TerrainVertexGrid& grid,
                        std::vector<uint8_t>& classes) {
    for (size_t l = 0; l < map.terrain_layers.size(); ++l) {
        if (map.terrain_layers[l].is_blend_layer) continue;
        const auto it = std::find(kClassNames.begin(), kClassNames.end(), layer_name(map.terrain_layers[l]));
        if (it == kClassNames.end()) continue;
        const auto code = static_cast<uint8_t>(it - kClassNames.begin());
        for (size_t i = 0; i + 3 <= lists[l].size(); i += 3) {
            const Cell c = triangle_cell(grid.xz, &lists[l][i]);
            if (c.within(0, 255)) classes[c.index()] = code;
        }
    }
}

std::vector<uint8_t> mark_path_blend_cells(const OxMap& map, const LayerIndexLists& lists, const TerrainVertexGrid& grid) {
    std::vector<uint8_t> cells(kCells, 0);
    for (size_t l = 0; l < map.terrain_layers.size(); ++l) {
        const OxTerrainLayerDraw& layer = map.terrain_layers[l];
        if (!layer.is_blend_layer ||
            std::find(kPathBlendNames.begin(), kPathBlendNames.end(), layer_name(layer)) == kPathBlendNames.end())
            continue;
        for (size_t i = 0; i + 3 <= lists[l].size(); i += 3) {
            const Cell c = triangle_cell(grid.xz, &lists[l][i]);
            if (c.within(0, 255)) cells[c.index()] = 1;
        }
    }
    return cells;
}

std::vector<float> compute_path_weights(std::span<const uint8_t> classes) {
    std::vector<float> w(kCells, 0.0f);
    for (int32_t row = 0; row < kSide; ++row)
        for (int32_t col = 0; col < kSide; ++col) {
            const int32_t c0 = std::max(col - 1, 0);
            const int32_t r0 = std::max(row - 1, 0);
            if (path_class(classes[idx(c0, r0)]) && path_class(classes[idx(col, r0)]) &&
                path_class(classes[idx(c0, row)]) && path_class(classes[idx(col, row)]))
                w[idx(col, row)] = 1.0f;
        }
    return w;
}

void mark_pasture_edge_points(std::span<const uint8_t> classes, std::span<const uint8_t> path_blend_cells,
                              VarnethShorePrep& prep) {
    for (int32_t row = 1; row <= 254; ++row)
        for (int32_t col = 1; col <= 254; ++col) {
            if (in_town_core_rect(col, row) || prep.near_water_cells[idx(col, row)]) continue;
            bool pasture = false;
            bool meadow = false;
            for (size_t c : {idx(col - 1, row - 1), idx(col, row - 1), idx(col - 1, row), idx(col, row)}) {
                if (classes[c] == kWildflowerPasture) pasture = true;
                if (classes[c] == kValleyMeadowGrass && !path_blend_cells[c]) meadow = true;
            }
            if (pasture && meadow) prep.pasture_edge_points[idx(col, row)] = 1;
        }
}

void mark_window(std::vector<uint8_t>& mask, int32_t col, int32_t row, int32_t r) {
    for (int32_t z = std::max(row - r, 0); z <= std::min(row + r, 255); ++z)
        std::fill(mask.begin() + static_cast<std::ptrdiff_t>(idx(std::max(col - r, 0), z)),
                  mask.begin() + static_cast<std::ptrdiff_t>(idx(std::min(col + r, 255), z)) + 1, uint8_t{1});
}

}  // namespace

bool in_town_core_rect(int32_t col, int32_t row) { return col >= 112 && col <= 156 && row >= 106 && row <= 150; }

std::vector<uint8_t> flood_water_cells(const OxMap& map, float wl) {
    std::vector<uint8_t> water(kCells, 0);
    // A growing queue: a large flood holds far more than the room it starts with.
    std::vector<uint32_t> queue;
    queue.reserve(4096);
    auto visit = [&](int32_t col, int32_t row, float limit) {
        const size_t i = idx(col, row);
        if (water[i] || !(cell_min_height(map.heights, col, row) <= limit)) return;
        water[i] = 1;
        queue.push_back(static_cast<uint32_t>(i));
    };
    for (const MapWaterVertex& v : map.water_vertices) {
        const int32_t c = clampi(floor_i(v.position.x), 0, 254);
        const int32_t r = clampi(floor_i(v.position.z), 0, 254);
        const int32_t c0 = std::max(c - 1, 0);
        const int32_t r0 = std::max(r - 1, 0);
        visit(c0, r0, wl + 0.16f);
        visit(c, r0, wl + 0.16f);
        visit(c0, r, wl + 0.16f);
        visit(c, r, wl + 0.16f);
    }
    for (size_t head = 0; head < queue.size(); ++head) {
        const int32_t col = static_cast<int32_t>(queue[head] % kSide);
        const int32_t row = static_cast<int32_t>(queue[head] / kSide);
        for (int32_t dr = -1; dr <= 1; ++dr)
            for (int32_t dc = -1; dc <= 1; ++dc) {
                if (dr == 0 && dc == 0) continue;
                const int32_t c = col + dc;
                const int32_t r = row + dr;
                if (c < 0 || c > 254 || r < 0 || r > 254) continue;
                visit(c, r, wl + 0.1f);
            }
    }
    return water;
}

void mark_shore_cells(const OxMap& map, std::span<const uint8_t> classes, std::span<const uint8_t> water, float wl,
                      VarnethShorePrep& prep) {
    for (int32_t row = 1; row <= 254; ++row)
        for (int32_t col = 1; col <= 254; ++col) {
            const size_t i = idx(col, row);
            if (water[i]) {
                mark_window(prep.near_water_cells, col, row, 3);
                mark_window(prep.shore_cells, col, row, 5);
            } else if ((classes[i] == kDarkGraniteCliff || classes[i] == kMossySlateCliff) &&
                       map.heights[i] <= wl + 1.85f) {
                mark_window(prep.shore_cells, col, row, 4);
            }
        }
}

VarnethShorePrep prepare_varneth_shore(OxMap& map, LayerIndexLists& lists, float wl) {
    TerrainVertexGrid grid;
    return prepare_varneth_shore(map, lists, wl, grid);
}

VarnethShorePrep prepare_varneth_shore(OxMap& map, LayerIndexLists& lists, float wl, TerrainVertexGrid& grid) {
    VarnethShorePrep prep;
    if (map.base_tile_layers.size() < kCells || map.heights.size() < kCells || map.attributes.size() < kCells ||
        lists.size() != map.terrain_layers.size())
        return prep;
    prep.tile_classes = map.base_tile_layers;
    prep.aux_cells.assign(kCells, 0);
    prep.pasture_edge_points.assign(kCells, 0);
    prep.near_water_cells.assign(kCells, 0);
    prep.shore_cells.assign(kCells, 0);

    terrain_vertex_grid_extend(grid, map.terrain_vertices);
    paint_tile_classes(map, lists, grid, prep.tile_classes);
    const std::vector<uint8_t> water = flood_water_cells(map, wl);
    mark_shore_cells(map, prep.tile_classes, water, wl, prep);
    // The rebuild's room is known before the smoothing, which then grows the vertex list in the
    // same pass that writes its colours.
    const ShoreTriangles shore_triangles = index_shore_triangles(map, lists, prep.shore_cells, grid);
    smooth_shore_vertex_colors(map, prep.near_water_cells, wl, grid,
                               varneth_blend_rebuild_room(map, lists, shore_triangles));
    const std::vector<uint8_t> path_blend_cells = mark_path_blend_cells(map, lists, grid);
    prep.path_weights = compute_path_weights(prep.tile_classes);
    mark_pasture_edge_points(prep.tile_classes, path_blend_cells, prep);
    rebuild_varneth_blend_layers(map, lists, shore_triangles, path_blend_cells, wl, prep, grid);
    return prep;
}

}  // namespace zo

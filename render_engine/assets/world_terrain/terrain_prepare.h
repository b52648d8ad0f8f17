// Map terrain preparation on the CPU: the passes that edit a freshly read map in place before its
// upload (colour lift, starting-town bank repair, shore blend, starting-town shore preparation and
// meadow grass, contour grass). No GPU is needed; `terrain_prepare` runs them, then uploads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "ox_formats/ox_map.h"

namespace zo {

enum class ColourLift : uint8_t { None, Default, Strong };

// What one map gets, chosen by its name (ASCII case-insensitive, whole string).
struct TerrainMapRules {
    ColourLift lift = ColourLift::Default;
    bool starting_town = false;  // "varneth": bank repair, shore preparation, meadow grass
    bool shore_blend = false;
    bool arena = false;
    bool bastion_defense = false;
    std::string_view overlay_name;
    std::span<const uint8_t> copy_tiles;    // base tiles whose triangles are copied into the overlay
    std::span<const uint8_t> weight_tiles;  // base tiles that weigh the copies
};
TerrainMapRules terrain_map_rules(std::string_view map_name);

// Where each terrain vertex lies on the grid, one entry per vertex. No pass moves a vertex in x or
// z, and copies keep both, so the passes share one list, built once and extended as vertices are
// added: their sweeps read these few bytes instead of whole vertices.
struct TerrainVertexGrid {
    std::vector<glm::vec2> xz;
    // The rounded, clamped grid point (row * 256 + col) in the low 16 bits; kOnGridPoint when
    // the vertex lies within 0.05 of it in x and z.
    std::vector<uint32_t> points;
    // Per grid point, the first and the last vertex on it, or kNoVertex: a pass that wants one
    // vertex per point reads those instead of every vertex.
    std::vector<uint32_t> first_on;
    std::vector<uint32_t> last_on;
    static constexpr uint32_t kOnGridPoint = 0x10000;
    static constexpr uint32_t kNoVertex = UINT32_MAX;
};
// The passes' forms that take a grid extend it first and share it; their forms without one build
// their own. Adds the entries of the vertices appended since the last call.
void terrain_vertex_grid_extend(TerrainVertexGrid& grid, std::span<const MapTerrainVertex> vertices);
// Adds the entry of a vertex just appended as a copy of vertex `source`.
void terrain_vertex_grid_copy(TerrainVertexGrid& grid, uint32_t source);

// One list of vertex indices per terrain layer, three per triangle.
using LayerIndexLists = std::vector<std::vector<uint32_t>>;
// Copies of each layer's range, clamped to the index buffer; only whole triangles whose three
// vertices exist are kept, so no pass reads past the vertex list.
LayerIndexLists terrain_layer_index_lists(const OxMap& map);
// Rewrites the index buffer as the lists one after another and sets each layer's range.
void terrain_regroup_layers(OxMap& map, const LayerIndexLists& lists);

void terrain_colour_lift(OxMap& map, ColourLift lift);
// Blend weight at grid point (x, z) from the base tiles of its four cells.
float shore_blend_weight(const OxMap& map, const TerrainMapRules& rules, int32_t x, int32_t z);

void repair_varneth_banks(OxMap& map);
void repair_varneth_banks(OxMap& map, TerrainVertexGrid& grid);

// Cell classes of the starting town, painted from the ground layers' material names.
enum VarnethTileClass : uint8_t {
    kValleyMeadowGrass = 0,
    kWildflowerPasture = 1,
    kTroddenDirtRoad = 2,
    kTownCobblestone = 3,
    kCitadelFlagstone = 4,
    kWetRiverbedSilt = 5,
    kWeatheredBridgePlanks = 6,
    kDarkGraniteCliff = 7,
    kMossySlateCliff = 8,
};

struct VarnethShorePrep {
    std::vector<uint8_t> tile_classes;
    std::vector<uint32_t> aux_point_values;
    std::vector<uint8_t> aux_cells;
    std::vector<uint8_t> pasture_edge_points;
    std::vector<uint8_t> near_water_cells;
    std::vector<uint8_t> shore_cells;
    std::vector<float> path_weights;
    uint64_t refaded_triangle_count = 0;
};

// Cells (and grid points) with col 112..156 and row 106..150.
bool in_town_core_rect(int32_t col, int32_t row);

// Needs base_tile_layers, heights and attributes of at least 65,536 values and one list per layer.
VarnethShorePrep prepare_varneth_shore(OxMap& map, LayerIndexLists& lists, float wl);
VarnethShorePrep prepare_varneth_shore(OxMap& map, LayerIndexLists& lists, float wl, TerrainVertexGrid& grid);
// Shore preparation steps, exposed for their own tests.
std::vector<uint8_t> flood_water_cells(const OxMap& map, float wl);
void mark_shore_cells(const OxMap& map, std::span<const uint8_t> tile_classes, std::span<const uint8_t> water_cells,
                      float wl, VarnethShorePrep& prep);
void smooth_shore_vertex_colors(OxMap& map, std::span<const uint8_t> near_water_cells, float wl);
// With `room`, the vertex list is left with room for that many more vertices: when it has to
// grow, the smoothing moves it into its larger block as it writes the new colours.
void smooth_shore_vertex_colors(OxMap& map, std::span<const uint8_t> near_water_cells, float wl,
                                TerrainVertexGrid& grid, size_t room = 0);

// Blend-layer edge rebuild of the starting town (steps 6 and 10 of its shore preparation).
struct ShoreTriangles {
    std::vector<uint32_t> first;  // per cell, 65,537 offsets into `indices`
    std::vector<uint32_t> indices;
};
ShoreTriangles index_shore_triangles(const OxMap& map, const LayerIndexLists& lists,
                                     std::span<const uint8_t> shore_cells, const TerrainVertexGrid& grid);
// The most vertices the rebuild can add.
size_t varneth_blend_rebuild_room(const OxMap& map, const LayerIndexLists& lists, const ShoreTriangles& shore_triangles);
void rebuild_varneth_blend_layers(OxMap& map, LayerIndexLists& lists, const ShoreTriangles& shore_triangles,
                                  std::span<const uint8_t> path_blend_cells, float wl, VarnethShorePrep& prep,
                                  TerrainVertexGrid& grid);

void fill_varneth_meadow_grass(OxMap& map, std::span<const uint8_t> tile_classes, std::span<const float> path_weights,
                               float wl);
// The fill's generator: seed of a cell, one xorshift step, and its uniform value in [0, 1).
uint32_t meadow_cell_seed(int32_t col, int32_t row);
uint32_t xorshift32(uint32_t& state);
float xorshift_unit(uint32_t x);

void apply_contour_grass(OxMap& map);
// With `lists`, the map's layer lists as the previous pass left them, ahead of its index buffer
// or not, which the pass edits instead of cutting up the buffer again. True when it wrote the
// index buffer from them.
bool apply_contour_grass(OxMap& map, TerrainVertexGrid& grid, LayerIndexLists* lists);

// Every CPU pass in order, on the map in place.
void terrain_prepare_map(OxMap& map);

}  // namespace zo

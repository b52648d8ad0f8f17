// The CPU steps of the terrain upload, in the order it runs them, for the upload itself, its tests
// and its benchmark: skirt, chunk order, layer uniforms, the starting map's water rebuild, water
// chunk order and grass cells.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "ox_formats/ox_map.h"
#include "render_engine/assets/gpu_mesh.h"
#include "render_engine/pipelines/shader_interface.h"

namespace zo {

inline constexpr std::string_view kTerrainLogTag = "Terrain";
inline constexpr std::string_view kStartingMapName = "varneth";  // compared ASCII case-insensitively
inline constexpr float kMissingEdgeHeight = 1.69f;
inline constexpr uint32_t kSkirtQuads = 255 * 8 + 5;
// The vertices and indices the skirt adds: maps are read with room for them.
inline constexpr size_t kSkirtVertices = size_t{kSkirtQuads} * 4;
inline constexpr size_t kSkirtIndices = size_t{kSkirtQuads} * 12;

bool is_starting_map(std::string_view map_name);

// ---- terrain mesh ---------------------------------------------------------------------------

// Appends a quad at four corners (in order) to the base layer's list, visible from both sides.
void push_skirt_quad(std::vector<MapTerrainVertex>& vertices, std::vector<std::vector<uint32_t>>& layer_indices,
                     size_t base_layer, const std::array<glm::vec3, 4>& corners);
// Closes the map's open edges with walls, aprons, corner aprons and a floor in the first layer that
// is not blended; none when there is no such layer or a vertex lies at x < -100 (the map has its
// own surroundings). The index list is rebuilt layer by layer.
void terrain_add_skirt(OxMap& map);
// Orders each layer's triangles by chunk (then the border) and rewrites its range; returns one
// table per layer, materials not set. Indices must have been checked against the vertex list.
std::vector<TerrainLayerDraw> terrain_sort_chunks(OxMap& map);
// Both, as the upload runs them, without rebuilding the index list in between: the same result.
std::vector<TerrainLayerDraw> terrain_add_skirt_and_sort_chunks(OxMap& map);
// The triangle check (terrain_drop_bad_triangles, its one line included), then both, with one
// read of the index list: the layers' triangles are checked in the chunk order's own pass. The
// same result as the three in turn.
std::vector<TerrainLayerDraw> terrain_check_skirt_and_sort_chunks(OxMap& map);

// ---- covering triangles ---------------------------------------------------------------------

// Finds the blend triangles that hide the one base triangle under them (terrain_cover_eligible)
// and moves each such pair to the end of its chunk, counted in the tables' `covered`; the order
// of the others in a chunk stays. Runs on the chunk-ordered list, with the layers' materials
// unset; returns the pairs found.
size_t terrain_pair_covering(OxMap& map, std::vector<TerrainLayerDraw>& tables);

// ---- layer materials ------------------------------------------------------------------------

// TerrainLayerUniforms (the shader's record) comes from shader_interface.h.

enum class TerrainSurfaceKind : uint8_t { Plain = 0, Snow = 1, Ice = 2, Lava = 3 };

bool terrain_stochastic_breakup(std::string_view material_name, std::string_view map_name);
TerrainSurfaceKind terrain_surface_kind(std::string_view material_name);
TerrainLayerUniforms terrain_layer_uniforms(const OxTerrainLayerDraw& layer, std::string_view map_name);

// ---- water ----------------------------------------------------------------------------------

struct WaterLists {
    std::vector<MapWaterVertex> vertices;
    std::vector<uint32_t> indices;
};
// The starting map's water surface rebuilt from its heights: flood fill from the map's water, a
// half-tile grid over the flooded zone with shore distances, and the map's own raised triangles
// west of the town. Empty lists when the map does not qualify (not the starting map, no water
// vertices, a short height list).
WaterLists rebuild_starting_water(const OxMap& map);

struct WaterChunks {
    std::vector<uint32_t> indices;  // in chunk order
    std::array<uint8_t, kTerrainChunks> flags{};
    std::array<IndexRange, kTerrainChunks> ranges{};
};
// Groups whole water triangles by the chunk of their centre; a triangle flags every chunk its box
// touches. Triangles naming a vertex past the list are dropped.
WaterChunks water_sort_chunks(std::span<const MapWaterVertex> vertices, std::span<const uint32_t> indices);

// ---- grass ----------------------------------------------------------------------------------

// The starting map's grass density per grid point (65,536 values); empty elsewhere or when the
// height or base tile list is short.
std::vector<float> grass_density_mask(const OxMap& map);

struct GrassCells {
    std::vector<OxGrassInstance> instances;            // in cell order
    std::vector<std::array<uint32_t, 2>> cell_ranges;  // kGrassCells [start, end)
    std::vector<glm::vec2> cell_heights;               // kGrassCells (min, max), (0, 0) when empty
};
// Thins and grounds the instances by the density mask (when given) and sorts them into cells.
GrassCells grass_sort_cells(std::span<const OxGrassInstance> instances, std::span<const float> density,
                            std::span<const float> heights);

}  // namespace zo

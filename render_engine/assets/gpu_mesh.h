// The GPU side of loaded meshes and of the loaded map's draw tables, as the render passes read them.
// Least form: the asset-loading issue fills the registry and the map tables at map load.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/gpu/gpu.h"

namespace zo {

struct GpuSubmesh {
    gpu::BindGroup material;
    uint32_t first_index = 0;
    uint32_t index_count = 0;
    uint8_t blend_kind = 0;  // 0-2 opaque draw; 3, 4, 5 blended draw
    uint8_t alpha_test = 0;
    uint8_t hidden = 0;
    uint8_t no_cast = 0;
};

// Pipeline-class bits: shadow sweeps (opaque, cut-out), opaque pipelines (opaque, double-sided),
// blended pipelines (additive, premultiplied, alpha-blend).
inline constexpr uint8_t kClassShadowMask = 0x03;
inline constexpr uint8_t kClassOpaqueMask = 0x0C;
inline constexpr uint8_t kClassBlendedMask = 0x70;
inline constexpr uint8_t kClassOverride = 64;

struct GpuMesh {
    std::string name;
    gpu::Buffer vertex_buffer;
    gpu::Buffer index_buffer;  // 32-bit indices
    std::vector<GpuSubmesh> submeshes;
    glm::vec3 bbox_min{0.0f};
    glm::vec3 bbox_max{0.0f};
    uint8_t pipeline_class = 0;
    // The reduced index buffers of a mesh with distance levels (grass): middle, then far. A mesh
    // without them leaves both empty.
    std::array<gpu::Buffer, 2> lod_index_buffers{};
    std::array<uint32_t, 2> lod_index_counts{};
};

struct GpuMeshRegistry {
    std::vector<GpuMesh> meshes;  // indexed by MeshDrawRecord::mesh_index
    std::unordered_map<std::string, uint32_t> by_name;  // normalised asset path to index
};

// Requests a mesh's load and upload when it is neither loaded nor known missing; it becomes
// drawable on a later frame. Least form: the mesh-streaming issue queues the load.
void ensure_gpu_mesh(GpuMeshRegistry& registry, std::string_view path);

struct IndexRange {
    uint32_t first = 0;
    uint32_t count = 0;
};

inline constexpr size_t kTerrainChunks = 256;  // 16 x 16 chunks of 16 x 16 tiles

struct TerrainLayerDraw {
    std::array<IndexRange, kTerrainChunks> chunks{};
    std::array<glm::vec2, kTerrainChunks> heights{};  // min, max
    IndexRange border;
    gpu::BindGroup bind_group;
    bool blended = false;
};

inline constexpr size_t kGrassGridSide = 64;  // cells of 4 x 4 tiles
inline constexpr size_t kGrassCells = kGrassGridSide * kGrassGridSide;

// One grass mesh of the loaded map with its instances sorted by cell.
struct GrassBatch {
    std::string mesh_name;
    gpu::BindGroup bind_group;
    gpu::Buffer instances;
    std::vector<std::array<uint32_t, 2>> cell_ranges;  // kGrassCells instance ranges [start, end), row-major by z
    std::vector<glm::vec2> cell_heights;               // kGrassCells (min, max)
};

// The loaded map's draw tables.
struct MapDrawTables {
    std::vector<TerrainLayerDraw> terrain_layers;
    bool has_water = false;
    std::array<uint8_t, kTerrainChunks> water_cells{};  // 1 where the 16 x 16-tile cell holds water
    // The GPU side the geometry passes draw from (32-bit indices).
    gpu::Buffer terrain_vertices;
    gpu::Buffer terrain_indices;
    gpu::Buffer water_vertices;
    gpu::Buffer water_indices;
    std::array<IndexRange, kTerrainChunks> water_ranges{};  // per 16 x 16-tile cell
    std::vector<GrassBatch> grass;
};

}  // namespace zo

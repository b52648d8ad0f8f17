// The GPU side of loaded meshes (upload from a decoded mesh) and of the loaded map's draw tables,
// as the render passes read them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "ox_formats/ox_mesh.h"
#include "platform/gpu/gpu.h"
#include "render_engine/assets/mesh_textures.h"
#include "render_engine/assets/texture_sources.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "vfs_pack/pack_set.h"

namespace zo {

// One submesh's draw: its index range, its material and the flags the draw passes filter on.
struct SubmeshDraw {
    gpu::BindGroup bind_group;
    uint32_t first_index = 0;
    uint32_t index_count = 0;
    uint8_t render_mode = 0;  // effective: 0 Opaque ... 5 Premultiplied (OxRenderMode)
    bool no_cull = false;
    bool armor_part = false;  // left out when the drawn instance hides armour parts
    bool map_part = false;    // left out when the drawn instance hides map-object parts
    // What the bind group reads, kept alive with it (our GPU handles are not reference counted).
    gpu::Buffer material_buffer;
    std::array<SharedTextureView, 3> material_views;
};

struct SkinSample {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    std::array<uint16_t, 4> joints{};
    glm::vec4 weights{0.0f};
};

// `pass_bits`: which pipelines a mesh's submeshes need. Shadow sweeps (opaque, cut-out), opaque
// pipelines (culled, double-sided), blended pipelines (alpha blend, premultiplied, additive).
inline constexpr uint8_t kPassShadowOpaque = 0x01;
inline constexpr uint8_t kPassShadowCutout = 0x02;
inline constexpr uint8_t kPassOpaqueCulled = 0x04;
inline constexpr uint8_t kPassOpaqueNoCull = 0x08;
inline constexpr uint8_t kPassAlphaBlend = 0x10;
inline constexpr uint8_t kPassPremultiplied = 0x20;
inline constexpr uint8_t kPassAdditive = 0x40;
inline constexpr uint8_t kClassShadowMask = kPassShadowOpaque | kPassShadowCutout;
inline constexpr uint8_t kClassOpaqueMask = kPassOpaqueCulled | kPassOpaqueNoCull;
inline constexpr uint8_t kClassBlendedMask = kPassAlphaBlend | kPassPremultiplied | kPassAdditive;
inline constexpr uint8_t kClassOverride = 64;  // a draw's override byte replaces the bits by this

// A decoded mesh on the GPU, as the draw passes, the scene builders and the effects use it. Shared
// by reference count once registered; its GPU objects are released with the last reference.
struct GpuMesh {
    std::string name;
    std::vector<glm::mat4> bind_poses;
    std::vector<glm::vec3> spark_points;
    std::vector<SkinSample> skin_samples;
    std::vector<SubmeshDraw> submeshes;
    gpu::Buffer vertex_buffer;  // "vb_<name>", 72-byte vertices
    gpu::Buffer index_buffer;   // "ib_<name>", u32 indices
    std::optional<gpu::Buffer> lod1_index_buffer;  // "ib_lod1_<name>"
    uint32_t lod1_index_count = 0;
    std::optional<gpu::Buffer> lod2_index_buffer;  // "ib_lod2_<name>"
    uint32_t lod2_index_count = 0;
    uint32_t id = 0;  // set by register_gpu_mesh
    glm::vec3 aabb_min{0.0f};
    glm::vec3 aabb_max{0.0f};
    glm::vec3 body_min{0.0f};
    glm::vec3 body_max{0.0f};
    bool skinned = false;
    uint8_t pass_bits = 0;
    gpu::Device device;  // owner of the objects above; empty in records built without a GPU

    GpuMesh() = default;
    GpuMesh(GpuMesh&&) noexcept = default;  // the moved-from record no longer owns anything
    GpuMesh& operator=(GpuMesh&&) = delete;
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    ~GpuMesh();
};
using SharedGpuMesh = std::shared_ptr<const GpuMesh>;

// Builds the GPU mesh of a decoded one: buffers, per-submesh materials and draws, the armour and
// map-object parts, body bounds, spark points, skin samples, grass LODs and `pass_bits`. Never
// fails: bad indices and ranges are skipped, missing textures fall back, a mesh without geometry
// gets empty buffers. `path` is the normal-form asset path; `wings`: it contains "items/wings/".
GpuMesh upload_gpu_mesh(const gpu::Device& device, const gpu::Queue& queue, const EnginePipelines& pipelines,
                        const PackSet& packs, TextureCache& texture_cache, std::string_view path, const OxMesh& mesh,
                        bool wings, const SharedTextureView& fallback_white, const SharedTextureView& fallback_normal,
                        const SharedTextureView& fallback_mask);

// The CPU-side rules of the upload, for the tests and the benchmark.
// The stem: the file name (after the last '/') up to its first '.'.
std::string_view asset_stem(std::string_view path);
// Submesh k of a mesh with `submesh_count` submeshes at lower-case `path` is an armour part.
bool armor_part_rule(std::string_view lower_path, size_t submesh_count, size_t k);
bool map_part_rule(std::string_view lower_path, size_t k);
// The box over the vertices of the submeshes that are not armour parts (header box when none is
// an armour part or no vertex was seen).
std::pair<glm::vec3, glm::vec3> body_bounds(const OxMesh& mesh, std::span<const SubmeshDraw> draws);
std::vector<glm::vec3> spark_points_for(std::string_view lower_path, const OxMesh& mesh);
std::vector<SkinSample> skin_samples_for(std::string_view lower_path, const OxMesh& mesh,
                                         std::span<const SubmeshDraw> draws);
struct GrassLods {
    std::vector<uint32_t> lod1;
    std::vector<uint32_t> lod2;
};
// Whether a mesh gets LOD index buffers at all (one submesh, unskinned, dense, a grass path).
bool grass_lods_apply(std::string_view lower_path, const OxMesh& mesh);
// The two reduced index lists by island rank; none when an index is out of range, there are fewer
// than 16 islands, either list would be empty, or there are more indices than a mesh file's 32-bit
// count can hold.
std::optional<GrassLods> grass_lod_indices(std::span<const OxMeshVertex> vertices, std::span<const uint32_t> indices);
uint8_t pass_bits_for(std::span<const SubmeshDraw> draws);

struct IndexRange {
    uint32_t first = 0;
    uint32_t count = 0;
};

inline constexpr size_t kTerrainChunks = 256;  // 16 x 16 chunks of 16 x 16 tiles

// One terrain layer: its triangles ordered by chunk, each chunk's height bounds and the border
// (triangles outside the chunk grid: the skirt), with its material.
struct TerrainLayerDraw {
    std::array<IndexRange, kTerrainChunks> chunks{};
    std::array<glm::vec2, kTerrainChunks> heights{};  // min, max; (0, 0) for an empty chunk
    IndexRange border;
    IndexRange range;  // the whole layer: chunks then border
    // Indices at the end of each chunk the main pass draws apart: in an unblended layer the
    // triangles a covering blend triangle replaces there, in a blended layer the covering ones.
    std::array<uint32_t, kTerrainChunks> covered{};
    uint32_t covered_total = 0;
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

// The GPU objects a loaded map's tables name, released with the last copy of the tables that
// holds them (the loaded terrain and the frame each keep one).
struct MapGpuObjects {
    gpu::Device device;
    std::vector<gpu::Buffer> buffers;
    std::vector<gpu::BindGroup> bind_groups;
    std::vector<SharedTextureView> views;  // what the bind groups sample

    MapGpuObjects() = default;
    MapGpuObjects(const MapGpuObjects&) = delete;
    MapGpuObjects& operator=(const MapGpuObjects&) = delete;
    ~MapGpuObjects();
};

// The loaded map's draw tables.
struct MapDrawTables {
    std::vector<TerrainLayerDraw> terrain_layers;
    // Bit k for each drawn layer of surface kind k (1 snow, 2 ice, 3 lava); every bit for tables
    // whose kinds are not known, so that nothing the layers show is left out of their pipelines.
    uint32_t surface_kinds = 0xFFFFFFFFu;
    bool has_water = false;
    std::array<uint8_t, kTerrainChunks> water_cells{};  // 1 where the 16 x 16-tile cell holds water
    // The GPU side the geometry passes draw from (32-bit indices).
    gpu::Buffer terrain_vertices;
    gpu::Buffer terrain_indices;
    gpu::Buffer water_vertices;
    gpu::Buffer water_indices;
    std::array<IndexRange, kTerrainChunks> water_ranges{};  // per 16 x 16-tile cell
    std::vector<GrassBatch> grass;
    std::shared_ptr<const MapGpuObjects> objects;  // none for tables built by hand
};

}  // namespace zo

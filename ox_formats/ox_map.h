// .oxmap files: a 16-byte header, LZ4-compressed JSON metadata (grids, layers, grass, placed
// objects, lights) and LZ4-compressed terrain and water geometry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "ox_formats/ox_json_reader.h"
#include "ox_formats/ox_mesh.h"
#include "platform/result.h"

namespace zo {

inline constexpr int kOxMapSide = 256;
inline constexpr size_t kOxMapCells = 256 * 256;
inline constexpr uint8_t kOxMapSafeZoneBit = 0x01;
inline constexpr uint8_t kOxMapBlockedMask = 0x0C;

inline constexpr char kOxMapMagic[8] = {'O', 'X', 'M', 'A', 'P', '_', '0', '1'};
inline constexpr std::string_view kOxMapInvalidHeader = "Invalid .oxmap file header";
inline constexpr std::string_view kOxMapCorruptedSectionSize = "Corrupted section size in .oxmap";
inline constexpr std::string_view kOxMapMetadataDecompressFailed = "Failed to decompress .oxmap metadata";
inline constexpr std::string_view kOxMapGeometryDecompressFailed = "Failed to decompress .oxmap geometry";
// The sky map whose landing rectangle is made a safe zone on load.
inline constexpr std::string_view kOxMapSkyMapName = "Aurvek";

struct MapTerrainVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec4 tangent{0.0f};
    glm::vec4 color{0.0f};
    glm::vec2 uv{0.0f};
};
static_assert(sizeof(MapTerrainVertex) == 64);

struct MapWaterVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec4 color{0.0f};
    glm::vec2 uv0{0.0f};
    glm::vec2 uv1{0.0f};
};
static_assert(sizeof(MapWaterVertex) == 56);

struct OxTerrainLayerDraw {
    uint32_t first_index = 0;
    uint32_t index_count = 0;
    bool is_blend_layer = false;
    float parallax_strength = 0.0f;
    OxMaterialDesc material;
};

struct OxGrassInstance {
    glm::vec4 pos_scale{0.0f};
    glm::vec4 rot_tint{0.0f};
    glm::vec4 extra{0.0f};
    glm::vec4 ground_slope{0.0f};
};
static_assert(sizeof(OxGrassInstance) == 64);

struct OxGrassBatch {
    std::string batch_name;
    std::string mesh_path;
    OxMaterialDesc material;
    std::vector<OxGrassInstance> instances;
    std::vector<uint32_t> sector_starts;
};

struct OxPlacedObject {
    std::string instance_name;
    std::string object_code;
    std::string mesh_path;
    std::optional<std::string> rig_path;
    glm::vec3 pos{0.0f};
    glm::vec4 rot{0.0f, 0.0f, 0.0f, 1.0f};  // quaternion x, y, z, w
    glm::vec3 scale{1.0f};
    bool is_tavern_roof = false;
};

struct OxWorldLight {
    glm::vec3 pos{0.0f};
    glm::vec3 color{0.0f};
    float intensity = 0.0f;
    float range = 0.0f;
    bool is_fire_vfx = false;
    float flame_scale = 0.0f;
};

struct OxMapHeaderMeta {
    std::string map_name;
    float water_level_y = 0.0f;
    std::vector<float> heights;
    std::vector<uint8_t> attributes;
    std::vector<uint8_t> base_tile_layers;
    std::vector<OxTerrainLayerDraw> terrain_layers;
    std::vector<OxGrassBatch> grass_batches;
    std::vector<OxPlacedObject> placed_objects;
    std::vector<OxWorldLight> lights;
    uint32_t terrain_vertex_count = 0;
    uint32_t terrain_index_count = 0;
    uint32_t water_vertex_count = 0;
    uint32_t water_index_count = 0;
};

struct OxMap {
    std::string map_name;
    float water_level_y = 0.0f;
    std::vector<float> heights;          // cell (x, y) at y * 256 + x; may be short
    std::vector<uint8_t> attributes;     // same layout; may be short
    std::vector<uint8_t> base_tile_layers;
    std::vector<OxTerrainLayerDraw> terrain_layers;
    std::vector<OxGrassBatch> grass_batches;
    std::vector<OxPlacedObject> placed_objects;
    std::vector<OxWorldLight> lights;
    std::vector<MapTerrainVertex> terrain_vertices;
    std::vector<uint32_t> terrain_indices;
    std::vector<MapWaterVertex> water_vertices;
    std::vector<uint32_t> water_indices;
    // Empty at load; 1024 x 1024 samples once built. Replaced whole, never changed in place.
    std::shared_ptr<const std::vector<float>> walkable_layer;
};

// The terrain vertex and index lists are read into blocks with room for `vertex_room` more
// vertices and `index_room` more indices, which the caller means to add: so they go in without
// moving the whole lists.
Result<OxMap> read_ox_map(std::span<const uint8_t> bytes, size_t vertex_room = 0, size_t index_room = 0);

// ---- Queries (map_queries.cpp) ----

inline constexpr size_t kOxWalkableLayerSide = 1024;  // 4 samples per world unit
inline constexpr size_t kOxWalkableLayerSize = kOxWalkableLayerSide * kOxWalkableLayerSide;

// Walking height at world (x, z): terrain corners, deep-water surfaces and walkable objects.
// Constant time, no allocation.
float ox_map_height_at(const OxMap& map, float x, float z);

// The same query for a caller sampling many nearby points in one go (an effect's ground grid):
// it keeps the four corner heights of the last terrain cell read, so points in one cell read them
// once. Results are those of ox_map_height_at; the map must not change while a sampler is used.
struct OxHeightSampler {
    const OxMap& map;
    int32_t cell_x = 0, cell_z = 0;
    bool has_cell = false;
    std::array<float, 4> corners{};
};
float ox_map_height_sampled(OxHeightSampler& sampler, float x, float z);
// ox_map_height_sampled at (xs[k], zs[k]) into out[k] for every k of the shorter list, in order:
// the same values and sampler state as calling it point by point, without a call a point.
void ox_map_heights_sampled(OxHeightSampler& sampler, std::span<const float> xs, std::span<const float> zs,
                            float* out);
// ox_map_height_at at every (xs[c], zs[r]) into out[r * xs.size() + c], the same values, with the
// work that depends on one coordinate done once a column and once a row. No allocation.
void ox_map_heights_on_grid(const OxMap& map, std::span<const float> xs, std::span<const float> zs, float* out);
float ox_map_cell_height(const OxMap& map, int32_t x, int32_t y, float threshold);
bool ox_map_line_walkable(const OxMap& map, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

struct OxMapMesh {
    std::string path;  // asset path
    OxMesh mesh;
};
// Builds walkable_layer from the bridge-like placed objects whose meshes are given.
void ox_map_walkable_objects(OxMap& map, std::span<const OxMapMesh> meshes);

bool ox_json_read(OxJsonReader& r, OxTerrainLayerDraw& out);
bool ox_json_read(OxJsonReader& r, OxGrassInstance& out);
bool ox_json_read(OxJsonReader& r, OxGrassBatch& out);
bool ox_json_read(OxJsonReader& r, OxPlacedObject& out);
bool ox_json_read(OxJsonReader& r, OxWorldLight& out);
bool ox_json_read(OxJsonReader& r, OxMapHeaderMeta& out);
void ox_json_write(OxJsonWriter& w, const OxTerrainLayerDraw& v);
void ox_json_write(OxJsonWriter& w, const OxGrassInstance& v);
void ox_json_write(OxJsonWriter& w, const OxGrassBatch& v);
void ox_json_write(OxJsonWriter& w, const OxPlacedObject& v);
void ox_json_write(OxJsonWriter& w, const OxWorldLight& v);
void ox_json_write(OxJsonWriter& w, const OxMapHeaderMeta& v);

// ---- Writer side (tools, tests, fuzz seeds, sample content) ----

// Header + the two blocks exactly as given (each already in size-prepended LZ4 form).
std::vector<uint8_t> ox_map_file(std::span<const uint8_t> meta_block, std::span<const uint8_t> geometry_block);
std::string ox_map_meta_json(const OxMap& map);
std::vector<uint8_t> ox_map_geometry_bytes(const OxMap& map);
Result<std::vector<uint8_t>> write_ox_map(const OxMap& map);

}  // namespace zo

// .oxmesh files: JSON metadata plus an LZ4 geometry block of 72-byte vertices and u32 indices;
// and the material record shared with maps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "ox_formats/ox_json_reader.h"
#include "platform/result.h"

namespace zo {

inline constexpr char kOxMeshMagic[8] = {'O', 'X', 'M', 'S', 'H', '_', '0', '1'};
inline constexpr std::string_view kOxMeshInvalidHeader = "Invalid .oxmesh file header";
inline constexpr std::string_view kOxMeshCorruptedSectionSize = "Corrupted section size in .oxmesh";
inline constexpr std::string_view kOxMeshMetadataFailed = "Failed to parse .oxmesh metadata";
inline constexpr std::string_view kOxMeshDecompressFailed = "Failed to decompress .oxmesh geometry";
inline constexpr std::string_view kOxDefaultMaterialName = "DefaultPbr";

enum class OxRenderMode : uint8_t {
    Opaque = 0,
    AlphaCutout = 1,
    BlackKeyCutout = 2,
    Additive = 3,
    AlphaBlend = 4,
    Premultiplied = 5,
};

struct OxMaterialDesc {
    std::string material_name;
    std::string albedo_path;
    std::optional<std::string> normal_path;
    std::optional<std::string> mask_path;
    OxRenderMode render_mode = OxRenderMode::Opaque;
    float alpha_cutoff = 0.0f;
    glm::vec4 base_color{0.0f};
    float metallic = 0.0f;
    float smoothness = 0.0f;
    float bump_scale = 0.0f;
    float ao_strength = 0.0f;
    float wind_sway = 0.0f;
    glm::vec2 uv_scroll{0.0f};
    bool double_sided = false;
    float black_key_threshold = 0.0f;
    glm::vec3 body_light{1.0f, 1.0f, 1.0f};
    float blend_mesh_light = 1.0f;
    glm::vec4 uv_frames{0.0f};
    bool none_blend = false;
    uint8_t special_chrome = 0;
    glm::vec3 special_chrome_color{1.0f, 1.0f, 1.0f};

    bool operator==(const OxMaterialDesc&) const = default;
};

struct OxSubMesh {
    uint32_t first_index = 0;
    uint32_t index_count = 0;
    OxMaterialDesc material;

    bool operator==(const OxSubMesh&) const = default;
};

struct OxMeshHeaderMeta {
    std::string name;
    bool is_skinned = false;
    glm::vec3 aabb_min{0.0f};
    glm::vec3 aabb_max{0.0f};
    std::vector<OxSubMesh> submeshes;
    std::vector<glm::mat4> bind_poses;
    uint32_t vertex_count = 0;
    uint32_t index_count = 0;
};

// Also the vertex format of the model pipelines (stride 72, attributes 0 to 5 in field order).
struct OxMeshVertex {
    glm::vec3 pos{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec4 tangent{0.0f};
    glm::vec2 uv{0.0f};
    std::array<uint16_t, 4> joints{};
    glm::vec4 weights{0.0f};
};
static_assert(sizeof(OxMeshVertex) == 72);
static_assert(offsetof(OxMeshVertex, normal) == 12 && offsetof(OxMeshVertex, tangent) == 24 &&
              offsetof(OxMeshVertex, uv) == 40 && offsetof(OxMeshVertex, joints) == 48 &&
              offsetof(OxMeshVertex, weights) == 56);
// Bind poses must sit on 16-byte boundaries: every element of a heap vector of 64-byte matrices does.
static_assert(sizeof(glm::mat4) == 64 && __STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16);

struct OxMesh {
    std::string name;
    std::vector<OxMeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<OxSubMesh> submeshes;
    std::vector<glm::mat4> bind_poses;
    glm::vec3 aabb_min{0.0f};
    glm::vec3 aabb_max{0.0f};
    bool is_skinned = false;
};

Result<OxMesh> read_ox_mesh(std::span<const uint8_t> bytes);
OxMaterialDesc ox_default_material();

// Record reading and writing (the map format nests materials too).
bool ox_json_read(OxJsonReader& r, OxRenderMode& out);
bool ox_json_read(OxJsonReader& r, OxMaterialDesc& out);
bool ox_json_read(OxJsonReader& r, OxSubMesh& out);
bool ox_json_read(OxJsonReader& r, OxMeshHeaderMeta& out);
void ox_json_write(OxJsonWriter& w, OxRenderMode v);
void ox_json_write(OxJsonWriter& w, const OxMaterialDesc& v);
void ox_json_write(OxJsonWriter& w, const OxSubMesh& v);
void ox_json_write(OxJsonWriter& w, const OxMeshHeaderMeta& v);

// ---- Writer side (tools, tests, fuzz seeds) ----

// Header + metadata + geometry block, exactly as given.
std::vector<uint8_t> ox_mesh_file(std::string_view meta_json, std::span<const uint8_t> geometry_block);
// The raw geometry: vertices then indices.
std::vector<uint8_t> ox_mesh_geometry_bytes(const OxMesh& mesh);
std::string ox_mesh_meta_json(const OxMesh& mesh);
Result<std::vector<uint8_t>> write_ox_mesh(const OxMesh& mesh);

}  // namespace zo

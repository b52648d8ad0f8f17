// .oxmesh reading and writing, and the material record.
#include "ox_formats/ox_mesh.h"

#include <cstring>

#include <fmt/format.h>

#include "ox_formats/lz4_asset_block.h"
#include "vfs_pack/lz4_block.h"

namespace zo {

namespace {

constexpr std::string_view kRenderModeNames[] = {"Opaque",     "AlphaCutout", "BlackKeyCutout",
                                                 "Additive",   "AlphaBlend",  "Premultiplied"};

using R = OxJsonRule;

constexpr OxJsonField<OxMaterialDesc> kMaterialFields[] = {
    ox_json_field<&OxMaterialDesc::material_name>("material_name"),
    ox_json_field<&OxMaterialDesc::albedo_path>("albedo_path"),
    ox_json_field<&OxMaterialDesc::normal_path>("normal_path", R::Optional),
    ox_json_field<&OxMaterialDesc::mask_path>("mask_path", R::Optional),
    ox_json_field<&OxMaterialDesc::render_mode>("render_mode"),
    ox_json_field<&OxMaterialDesc::alpha_cutoff>("alpha_cutoff"),
    ox_json_field<&OxMaterialDesc::base_color>("base_color"),
    ox_json_field<&OxMaterialDesc::metallic>("metallic"),
    ox_json_field<&OxMaterialDesc::smoothness>("smoothness"),
    ox_json_field<&OxMaterialDesc::bump_scale>("bump_scale"),
    ox_json_field<&OxMaterialDesc::ao_strength>("ao_strength"),
    ox_json_field<&OxMaterialDesc::wind_sway>("wind_sway"),
    ox_json_field<&OxMaterialDesc::uv_scroll>("uv_scroll"),
    ox_json_field<&OxMaterialDesc::double_sided>("double_sided"),
    ox_json_field<&OxMaterialDesc::black_key_threshold>("black_key_threshold", R::Default),
    ox_json_field<&OxMaterialDesc::body_light>("body_light", R::Default),
    ox_json_field<&OxMaterialDesc::blend_mesh_light>("blend_mesh_light", R::Default),
    ox_json_field<&OxMaterialDesc::uv_frames>("uv_frames", R::Default),
    ox_json_field<&OxMaterialDesc::none_blend>("none_blend", R::Default),
    ox_json_field<&OxMaterialDesc::special_chrome>("special_chrome", R::Default),
    ox_json_field<&OxMaterialDesc::special_chrome_color>("special_chrome_color", R::Default),
};
constexpr OxJsonRecordDesc<OxMaterialDesc> kMaterialDesc{"OxMaterialDesc", kMaterialFields};

constexpr OxJsonField<OxSubMesh> kSubMeshFields[] = {
    ox_json_field<&OxSubMesh::first_index>("first_index"),
    ox_json_field<&OxSubMesh::index_count>("index_count"),
    ox_json_field<&OxSubMesh::material>("material"),
};
constexpr OxJsonRecordDesc<OxSubMesh> kSubMeshDesc{"OxSubMesh", kSubMeshFields};

constexpr OxJsonField<OxMeshHeaderMeta> kMeshMetaFields[] = {
    ox_json_field<&OxMeshHeaderMeta::name>("name"),
    ox_json_field<&OxMeshHeaderMeta::is_skinned>("is_skinned"),
    ox_json_field<&OxMeshHeaderMeta::aabb_min>("aabb_min"),
    ox_json_field<&OxMeshHeaderMeta::aabb_max>("aabb_max"),
    ox_json_field<&OxMeshHeaderMeta::submeshes>("submeshes"),
    ox_json_field<&OxMeshHeaderMeta::bind_poses>("bind_poses"),
    ox_json_field<&OxMeshHeaderMeta::vertex_count>("vertex_count"),
    ox_json_field<&OxMeshHeaderMeta::index_count>("index_count"),
};
constexpr OxJsonRecordDesc<OxMeshHeaderMeta> kMeshMetaDesc{"OxMeshHeaderMeta", kMeshMetaFields};

}  // namespace

bool ox_json_read(OxJsonReader& r, OxRenderMode& out) {
    size_t i = 0;
    if (!ox_json_read_enum(r, kRenderModeNames, "OxRenderMode", i)) return false;
    out = static_cast<OxRenderMode>(i);
    return true;
}
bool ox_json_read(OxJsonReader& r, OxMaterialDesc& out) { return ox_json_read_record(r, kMaterialDesc, out); }
bool ox_json_read(OxJsonReader& r, OxSubMesh& out) { return ox_json_read_record(r, kSubMeshDesc, out); }
bool ox_json_read(OxJsonReader& r, OxMeshHeaderMeta& out) { return ox_json_read_record(r, kMeshMetaDesc, out); }

void ox_json_write(OxJsonWriter& w, OxRenderMode v) {
    const auto i = static_cast<size_t>(v);
    ox_json_write(w, i < std::size(kRenderModeNames) ? kRenderModeNames[i] : kRenderModeNames[0]);
}
void ox_json_write(OxJsonWriter& w, const OxMaterialDesc& v) { ox_json_write_record(w, kMaterialDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxSubMesh& v) { ox_json_write_record(w, kSubMeshDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxMeshHeaderMeta& v) { ox_json_write_record(w, kMeshMetaDesc, v); }

OxMaterialDesc ox_default_material() {
    OxMaterialDesc m;
    m.material_name = std::string(kOxDefaultMaterialName);
    m.render_mode = OxRenderMode::Opaque;
    m.alpha_cutoff = 0.42f;
    m.base_color = glm::vec4(1.0f);
    m.metallic = 0.15f;
    m.smoothness = 0.42f;
    m.bump_scale = 1.0f;
    m.ao_strength = 0.85f;
    m.wind_sway = 0.0f;
    m.uv_scroll = glm::vec2(0.0f);
    m.double_sided = false;
    return m;  // keys 14 to 20 keep the record's defaults
}

Result<OxMesh> read_ox_mesh(std::span<const uint8_t> bytes) {
    if (bytes.size() < 16 || std::memcmp(bytes.data(), kOxMeshMagic, 8) != 0)
        return make_error(std::string(kOxMeshInvalidHeader));
    const uint64_t meta_len = ox_read_u32_le(bytes.data() + 8);
    const uint64_t geo_len = ox_read_u32_le(bytes.data() + 12);
    if (16 + meta_len + geo_len > bytes.size()) return make_error(std::string(kOxMeshCorruptedSectionSize));

    auto meta = ox_json_read_document<OxMeshHeaderMeta>(bytes.subspan(16, meta_len));
    if (!meta) return std::unexpected(error_with_context(std::string(kOxMeshMetadataFailed), std::move(meta.error())));

    auto geometry = lz4_decompress_asset_block(bytes.subspan(16 + meta_len, geo_len));
    if (!geometry)
        return std::unexpected(error_with_context(std::string(kOxMeshDecompressFailed), std::move(geometry.error())));

    const uint64_t vertex_bytes = uint64_t{meta->vertex_count} * sizeof(OxMeshVertex);
    const uint64_t expected = vertex_bytes + uint64_t{meta->index_count} * 4;
    if (geometry->size() != expected)
        return make_error(fmt::format("Mismatched vertex/index buffer size in '{}': {} != {}", meta->name,
                                      geometry->size(), expected));

    OxMesh mesh;
    mesh.vertices.resize(meta->vertex_count);
    if (vertex_bytes) std::memcpy(mesh.vertices.data(), geometry->data(), vertex_bytes);
    mesh.indices.resize(meta->index_count);
    if (meta->index_count) std::memcpy(mesh.indices.data(), geometry->data() + vertex_bytes, expected - vertex_bytes);
    geometry = {};
    mesh.name = std::move(meta->name);
    mesh.submeshes = std::move(meta->submeshes);
    mesh.bind_poses = std::move(meta->bind_poses);
    mesh.aabb_min = meta->aabb_min;
    mesh.aabb_max = meta->aabb_max;
    mesh.is_skinned = meta->is_skinned;
    return mesh;
}

std::vector<uint8_t> ox_mesh_file(std::string_view meta_json, std::span<const uint8_t> geometry_block) {
    std::vector<uint8_t> out(kOxMeshMagic, kOxMeshMagic + 8);
    ox_append_u32_le(out, static_cast<uint32_t>(meta_json.size()));
    ox_append_u32_le(out, static_cast<uint32_t>(geometry_block.size()));
    out.insert(out.end(), meta_json.begin(), meta_json.end());
    out.insert(out.end(), geometry_block.begin(), geometry_block.end());
    return out;
}

std::vector<uint8_t> ox_mesh_geometry_bytes(const OxMesh& mesh) {
    std::vector<uint8_t> raw(mesh.vertices.size() * sizeof(OxMeshVertex) + mesh.indices.size() * 4);
    if (!mesh.vertices.empty()) std::memcpy(raw.data(), mesh.vertices.data(), mesh.vertices.size() * sizeof(OxMeshVertex));
    if (!mesh.indices.empty())
        std::memcpy(raw.data() + mesh.vertices.size() * sizeof(OxMeshVertex), mesh.indices.data(), mesh.indices.size() * 4);
    return raw;
}

std::string ox_mesh_meta_json(const OxMesh& mesh) {
    OxMeshHeaderMeta meta;
    meta.name = mesh.name;
    meta.is_skinned = mesh.is_skinned;
    meta.aabb_min = mesh.aabb_min;
    meta.aabb_max = mesh.aabb_max;
    meta.submeshes = mesh.submeshes;
    meta.bind_poses = mesh.bind_poses;
    meta.vertex_count = static_cast<uint32_t>(mesh.vertices.size());
    meta.index_count = static_cast<uint32_t>(mesh.indices.size());
    return ox_json_write_document(meta);
}

Result<std::vector<uint8_t>> write_ox_mesh(const OxMesh& mesh) {
    auto geometry = lz4_compress_size_prepended(ox_mesh_geometry_bytes(mesh));
    if (!geometry) return forward_error(std::move(geometry.error()));
    return ox_mesh_file(ox_mesh_meta_json(mesh), *geometry);
}

}  // namespace zo

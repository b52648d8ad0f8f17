// .oxmap reading and writing.
#include "ox_formats/ox_map.h"
#include "platform/ascii.h"

#include <cstring>

#include <fmt/format.h>

#include "ox_formats/lz4_asset_block.h"
#include "vfs_pack/lz4_block.h"

namespace zo {

namespace {

using R = OxJsonRule;

constexpr OxJsonField<OxTerrainLayerDraw> kLayerFields[] = {
    ox_json_field<&OxTerrainLayerDraw::first_index>("first_index"),
    ox_json_field<&OxTerrainLayerDraw::index_count>("index_count"),
    ox_json_field<&OxTerrainLayerDraw::is_blend_layer>("is_blend_layer"),
    ox_json_field<&OxTerrainLayerDraw::parallax_strength>("parallax_strength"),
    ox_json_field<&OxTerrainLayerDraw::material>("material"),
};
constexpr OxJsonRecordDesc<OxTerrainLayerDraw> kLayerDesc{"OxTerrainLayerDraw", kLayerFields};

constexpr OxJsonField<OxGrassInstance> kGrassInstanceFields[] = {
    ox_json_field<&OxGrassInstance::pos_scale>("pos_scale"),
    ox_json_field<&OxGrassInstance::rot_tint>("rot_tint"),
    ox_json_field<&OxGrassInstance::extra>("extra"),
    ox_json_field<&OxGrassInstance::ground_slope>("ground_slope"),
};
constexpr OxJsonRecordDesc<OxGrassInstance> kGrassInstanceDesc{"OxGrassInstance", kGrassInstanceFields};

constexpr OxJsonField<OxGrassBatch> kGrassBatchFields[] = {
    ox_json_field<&OxGrassBatch::batch_name>("batch_name"),
    ox_json_field<&OxGrassBatch::mesh_path>("mesh_path"),
    ox_json_field<&OxGrassBatch::material>("material"),
    ox_json_field<&OxGrassBatch::instances>("instances"),
    ox_json_field<&OxGrassBatch::sector_starts>("sector_starts", R::Default),
};
constexpr OxJsonRecordDesc<OxGrassBatch> kGrassBatchDesc{"OxGrassBatch", kGrassBatchFields};

constexpr OxJsonField<OxPlacedObject> kPlacedObjectFields[] = {
    ox_json_field<&OxPlacedObject::instance_name>("instance_name"),
    ox_json_field<&OxPlacedObject::object_code>("object_code"),
    ox_json_field<&OxPlacedObject::mesh_path>("mesh_path"),
    ox_json_field<&OxPlacedObject::rig_path>("rig_path", R::Optional),
    ox_json_field<&OxPlacedObject::pos>("pos"),
    ox_json_field<&OxPlacedObject::rot>("rot"),
    ox_json_field<&OxPlacedObject::scale>("scale"),
    ox_json_field<&OxPlacedObject::is_tavern_roof>("is_tavern_roof"),
};
constexpr OxJsonRecordDesc<OxPlacedObject> kPlacedObjectDesc{"OxPlacedObject", kPlacedObjectFields};

constexpr OxJsonField<OxWorldLight> kLightFields[] = {
    ox_json_field<&OxWorldLight::pos>("pos"),
    ox_json_field<&OxWorldLight::color>("color"),
    ox_json_field<&OxWorldLight::intensity>("intensity"),
    ox_json_field<&OxWorldLight::range>("range"),
    ox_json_field<&OxWorldLight::is_fire_vfx>("is_fire_vfx"),
    ox_json_field<&OxWorldLight::flame_scale>("flame_scale", R::Default),
};
constexpr OxJsonRecordDesc<OxWorldLight> kLightDesc{"OxWorldLight", kLightFields};

constexpr OxJsonField<OxMapHeaderMeta> kMapMetaFields[] = {
    ox_json_field<&OxMapHeaderMeta::map_name>("map_name"),
    ox_json_field<&OxMapHeaderMeta::water_level_y>("water_level_y"),
    ox_json_field<&OxMapHeaderMeta::heights>("heights"),
    ox_json_field<&OxMapHeaderMeta::attributes>("attributes"),
    ox_json_field<&OxMapHeaderMeta::base_tile_layers>("base_tile_layers"),
    ox_json_field<&OxMapHeaderMeta::terrain_layers>("terrain_layers"),
    ox_json_field<&OxMapHeaderMeta::grass_batches>("grass_batches"),
    ox_json_field<&OxMapHeaderMeta::placed_objects>("placed_objects"),
    ox_json_field<&OxMapHeaderMeta::lights>("lights"),
    ox_json_field<&OxMapHeaderMeta::terrain_vertex_count>("terrain_vertex_count"),
    ox_json_field<&OxMapHeaderMeta::terrain_index_count>("terrain_index_count"),
    ox_json_field<&OxMapHeaderMeta::water_vertex_count>("water_vertex_count"),
    ox_json_field<&OxMapHeaderMeta::water_index_count>("water_index_count"),
};
constexpr OxJsonRecordDesc<OxMapHeaderMeta> kMapMetaDesc{"OxMapHeaderMeta", kMapMetaFields};

// The sky map's landing rectangle (x 10-19, y 12-17) is a safe zone unless blocked or marked 0x10.
void apply_sky_map_rule(const std::string& name, std::vector<uint8_t>& attributes) {
    if (!ascii_iequals(name, kOxMapSkyMapName) || attributes.size() < kOxMapCells) return;
    for (size_t y = 12; y <= 17; ++y) {
        for (size_t x = 10; x <= 19; ++x) {
            uint8_t& a = attributes[y * kOxMapSide + x];
            if ((a & (kOxMapBlockedMask | 0x10)) == 0) a |= kOxMapSafeZoneBit;
        }
    }
}

template <typename T>
void copy_out(const uint8_t*& p, uint32_t count, std::vector<T>& out, size_t room = 0) {
    out.reserve(size_t{count} + room);
    out.resize(count);
    if (count) std::memcpy(out.data(), p, size_t{count} * sizeof(T));
    p += size_t{count} * sizeof(T);
}

template <typename T>
void append_raw(std::vector<uint8_t>& out, const std::vector<T>& v) {
    const auto* p = reinterpret_cast<const uint8_t*>(v.data());
    out.insert(out.end(), p, p + v.size() * sizeof(T));
}

}  // namespace

bool ox_json_read(OxJsonReader& r, OxTerrainLayerDraw& out) { return ox_json_read_record(r, kLayerDesc, out); }
bool ox_json_read(OxJsonReader& r, OxGrassInstance& out) { return ox_json_read_record(r, kGrassInstanceDesc, out); }
bool ox_json_read(OxJsonReader& r, OxGrassBatch& out) { return ox_json_read_record(r, kGrassBatchDesc, out); }
bool ox_json_read(OxJsonReader& r, OxPlacedObject& out) { return ox_json_read_record(r, kPlacedObjectDesc, out); }
bool ox_json_read(OxJsonReader& r, OxWorldLight& out) { return ox_json_read_record(r, kLightDesc, out); }
bool ox_json_read(OxJsonReader& r, OxMapHeaderMeta& out) { return ox_json_read_record(r, kMapMetaDesc, out); }
void ox_json_write(OxJsonWriter& w, const OxTerrainLayerDraw& v) { ox_json_write_record(w, kLayerDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxGrassInstance& v) { ox_json_write_record(w, kGrassInstanceDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxGrassBatch& v) { ox_json_write_record(w, kGrassBatchDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxPlacedObject& v) { ox_json_write_record(w, kPlacedObjectDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxWorldLight& v) { ox_json_write_record(w, kLightDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxMapHeaderMeta& v) { ox_json_write_record(w, kMapMetaDesc, v); }

Result<OxMap> read_ox_map(std::span<const uint8_t> bytes, size_t vertex_room, size_t index_room) {
    if (bytes.size() < 16 || std::memcmp(bytes.data(), kOxMapMagic, 8) != 0)
        return make_error(std::string(kOxMapInvalidHeader));
    const uint64_t meta_size = ox_read_u32_le(bytes.data() + 8);
    const uint64_t geometry_size = ox_read_u32_le(bytes.data() + 12);
    if (16 + meta_size + geometry_size > bytes.size()) return make_error(std::string(kOxMapCorruptedSectionSize));

    auto meta_text = lz4_decompress_asset_block(bytes.subspan(16, meta_size));
    if (!meta_text)
        return std::unexpected(error_with_context(std::string(kOxMapMetadataDecompressFailed), std::move(meta_text.error())));
    auto meta = ox_json_read_document<OxMapHeaderMeta>(*meta_text);
    if (!meta) return std::unexpected(std::move(meta.error()));
    meta_text = {};

    auto geometry = lz4_decompress_asset_block(bytes.subspan(16 + meta_size, geometry_size));
    if (!geometry)
        return std::unexpected(error_with_context(std::string(kOxMapGeometryDecompressFailed), std::move(geometry.error())));
    const uint64_t expected = uint64_t{meta->terrain_vertex_count} * sizeof(MapTerrainVertex) +
                              uint64_t{meta->terrain_index_count} * 4 +
                              uint64_t{meta->water_vertex_count} * sizeof(MapWaterVertex) +
                              uint64_t{meta->water_index_count} * 4;
    if (geometry->size() != expected)
        return make_error(fmt::format("Mismatched geometry buffer size in .oxmap '{}'", meta->map_name));

    OxMap map;
    const uint8_t* p = geometry->data();
    copy_out(p, meta->terrain_vertex_count, map.terrain_vertices, vertex_room);
    copy_out(p, meta->terrain_index_count, map.terrain_indices, index_room);
    copy_out(p, meta->water_vertex_count, map.water_vertices);
    copy_out(p, meta->water_index_count, map.water_indices);
    geometry = {};

    apply_sky_map_rule(meta->map_name, meta->attributes);
    map.map_name = std::move(meta->map_name);
    map.water_level_y = meta->water_level_y;
    map.heights = std::move(meta->heights);
    map.attributes = std::move(meta->attributes);
    map.base_tile_layers = std::move(meta->base_tile_layers);
    map.terrain_layers = std::move(meta->terrain_layers);
    map.grass_batches = std::move(meta->grass_batches);
    map.placed_objects = std::move(meta->placed_objects);
    map.lights = std::move(meta->lights);
    return map;
}

std::vector<uint8_t> ox_map_file(std::span<const uint8_t> meta_block, std::span<const uint8_t> geometry_block) {
    std::vector<uint8_t> out(kOxMapMagic, kOxMapMagic + 8);
    ox_append_u32_le(out, static_cast<uint32_t>(meta_block.size()));
    ox_append_u32_le(out, static_cast<uint32_t>(geometry_block.size()));
    out.insert(out.end(), meta_block.begin(), meta_block.end());
    out.insert(out.end(), geometry_block.begin(), geometry_block.end());
    return out;
}

std::string ox_map_meta_json(const OxMap& map) {
    OxMapHeaderMeta meta;
    meta.map_name = map.map_name;
    meta.water_level_y = map.water_level_y;
    meta.heights = map.heights;
    meta.attributes = map.attributes;
    meta.base_tile_layers = map.base_tile_layers;
    meta.terrain_layers = map.terrain_layers;
    meta.grass_batches = map.grass_batches;
    meta.placed_objects = map.placed_objects;
    meta.lights = map.lights;
    meta.terrain_vertex_count = static_cast<uint32_t>(map.terrain_vertices.size());
    meta.terrain_index_count = static_cast<uint32_t>(map.terrain_indices.size());
    meta.water_vertex_count = static_cast<uint32_t>(map.water_vertices.size());
    meta.water_index_count = static_cast<uint32_t>(map.water_indices.size());
    return ox_json_write_document(meta);
}

std::vector<uint8_t> ox_map_geometry_bytes(const OxMap& map) {
    std::vector<uint8_t> out;
    append_raw(out, map.terrain_vertices);
    append_raw(out, map.terrain_indices);
    append_raw(out, map.water_vertices);
    append_raw(out, map.water_indices);
    return out;
}

Result<std::vector<uint8_t>> write_ox_map(const OxMap& map) {
    const std::string meta = ox_map_meta_json(map);
    auto meta_block = lz4_compress_size_prepended(std::span(reinterpret_cast<const uint8_t*>(meta.data()), meta.size()));
    if (!meta_block) return forward_error(std::move(meta_block.error()));
    auto geometry_block = lz4_compress_size_prepended(ox_map_geometry_bytes(map));
    if (!geometry_block) return forward_error(std::move(geometry_block.error()));
    return ox_map_file(*meta_block, *geometry_block);
}

}  // namespace zo

// The water surface upload: triangles grouped by chunk, the two buffers with placeholders for a map
// without water, and the water textures of the map's folder.
#include <algorithm>
#include <cmath>
#include <string>

#include "render_engine/assets/map_loading.h"
#include "render_engine/assets/world_terrain/terrain_upload.h"
#include "render_engine/assets/world_terrain/upload_steps.h"

namespace zo {

namespace {

// A chunk column or row from a scaled coordinate: 0..15, NaN and below 0 give 0.
uint32_t chunk_coord(float scaled) {
    const float c = std::floor(scaled);
    if (!(c >= 0.0f)) return 0;
    return c >= 15.0f ? 15u : static_cast<uint32_t>(c);
}

}  // namespace

WaterChunks water_sort_chunks(std::span<const MapWaterVertex> vertices, std::span<const uint32_t> indices) {
    WaterChunks out;
    const size_t n = vertices.size();
    const size_t tris = indices.size() / 3;
    std::vector<uint16_t> chunk_of(tris, kTerrainChunks);
    std::array<uint32_t, kTerrainChunks> counts{};
    for (size_t k = 0; k < tris; ++k) {
        const uint32_t* t = &indices[3 * k];
        if (t[0] >= n || t[1] >= n || t[2] >= n) continue;
        const glm::vec3 a = vertices[t[0]].position, b = vertices[t[1]].position, c = vertices[t[2]].position;
        const uint32_t c0 = chunk_coord(std::min({a.x, b.x, c.x}) * 0.0625f);
        const uint32_t c1 = chunk_coord(std::max({a.x, b.x, c.x}) * 0.0625f);
        const uint32_t r0 = chunk_coord(std::min({a.z, b.z, c.z}) * 0.0625f);
        const uint32_t r1 = chunk_coord(std::max({a.z, b.z, c.z}) * 0.0625f);
        for (uint32_t r = r0; r <= r1; ++r)
            for (uint32_t col = c0; col <= c1; ++col) out.flags[col + 16 * r] = 1;
        const uint32_t chunk = chunk_coord((a.x + b.x + c.x) * 0.33333334f * 0.0625f) +
                               16 * chunk_coord((a.z + b.z + c.z) * 0.33333334f * 0.0625f);
        chunk_of[k] = static_cast<uint16_t>(chunk);
        ++counts[chunk];
    }
    std::array<uint32_t, kTerrainChunks> place{};
    uint32_t at = 0;
    for (size_t c = 0; c < kTerrainChunks; ++c) {
        place[c] = at;
        out.ranges[c] = {at, 3 * counts[c]};
        if (counts[c] > 0) out.flags[c] = 1;
        at += 3 * counts[c];
    }
    out.indices.resize(at);
    for (size_t k = 0; k < tris; ++k) {
        if (chunk_of[k] >= kTerrainChunks) continue;
        uint32_t& p = place[chunk_of[k]];
        std::copy_n(&indices[3 * k], 3, &out.indices[p]);
        p += 3;
    }
    return out;
}

void upload_water(UploadContext& up, const OxMap& map, PreparedTerrain& out) {
    WaterLists rebuilt = rebuild_starting_water(map);
    const bool use_rebuilt = !rebuilt.indices.empty();
    const std::vector<MapWaterVertex>& vertices = use_rebuilt ? rebuilt.vertices : map.water_vertices;
    WaterChunks chunks = water_sort_chunks(vertices, use_rebuilt ? rebuilt.indices : map.water_indices);

    MapDrawTables& t = out.tables;
    t.water_cells = chunks.flags;
    t.water_ranges = chunks.ranges;
    t.has_water = !chunks.indices.empty();
    if (vertices.empty()) {
        // The water pass always has a buffer to bind: one vertex far below the world.
        MapWaterVertex placeholder;
        placeholder.position = {0.0f, -50.0f, 0.0f};
        placeholder.normal = {0.0f, 1.0f, 0.0f};
        placeholder.uv1 = {-50.0f, 0.0f};
        t.water_vertices = upload_buffer(up, "world_water_vb", bytes_of(std::vector{placeholder}), gpu::BufferUsageVertex);
    } else {
        t.water_vertices = upload_buffer(up, "world_water_vb", bytes_of(vertices), gpu::BufferUsageVertex);
    }
    if (chunks.indices.empty()) chunks.indices.assign(3, 0);  // one degenerate triangle; no range names it
    t.water_indices = upload_buffer(up, "world_water_ib", bytes_of(chunks.indices), gpu::BufferUsageIndex);

    const std::string folder(water_folder_for_map(map.map_name));
    out.water_caustics = upload_texture(up, folder + "/WaterCaustics.png", TextureKind::Color, false, up.fallback_white);
    out.water_foam = upload_texture(up, folder + "/WaterFoam.png", TextureKind::Color, false, up.fallback_white);
    out.water_wave_normals =
        upload_texture(up, folder + "/WaterWaveNormals.png", TextureKind::Normal, false, up.fallback_normal);
}

}  // namespace zo

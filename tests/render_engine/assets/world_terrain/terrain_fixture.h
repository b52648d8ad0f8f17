// Maps built in memory for the terrain upload tests, and a null device with the engine's layouts
// and fallbacks to upload them on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../texture_fixture.h"
#include "ox_formats/ox_map.h"
#include "platform/gpu/gpu.h"
#include "render_engine/assets/world_terrain/prepared_terrain.h"
#include "render_engine/assets/world_terrain/terrain_upload.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "render_engine/pipelines/pipeline_layouts.h"

namespace zo::test {

inline MapTerrainVertex terrain_vertex(float x, float y, float z) {
    MapTerrainVertex v;
    v.position = {x, y, z};
    v.normal = {0, 1, 0};
    return v;
}

inline MapWaterVertex water_vertex_at(float x, float y, float z) {
    MapWaterVertex v;
    v.position = {x, y, z};
    v.normal = {0, 1, 0};
    return v;
}

inline OxTerrainLayerDraw layer_named(std::string material, bool blend = false) {
    OxTerrainLayerDraw l;
    l.material.material_name = std::move(material);
    l.is_blend_layer = blend;
    return l;
}

// Appends a triangle to the map and to the last layer's range (layers are filled in order).
inline void add_triangle(OxMap& m, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const auto base = static_cast<uint32_t>(m.terrain_vertices.size());
    for (const glm::vec3& p : {a, b, c}) m.terrain_vertices.push_back(terrain_vertex(p.x, p.y, p.z));
    m.terrain_indices.insert(m.terrain_indices.end(), {base, base + 1, base + 2});
    m.terrain_layers.back().index_count += 3;
}

inline std::vector<float> flat_heights(float h) { return std::vector<float>(kOxMapCells, h); }

// A null device with the engine's bind group layouts and the three fallback views.
struct TerrainUpload : TextureFixture {
    std::pair<gpu::Device, gpu::Queue> dq = null_device(false);
    gpu::Device& device = dq.first;
    gpu::Queue& queue = dq.second;
    EnginePipelines pipelines;
    TextureCache cache;
    SharedTextureView white, normal, mask;

    void SetUp() override {
        TextureFixture::SetUp();
        auto layouts = create_bind_group_layouts(device);
        ASSERT_TRUE(layouts) << error_text(layouts.error());
        pipelines.bind_group_layouts = *layouts;
        white = *create_solid_texture(device, queue, kFallbackWhiteRgba, true, kFallbackWhiteLabel);
        normal = *create_solid_texture(device, queue, kFallbackNormalRgba, false, kFallbackNormalLabel);
        mask = *create_solid_texture(device, queue, kFallbackMaskRgba, false, kFallbackMaskLabel);
    }
    PreparedTerrain upload(OxMap map) {
        return terrain_upload(device, queue, pipelines, packs, cache, std::move(map), white, normal, mask);
    }
    std::vector<std::string> log_lines(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const auto& l : gpu::null_backend_log(device))
            if (l.starts_with(prefix)) out.push_back(l);
        return out;
    }
};

}  // namespace zo::test

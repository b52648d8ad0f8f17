// What the frame tests and benchmarks draw, without a test framework so the benchmarks share it:
// the starting map they boot (uploaded like any map), a mesh for items and casters and a grass
// mesh with two reduced levels. Objects are released with the device.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "ox_formats/ox_map.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "vfs_pack/asset_path.h"

namespace zo::test {

inline gpu::Buffer fixture_buffer(const gpu::Device& d, const std::string& label, uint64_t size, gpu::BufferUsages usage) {
    auto b = gpu::create_buffer(d, {label, size, usage | gpu::BufferUsageCopyDst});
    return b ? *b : gpu::Buffer{};
}

// The fixture meshes' material and registry ids; every object is released with the device.
struct FixtureMeshes {
    gpu::BindGroup material;
    uint32_t mesh_index = 0;
    uint32_t grass_index = 0;
};

// The fixture's grass mesh, with or without its two reduced index lists; registering it again
// keeps its id.
inline uint32_t set_fixture_grass(EngineState& e, gpu::BindGroup material, bool levels) {
    const gpu::Device& d = e.device;
    GpuMesh grass;
    grass.name = "grass/tuft.oxm";
    grass.vertex_buffer = fixture_buffer(d, "grass_vb", 4096, gpu::BufferUsageVertex);
    grass.index_buffer = fixture_buffer(d, "grass_ib_full", 4096, gpu::BufferUsageIndex);
    if (levels) {
        grass.lod1_index_buffer = fixture_buffer(d, "grass_ib_mid", 1024, gpu::BufferUsageIndex);
        grass.lod1_index_count = 12;
        grass.lod2_index_buffer = fixture_buffer(d, "grass_ib_far", 1024, gpu::BufferUsageIndex);
        grass.lod2_index_count = 6;
    }
    grass.submeshes.resize(1);
    grass.submeshes[0].bind_group = material;
    grass.submeshes[0].index_count = 24;
    const std::string path = normalize_asset_path(grass.name);
    register_gpu_mesh(e.assets.mesh_registry, e.assets.meshes_by_id, path, std::move(grass));
    return find_gpu_mesh(e.assets, path)->id;
}

// The meshes the frame tests draw besides the map: a box for items and casters and the grass
// mesh the fixture map's grass batch names.
inline FixtureMeshes add_fixture_meshes(EngineState& e, uint8_t box_pass_bits = 0x05) {
    const gpu::Device& d = e.device;
    const BindGroupLayouts& l = e.pipelines.bind_group_layouts;
    const gpu::TextureView fallback = e.gpu.assets.fallback;
    FixtureMeshes f;
    auto mat_ub = fixture_buffer(d, "mat_ub", 128, gpu::BufferUsageUniform);
    auto material = gpu::create_bind_group(d, {"mat_bg", l.model_mat_bgl,
                                               {gpu::bind_view(0, fallback), gpu::bind_view(1, fallback),
                                                gpu::bind_view(2, fallback), gpu::bind_buffer(3, mat_ub)}});
    f.material = material ? *material : gpu::BindGroup{};

    GpuMesh mesh;
    mesh.name = "item/box.oxm";
    mesh.vertex_buffer = fixture_buffer(d, "box_vb", 4096, gpu::BufferUsageVertex);
    mesh.index_buffer = fixture_buffer(d, "box_ib", 4096, gpu::BufferUsageIndex);
    mesh.submeshes.resize(3);
    const std::array<std::array<uint32_t, 4>, 3> parts{{{0, 36, 0, 0}, {36, 6, 3, 0}, {42, 6, 5, 1}}};
    for (size_t i = 0; i < parts.size(); ++i) {
        SubmeshDraw& s = mesh.submeshes[i];
        s.bind_group = f.material;
        s.first_index = parts[i][0];
        s.index_count = parts[i][1];
        s.render_mode = static_cast<uint8_t>(parts[i][2]);
        s.armor_part = parts[i][3] != 0;
    }
    mesh.aabb_min = glm::vec3(-0.5f);
    mesh.aabb_max = glm::vec3(0.5f);
    mesh.pass_bits = box_pass_bits;
    const std::string box_path = normalize_asset_path(mesh.name);
    register_gpu_mesh(e.assets.mesh_registry, e.assets.meshes_by_id, box_path, std::move(mesh));
    f.mesh_index = find_gpu_mesh(e.assets, box_path)->id;
    f.grass_index = set_fixture_grass(e, f.material, true);
    return f;
}

// The starting map the frame tests and benchmarks boot, drawn by the real terrain upload: rolling
// ground over the whole grid (a vertex every `step` tiles), a pond near the spawn with its water
// (the pond is flooded from it), a meadow blend layer round the pond and a grass batch.
inline OxMap world_fixture_map(uint32_t step = 4) {
    OxMap m;
    m.map_name = "Varneth";
    m.water_level_y = 0.0f;
    m.heights.resize(kOxMapCells);
    constexpr float pond_x = 128.0f, pond_z = 140.0f;
    for (uint32_t r = 0; r < 256; ++r)
        for (uint32_t c = 0; c < 256; ++c) {
            const float x = static_cast<float>(c), z = static_cast<float>(r);
            const float rolling = 1.4f + 0.8f * std::sin(x * 0.11f) * std::cos(z * 0.07f);
            const float d = std::hypot(x - pond_x, z - pond_z);
            m.heights[r * 256 + c] = std::min(rolling, -1.0f + 0.25f * d);
        }
    const auto height = [&](uint32_t c, uint32_t r) { return m.heights[std::min(r, 255u) * 256 + std::min(c, 255u)]; };
    const uint32_t n = 255 / step + 1;  // vertices a side
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = 0; j < n; ++j) {
            const uint32_t c = std::min(j * step, 255u), r = std::min(i * step, 255u);
            MapTerrainVertex v;
            v.position = {static_cast<float>(c), height(c, r), static_cast<float>(r)};
            const float dx = height(c + 1, r) - height(c == 0 ? 0 : c - 1, r);
            const float dz = height(c, r + 1) - height(c, r == 0 ? 0 : r - 1);
            v.normal = glm::normalize(glm::vec3(-dx * 0.5f, 1.0f, -dz * 0.5f));
            v.tangent = {1, 0, 0, 1};
            v.color = {0.85f, 0.85f, 0.8f, 1.0f};
            v.uv = {v.position.x * 0.25f, v.position.z * 0.25f};
            m.terrain_vertices.push_back(v);
        }
    OxTerrainLayerDraw ground;
    ground.material.material_name = "ValleyMeadowGrass";
    ground.material.smoothness = 0.2f;
    OxTerrainLayerDraw meadow = ground;
    meadow.material.material_name = "ValleyMeadowGrassBlend";
    meadow.is_blend_layer = true;
    std::vector<uint32_t> blend;
    for (uint32_t i = 0; i + 1 < n; ++i)
        for (uint32_t j = 0; j + 1 < n; ++j) {
            const uint32_t a = i * n + j, b = a + 1, c = a + n, d = c + 1;
            m.terrain_indices.insert(m.terrain_indices.end(), {a, c, b, b, c, d});
            const glm::vec3 p = m.terrain_vertices[a].position;
            if (std::hypot(p.x - pond_x, p.z - pond_z) < 24.0f) blend.insert(blend.end(), {a, c, b, b, c, d});
        }
    ground.index_count = static_cast<uint32_t>(m.terrain_indices.size());
    meadow.first_index = ground.index_count;
    meadow.index_count = static_cast<uint32_t>(blend.size());
    m.terrain_indices.insert(m.terrain_indices.end(), blend.begin(), blend.end());
    m.terrain_layers = {ground, meadow};

    for (const auto& [x, z] : {std::pair{pond_x - 4, pond_z - 4}, std::pair{pond_x + 4, pond_z - 4},
                               std::pair{pond_x - 4, pond_z + 4}, std::pair{pond_x + 4, pond_z + 4}}) {
        MapWaterVertex w;
        w.position = {x, 0.0f, z};
        w.normal = {0, 1, 0};
        w.color = {0.75f, 1, 1, 1};
        w.uv0 = {x * 0.25f, z * 0.25f};
        m.water_vertices.push_back(w);
    }
    m.water_indices = {0, 2, 1, 1, 2, 3};

    OxGrassBatch grass;
    grass.batch_name = "fixture_meadow";
    grass.mesh_path = "grass/tuft.oxm";
    for (float z = 116.0f; z < 150.0f; z += 1.0f)
        for (float x = 118.0f; x < 152.0f; x += 1.0f) {
            OxGrassInstance g;
            g.pos_scale = {x + 0.3f, height(static_cast<uint32_t>(x), static_cast<uint32_t>(z)), z + 0.6f, 1.0f};
            g.rot_tint = {0.0f, 1.0f, 1.0f, 1.0f};
            g.extra = {1.0f, 0.0f, 0.0f, 0.0f};
            g.ground_slope = {0.0f, 1.0f, 0.0f, 0.0f};
            grass.instances.push_back(g);
        }
    m.grass_batches = {grass};
    return m;
}

// One grass batch whose only filled cell is (cx, cz), instances [0, 4).
inline void add_grass_cell(EngineState& e, uint32_t cx, uint32_t cz) {
    const gpu::Device& d = e.device;
    const gpu::TextureView fallback = e.gpu.assets.fallback;
    GrassBatch batch;
    batch.mesh_name = "grass/tuft.oxm";
    auto group = gpu::create_bind_group(d, {"grass_bg", e.pipelines.bind_group_layouts.grass_mat_bgl,
                                            {gpu::bind_view(0, fallback), gpu::bind_view(1, fallback),
                                             gpu::bind_view(2, fallback)}});
    batch.bind_group = group ? *group : gpu::BindGroup{};
    batch.instances = fixture_buffer(d, "grass_inst", 4096, gpu::BufferUsageVertex);
    batch.cell_ranges.assign(kGrassCells, {0, 0});
    batch.cell_heights.assign(kGrassCells, glm::vec2(0.0f, 1.0f));
    batch.cell_ranges[cz * kGrassGridSide + cx] = {0, 4};
    e.frame_setup.map_tables.grass = {batch};
}

}  // namespace zo::test

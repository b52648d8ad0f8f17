// A small fixture map the frame draws, without a test framework so the benchmarks share it: a
// terrain layer over every chunk, water in every cell, a mesh for items and casters and a grass
// mesh with two reduced levels. Objects are released with the device.
#pragma once

#include <array>
#include <string>

#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "vfs_pack/asset_path.h"

namespace zo::test {

inline gpu::Buffer fixture_buffer(const gpu::Device& d, const std::string& label, uint64_t size, gpu::BufferUsages usage) {
    auto b = gpu::create_buffer(d, {label, size, usage | gpu::BufferUsageCopyDst});
    return b ? *b : gpu::Buffer{};
}

// The fixture map's GPU tables; every object is released with the device.
struct FixtureMap {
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

inline FixtureMap add_fixture_map(EngineState& e, uint8_t box_pass_bits = 0x05) {
    const gpu::Device& d = e.device;
    const BindGroupLayouts& l = e.pipelines.bind_group_layouts;
    const gpu::TextureView fallback = e.gpu.assets.fallback;
    FixtureMap f;
    auto layer_ub = fixture_buffer(d, "layer_ub", 32, gpu::BufferUsageUniform);
    auto layer_bg = gpu::create_bind_group(d, {"terrain_layer_bg", l.terrain_layer_bgl,
                                               {gpu::bind_view(0, fallback), gpu::bind_view(1, fallback),
                                                gpu::bind_view(2, fallback), gpu::bind_buffer(3, layer_ub)}});
    auto mat_ub = fixture_buffer(d, "mat_ub", 128, gpu::BufferUsageUniform);
    auto material = gpu::create_bind_group(d, {"mat_bg", l.model_mat_bgl,
                                               {gpu::bind_view(0, fallback), gpu::bind_view(1, fallback),
                                                gpu::bind_view(2, fallback), gpu::bind_buffer(3, mat_ub)}});
    f.material = material ? *material : gpu::BindGroup{};

    MapDrawTables& t = e.frame_setup.map_tables;
    t.terrain_vertices = fixture_buffer(d, "terrain_vb", 1 << 16, gpu::BufferUsageVertex);
    t.terrain_indices = fixture_buffer(d, "terrain_ib", 1 << 16, gpu::BufferUsageIndex);
    TerrainLayerDraw layer;
    for (uint32_t i = 0; i < kTerrainChunks; ++i) {
        layer.chunks[i] = {i * 6, 6};
        layer.heights[i] = {0.0f, 1.0f};
    }
    layer.border = {1536, 6};
    layer.bind_group = layer_bg ? *layer_bg : gpu::BindGroup{};
    t.terrain_layers = {layer};
    t.water_vertices = fixture_buffer(d, "water_vb", 4096, gpu::BufferUsageVertex);
    t.water_indices = fixture_buffer(d, "water_ib", 4096, gpu::BufferUsageIndex);
    t.has_water = true;
    t.water_cells.fill(1);
    for (uint32_t i = 0; i < kTerrainChunks; ++i) t.water_ranges[i] = {i * 6, 6};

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

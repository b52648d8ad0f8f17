// LEAST FORM (see the header).
#include "render_engine/assets/gpu_mesh_least.h"

#include <algorithm>
#include <span>

#include <fmt/format.h>

#include "platform/log.h"
#include "render_engine/assets/boot_assets.h"
#include "render_engine/assets/mesh_streaming.h"

namespace zo {

SharedGpuMesh upload_gpu_mesh(const gpu::Device& device, const gpu::Queue& queue, const EnginePipelines& pipelines,
                              const PackSet& packs, TextureCache& textures, std::string_view path, const OxMesh& mesh,
                              bool wings, const SharedTextureView& fallback_white,
                              const SharedTextureView& fallback_normal, const SharedTextureView& fallback_mask) {
    (void)queue, (void)pipelines, (void)packs, (void)textures, (void)path, (void)wings;
    (void)fallback_white, (void)fallback_normal, (void)fallback_mask;
    const gpu::Device dev = device;
    auto out = SharedGpuMesh(new GpuMesh{}, [dev](GpuMesh* m) {
        if (m->vertex_buffer) gpu::release(dev, m->vertex_buffer);
        if (m->index_buffer) gpu::release(dev, m->index_buffer);
        delete m;
    });
    out->name = mesh.name;
    out->bbox_min = mesh.aabb_min;
    out->bbox_max = mesh.aabb_max;
    if (!mesh.vertices.empty()) {
        auto vb = gpu::create_buffer_init(device, fmt::format("vb_{}", mesh.name),
                                          std::span(reinterpret_cast<const uint8_t*>(mesh.vertices.data()),
                                                    mesh.vertices.size() * sizeof(OxMeshVertex)),
                                          gpu::BufferUsageVertex);
        if (vb) out->vertex_buffer = *vb;
        else log_line("Meshes", error_text(vb.error()));
    }
    if (!mesh.indices.empty()) {
        auto ib = gpu::create_buffer_init(device, fmt::format("ib_{}", mesh.name),
                                          std::span(reinterpret_cast<const uint8_t*>(mesh.indices.data()),
                                                    mesh.indices.size() * sizeof(uint32_t)),
                                          gpu::BufferUsageIndex);
        if (ib) out->index_buffer = *ib;
        else log_line("Meshes", error_text(ib.error()));
    }
    for (const OxSubMesh& s : mesh.submeshes) {
        GpuSubmesh g;
        g.first_index = s.first_index;
        g.index_count = s.index_count;
        g.blend_kind = static_cast<uint8_t>(s.material.render_mode);
        out->submeshes.push_back(g);
    }
    return out;
}

void register_gpu_mesh(GpuMeshPathMap& mesh_registry, GpuMeshList& meshes_by_id, std::string path, SharedGpuMesh mesh) {
    auto it = mesh_registry.find(path);
    if (it != mesh_registry.end()) {
        auto slot = std::find(meshes_by_id.begin(), meshes_by_id.end(), it->second);
        if (slot != meshes_by_id.end()) *slot = mesh;
        it->second = std::move(mesh);
        return;
    }
    meshes_by_id.push_back(mesh);
    mesh_registry.emplace(std::move(path), std::move(mesh));
}

void stop_mesh_stream(LoadedAssets& assets) {
    if (assets.stream_stop) assets.stream_stop->store(true);
    assets.mesh_stream_rx.reset();
}

void start_mesh_stream(LoadedAssets& assets, const gpu::Device& device, std::vector<std::string> paths) {
    if (paths.empty() || !assets.packs) return;
    auto shared = std::make_shared<MeshStreamShared>();
    shared->mesh_paths = std::move(paths);
    shared->packs = assets.packs;
    shared->bc_supported = (gpu::device_features(device) & gpu::FeatureTextureCompressionBc) != 0;
    for (const auto& [key, view] : assets.texture_cache.entries) shared->seen.insert({key.path, key.kind});
    assets.stream_stop = std::shared_ptr<std::atomic<bool>>(shared, &shared->stop);
    auto [tx, rx] = make_channel<StreamedMesh>();
    auto threads = start_mesh_streamers(shared, tx, reported_hardware_threads());
    if (!threads) log_line("Meshes", error_text(threads.error()));
    else
        for (ThreadHandle& t : *threads) detach_thread(t);
    assets.mesh_stream_rx = std::move(rx);
}

}  // namespace zo

#include "render_engine/assets/mesh_registry.h"

#include "render_engine/assets/boot_assets.h"
#include "vfs_pack/asset_path.h"
#include "vfs_pack/pack_set.h"

namespace zo {
namespace {

// The entry under the path as given when it is already normal (no copy), else under its normal form.
template <typename Map>
auto find_by_path(const Map& map, std::string_view path) -> const typename Map::mapped_type* {
    if (is_normal_asset_path(path)) {
        const auto it = map.find(path);
        return it == map.end() ? nullptr : &it->second;
    }
    // Frames look up the catalogue's mixed-case paths every time: one buffer per thread, kept.
    thread_local std::string registry_lookup_path;
    normalize_asset_path_into(path, registry_lookup_path);
    const auto it = map.find(std::string_view(registry_lookup_path));
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

bool is_normal_asset_path(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    for (const char c : path)
        if (c == '\\' || (c >= 'A' && c <= 'Z')) return false;
    return true;
}

const GpuMesh* find_gpu_mesh(const LoadedAssets& assets, std::string_view path) {
    const SharedGpuMesh* mesh = find_by_path(assets.mesh_registry, path);
    return mesh ? mesh->get() : nullptr;
}

const OxRig* find_rig(const LoadedAssets& assets, std::string_view path) {
    return find_by_path(assets.rig_registry, path);
}

const GpuMesh* gpu_mesh_by_id(const LoadedAssets& assets, uint32_t id) {
    return id < assets.meshes_by_id.size() ? assets.meshes_by_id[id].get() : nullptr;
}

void ensure_gpu_mesh(LoadedAssets& assets, const gpu::Device& device, const gpu::Queue& queue,
                     const EnginePipelines& pipelines, std::string_view path) {
    if (path.empty()) return;
    // Asked every frame for meshes already known (or known missing): answered without a copy.
    std::string_view key = path;
    if (!is_normal_asset_path(path)) {
        thread_local std::string ensure_lookup_path;
        normalize_asset_path_into(path, ensure_lookup_path);
        key = ensure_lookup_path;
    }
    if (key.empty() || assets.mesh_registry.contains(key) || assets.missing_meshes.contains(key)) return;
    std::string p(key);
    if (const auto it = assets.deferred_meshes.find(p); it != assets.deferred_meshes.end())
        assets.deferred_meshes.erase(it);
    // An absent or broken mesh is no error for the caller: it stays undrawn, and is not read again.
    if (!assets.packs) {
        remember_missing_mesh(assets.missing_meshes, std::move(p));
        return;
    }
    auto bytes = read_asset(*assets.packs, p);
    if (!bytes) {
        remember_missing_mesh(assets.missing_meshes, std::move(p));
        return;
    }
    auto mesh = read_ox_mesh(*bytes);
    if (!mesh) {
        remember_missing_mesh(assets.missing_meshes, std::move(p));
        return;
    }
    const bool wings = p.find(kWingsPathPart) != std::string::npos;
    GpuMesh gpu_mesh = upload_gpu_mesh(device, queue, pipelines, *assets.packs, assets.texture_cache, p, *mesh, wings,
                                       assets.fallback_white, assets.fallback_normal, assets.fallback_mask);
    register_gpu_mesh(assets.mesh_registry, assets.meshes_by_id, std::move(p), std::move(gpu_mesh));
}

void remember_missing_mesh(MissingMeshSet& set, std::string path) {
    if (set.paths.contains(path)) return;
    while (set.paths.size() >= kMissingMeshCap && !set.order.empty()) {
        set.paths.erase(set.order.front());
        set.order.pop_front();
    }
    set.order.push_back(path);
    set.paths.insert(std::move(path));
}

void register_gpu_mesh(MeshRegistry& registry, MeshIdList& meshes_by_id, std::string path, GpuMesh mesh) {
    const auto it = registry.find(path);
    if (it != registry.end()) {
        mesh.id = it->second ? it->second->id : 0;
    } else {
        mesh.id = static_cast<uint32_t>(meshes_by_id.size());
    }
    SharedGpuMesh shared = std::make_shared<const GpuMesh>(std::move(mesh));
    if (it != registry.end()) {
        if (shared->id < meshes_by_id.size()) meshes_by_id[shared->id] = shared;
        it->second = std::move(shared);
    } else {
        meshes_by_id.push_back(shared);
        registry.emplace(std::move(path), std::move(shared));
    }
}

}  // namespace zo

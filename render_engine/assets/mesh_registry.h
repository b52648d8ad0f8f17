// The mesh and rig registries: every uploaded mesh under the path it was loaded from and by its
// dense id, the decoded skeletons, and the meshes known to be missing or not loaded yet. Lookups of
// paths already in normal form allocate nothing.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ox_formats/ox_rig.h"
#include "platform/gpu/gpu.h"
#include "render_engine/assets/gpu_mesh.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "vfs_pack/pack_archive.h"

namespace zo {

struct LoadedAssets;

inline constexpr std::string_view kWingsPathPart = "items/wings/";

using PathSet = std::unordered_set<std::string, PathHash, std::equal_to<>>;
using MeshRegistry = PathMap<SharedGpuMesh>;  // normal-form path -> mesh
using MeshIdList = std::vector<SharedGpuMesh>;  // by id
using RigRegistry = PathMap<OxRig>;

// Paths whose mesh could not be read or decoded: not read again while remembered. Server-named
// paths could grow it without end, so the oldest is forgotten past the cap (and probed again when
// next asked for).
inline constexpr size_t kMissingMeshCap = 4096;
struct MissingMeshSet {
    PathSet paths;
    std::deque<std::string> order;  // oldest first

    bool contains(std::string_view path) const { return paths.contains(path); }
    bool empty() const { return paths.empty(); }
    size_t size() const { return paths.size(); }
};
void remember_missing_mesh(MissingMeshSet& set, std::string path);

// Not empty, no leading '/', no '\\' and no ASCII upper-case letter: normalising would not change it.
bool is_normal_asset_path(std::string_view path);

// The registered mesh or rig, or null. Valid until the registry is next changed.
const GpuMesh* find_gpu_mesh(const LoadedAssets& assets, std::string_view path);
const OxRig* find_rig(const LoadedAssets& assets, std::string_view path);
// The mesh of a draw list's id, or null when the id is out of range.
const GpuMesh* gpu_mesh_by_id(const LoadedAssets& assets, uint32_t id);

// Loads, uploads and registers the mesh now unless it is registered or known missing; a mesh that
// cannot be read or decoded is remembered as missing (one read of the packs per run).
void ensure_gpu_mesh(LoadedAssets& assets, const gpu::Device& device, const gpu::Queue& queue,
                     const EnginePipelines& pipelines, std::string_view path);

// Enters `mesh` under `path`: a new path gets the next id, a registered one keeps its id and
// replaces the mesh in both containers.
void register_gpu_mesh(MeshRegistry& registry, MeshIdList& meshes_by_id, std::string path, GpuMesh mesh);

}  // namespace zo

// LEAST FORM, deleted when the GPU mesh upload and registry land: the upload and registration
// steps the boot loader, map loading and the bastion generator call, with their final arguments.
// The upload makes the vertex and index buffers only (no materials, no draw records).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ox_formats/ox_mesh.h"
#include "platform/gpu/gpu.h"
#include "render_engine/assets/gpu_mesh.h"
#include "render_engine/assets/mesh_textures.h"
#include "render_engine/assets/texture_sources.h"
#include "vfs_pack/pack_set.h"

namespace zo {

struct EnginePipelines;
struct LoadedAssets;

using SharedGpuMesh = std::shared_ptr<GpuMesh>;
using GpuMeshPathMap = std::unordered_map<std::string, SharedGpuMesh>;
using GpuMeshList = std::vector<SharedGpuMesh>;

// The buffers are released with the last holder.
SharedGpuMesh upload_gpu_mesh(const gpu::Device& device, const gpu::Queue& queue, const EnginePipelines& pipelines,
                              const PackSet& packs, TextureCache& textures, std::string_view path, const OxMesh& mesh,
                              bool wings, const SharedTextureView& fallback_white,
                              const SharedTextureView& fallback_normal, const SharedTextureView& fallback_mask);

// A path registered again keeps its id (its place in `meshes_by_id`).
void register_gpu_mesh(GpuMeshPathMap& mesh_registry, GpuMeshList& meshes_by_id, std::string path, SharedGpuMesh mesh);

// Stops the current stream: its workers end before their next mesh; the receiving end is dropped.
void stop_mesh_stream(LoadedAssets& assets);
// Starts streamers over `paths` (nearest first) with a fresh stop flag; the receiving end goes to
// `mesh_stream_rx`. Nothing starts for an empty list.
void start_mesh_stream(LoadedAssets& assets, const gpu::Device& device, std::vector<std::string> paths);

}  // namespace zo

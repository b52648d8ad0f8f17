// The GPU steps of the terrain upload, shared by its source files: what every step needs and the
// object makers that log a refusal and keep what they made with the map's tables.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ox_formats/ox_map.h"
#include "platform/gpu/gpu.h"
#include "render_engine/assets/gpu_mesh.h"
#include "render_engine/assets/mesh_textures.h"
#include "render_engine/assets/texture_sources.h"
#include "render_engine/assets/world_terrain/prepared_terrain.h"
#include "vfs_pack/pack_set.h"

namespace zo {

struct UploadContext {
    const gpu::Device& device;
    const gpu::Queue& queue;
    const EnginePipelines& pipelines;
    const PackSet& packs;
    TextureCache& textures;
    MapGpuObjects* objects;  // keeps everything made here
    const SharedTextureView& fallback_white;
    const SharedTextureView& fallback_normal;
    const SharedTextureView& fallback_mask;
};

template <typename T>
std::span<const uint8_t> bytes_of(const std::vector<T>& v) {
    return {reinterpret_cast<const uint8_t*>(v.data()), v.size() * sizeof(T)};
}

// An empty handle when the device refuses (logged with the label).
gpu::Buffer upload_buffer(UploadContext& up, std::string label, std::span<const uint8_t> bytes, gpu::BufferUsages usage);
gpu::BindGroup upload_bind_group(UploadContext& up, const gpu::BindGroupDescriptor& desc);
SharedTextureView upload_texture(UploadContext& up, std::string_view path, TextureKind kind, bool alpha_coverage,
                                 const SharedTextureView& fallback);

// Per layer: textures, uniform buffer "terr_ub_<material>" and bind group "terr_bg_<material>";
// `surface_kinds` gets the kinds of the layers that will be drawn.
void upload_layer_materials(UploadContext& up, const OxMap& map, std::vector<TerrainLayerDraw>& layers,
                            uint32_t& surface_kinds);
// The water buffers, chunk flags and ranges, and the map's water textures.
void upload_water(UploadContext& up, const OxMap& map, PreparedTerrain& out);
// One batch per grass batch with instances.
void upload_grass(UploadContext& up, const OxMap& map, std::vector<GrassBatch>& out);
// The stool the starting town's tavern keeps outside.
OxPlacedObject starting_map_stool(const OxMap& map);

}  // namespace zo

// A map's terrain as the renderer keeps it: the map record followed by its GPU terrain and water.
// LEAST FORM until the terrain upload lands: the record holds the map only, and the two builders
// differ only in whether the per-map fixes were applied.
#pragma once

#include "ox_formats/ox_map.h"
#include "platform/gpu/gpu.h"
#include "render_engine/assets/mesh_textures.h"
#include "render_engine/assets/texture_sources.h"
#include "vfs_pack/pack_set.h"

namespace zo {

struct EnginePipelines;

struct PreparedTerrain {
    OxMap map;
    bool per_map_fixes = false;  // false for a loose map taken as it is
};

// With the per-map colour and grass fixes, then uploaded.
PreparedTerrain terrain_prepare(const gpu::Device& device, const gpu::Queue& queue, const EnginePipelines& pipelines,
                                const PackSet& packs, TextureCache& textures, OxMap map,
                                const SharedTextureView& fallback_white, const SharedTextureView& fallback_normal,
                                const SharedTextureView& fallback_mask);
// The map as it is, uploaded.
PreparedTerrain terrain_upload(const gpu::Device& device, const gpu::Queue& queue, const EnginePipelines& pipelines,
                               const PackSet& packs, TextureCache& textures, OxMap map,
                               const SharedTextureView& fallback_white, const SharedTextureView& fallback_normal,
                               const SharedTextureView& fallback_mask);

}  // namespace zo

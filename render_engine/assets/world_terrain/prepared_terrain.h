// A map's terrain as the renderer keeps it: the map record with its terrain, water and grass on the
// GPU, sorted into chunks and cells for culling.
#pragma once

#include <vector>

#include "ox_formats/ox_map.h"
#include "platform/gpu/gpu.h"
#include "render_engine/assets/gpu_mesh.h"
#include "render_engine/assets/mesh_textures.h"
#include "render_engine/assets/texture_sources.h"
#include "render_engine/assets/world_terrain/prop_catalog.h"
#include "vfs_pack/pack_set.h"

namespace zo {

struct EnginePipelines;

struct PreparedTerrain {
    // The map with its skirt added, its terrain indices in chunk order and its layers' ranges
    // rewritten; its water lists as read.
    OxMap map;
    bool per_map_fixes = false;  // false for a loose map taken as it is
    // What the frame draws from (handed to the frame's map tables); owns the GPU objects.
    MapDrawTables tables;
    std::vector<OxPlacedObject> placed_objects;  // the map's, plus the stool on the starting map
    std::vector<WorldPropEntry> prop_entries;    // one per placed object, same index
    PropGrid prop_grid;                          // indices of the drawn objects by 16 x 16 block
    std::vector<OxWorldLight> lights;
    SharedTextureView water_caustics;
    SharedTextureView water_foam;
    SharedTextureView water_wave_normals;
};

// With the per-map colour and grass fixes, then uploaded.
PreparedTerrain terrain_prepare(const gpu::Device& device, const gpu::Queue& queue, const EnginePipelines& pipelines,
                                const PackSet& packs, TextureCache& textures, OxMap map,
                                const SharedTextureView& fallback_white, const SharedTextureView& fallback_normal,
                                const SharedTextureView& fallback_mask);
// The map uploaded as it is: skirt, chunk order, layer materials, water (rebuilt on the starting
// map), grass cells, objects and lights. Never fails: missing textures fall back, GPU objects the
// device refuses are logged and left empty, bad triangles are dropped first.
PreparedTerrain terrain_upload(const gpu::Device& device, const gpu::Queue& queue, const EnginePipelines& pipelines,
                               const PackSet& packs, TextureCache& textures, OxMap map,
                               const SharedTextureView& fallback_white, const SharedTextureView& fallback_normal,
                               const SharedTextureView& fallback_mask);

}  // namespace zo

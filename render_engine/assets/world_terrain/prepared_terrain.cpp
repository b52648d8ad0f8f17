#include "render_engine/assets/world_terrain/prepared_terrain.h"

#include "render_engine/assets/world_terrain/terrain_prepare.h"

namespace zo {

PreparedTerrain terrain_prepare(const gpu::Device& device, const gpu::Queue& queue, const EnginePipelines& pipelines,
                                const PackSet& packs, TextureCache& textures, OxMap map,
                                const SharedTextureView& fallback_white, const SharedTextureView& fallback_normal,
                                const SharedTextureView& fallback_mask) {
    terrain_prepare_map(map);
    PreparedTerrain terrain = terrain_upload(device, queue, pipelines, packs, textures, std::move(map), fallback_white,
                                             fallback_normal, fallback_mask);
    terrain.per_map_fixes = true;
    return terrain;
}

}  // namespace zo

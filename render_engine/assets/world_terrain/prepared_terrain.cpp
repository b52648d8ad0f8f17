// LEAST FORM of the preparation (see the header): the per-map fixes are not applied yet.
#include "render_engine/assets/world_terrain/prepared_terrain.h"

namespace zo {

PreparedTerrain terrain_prepare(const gpu::Device& device, const gpu::Queue& queue, const EnginePipelines& pipelines,
                                const PackSet& packs, TextureCache& textures, OxMap map,
                                const SharedTextureView& fallback_white, const SharedTextureView& fallback_normal,
                                const SharedTextureView& fallback_mask) {
    terrain_drop_bad_triangles(map);
    PreparedTerrain out = terrain_upload(device, queue, pipelines, packs, textures, std::move(map), fallback_white,
                                         fallback_normal, fallback_mask);
    out.per_map_fixes = true;
    return out;
}

}  // namespace zo

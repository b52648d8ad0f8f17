// LEAST FORM (see the header).
#include "render_engine/assets/world_terrain/prepared_terrain.h"

namespace zo {

PreparedTerrain terrain_prepare(const gpu::Device& device, const gpu::Queue& queue, const EnginePipelines& pipelines,
                                const PackSet& packs, TextureCache& textures, OxMap map,
                                const SharedTextureView& fallback_white, const SharedTextureView& fallback_normal,
                                const SharedTextureView& fallback_mask) {
    (void)device, (void)queue, (void)pipelines, (void)packs, (void)textures;
    (void)fallback_white, (void)fallback_normal, (void)fallback_mask;
    return {std::move(map), true};
}

PreparedTerrain terrain_upload(const gpu::Device& device, const gpu::Queue& queue, const EnginePipelines& pipelines,
                               const PackSet& packs, TextureCache& textures, OxMap map,
                               const SharedTextureView& fallback_white, const SharedTextureView& fallback_normal,
                               const SharedTextureView& fallback_mask) {
    (void)device, (void)queue, (void)pipelines, (void)packs, (void)textures;
    (void)fallback_white, (void)fallback_normal, (void)fallback_mask;
    return {std::move(map), false};
}

}  // namespace zo

#include "render_engine/assets/map_loading.h"

namespace zo {

// Least form until map switching lands: every map number gives the map the boot loaded.
Result<OxMap> load_map_by_id(LoadedAssets& assets, const gpu::Device& device, const gpu::Queue& queue,
                             const EnginePipelines& pipelines, uint32_t map_id, std::optional<glm::vec2> hero_cell) {
    (void)device;
    (void)queue;
    (void)pipelines;
    (void)map_id;
    (void)hero_cell;
    return assets.boot_map;
}

}  // namespace zo

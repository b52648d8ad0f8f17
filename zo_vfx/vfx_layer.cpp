#include "zo_vfx/vfx_layer.h"

namespace zo {

void vfx_layer_push_grid_indices(VfxLayer& layer, uint32_t base, uint32_t width, uint32_t rows) {
    if (width < 2 || rows < 2) return;
    for (uint32_t r = 0; r + 1 < rows; ++r) {
        for (uint32_t c = 0; c + 1 < width; ++c) {
            const uint32_t k = base + r * width + c;
            layer.indices.insert(layer.indices.end(), {k, k + width, k + 1, k + 1, k + width, k + width + 1});
        }
    }
}

}  // namespace zo

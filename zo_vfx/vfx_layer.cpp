#include "zo_vfx/vfx_layer.h"

#include "zo_vfx/vfx_prim_common.h"

namespace zo {

void vfx_layer_push_grid_indices(VfxLayer& layer, uint32_t base, uint32_t width, uint32_t rows) {
    if (width < 2 || rows < 2) return;
    // Sized once and written in place: the storm-heavy frames wind hundreds of thousands of cells.
    uint32_t* out = vfxp::append_in_place(layer.indices, size_t{6} * (width - 1) * (rows - 1));
    for (uint32_t r = 0; r + 1 < rows; ++r) {
        for (uint32_t c = 0; c + 1 < width; ++c) {
            const uint32_t k = base + r * width + c;
            out[0] = k;
            out[1] = k + width;
            out[2] = k + 1;
            out[3] = k + 1;
            out[4] = k + width;
            out[5] = k + width + 1;
            out += 6;
        }
    }
}

}  // namespace zo

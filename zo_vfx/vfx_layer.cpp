#include "zo_vfx/vfx_layer.h"

#include <cstring>

#include "zo_vfx/vfx_prim_common.h"

namespace zo {

void vfx_layer_push_grid_indices(VfxLayer& layer, uint32_t base, uint32_t width, uint32_t rows) {
    if (width < 2 || rows < 2) return;
    // Sized once and written in place: the storm-heavy frames wind hundreds of thousands of cells.
    const size_t row_length = size_t{6} * (width - 1);
    uint32_t* out = vfxp::append_in_place(layer.indices, row_length * (rows - 1));
    for (uint32_t c = 0; c + 1 < width; ++c) {
        const uint32_t k = base + c;
        uint32_t* cell = out + size_t{6} * c;
        cell[0] = k;
        cell[1] = k + width;
        cell[2] = k + 1;
        cell[3] = k + 1;
        cell[4] = k + width;
        cell[5] = k + width + 1;
    }
    // Every later row is the first moved on by whole rows: four indices at a time.
    using U32x4 = uint32_t __attribute__((vector_size(16)));
    const size_t wide = row_length / 4 * 4;
    for (uint32_t r = 1; r + 1 < rows; ++r) {
        const uint32_t step = r * width;
        const U32x4 steps{step, step, step, step};
        uint32_t* row = out + row_length * r;
        for (size_t i = 0; i < wide; i += 4) {
            U32x4 v;
            std::memcpy(&v, out + i, sizeof v);
            v += steps;
            std::memcpy(row + i, &v, sizeof v);
        }
        for (size_t i = wide; i < row_length; ++i) row[i] = out[i] + step;
    }
}

}  // namespace zo

// Row-by-row vertex grids shared by the terrain shapes and the shells: a grid is written with its
// cells wound by the layer's grid rule, and a two-layer shape copies its veil grid into the add
// layer with only the words that differ changed.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/vfx_layer.h"
#include "zo_vfx/vfx_prim_common.h"
#include "zo_vfx/vfx_records.h"

namespace zo::vfxp {

inline VfxVertex shape_vertex(const glm::vec3& pos, uint32_t sub_mode, const glm::vec3& normal, float phase, float u,
                              float v, float third, float style_id, const glm::vec4& colour) {
    return make_vertex(pos, sub_mode, normal, phase, u, v, third, style_id, colour);
}

// Pushes `rows` x `cols` vertices from `vertex_at(r, c, t, s)` (t = r/(rows-1), s = c/(cols-1)),
// then their cells. The caller has checked the room.
template <class VertexAt>
void push_shape_grid(VfxLayer& layer, uint32_t rows, uint32_t cols, VertexAt&& vertex_at) {
    const auto base = static_cast<uint32_t>(layer.vertices.size());
    const float row_span = static_cast<float>(rows - 1);
    const float col_span = static_cast<float>(cols - 1);
    // Sized once (with room to spare, so a slightly larger frame finds room), each record written once.
    vfxp::reserve_more(layer.vertices, size_t{rows} * cols);
    // Each row asks for the lines the next row's records and its own row of cells will take.
    const size_t row_cells = cols > 1 ? size_t{6} * (cols - 1) : 0;
    vfxp::prefetch_tail(layer.vertices, 0, cols);
    for (uint32_t r = 0; r < rows; ++r) {
        if (r + 1 < rows) {
            vfxp::prefetch_tail(layer.vertices, cols, cols);
            vfxp::prefetch_tail(layer.indices, r * row_cells, row_cells);
        }
        const float t = static_cast<float>(r) / row_span;
        for (uint32_t c = 0; c < cols; ++c)
            vfxp::push_record(layer.vertices, vertex_at(r, c, t, static_cast<float>(c) / col_span));
    }
    vfx_layer_push_grid_indices(layer, base, cols, rows);
}

// Copies the grid that `veil` holds from `first` into `add`, each vertex passed through `edit`.
template <class Edit>
void copy_shape_grid(VfxLayer& add, const VfxLayer& veil, uint32_t first, uint32_t rows, uint32_t cols, Edit&& edit) {
    const auto base = static_cast<uint32_t>(add.vertices.size());
    vfxp::reserve_more(add.vertices, size_t{rows} * cols);
    for (uint32_t k = 0; k < rows * cols; ++k) {
        VfxVertex v = veil.vertices[first + k];
        edit(v);
        add.vertices.push_back(v);
    }
    vfx_layer_push_grid_indices(add, base, cols, rows);
}

// The column parameter a closed ring uses for its angle: the last column lands exactly on the
// first, so the seam has no crack even where 2 pi rounds.
inline float ring_angle_param(uint32_t c, uint32_t cols, float s) { return c + 1 == cols ? 0.0f : s; }

// cos and sin of every column's angle 2 pi s + offset round a closed ring of `Cols` columns,
// computed once a shape rather than once a vertex.
template <uint32_t Cols>
struct RingColumns {
    std::array<float, Cols> cos{}, sin{};
};

template <uint32_t Cols>
RingColumns<Cols> ring_columns(float offset) {
    RingColumns<Cols> out;
    for (uint32_t c = 0; c < Cols; ++c) {
        const float s = static_cast<float>(c) / static_cast<float>(Cols - 1);
        const float phi = 6.28318530717959f * ring_angle_param(c, Cols, s) + offset;
        out.cos[c] = std::cos(phi);
        out.sin[c] = std::sin(phi);
    }
    return out;
}

}  // namespace zo::vfxp

// One layer of the effect batch (veil or additive): the vertices the geometry primitives append,
// their world velocities and the triangle indices. Every primitive shares the room rule and the
// grid winding below, so a shape either goes in whole or not at all.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "zo_vfx/vfx_records.h"

namespace zo {

// What one layer can draw; more is cut by the upload's validation.
inline constexpr uint32_t kVfxLayerMaxVertices = 131072;
inline constexpr uint32_t kVfxLayerMaxIndices = 393216;

struct VfxLayer {
    std::vector<VfxVertex> vertices;
    // Index-parallel to `vertices`; may be shorter while a frame is built (missing entries are zero).
    std::vector<glm::vec3> velocities;
    // Absolute indices into `vertices`, three a triangle.
    std::vector<uint32_t> indices;
};

// Whether `vertex_count` more vertices and `index_count` more indices still fit under the drawn
// limits. Compared against the room left, never summed, so no request can wrap past the check.
inline bool vfx_layer_has_room(const VfxLayer& layer, uint64_t vertex_count, uint64_t index_count) {
    const uint64_t vertices = layer.vertices.size();
    const uint64_t indices = layer.indices.size();
    return vertices <= kVfxLayerMaxVertices && vertex_count <= kVfxLayerMaxVertices - vertices &&
           indices <= kVfxLayerMaxIndices && index_count <= kVfxLayerMaxIndices - indices;
}

// Appends the two triangles of every cell of a vertex grid stored row by row from `base`, `width`
// vertices a row and `rows` rows: k, k+W, k+1 and k+1, k+W, k+W+1 for each cell's first vertex k.
void vfx_layer_push_grid_indices(VfxLayer& layer, uint32_t base, uint32_t width, uint32_t rows);

}  // namespace zo

// Fixtures shared by the effect primitive tests: a map whose height is a known plane, and layer
// checks every primitive must pass.
#pragma once

#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_layer.h"

namespace zo::test {

// Height 0.01 x + 0.02 z (+ offset), exact under bilinear sampling; water far below.
inline OxMap vfx_sloped_map(float offset = 0.0f) {
    OxMap m;
    m.map_name = "Plain";
    m.water_level_y = -100.0f;
    m.heights.resize(256 * 256);
    m.attributes.assign(256 * 256, 0);
    for (int z = 0; z < 256; ++z)
        for (int x = 0; x < 256; ++x) m.heights[size_t(z) * 256 + size_t(x)] = offset + 0.01f * float(x) + 0.02f * float(z);
    return m;
}

inline float vfx_sloped_height(float x, float z, float offset = 0.0f) { return offset + 0.01f * x + 0.02f * z; }

inline OxMap vfx_flat_map(float height) {
    OxMap m;
    m.map_name = "Plain";
    m.water_level_y = -100.0f;
    m.heights.assign(256 * 256, height);
    m.attributes.assign(256 * 256, 0);
    return m;
}

// A layer already holding `vertices` and `indices` entries, as if earlier shapes had filled it.
inline VfxLayer vfx_prefilled_layer(size_t vertices, size_t indices) {
    VfxLayer layer;
    layer.vertices.resize(vertices);
    layer.indices.resize(indices);
    return layer;
}

// Everything from `first_index` on is whole triangles pointing at vertices from `first_vertex` on,
// and every new vertex is finite.
inline void expect_vfx_layer_sound(const VfxLayer& layer, size_t first_vertex = 0, size_t first_index = 0) {
    EXPECT_EQ((layer.indices.size() - first_index) % 3, 0u);
    for (size_t i = first_index; i < layer.indices.size(); ++i) {
        ASSERT_GE(layer.indices[i], first_vertex) << "index " << i;
        ASSERT_LT(layer.indices[i], layer.vertices.size()) << "index " << i;
    }
    for (size_t v = first_vertex; v < layer.vertices.size(); ++v) {
        const VfxVertex& x = layer.vertices[v];
        ASSERT_TRUE(std::isfinite(x.pos_ws.x) && std::isfinite(x.pos_ws.y) && std::isfinite(x.pos_ws.z)) << "vertex " << v;
        ASSERT_TRUE(std::isfinite(x.normal_phase.x) && std::isfinite(x.normal_phase.y) && std::isfinite(x.normal_phase.z))
            << "vertex " << v;
    }
}

}  // namespace zo::test

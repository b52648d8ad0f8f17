// Fixtures shared by the effect primitive tests: a map whose height is a known plane, and layer
// checks every primitive must pass.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <span>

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

// One primitive call into a veil and an add layer (one-layer primitives use only the veil), with
// what it adds to empty layers.
struct VfxShapeCase {
    const char* name;
    std::function<void(VfxLayer& veil, VfxLayer& add)> push;
    size_t vertices, indices;          // veil layer
    size_t add_vertices = 0, add_indices = 0;
};

inline bool vfx_layers_equal(const VfxLayer& a, const VfxLayer& b) {
    return a.vertices.size() == b.vertices.size() && a.indices == b.indices && a.velocities == b.velocities &&
           std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(VfxVertex)) == 0;
}

// The room rule at its edge: a layer short of exactly the shape's counts takes it and ends full;
// one vertex or one index more and the layer stays byte for byte as it was.
inline void expect_vfx_room_boundary(const VfxShapeCase& c) {
    SCOPED_TRACE(c.name);
    {
        VfxLayer veil = vfx_prefilled_layer(kVfxLayerMaxVertices - c.vertices, kVfxLayerMaxIndices - c.indices), add;
        c.push(veil, add);
        EXPECT_EQ(veil.vertices.size(), kVfxLayerMaxVertices);
        EXPECT_EQ(veil.indices.size(), kVfxLayerMaxIndices);
    }
    const size_t over[2][2] = {{1, 0}, {0, 1}};
    for (const auto& o : over) {
        const VfxLayer before =
            vfx_prefilled_layer(kVfxLayerMaxVertices - c.vertices + o[0], kVfxLayerMaxIndices - c.indices + o[1]);
        VfxLayer veil = before, add;
        c.push(veil, add);
        EXPECT_TRUE(vfx_layers_equal(veil, before)) << "one more " << (o[0] ? "vertex" : "index");
        EXPECT_TRUE(add.vertices.empty() && add.indices.empty());
    }
}

// Random call sequences into partly filled layers: every index stays within its own layer, the
// index lists hold whole triangles, every vertex is finite and the velocity lists are untouched.
inline void expect_vfx_sequences_sound(std::span<const VfxShapeCase> cases, uint32_t seed) {
    std::mt19937 rng(seed);
    for (int round = 0; round < 6; ++round) {
        const size_t start = std::uniform_int_distribution<size_t>(0, kVfxLayerMaxVertices - 1)(rng);
        VfxLayer veil, add;
        // Fill with whole triangles over the filler, so the checks below see only sound entries.
        for (VfxLayer* l : {&veil, &add}) {
            l->vertices.resize(start);
            l->indices.assign(3 * (start / 4), 0);
            l->velocities.assign(start / 2, glm::vec3(7.0f, -3.0f, 0.5f));
        }
        const auto velocities_before = veil.velocities;
        for (int call = 0; call < 200; ++call) {
            const VfxShapeCase& c = cases[std::uniform_int_distribution<size_t>(0, cases.size() - 1)(rng)];
            c.push(veil, add);
        }
        for (const VfxLayer* l : {&veil, &add}) {
            EXPECT_EQ(l->velocities, velocities_before);
            EXPECT_LE(l->vertices.size(), kVfxLayerMaxVertices);
            EXPECT_LE(l->indices.size(), kVfxLayerMaxIndices);
            expect_vfx_layer_sound(*l, 0, 0);
        }
    }
}

}  // namespace zo::test

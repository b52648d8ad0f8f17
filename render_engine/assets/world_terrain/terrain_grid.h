// Grid helpers the terrain passes share: 256 x 256 cells and grid points indexed row * 256 + col,
// col from x and row from z. Float-to-int conversions saturate (NaN gives 0), so hostile
// positions and heights never index outside the grid.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "ox_formats/ox_map.h"
#include "platform/ascii.h"
#include "platform/memory_hints.h"
#include "platform/numeric.h"
#include "render_engine/assets/world_terrain/terrain_prepare.h"

namespace zo::terrain_grid {

inline constexpr int32_t kSide = 256;
inline constexpr size_t kCells = 65536;

inline size_t idx(int32_t col, int32_t row) { return static_cast<size_t>(row) * kSide + static_cast<size_t>(col); }
inline int32_t clampi(int32_t v, int32_t lo, int32_t hi) { return std::clamp(v, lo, hi); }
// The passes convert millions of coordinates: these give exactly what
// saturating_cast<int32_t>(std::floor(v)) and round_saturating<int32_t>(v) give, inline and
// without the library calls those make on the base instruction set.
inline int32_t floor_i(float v) {
    if (!(v > -0x1p31f)) return v != v ? 0 : std::numeric_limits<int32_t>::min();
    if (v >= 0x1p31f) return std::numeric_limits<int32_t>::max();
    const auto t = static_cast<int32_t>(v);  // toward zero
    return static_cast<float>(t) > v ? t - 1 : t;
}
// Halves away from zero.
inline int32_t round_i(float v) {
    if (!(v > -0x1p31f)) return v != v ? 0 : std::numeric_limits<int32_t>::min();
    if (v >= 0x1p31f) return std::numeric_limits<int32_t>::max();
    const auto t = static_cast<int32_t>(v);
    const float rest = v - static_cast<float>(t);  // exact: v and t are within 1 of each other
    return t + (rest >= 0.5f ? 1 : 0) - (rest <= -0.5f ? 1 : 0);
}
// std::fmax and std::fmin as the C library has them, inline: NaN loses, and of two equal values
// (+0 and -0) the first is kept.
inline float max_num(float x, float y) { return (x >= y || y != y) ? x : y; }
inline float min_num(float x, float y) { return (x <= y || y != y) ? x : y; }
// NaN gives lo.
inline float clamp_f(float v, float lo, float hi) { return min_num(max_num(v, lo), hi); }
inline float clamp01(float v) { return clamp_f(v, 0.0f, 1.0f); }
inline float smoothstep01(float t) {
    t = clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}
inline float luminance(const glm::vec4& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// The grid point a vertex lies on: rounded and clamped; `on` when within 0.05 in x and z.
struct GridPoint {
    int32_t x = 0;
    int32_t z = 0;
    bool on = false;
};
[[gnu::always_inline]] inline GridPoint grid_point(const glm::vec3& p) {
    GridPoint g;
    g.x = clampi(round_i(p.x), 0, 255);
    g.z = clampi(round_i(p.z), 0, 255);
    g.on = std::fabs(p.x - static_cast<float>(g.x)) < 0.05f && std::fabs(p.z - static_cast<float>(g.z)) < 0.05f;
    return g;
}

struct Cell {
    int32_t col = 0;
    int32_t row = 0;
    bool within(int32_t lo, int32_t hi) const { return col >= lo && col <= hi && row >= lo && row <= hi; }
    size_t index() const { return idx(col, row); }
};
inline Cell triangle_cell(std::span<const MapTerrainVertex> v, const uint32_t* t) {
    const glm::vec3& a = v[t[0]].position;
    const glm::vec3& b = v[t[1]].position;
    const glm::vec3& c = v[t[2]].position;
    return {floor_i((a.x + b.x + c.x) / 3.0f), floor_i((a.z + b.z + c.z) / 3.0f)};
}

// The same from the shared per-vertex grid list.
inline Cell triangle_cell(std::span<const glm::vec2> xz, const uint32_t* t) {
    const glm::vec2 a = xz[t[0]];
    const glm::vec2 b = xz[t[1]];
    const glm::vec2 c = xz[t[2]];
    return {floor_i((a.x + b.x + c.x) / 3.0f), floor_i((a.y + b.y + c.y) / 3.0f)};
}
inline bool on_grid_point(uint32_t packed) { return (packed & TerrainVertexGrid::kOnGridPoint) != 0; }
inline size_t grid_point_index(uint32_t packed) { return packed & 0xFFFFu; }
inline GridPoint unpack_grid_point(uint32_t packed) {
    return {static_cast<int32_t>(packed & 0xFFu), static_cast<int32_t>((packed >> 8) & 0xFFu), on_grid_point(packed)};
}

inline uint32_t pack_grid_point(const glm::vec3& p) {
    const GridPoint g = grid_point(p);
    return static_cast<uint32_t>(idx(g.x, g.z)) | (g.on ? TerrainVertexGrid::kOnGridPoint : 0u);
}

// Corner heights of cell (col, row), col and row in 0..254; a NaN corner is ignored.
inline float cell_min_height(std::span<const float> h, int32_t col, int32_t row) {
    float lo = std::numeric_limits<float>::infinity();
    for (size_t i : {idx(col, row), idx(col + 1, row), idx(col, row + 1), idx(col + 1, row + 1)})
        if (h[i] < lo) lo = h[i];
    return lo;
}
inline float cell_max_height(std::span<const float> h, int32_t col, int32_t row) {
    float hi = -std::numeric_limits<float>::infinity();
    for (size_t i : {idx(col, row), idx(col + 1, row), idx(col, row + 1), idx(col + 1, row + 1)})
        if (h[i] > hi) hi = h[i];
    return hi;
}

// Normal of the height grid at point (x, z) from its clamped neighbours.
inline glm::vec3 grid_normal(std::span<const float> h, int32_t x, int32_t z) {
    const glm::vec3 n(h[idx(clampi(x - 1, 0, 255), z)] - h[idx(clampi(x + 1, 0, 255), z)], 2.0f,
                      h[idx(x, clampi(z - 1, 0, 255))] - h[idx(x, clampi(z + 1, 0, 255))]);
    return n / std::max(glm::length(n), 0.00001f);
}

// Moves v into a new block with room for `capacity` elements, in large pages where the kernel
// allows. The pages of the first `populated` elements are populated in one request before the
// move: page by page, first writes cost more than the move itself. Large pages also make every
// later pass over a list of many megabytes faster.
template <typename T>
void move_to_new_block(std::vector<T>& v, size_t capacity, size_t populated) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::vector<T> grown;
    grown.reserve(std::max(capacity, v.size()));
    advise_large_pages(grown.data(), grown.capacity() * sizeof(T));
    prefault_for_writing(grown.data(), std::min(populated, grown.capacity()) * sizeof(T));
    grown.assign(v.begin(), v.end());
    v.swap(grown);
}

// reserve_more that also calls edit(element, index) on every element: when the list moves, each
// element is changed on its way into the new block, one pass for both.
template <typename T, typename Edit>
void reserve_more_editing(std::vector<T>& v, size_t extra, Edit edit) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (v.capacity() - v.size() >= extra) {
        for (size_t i = 0; i < v.size(); ++i) edit(v[i], i);
        return;
    }
    std::vector<T> grown;
    grown.reserve(std::max(v.size() + extra, 2 * v.size()));
    advise_large_pages(grown.data(), grown.capacity() * sizeof(T));
    prefault_for_writing(grown.data(), (v.size() + extra) * sizeof(T));
    for (size_t i = 0; i < v.size(); ++i) {
        T e = v[i];
        edit(e, i);
        grown.push_back(e);
    }
    v.swap(grown);
}

// Room for `extra` more elements. Grows at least to twice the size, so that the passes which
// append one after another move a large list once rather than once each.
template <typename T>
void reserve_more(std::vector<T>& v, size_t extra) {
    if (v.capacity() - v.size() >= extra) return;
    move_to_new_block(v, std::max(v.size() + extra, 2 * v.size()), v.size() + extra);
}

inline std::string_view layer_name(const OxTerrainLayerDraw& layer) { return layer.material.material_name; }

}  // namespace zo::terrain_grid

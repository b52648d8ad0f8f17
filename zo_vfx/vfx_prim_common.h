// Small helpers every effect geometry primitive and fire emitter shares: single-precision hashes,
// the life envelope, guarded normalisation, quaternion turns and one vertex writer.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/vfx_layer.h"
#include "zo_vfx/vfx_records.h"

namespace zo::vfxp {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTau = 6.28318530717959f;
inline constexpr float kGoldenAngle = 2.39996f;

// Room for `k` more elements of `v`. Capacity grows to the next power of two at least, as one
// push_back at a time grows it from empty, so a frame a little larger than the last still finds
// room (reserving just what is needed, or a resize from empty, leaves none and allocates again).
template <class T>
void reserve_more(std::vector<T>& v, size_t k) {
    const size_t at = v.size();
    if (k > v.capacity() - at) v.reserve(std::max(std::bit_ceil(at + k), 2 * v.capacity()));
}

// `k` more elements at the end of `v`, to be written in place, with the growth above. For vertex
// records prefer reserve_more and push_back: a resize writes default values only for them to be
// written again.
template <class T>
T* append_in_place(std::vector<T>& v, size_t k) {
    reserve_more(v, k);
    const size_t at = v.size();
    v.resize(at + k);
    return v.data() + at;
}

// Asks for the cache lines of `count` elements from `skip` past the end of `list` (when its capacity
// holds them), so that fetching them overlaps the arithmetic of the records or indices about to be
// written there instead of stalling their stores.
// The compiler may drop __builtin_prefetch of addresses it sees as neighbours, so on x86 the
// instruction is written out.
inline void prefetch_line(const char* p) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*p));
#else
    __builtin_prefetch(p, 1, 3);
#endif
}

template <class T>
void prefetch_tail(const std::vector<T>& list, size_t skip, size_t count) {
    if (count == 0 || list.capacity() - list.size() < skip + count) return;
    const char* p = reinterpret_cast<const char*>(list.data() + list.size() + skip);
    const size_t bytes = count * sizeof(T);
    for (size_t k = 0; k < bytes; k += 64) prefetch_line(p + k);
    prefetch_line(p + bytes - 1);
}

// Fractional part by truncation, so negative arguments stay negative (the hashes are written so).
inline float frac(float v) { return v - std::trunc(v); }

inline float smooth01(float k) { return k * k * (3.0f - 2.0f * k); }

// Fade-in over the first `a` of the cycle, fade-out over the last `b`.
inline float envelope(float x, float a, float b) {
    return smooth01(std::clamp(x / a, 0.0f, 1.0f)) * smooth01(std::clamp((1.0f - x) / b, 0.0f, 1.0f));
}

// Unit vector, or `fallback` when the reciprocal length is not a finite positive number
// (zero, denormal or non-finite input).
inline glm::vec3 normalize_or(const glm::vec3& v, const glm::vec3& fallback) {
    const float inv = 1.0f / std::sqrt(glm::dot(v, v));
    if (!(std::isfinite(inv) && inv > 0.0f)) return fallback;
    return v * inv;
}

// The unit quaternion (x, y, z, w) turning `v`.
inline glm::vec3 quat_rotate(const glm::vec4& q, const glm::vec3& v) {
    const glm::vec3 u(q.x, q.y, q.z);
    return v * (q.w * q.w - glm::dot(u, u)) + 2.0f * glm::dot(u, v) * u + 2.0f * q.w * glm::cross(u, v);
}

// The shortest turn carrying +y onto unit d (identity when they agree; a half turn about x when
// opposite, where every axis across y would do).
inline glm::quat turn_up_onto(const glm::vec3& d) {
    const glm::vec3 y(0.0f, 1.0f, 0.0f);
    const float w = 1.0f + glm::dot(y, d);
    if (w < 1e-6f) return glm::quat(0.0f, 1.0f, 0.0f, 0.0f);
    const glm::vec3 axis = glm::cross(y, d);
    const glm::vec4 q(axis, w);
    const glm::vec4 n = q / std::sqrt(glm::dot(q, q));
    return glm::quat(n.w, n.x, n.y, n.z);
}

// Room for a shape whose entry thresholds are `max_vertices_before` / `max_indices_before`: the
// layer caps minus what the primitive reserves.
inline bool layer_within(const VfxLayer& layer, uint32_t max_vertices_before, uint32_t max_indices_before) {
    return vfx_layer_has_room(layer, kVfxLayerMaxVertices - max_vertices_before,
                              kVfxLayerMaxIndices - max_indices_before);
}

// One 16-byte word of a vertex record, as four floats in an SSE register.
using Word4 = float __attribute__((vector_size(16)));

// The sub-mode word's bits, to sit in a float lane of a record's first word.
inline float sub_mode_word(uint32_t sub_mode) { return std::bit_cast<float>(sub_mode); }

// A vertex record built from its four 16-byte words in registers and stored whole. Assembled field
// by field in a temporary instead, each wide copy of it stalls on the narrow stores before it.
inline VfxVertex make_vertex(const glm::vec3& pos, uint32_t sub_mode, const glm::vec3& normal, float phase, float u,
                             float v, float third, float style_id, const glm::vec4& colour) {
    struct alignas(16) Words {
        Word4 w[4];
    };
    static_assert(sizeof(Words) == sizeof(VfxVertex));
    return std::bit_cast<VfxVertex>(Words{{Word4{pos.x, pos.y, pos.z, sub_mode_word(sub_mode)},
                                           Word4{normal.x, normal.y, normal.z, phase}, Word4{u, v, third, style_id},
                                           Word4{colour.r, colour.g, colour.b, colour.a}}});
}

// Appends `v` by push_back's copying form, which the compiler inlines: handed a temporary,
// push_back goes through emplace_back, which it keeps out of line (a call a vertex).
inline void push_record(std::vector<VfxVertex>& list, const VfxVertex& v) { list.push_back(v); }

inline void push_vertex(VfxLayer& layer, const glm::vec3& pos, uint32_t sub_mode, const glm::vec3& normal,
                        float phase, float u, float v, float third, float style_id, const glm::vec4& colour) {
    push_record(layer.vertices, make_vertex(pos, sub_mode, normal, phase, u, v, third, style_id, colour));
}

inline uint32_t layer_base(const VfxLayer& layer) { return static_cast<uint32_t>(layer.vertices.size()); }

}  // namespace zo::vfxp

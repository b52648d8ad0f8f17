#include "zo_vfx/vfx_primitives_basic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include <xmmintrin.h>

#include <glm/geometric.hpp>

#include "zo_vfx/vfx_crystals_relics.h"
#include "zo_vfx/vfx_prim_common.h"

namespace zo {

using vfxp::normalize_or;
using vfxp::append_in_place;

namespace {

// The two triangles of the quad whose first vertex is `base`.
void quad_indices(uint32_t* idx, uint32_t base) {
    idx[0] = base;
    idx[1] = base + 2;
    idx[2] = base + 1;
    idx[3] = base + 1;
    idx[4] = base + 2;
    idx[5] = base + 3;
}

// Two triangles a pair of stations of a strip whose vertices start at `base`: 6 * (stations - 1)
// indices from `out` on.
void write_strip_indices(uint32_t* out, uint32_t base, size_t stations) {
    for (size_t k = 0; k + 1 < stations; ++k, out += 6) quad_indices(out, base + static_cast<uint32_t>(2 * k));
}

const glm::vec3 kBasicUp(0.0f, 1.0f, 0.0f);

VfxVertex basic_vertex(glm::vec3 pos, uint32_t sub_mode, glm::vec3 normal, float phase, glm::vec2 uv, float pull,
                       float style_id, glm::vec4 colour) {
    return vfxp::make_vertex(pos, sub_mode, normal, phase, uv.x, uv.y, pull, style_id, colour);
}

// Room for a strip of `count` stations: 2 vertices a station, 6 indices a segment (64-bit, so a
// huge count cannot wrap past the check).
bool basic_strip_fits(const VfxLayer& layer, size_t count) {
    return count >= 2 && vfx_layer_has_room(layer, uint64_t{2} * count, uint64_t{6} * (count - 1));
}

// Scratch lists of the trails, kept between calls so a steady frame allocates nothing.
struct TrailScratch {
    std::vector<glm::vec3> points, smoothed, tangents;
    std::vector<float> lengths;
};

TrailScratch& trail_scratch() {
    thread_local TrailScratch scratch;
    return scratch;
}

// The open ribbon's width profile at station i of n: 0.18 at both ends, sin(pi t)^0.42 between.
float ribbon_taper_at(size_t i, size_t n) {
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    const float wave = std::sin(vfxp::kPi * t);
    return wave > 0.0f ? std::max(std::pow(wave, 0.42f), 0.18f) : 0.18f;
}

// The profile depends on the station count only; most ribbons of a frame share a few counts, so
// the last few profiles are kept (the same values, without a sine and a power per station).
constexpr size_t kRibbonTaperMax = 64;
struct RibbonTaper {
    size_t n = 0;
    std::array<float, kRibbonTaperMax> taper{};
};

const RibbonTaper& ribbon_taper(size_t n) {
    thread_local std::array<RibbonTaper, 4> cache{};
    thread_local size_t next = 0;
    for (const RibbonTaper& c : cache)
        if (c.n == n) return c;
    RibbonTaper& c = cache[next];
    next = (next + 1) % cache.size();
    c.n = n;
    for (size_t i = 0; i < n; ++i) c.taper[i] = ribbon_taper_at(i, n);
    return c;
}

// The facing and side of a ribbon's station i: normalize_or(cross(along, facing), <fallback>)
// with the fallback worked out only when used.
void ribbon_frame_at(std::span<const glm::vec3> points, const glm::vec3& eye, size_t i, glm::vec3& facing,
                     glm::vec3& side) {
    const size_t n = points.size();
    const glm::vec3 along = normalize_or(points[std::min(i + 1, n - 1)] - points[i == 0 ? 0 : i - 1], kBasicUp);
    facing = normalize_or(eye - points[i], glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::vec3 across = glm::cross(along, facing);
    const float inv = 1.0f / std::sqrt(glm::dot(across, across));
    side = (std::isfinite(inv) && inv > 0.0f) ? across * inv
                                              : normalize_or(glm::cross(along, kBasicUp), glm::vec3(1.0f, 0.0f, 0.0f));
}

// The view frame (facing and side) of every station of the last ribbon: ribbons mostly come in
// pairs along the same points seen from the same eye (a wide band and a bright core), and the second
// reuses the first's frame, the very values it would compute again. Matched bit for bit.
constexpr size_t kRibbonFrameMax = 64;
struct RibbonFrames {
    size_t n = 0;
    glm::vec3 eye{0.0f};
    std::array<glm::vec3, kRibbonFrameMax> points{}, facing{}, side{};
};

// Four floats in one SSE register. Each lane operation below is the IEEE operation the scalar
// formula makes, in the same order, so every lane's result is the scalar result bit for bit.
using F32x4 = vfxp::Word4;
using I32x4 = int32_t __attribute__((vector_size(16)));

struct Lanes3 {
    F32x4 x, y, z;
};

// 1 / |v| in each lane, and the lanes where it is a finite positive number (normalize_or's test).
struct LaneScale {
    F32x4 inv;
    int ok_mask;  // bit j set: lane j usable
};

LaneScale lane_scale(const Lanes3& v) {
    const F32x4 inv = F32x4{1.0f, 1.0f, 1.0f, 1.0f} / _mm_sqrt_ps((v.x * v.x + v.y * v.y) + v.z * v.z);
    const F32x4 zero{};
    const F32x4 infinity = zero + std::numeric_limits<float>::infinity();
    const I32x4 ok = (inv > zero) & (inv < infinity);
    return {inv, _mm_movemask_ps(reinterpret_cast<__m128>(ok))};
}

Lanes3 lane_scaled(const Lanes3& v, const F32x4& inv) { return {v.x * inv, v.y * inv, v.z * inv}; }

glm::vec3 lane(const Lanes3& v, int j) { return {v.x[j], v.y[j], v.z[j]}; }

// ribbon_frame_at for stations 4g to 4g + 3 (the lanes past the last station repeat it and are
// not stored).
void ribbon_frames_lanes(std::span<const glm::vec3> points, const glm::vec3& eye, size_t g, glm::vec3* facing,
                         glm::vec3* side) {
    const size_t n = points.size();
    Lanes3 along_v{}, view_v{};
    for (int j = 0; j < 4; ++j) {
        const size_t i = std::min(4 * g + j, n - 1);
        const glm::vec3 d = points[std::min(i + 1, n - 1)] - points[i == 0 ? 0 : i - 1];
        const glm::vec3 e = eye - points[i];
        along_v.x[j] = d.x, along_v.y[j] = d.y, along_v.z[j] = d.z;
        view_v.x[j] = e.x, view_v.y[j] = e.y, view_v.z[j] = e.z;
    }
    const LaneScale sa = lane_scale(along_v), sf = lane_scale(view_v);
    Lanes3 along = lane_scaled(along_v, sa.inv), face = lane_scaled(view_v, sf.inv);
    for (int j = 0; j < 4; ++j) {
        if (!(sa.ok_mask >> j & 1)) along.x[j] = kBasicUp.x, along.y[j] = kBasicUp.y, along.z[j] = kBasicUp.z;
        if (!(sf.ok_mask >> j & 1)) face.x[j] = 0.0f, face.y[j] = 0.0f, face.z[j] = 1.0f;
    }
    // glm::cross(along, facing).
    const Lanes3 across{along.y * face.z - face.y * along.z, along.z * face.x - face.z * along.x,
                        along.x * face.y - face.x * along.y};
    const LaneScale ss = lane_scale(across);
    const Lanes3 s = lane_scaled(across, ss.inv);
    for (int j = 0; j < 4; ++j) {
        const size_t i = 4 * g + j;
        if (i >= n) break;
        facing[i] = lane(face, j);
        side[i] = (ss.ok_mask >> j & 1)
                      ? lane(s, j)
                      : normalize_or(glm::cross(lane(along, j), kBasicUp), glm::vec3(1.0f, 0.0f, 0.0f));
    }
}

const RibbonFrames& ribbon_frames(std::span<const glm::vec3> points, const glm::vec3& eye) {
    thread_local RibbonFrames f;
    const size_t n = points.size();
    if (f.n == n && std::memcmp(&f.eye, &eye, sizeof eye) == 0 &&
        std::memcmp(f.points.data(), points.data(), n * sizeof(glm::vec3)) == 0)
        return f;
    f.n = n;
    f.eye = eye;
    std::copy(points.begin(), points.end(), f.points.begin());
    // Four stations at a time: their three normalisations overlap instead of waiting on each other.
    for (size_t g = 0; 4 * g < n; ++g) ribbon_frames_lanes(points, eye, g, f.facing.data(), f.side.data());
    return f;
}

// The fin axes of a crossed streak along one direction, with the fins' normals: a frame draws many
// streaks along a few directions (star axes, straight up), so the last few are kept.
struct StreakAxes {
    glm::vec3 direction{0.0f};
    glm::vec3 d{0.0f}, a{0.0f}, b{0.0f}, normal_a{0.0f}, normal_b{0.0f};
};

const StreakAxes& streak_axes(const glm::vec3& direction) {
    thread_local std::array<StreakAxes, 8> cache{};
    thread_local size_t filled = 0, next = 0;
    for (size_t k = 0; k < filled; ++k)
        if (std::memcmp(&cache[k].direction, &direction, sizeof direction) == 0) return cache[k];
    StreakAxes& s = cache[next];
    next = (next + 1) % cache.size();
    filled = std::min(filled + 1, cache.size());
    s.direction = direction;
    s.d = normalize_or(direction, kBasicUp);
    const glm::vec3 reference = std::abs(s.d.y) < 0.92f ? kBasicUp : glm::vec3(1.0f, 0.0f, 0.0f);
    s.a = normalize_or(glm::cross(s.d, reference), glm::vec3(1.0f, 0.0f, 0.0f));
    // b is d x a normalised, and the first fin's normal (what push_3d_quad gives it) a x d
    // normalised: each component of one is the other's negated, so both have the same squared
    // length, the same reciprocal and the same fallback test; it is worked out once for both.
    const glm::vec3 da = glm::cross(s.d, s.a);
    const float inv = 1.0f / std::sqrt(glm::dot(da, da));
    const bool unit = std::isfinite(inv) && inv > 0.0f;
    s.b = unit ? da * inv : glm::vec3(0.0f, 0.0f, 1.0f);
    s.normal_a = unit ? glm::cross(s.a, s.d) * inv : glm::vec3(0.0f);
    s.normal_b = normalize_or(glm::cross(s.b, s.d), glm::vec3(0.0f));
    return s;
}

enum class TrailKind { Comet, Swing };

// The two trails share everything but the first tangent's fallback, the width profile and how far
// the inner edge of a bend may shrink.
void push_trail(TrailKind kind, VfxLayer& layer, std::span<const glm::vec3> points, glm::vec3 eye, float half_width,
                float style_id, float phase_seed, glm::vec4 colour) {
    const size_t n = points.size();
    if (!basic_strip_fits(layer, n)) return;
    const bool comet = kind == TrailKind::Comet;
    // A negative (or NaN) half width would turn the band inside out; it draws as a line.
    const float width = half_width > 0.0f ? half_width : 0.0f;
    TrailScratch& scratch = trail_scratch();
    std::vector<glm::vec3>& q = scratch.points;
    std::vector<glm::vec3>& tmp = scratch.smoothed;
    q.assign(points.begin(), points.end());
    if (n >= 3) {
        for (int pass = 0; pass < 2; ++pass) {
            tmp = q;
            for (size_t i = 1; i + 1 < n; ++i) q[i] = 0.24f * tmp[i - 1] + 0.52f * tmp[i] + 0.24f * tmp[i + 1];
        }
    }
    std::vector<float>& len = scratch.lengths;
    len.assign(n, 0.0f);
    for (size_t i = 1; i < n; ++i) len[i] = len[i - 1] + glm::length(q[i] - q[i - 1]);
    const float total = len[n - 1] >= 0.001f ? len[n - 1] : 0.001f;  // also catches NaN

    std::vector<glm::vec3>& tan = scratch.tangents;
    tan.assign(n, glm::vec3(0.0f));
    tan[0] = normalize_or(q[1] - q[0], comet ? glm::vec3(0.0f, 0.0f, 1.0f) : kBasicUp);
    for (size_t i = 1; i < n; ++i) {
        const glm::vec3 m = i + 1 < n ? q[i + 1] - q[i - 1] : q[i] - q[i - 1];
        tan[i] = normalize_or(m, tan[i - 1]);  // repeated points keep the previous tangent
    }

    const auto base = static_cast<uint32_t>(layer.vertices.size());
    const float vertex_phase = std::abs(phase_seed) + 1.0f;
    const float inner_floor = comet ? 0.16f : 0.22f;
    glm::vec3 side_prev(0.0f), minus_prev(0.0f), plus_prev(0.0f);
    for (size_t i = 0; i < n; ++i) {
        const float f = std::clamp(len[i] / total, 0.0f, 1.0f);
        const glm::vec3 view = normalize_or(eye - q[i], glm::vec3(0.0f, 0.0f, 1.0f));
        glm::vec3 side = normalize_or(glm::cross(tan[i], view),
                                      normalize_or(glm::cross(tan[i], kBasicUp), glm::vec3(1.0f, 0.0f, 0.0f)));
        if (i > 0) {
            if (glm::dot(side, side_prev) < 0.0f) side = -side;  // never flip the strip over
            side = normalize_or(0.58f * side + 0.42f * side_prev, side);
        }
        const float h = comet ? width * std::max(std::pow(1.0f - f, 0.68f), 0.14f) *
                                    (0.62f + 0.38f * std::min(f / 0.22f, 1.0f))
                              : width * (0.78f + 0.44f * std::pow(f, 0.72f));
        float h_minus = h, h_plus = h;
        if (i > 0 && i + 1 < n) {
            // On a tight bend the inner edge shrinks so the band does not fold over itself.
            const glm::vec3 turn = tan[i + 1] - tan[i - 1];
            const float mean = 0.5f * (glm::length(q[i + 1] - q[i]) + glm::length(q[i] - q[i - 1]));
            const float kappa = glm::length(turn) / std::max(mean, 0.04f);
            if (kappa > 0.05f) {
                const float inner = std::clamp(0.58f / kappa, inner_floor * h, h);
                (glm::dot(turn, side) < 0.0f ? h_minus : h_plus) = inner;
            }
        }
        glm::vec3 minus = q[i] - h_minus * side, plus = q[i] + h_plus * side;
        if (i > 0) {
            // An edge point lagging behind its predecessor is pulled a step forward and inward.
            const glm::vec3 d = normalize_or(q[i] - q[i - 1], tan[i]);
            for (auto [now, prev] : {std::pair{&minus, minus_prev}, std::pair{&plus, plus_prev}})
                if (glm::dot(*now - prev, d) < 0.005f) *now = prev + 0.005f * d + 0.15f * (q[i] - prev);
        }
        vfxp::push_record(layer.vertices, basic_vertex(minus, 0, view, vertex_phase, {f, 0.0f}, 0.015f, style_id, colour));
        vfxp::push_record(layer.vertices, basic_vertex(plus, 0, view, vertex_phase, {f, 1.0f}, 0.015f, style_id, colour));
        side_prev = side;
        minus_prev = minus;
        plus_prev = plus;
    }
    vfx_push_strip_indices(layer, base, n);
}

}  // namespace

void vfx_push_strip_indices(VfxLayer& layer, uint32_t base, size_t stations) {
    if (stations < 2) return;
    // Sized once and written in place.
    write_strip_indices(append_in_place(layer.indices, 6 * (stations - 1)), base, stations);
}

VfxShapeFrame vfx_shape_frame(glm::vec3 d, bool keep_y_at_threshold) {
    const float up = std::abs(d.y);
    const bool use_x = keep_y_at_threshold ? up > 0.92f : up >= 0.92f;
    const glm::vec3 reference = use_x ? glm::vec3(1.0f, 0.0f, 0.0f) : kBasicUp;
    VfxShapeFrame f;
    f.s1 = normalize_or(glm::cross(d, reference), glm::vec3(1.0f, 0.0f, 0.0f));
    f.s2 = normalize_or(glm::cross(f.s1, d), kBasicUp);
    return f;
}

namespace {

// The quad's four records, the room for them reserved by the caller.
void quad_records(VfxLayer& layer, const glm::vec3& centre, const glm::vec3& axis_a, const glm::vec3& axis_b,
                  float half_a, float half_b, uint32_t sub_mode, const glm::vec3& normal, float phase, float depth_pull,
                  float style_id, const glm::vec4& colour) {
    for (int corner = 0; corner < 4; ++corner) {
        const float u = static_cast<float>(corner & 1), v = static_cast<float>(corner >> 1);
        const glm::vec3 pos = centre + (2.0f * u - 1.0f) * half_a * axis_a + (2.0f * v - 1.0f) * half_b * axis_b;
        vfxp::push_record(layer.vertices, basic_vertex(pos, sub_mode, normal, phase, {u, v}, depth_pull, style_id, colour));
    }
}

}  // namespace

void vfx_push_quad_words(VfxLayer& layer, const glm::vec3& centre, const glm::vec3& axis_a, const glm::vec3& axis_b,
                         float half_a, float half_b, uint32_t sub_mode, const glm::vec3& normal, float phase,
                         float depth_pull, float style_id, const glm::vec4& colour) {
    const auto base = static_cast<uint32_t>(layer.vertices.size());
    // Sized once, each record written once (the most frequent shape: streaks and glints are quads).
    vfxp::reserve_more(layer.vertices, 4);
    quad_records(layer, centre, axis_a, axis_b, half_a, half_b, sub_mode, normal, phase, depth_pull, style_id, colour);
    quad_indices(append_in_place(layer.indices, 6), base);
}

void push_3d_quad(VfxLayer& layer, glm::vec3 centre, glm::vec3 axis_a, glm::vec3 axis_b, float half_a, float half_b,
                  uint32_t sub_mode, float style_id, float phase, glm::vec4 colour) {
    if (!vfx_layer_has_room(layer, 4, 6)) return;
    const glm::vec3 normal = normalize_or(glm::cross(axis_a, axis_b), glm::vec3(0.0f));
    vfx_push_quad_words(layer, centre, axis_a, axis_b, half_a, half_b, sub_mode, normal, phase, 0.02f, style_id, colour);
}

void push_3d_ribbon(VfxLayer& layer, std::span<const glm::vec3> points, glm::vec3 eye, float width, float style_id,
                    float phase, glm::vec4 colour) {
    const size_t n = points.size();
    if (!basic_strip_fits(layer, n)) return;
    const auto base = static_cast<uint32_t>(layer.vertices.size());
    // Sized once, each record written once.
    vfxp::reserve_more(layer.vertices, 2 * n);
    const bool open = !(phase < 0.0f);
    const RibbonTaper* tapers = open && n <= kRibbonTaperMax ? &ribbon_taper(n) : nullptr;
    const RibbonFrames* frames = n <= kRibbonFrameMax ? &ribbon_frames(points, eye) : nullptr;
    if (frames) {
        // The records are written into raw storage (where they come to exist implicitly), word by
        // word from registers, and appended with one copy; so are the strip's indices, which a
        // resize would first fill with zeros.
        alignas(16) unsigned char bytes[2 * kRibbonFrameMax * sizeof(VfxVertex)];
        std::array<uint32_t, 6 * (kRibbonFrameMax - 1)> strip;
        const float n_span = static_cast<float>(n - 1);
        for (size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / n_span;
            const glm::vec3 p = points[i];
            const glm::vec3 facing = frames->facing[i], side = frames->side[i];
            const float half = open ? width * (tapers ? tapers->taper[i] : ribbon_taper_at(i, n)) : width;
            const glm::vec3 minus = p - side * half, plus = p + side * half;
            float* w = reinterpret_cast<float*>(bytes + 2 * i * sizeof(VfxVertex));
            const vfxp::Word4 normal{facing.x, facing.y, facing.z, phase};
            const vfxp::Word4 params_minus{t, 0.0f, 0.015f, style_id}, params_plus{t, 1.0f, 0.015f, style_id};
            const vfxp::Word4 tint{colour.r, colour.g, colour.b, colour.a};
            const vfxp::Word4 words[8] = {{minus.x, minus.y, minus.z, 0.0f}, normal, params_minus, tint,
                                          {plus.x, plus.y, plus.z, 0.0f},    normal, params_plus,  tint};
            std::memcpy(w, words, sizeof words);
        }
        write_strip_indices(strip.data(), base, n);
        const auto* first = std::launder(reinterpret_cast<const VfxVertex*>(bytes));
        layer.vertices.insert(layer.vertices.end(), first, first + 2 * n);
        vfxp::reserve_more(layer.indices, 6 * (n - 1));
        layer.indices.insert(layer.indices.end(), strip.begin(), strip.begin() + 6 * (n - 1));
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        const glm::vec3 p = points[i];
        glm::vec3 facing, side;
        if (frames) {
            facing = frames->facing[i];
            side = frames->side[i];
        } else {
            ribbon_frame_at(points, eye, i, facing, side);
        }
        // Closed rings (negative phase) keep their width; open bands taper to 0.18 at both ends
        // (worked out only for them).
        float half = width;
        if (open) half = width * (tapers ? tapers->taper[i] : ribbon_taper_at(i, n));
        vfxp::push_record(layer.vertices, basic_vertex(p - side * half, 0, facing, phase, {t, 0.0f}, 0.015f, style_id, colour));
        vfxp::push_record(layer.vertices, basic_vertex(p + side * half, 0, facing, phase, {t, 1.0f}, 0.015f, style_id, colour));
    }
    vfx_push_strip_indices(layer, base, n);
}

void push_3d_comet_trail(VfxLayer& layer, std::span<const glm::vec3> points, glm::vec3 eye, float width,
                         float style_id, float phase, glm::vec4 colour) {
    push_trail(TrailKind::Comet, layer, points, eye, width, style_id, phase, colour);
}

void push_3d_swing_trail(VfxLayer& layer, std::span<const glm::vec3> points, glm::vec3 eye, float width,
                         float style_id, float phase, glm::vec4 colour) {
    push_trail(TrailKind::Swing, layer, points, eye, width, style_id, phase, colour);
}

void push_3d_faceted_crystal(VfxLayer& layer, glm::vec3 centre, glm::quat orientation, float radius, float length,
                             float style_id, float phase, glm::vec4 colour) {
    if (!vfx_layer_has_room(layer, kFacetedCrystalVertices, kFacetedCrystalVertices)) return;
    const float qlen = glm::length(orientation);
    const glm::quat q = (qlen > 1e-6f && std::isfinite(qlen)) ? orientation / qlen : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // A hexagonal bipyramid whose girdle alternates wide-high and narrow-low corners, so the facets
    // catch the light unevenly; the lower apex is shorter than the upper one.
    std::array<glm::vec3, 6> ring{};
    for (int i = 0; i < 6; ++i) {
        const float a = 1.04719755f * static_cast<float>(i);
        const bool wide = i % 2 == 0;
        const float rho = wide ? radius : 0.88f * radius;
        ring[i] = glm::vec3(rho * std::cos(a), (wide ? -0.08f : -0.14f) * length, rho * std::sin(a));
    }
    const glm::vec3 top(0.0f, length, 0.0f), bottom(0.0f, -0.72f * length, 0.0f);
    // Normal from the edges leaving the apex, turned away from the middle whichever way they wind.
    auto facet = [&](const glm::vec3& apex, const glm::vec3& b, const glm::vec3& c, float facet_phase) {
        glm::vec3 n = vfxp::normalize_or(glm::cross(b - apex, c - apex), glm::vec3(0.0f));
        if (glm::dot(n, apex + b + c) < 0.0f) n = -n;
        push_3d_crystal_facet(layer, centre + q * apex, centre + q * b, centre + q * c, q * n, style_id, facet_phase,
                              colour);
    };
    for (int i = 0; i < 6; ++i) {
        const int j = (i + 1) % 6;
        const float facet_phase = phase + 0.31f * static_cast<float>(i);
        facet(top, ring[i], ring[j], facet_phase);
        facet(bottom, ring[j], ring[i], facet_phase + 1.1f);
    }
}

void push_3d_crossed_spark_streak(VfxLayer& layer, glm::vec3 centre, glm::vec3 direction, float half_width,
                                  float half_length, float phase, glm::vec4 colour) {
    if (!vfx_layer_has_room(layer, 4, 6)) return;  // neither fin fits
    const StreakAxes& s = streak_axes(direction);
    // Each fin spans across by u and along by v, so v = 1 is the bright head; each is what
    // push_3d_quad draws for its axes. With room for both, their lists are sized once for the pair.
    if (vfx_layer_has_room(layer, 8, 12)) {
        const auto base = static_cast<uint32_t>(layer.vertices.size());
        vfxp::reserve_more(layer.vertices, 8);
        quad_records(layer, centre, s.a, s.d, half_width, half_length, 3, s.normal_a, phase, 0.02f, 15.0f, colour);
        quad_records(layer, centre, s.b, s.d, half_width, half_length, 3, s.normal_b, phase + 1.57f, 0.02f, 15.0f, colour);
        uint32_t* idx = append_in_place(layer.indices, 12);
        quad_indices(idx, base);
        quad_indices(idx + 6, base + 4);
        return;
    }
    if (vfx_layer_has_room(layer, 4, 6))
        vfx_push_quad_words(layer, centre, s.a, s.d, half_width, half_length, 3, s.normal_a, phase, 0.02f, 15.0f, colour);
    if (vfx_layer_has_room(layer, 4, 6))
        vfx_push_quad_words(layer, centre, s.b, s.d, half_width, half_length, 3, s.normal_b, phase + 1.57f, 0.02f, 15.0f,
                            colour);
}

}  // namespace zo

#include "zo_vfx/vfx_bolts_arcs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "zo_vfx/vfx_primitives_basic.h"
#include "zo_vfx/vfx_prim_common.h"

namespace zo {

using vfxp::kPi;
using vfxp::normalize_or;
using vfxp::push_vertex;

namespace {

const glm::vec3 kBoltY(0.0f, 1.0f, 0.0f);
const glm::vec3 kBoltX(1.0f, 0.0f, 0.0f);

// Signed fractional part: x - trunc(x), in (-1, 1).
float bolt_sfrac(float x) { return x - std::trunc(x); }

// In [-1, 1): the bolt's jitter.
float bolt_hash(float x) { return 2.0f * std::abs(bolt_sfrac(43758.547f * std::sin(x))) - 1.0f; }

// In (-3, 1), biased negative on purpose: the tendrils and plasma arcs lean that way.
float arc_noise(float x, float k = 43758.547f) { return 2.0f * bolt_sfrac(k * std::sin(x)) - 1.0f; }

struct ArcSideFrame {
    glm::vec3 e1, e2;
};

ArcSideFrame arc_side_frame(const glm::vec3& d) {
    const glm::vec3 h = std::abs(d.y) < 0.92f ? kBoltY : kBoltX;
    const glm::vec3 e1 = normalize_or(glm::cross(d, h), kBoltX);
    return {e1, normalize_or(glm::cross(e1, d), glm::vec3(0.0f, 0.0f, 1.0f))};
}

float bolt_time_step(float time) { return std::floor(24.0f * time); }

}  // namespace

void lightning_bolt_jitter(std::span<const glm::vec3> points, float amplitude, float time, float seed,
                           std::span<glm::vec3> out) {
    const size_t n = std::min(points.size(), out.size());
    const float F = bolt_time_step(time);
    for (size_t j = 0; j < n; ++j) {
        out[j] = points[j];
        if (j == 0 || j + 1 == n) continue;
        const float fj = static_cast<float>(j);
        const float hx = bolt_hash((1.37f * fj + 7.1f * seed + 3.3f * F) * 12.9898f + 4.1414f);
        const float hy = bolt_hash((2.11f * fj + 3.7f * seed + 5.9f * F) * 12.9898f + 4.1414f);
        const float hz = bolt_hash((0.73f * fj + 9.3f * seed + 1.7f * F) * 12.9898f + 4.1414f);
        out[j] += amplitude * glm::vec3(hx, hy, hz);
    }
}

void push_3d_lightning_bolt(VfxLayer& layer, const glm::vec3& eye, std::span<const glm::vec3> points,
                            uint32_t point_count, float width, float amplitude, float time, float seed,
                            const glm::vec4& core_colour, const glm::vec4& glow_colour) {
    const size_t n = std::min<size_t>(point_count, points.size());
    if (n < 2 || n > kLightningBoltMaxPoints) return;
    // Both strips or neither.
    if (!vfx_layer_has_room(layer, 4 * n, 12 * (n - 1))) return;
    std::array<glm::vec3, kLightningBoltMaxPoints> jittered{};
    lightning_bolt_jitter(points.first(n), amplitude, time, seed, jittered);
    const std::span<const glm::vec3> path(jittered.data(), n);
    push_3d_ribbon(layer, path, eye, 2.6f * width, 8.0f, seed + 0.37f, glow_colour);
    push_3d_ribbon(layer, path, eye, width, 8.0f, seed, core_colour);
}

void push_3d_lightning_tendrils(VfxLayer& layer, const glm::vec3& eye, const glm::vec3& source,
                                const glm::vec3& target, uint32_t segment_count, float amplitude, float width,
                                float style_id, float time, float seed, const glm::vec4& colour) {
    const float span_len = glm::length(target - source);
    if (!(span_len >= 0.06f)) return;
    const uint32_t n = std::clamp(segment_count, 12u, 34u);
    // Channel glow and core of n + 1 points, three branches of 8.
    if (!vfx_layer_has_room(layer, 4 * (n + 1) + 3 * 16, 12 * n + 3 * 42)) return;
    const glm::vec3 D = (target - source) / span_len;
    const ArcSideFrame f = arc_side_frame(D);
    const float J = 37.71f * seed;
    const float I = 5.17f * bolt_time_step(time);
    // Value noise on a lattice of `freq` cells along the channel. Successive points mostly fall in
    // the same cell or the next, so each stream keeps its last cell's two corner values (the same
    // arguments give the same values) instead of two sines a sample.
    struct LatticeStream {
        float freq, base;
        float cell = std::numeric_limits<float>::quiet_NaN();
        float lo = 0.0f, hi = 0.0f;
    };
    auto lattice = [&](LatticeStream& st, float L) {
        const float c = std::floor(st.freq * L);
        const float s = st.freq * L - c;
        const float w = (3.0f - 2.0f * s) * s * s;
        if (!(c == st.cell)) {
            if (c == st.cell + 1.0f) {
                st.lo = st.hi;
            } else {
                st.lo = arc_noise(12.9898f * c + st.base + J + I);
            }
            st.hi = arc_noise(12.9898f * (c + 1.0f) + st.base + J + I);
            st.cell = c;
        }
        return (1.0f - w) * st.lo + w * st.hi;
    };

    std::array<glm::vec3, 35> channel{};
    const float nf = static_cast<float>(n);
    LatticeStream s1{3.2f, 86.056305f}, s2{8.5f, 211.22911f}, s3{8.2f, 571.10095f}, s4{3.0f, 461.5747f};
    for (uint32_t i = 0; i <= n; ++i) {
        const float L = static_cast<float>(i) / nf;
        channel[i] = source + (target - source) * L;
        if (i == 0 || i == n) continue;
        const float fi = static_cast<float>(i);
        const float c1 = 0.62f * lattice(s1, L) + 0.3f * lattice(s2, L) +
                         0.14f * arc_noise(12.9898f * fi + 336.40192f + J + I);
        const float c2 = 0.3f * lattice(s3, L) + 0.62f * lattice(s4, L) +
                         0.14f * arc_noise(12.9898f * fi + 711.92035f + J + I);
        channel[i] += amplitude * std::pow(std::max(std::sin(kPi * L), 0.0f), 0.58f) * (c1 * f.e1 + c2 * f.e2);
    }
    const std::span<const glm::vec3> path(channel.data(), n + 1);
    push_3d_ribbon(layer, path, eye, 1.65f * width, style_id, seed + 0.37f,
                       {0.28f * colour.r, 0.56f * colour.g, 1.15f * colour.b, std::clamp(0.42f * colour.a, 0.0f, 0.72f)});
    push_3d_ribbon(layer, path, eye, 0.68f * width, style_id, seed, colour);

    constexpr float kRootAt[3] = {0.26f, 0.52f, 0.74f};
    for (uint32_t j = 0; j < 3; ++j) {
        const float fj = static_cast<float>(j);
        const uint32_t root_index = std::clamp(static_cast<uint32_t>(std::lround(kRootAt[j] * nf)), 1u, n - 1);
        const float p = j == 1 ? -0.55f : 0.45f;
        const float q = j == 1 ? -0.52f : 0.52f;
        const glm::vec3 dir = normalize_or(0.78f * D + p * f.e2 + q * f.e1, D);
        const float length = std::clamp((0.34f - 0.05f * fj) * span_len, 0.32f, 1.45f);
        std::array<glm::vec3, 8> branch{};
        branch[0] = channel[root_index];
        LatticeStream t1{5.5f, (3.1f * fj + 11.0f) * 78.233f}, t2{5.2f, (2.3f * fj + 17.0f) * 78.233f};
        for (uint32_t k = 1; k < 8; ++k) {
            const float fk = static_cast<float>(k);
            const float L = fk / 7.0f;
            const float b1 = 0.55f * lattice(t1, L) +
                             0.22f * arc_noise((fk + 9.0f * fj) * 12.9898f + 1071.7921f + J + I);
            const float b2 = 0.55f * lattice(t2, L) +
                             0.22f * arc_noise((fk + 7.0f * fj) * 12.9898f + 1509.8969f + J + I);
            branch[k] = branch[0] + dir * length * L + 0.48f * amplitude * std::pow(L, 0.65f) * (b1 * f.e1 + b2 * f.e2);
        }
        push_3d_ribbon(layer, branch, eye, 0.44f * width, style_id, 1.9f * fj + seed + 0.7f,
                           {0.85f * colour.r, 0.92f * colour.g, colour.b, 0.78f * colour.a});
    }
}

void push_vfx_plasma_arc(std::vector<VfxInstance>& list, const glm::vec3& a, const glm::vec3& b,
                         uint32_t segment_count, float amplitude, float time, float seed, const glm::vec4& colour) {
    const uint32_t n = std::clamp(segment_count, 2u, 16u);
    if (list.size() + n >= kAdditiveParticleCap) return;
    const float len = glm::length(b - a);
    if (!(len >= 0.05f)) return;
    const glm::vec3 D = (b - a) / len;
    const ArcSideFrame f = arc_side_frame(D);
    const float F = bolt_time_step(time);
    std::array<glm::vec3, 17> joints{};
    const float nf = static_cast<float>(n);
    for (uint32_t k = 0; k <= n; ++k) {
        if (k == 0 || k == n) {
            joints[k] = k == 0 ? a : b;
            continue;
        }
        const float fk = static_cast<float>(k);
        const float t = fk / nf;
        const float h1 = arc_noise(12.9898f * fk + 78.233f * seed + 3.17f * F);
        const float h2 = arc_noise(39.346f * fk + 19.19f * seed - 5.71f * F, 24634.635f);
        joints[k] = a + (b - a) * t + amplitude * std::sin(kPi * t) * (h1 * f.e1 + h2 * f.e2);
    }
    for (uint32_t k = 0; k < n; ++k) {
        const glm::vec3 seg = joints[k + 1] - joints[k];
        const float seg_len = glm::length(seg);
        if (!(seg_len > 0.015f)) continue;
        list.push_back(VfxInstance{glm::vec4(0.5f * (joints[k] + joints[k + 1]), 0.55f * seg_len), colour,
                                   glm::vec4(11.0f, seg / seg_len)});
    }
}

void push_3d_blade_arc(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, const glm::vec3& reference_axis,
                       const glm::vec3& normal_axis, float blade_width, float outer_radius, float sweep, float rise,
                       float camber, float style_id, float phase, const glm::vec4& veil_colour,
                       const glm::vec4& add_colour) {
    if (!vfxp::layer_within(veil, 130940, 392640)) return;
    const bool with_add = add_colour.a > 0.005f && vfxp::layer_within(add, 130940, 392640);
    const glm::vec3 N = normalize_or(normal_axis, kBoltY);
    const glm::vec3 D = normalize_or(reference_axis - glm::dot(reference_axis, N) * N, kBoltX);
    const glm::vec3 S = glm::cross(D, N);
    const uint32_t veil_base = vfxp::layer_base(veil);
    const uint32_t add_base = vfxp::layer_base(add);
    // Sized once, each record written once; the four rows' sines are the same for every column.
    vfxp::reserve_more(veil.vertices, 132);
    if (with_add) vfxp::reserve_more(add.vertices, 132);
    float row_v[4], row_sin[4];
    for (int j = 0; j <= 3; ++j) {
        row_v[j] = static_cast<float>(j) / 3.0f;
        row_sin[j] = std::sin(kPi * row_v[j]);
    }
    for (int k = 0; k <= 32; ++k) {
        const float u = static_cast<float>(k) / 32.0f;
        const float phi = sweep * (0.5f - u);
        const glm::vec3 R = std::cos(phi) * D + std::sin(phi) * S;
        const float sin_u = std::sin(kPi * u);
        const float tau = std::pow(std::max(sin_u, 0.0f), 0.42f) * 0.72f + 0.28f;
        for (int j = 0; j <= 3; ++j) {
            const float v = row_v[j];
            const float radius = outer_radius - blade_width * tau * (1.0f - v);
            const glm::vec3 pos = centre + radius * R + N * (rise * (u - 0.5f) + camber * sin_u * row_sin[j]);
            const glm::vec3 normal = normalize_or(N + 0.65f * (v - 0.5f) * R, N);
            vfxp::push_record(veil.vertices, vfxp::make_vertex(pos, 20, normal, phase, u, v, 0.024f, style_id, veil_colour));
            if (with_add)
                vfxp::push_record(add.vertices, vfxp::make_vertex(pos, 20, normal, phase, u, v, 0.026f, style_id, add_colour));
        }
    }
    vfx_layer_push_grid_indices(veil, veil_base, 4, 33);
    if (with_add) vfx_layer_push_grid_indices(add, add_base, 4, 33);
}

void push_3d_arrow_sheath(VfxLayer& layer, std::span<const glm::vec3> points, uint32_t point_count,
                          const glm::vec3& eye, float width, const glm::vec4& colour) {
    const size_t n = std::min<size_t>(point_count, points.size());
    if (n < 2 || !vfx_layer_has_room(layer, 2 * uint64_t{n}, 6 * (uint64_t{n} - 1))) return;
    const uint32_t base = vfxp::layer_base(layer);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        const float half = width * std::max(std::pow(std::max(std::sin(kPi * t), 0.0f), 0.45f), 0.22f);
        const glm::vec3& p = points[i];
        const glm::vec3 T = points[std::min(i + 1, n - 1)] - points[i == 0 ? 0 : i - 1];
        const glm::vec3 V = normalize_or(eye - p, kBoltY);
        const glm::vec3 side = normalize_or(glm::cross(T, V), normalize_or(glm::cross(T, kBoltY), kBoltX));
        push_vertex(layer, p - side * half, 17, V, 0.0f, t, 0.0f, 0.024f, 9.0f, colour);
        push_vertex(layer, p + side * half, 17, V, 0.0f, t, 1.0f, 0.024f, 9.0f, colour);
    }
    for (uint32_t i = 0; i + 1 < n; ++i) {
        const uint32_t a = base + 2 * i;
        layer.indices.insert(layer.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
}

void push_3d_star_glint(VfxLayer& layer, const glm::vec3& centre, const glm::vec3& eye, float size, float rotation,
                        float phase, const glm::vec4& colour) {
    if (!(size > 0.005f) || !(colour.a > 0.005f)) return;
    if (!vfx_layer_has_room(layer, 12, 18)) return;  // all three quads or none
    const glm::vec3 V = normalize_or(eye - centre, glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::vec3 R = normalize_or(glm::cross(kBoltY, V), kBoltX);
    const glm::vec3 U = glm::cross(V, R);
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    push_3d_quad(layer, centre, c * R + s * U, c * U - s * R, size, size, 3, 11.0f, phase, colour);
    const glm::vec4 dim(colour.r, colour.g, colour.b, colour.a * 0.62f);
    for (float side : {1.0f, -1.0f}) {
        const glm::vec3 n = normalize_or(kBoltY + side * R, kBoltY);
        const glm::vec3 a = normalize_or(glm::cross(n, V), R);
        push_3d_quad(layer, centre, a, glm::cross(n, a), 0.82f * size, 0.82f * size, 3, 11.0f, phase + side * 0.7f, dim);
    }
}

namespace {

// A flat quad in the order (0,0), (1,0), (0,1), (1,1) with the triangles (0,2,1), (1,2,3).
void bolt_quad_corners(VfxLayer& layer, const glm::vec3 (&corners)[4], const glm::vec2 (&uv)[4], uint32_t sub_mode,
                       const glm::vec3& normal, float phase, float depth_pull, float style_id, const glm::vec4& colour) {
    const uint32_t base = vfxp::layer_base(layer);
    for (int i = 0; i < 4; ++i)
        push_vertex(layer, corners[i], sub_mode, normal, phase, uv[i].x, uv[i].y, depth_pull, style_id, colour);
    layer.indices.insert(layer.indices.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
}

}  // namespace

void push_3d_sacred_seal(VfxLayer& layer, const glm::vec3& centre, const glm::vec3& facing, float half_size,
                         float uv_rotation, uint32_t texture_layer, float phase, const glm::vec4& colour) {
    if (!vfx_layer_has_room(layer, 4, 6)) return;
    const glm::vec3 N = normalize_or(facing, kBoltY);
    const glm::vec3 H = std::abs(N.y) < 0.92f ? kBoltY : kBoltX;
    const glm::vec3 T = normalize_or(glm::cross(H, N), kBoltX);
    const glm::vec3 B = glm::cross(N, T);
    const float c = std::cos(uv_rotation);
    const float s = std::sin(uv_rotation);
    glm::vec3 corners[4];
    glm::vec2 uv[4];
    for (int i = 0; i < 4; ++i) {
        const float u = float(i & 1);
        const float v = float(i >> 1);
        corners[i] = centre + (1.0f - 2.0f * u) * half_size * T + (2.0f * v - 1.0f) * half_size * B;
        uv[i] = {0.5f + (u - 0.5f) * c - (v - 0.5f) * s, 0.5f + (u - 0.5f) * s + (v - 0.5f) * c};
    }
    bolt_quad_corners(layer, corners, uv, 1, N, phase, 0.032f, static_cast<float>(texture_layer), colour);
}

void push_3d_saw_chakram(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, const glm::vec3& flight,
                         float spin, float half_size, float phase, float intensity) {
    if (!vfx_layer_has_room(veil, 4, 6)) return;
    const glm::vec3 d = normalize_or(flight, glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::vec3 N0 = normalize_or(kBoltY - glm::dot(kBoltY, d) * d, glm::vec3(0.0f, 0.0f, 1.0f));
    // N0 turned about d by the spin, right-handed.
    const glm::vec3 N = N0 * std::cos(spin) + glm::cross(d, N0) * std::sin(spin) +
                        d * glm::dot(d, N0) * (1.0f - std::cos(spin));
    const glm::vec3 S = glm::cross(d, N);
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    auto corners = [&](float h, glm::vec3 (&out)[4]) {
        for (int i = 0; i < 4; ++i) out[i] = centre + (2.0f * uv[i].x - 1.0f) * h * d + (2.0f * uv[i].y - 1.0f) * h * S;
    };
    glm::vec3 c[4];
    corners(half_size, c);
    bolt_quad_corners(veil, c, uv, 17, N, phase, 0.034f, 6.0f, {1.0f, 1.0f, 1.0f, intensity});
    if (!vfx_layer_has_room(add, 4, 6)) return;
    corners(1.08f * half_size, c);
    bolt_quad_corners(add, c, uv, 17, N, phase, 0.036f, 6.0f, {1.55f, 0.82f, 0.22f, 0.96f * intensity});
}

}  // namespace zo

#include "zo_vfx/vfx_primitives_basic.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "zo_vfx/vfx_crystals_relics.h"
#include "zo_vfx/vfx_prim_common.h"

namespace zo {
namespace {

// Unit vector of `v`, or `fallback` when v has no usable length.
glm::vec3 basic_unit_or(glm::vec3 v, glm::vec3 fallback) {
    const float len = glm::length(v);
    if (!(len > 1e-6f) || !std::isfinite(len)) return fallback;
    return v / len;
}

VfxVertex basic_vertex(glm::vec3 pos, uint32_t sub_mode, glm::vec3 normal, float phase, glm::vec2 uv, float pull,
                       float style_id, glm::vec4 colour) {
    VfxVertex v;
    v.pos_ws = pos;
    v.sub_mode = sub_mode;
    v.normal_phase = glm::vec4(normal, phase);
    v.uv_params = glm::vec4(uv.x, uv.y, pull, style_id);
    v.color_primary = colour;
    return v;
}

void basic_strip_indices(VfxLayer& layer, uint32_t base, size_t segments) {
    for (size_t k = 0; k < segments; ++k) {
        const uint32_t b = base + static_cast<uint32_t>(2 * k);
        layer.indices.insert(layer.indices.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
    }
}

// Room for a strip of `count` points: 2 vertices a point, 6 indices a segment.
bool basic_strip_fits(const VfxLayer& layer, size_t count) {
    return count >= 2 && vfx_layer_has_room(layer, uint64_t{2} * count, uint64_t{6} * (count - 1));
}

}  // namespace

VfxShapeFrame vfx_shape_frame(glm::vec3 d) {
    const glm::vec3 reference = std::abs(d.y) < 0.92f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    VfxShapeFrame f;
    f.s1 = basic_unit_or(glm::cross(d, reference), glm::vec3(1.0f, 0.0f, 0.0f));
    f.s2 = basic_unit_or(glm::cross(f.s1, d), glm::vec3(0.0f, 0.0f, 1.0f));
    return f;
}

void push_3d_quad(VfxLayer& layer, glm::vec3 centre, glm::vec3 axis_a, glm::vec3 axis_b, float half_a, float half_b,
                  uint32_t sub_mode, float style_id, float phase, glm::vec4 colour) {
    if (!vfx_layer_has_room(layer, 4, 6)) return;
    const auto base = static_cast<uint32_t>(layer.vertices.size());
    const glm::vec3 normal = basic_unit_or(glm::cross(axis_a, axis_b), glm::vec3(0.0f));
    for (int corner = 0; corner < 4; ++corner) {
        const float u = static_cast<float>(corner & 1), v = static_cast<float>(corner >> 1);
        const glm::vec3 pos = centre + (2.0f * u - 1.0f) * half_a * axis_a + (2.0f * v - 1.0f) * half_b * axis_b;
        layer.vertices.push_back(basic_vertex(pos, sub_mode, normal, phase, {u, v}, 0.02f, style_id, colour));
    }
    layer.indices.insert(layer.indices.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
}

void push_3d_ribbon(VfxLayer& layer, std::span<const glm::vec3> points, glm::vec3 eye, float width, float style_id,
                    float phase, glm::vec4 colour) {
    const size_t n = points.size();
    if (!basic_strip_fits(layer, n)) return;
    const auto base = static_cast<uint32_t>(layer.vertices.size());
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        const glm::vec3 p = points[i];
        const glm::vec3 tangent = points[std::min(i + 1, n - 1)] - points[i == 0 ? 0 : i - 1];
        const glm::vec3 facing = basic_unit_or(eye - p, glm::vec3(0.0f, 1.0f, 0.0f));
        const glm::vec3 along = basic_unit_or(tangent, glm::vec3(1.0f, 0.0f, 0.0f));
        const glm::vec3 side = basic_unit_or(glm::cross(tangent, facing), vfx_shape_frame(along).s1);
        const float half = phase < 0.0f
                               ? width
                               : width * std::max(std::pow(std::max(std::sin(3.14159265f * t), 0.0f), 0.42f), 0.18f);
        layer.vertices.push_back(basic_vertex(p - side * half, 0, facing, phase, {t, 0.0f}, 0.015f, style_id, colour));
        layer.vertices.push_back(basic_vertex(p + side * half, 0, facing, phase, {t, 1.0f}, 0.015f, style_id, colour));
    }
    basic_strip_indices(layer, base, n - 1);
}

void push_3d_swing_trail(VfxLayer& layer, std::span<const glm::vec3> points, glm::vec3 eye, float width,
                         float style_id, float phase, glm::vec4 colour) {
    const size_t n = points.size();
    if (!basic_strip_fits(layer, n)) return;
    // Two smoothing passes (0.24, 0.52, 0.24; ends kept), evaluated per point so nothing is stored.
    auto once = [&](size_t j) {
        if (j == 0 || j + 1 == n) return points[j];
        return 0.24f * points[j - 1] + 0.52f * points[j] + 0.24f * points[j + 1];
    };
    auto smooth = [&](size_t i) {
        if (i == 0 || i + 1 == n) return once(i);
        return 0.24f * once(i - 1) + 0.52f * once(i) + 0.24f * once(i + 1);
    };
    float total = 0.0f;
    for (size_t i = 1; i < n; ++i) total += glm::length(smooth(i) - smooth(i - 1));
    if (!(total >= 0.001f)) total = 0.001f;  // also catches NaN

    const auto base = static_cast<uint32_t>(layer.vertices.size());
    const float vertex_phase = std::abs(phase) + 1.0f;
    float run = 0.0f;
    glm::vec3 prev_point = smooth(0), prev_side(0.0f);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 p = i == 0 ? prev_point : smooth(i);
        const glm::vec3 next = i + 1 < n ? smooth(i + 1) : p;
        if (i > 0) run += glm::length(p - prev_point);
        const glm::vec3 d_in = basic_unit_or(p - prev_point, glm::vec3(0.0f));
        const glm::vec3 d_out = basic_unit_or(next - p, glm::vec3(0.0f));
        const glm::vec3 tangent = basic_unit_or(d_in + d_out, d_in == glm::vec3(0.0f) ? d_out : d_in);
        const glm::vec3 facing = basic_unit_or(eye - p, glm::vec3(0.0f, 1.0f, 0.0f));
        glm::vec3 side = basic_unit_or(glm::cross(tangent, facing),
                                       vfx_shape_frame(basic_unit_or(tangent, glm::vec3(1.0f, 0.0f, 0.0f))).s1);
        if (i > 0) {
            if (glm::dot(side, prev_side) < 0.0f) side = -side;  // never flip the strip over
            side = basic_unit_or(0.58f * side + 0.42f * prev_side, side);
        }
        const float f = std::clamp(run / total, 0.0f, 1.0f);
        const float half = (0.44f * std::pow(f, 0.72f) + 0.78f) * width;
        // On a sharp bend the inner edge is pulled in, so the strip does not fold over itself.
        float inner = 1.0f;
        const float turn = glm::dot(d_in, d_out);
        if (i > 0 && i + 1 < n && turn < 0.5f) inner = std::max(0.35f, (1.0f + turn) / 1.5f);
        const float bend = glm::dot(side, d_out - d_in);
        const float half_neg = bend < 0.0f ? half * inner : half;
        const float half_pos = bend > 0.0f ? half * inner : half;
        layer.vertices.push_back(
            basic_vertex(p - side * half_neg, 0, facing, vertex_phase, {f, 0.0f}, 0.015f, style_id, colour));
        layer.vertices.push_back(
            basic_vertex(p + side * half_pos, 0, facing, vertex_phase, {f, 1.0f}, 0.015f, style_id, colour));
        prev_point = p;
        prev_side = side;
    }
    basic_strip_indices(layer, base, n - 1);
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
    const glm::vec3 d = basic_unit_or(direction, glm::vec3(0.0f, 1.0f, 0.0f));
    const VfxShapeFrame frame = vfx_shape_frame(d);
    push_3d_quad(layer, centre, d, frame.s1, half_length, half_width, 3, 15.0f, phase, colour);
    push_3d_quad(layer, centre, d, frame.s2, half_length, half_width, 3, 15.0f, phase + 1.57f, colour);
}

}  // namespace zo

#include "zo_vfx/vfx_basic_local.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "zo_vfx/vfx_prim_common.h"

namespace zo::vfxp {

void local_quad(VfxLayer& layer, const glm::vec3& centre, const glm::vec3& axis_a, const glm::vec3& axis_b,
                float half_a, float half_b, uint32_t sub_mode, float style_id, float phase, const glm::vec4& colour) {
    if (!layer_within(layer, 131068, 393210)) return;
    const glm::vec3 n = normalize_or(glm::cross(axis_a, axis_b), glm::vec3(0.0f));
    const uint32_t base = layer_base(layer);
    for (int v = 0; v < 2; ++v) {
        for (int u = 0; u < 2; ++u) {
            const glm::vec3 pos = centre + float(2 * u - 1) * half_a * axis_a + float(2 * v - 1) * half_b * axis_b;
            push_vertex(layer, pos, sub_mode, n, phase, float(u), float(v), 0.02f, style_id, colour);
        }
    }
    layer.indices.insert(layer.indices.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
}

void local_ribbon(VfxLayer& layer, std::span<const glm::vec3> points, const glm::vec3& eye, float width,
                  float style_id, float phase, const glm::vec4& colour) {
    const size_t n = points.size();
    if (n < 2 || !vfx_layer_has_room(layer, 2 * uint64_t{n}, 6 * (uint64_t{n} - 1))) return;
    const uint32_t base = layer_base(layer);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        const glm::vec3& p = points[i];
        const glm::vec3 tangent = points[std::min(i + 1, n - 1)] - points[i == 0 ? 0 : i - 1];
        const glm::vec3 V = normalize_or(eye - p, glm::vec3(0.0f, 1.0f, 0.0f));
        const glm::vec3 side =
            normalize_or(glm::cross(tangent, V), normalize_or(glm::cross(tangent, glm::vec3(0.0f, 1.0f, 0.0f)),
                                                              glm::vec3(1.0f, 0.0f, 0.0f)));
        // sin(pi) is slightly negative in single precision: clamp before the power.
        const float taper = std::max(std::pow(std::max(std::sin(kPi * t), 0.0f), 0.42f), 0.18f);
        const float half = phase < 0.0f ? width : width * taper;
        push_vertex(layer, p - side * half, 0, V, phase, t, 0.0f, 0.015f, style_id, colour);
        push_vertex(layer, p + side * half, 0, V, phase, t, 1.0f, 0.015f, style_id, colour);
    }
    for (uint32_t i = 0; i + 1 < n; ++i) {
        const uint32_t a = base + 2 * i;
        layer.indices.insert(layer.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
}

void local_faceted_crystal(VfxLayer& layer, const glm::vec3& centre, const glm::vec4& orientation, float radius,
                           float length, float style_id, float phase, const glm::vec4& colour) {
    if (!layer_within(layer, 131036, 393180)) return;
    // A hexagonal bipyramid: six facets up to the tip, six down to the foot, each flat-shaded.
    const glm::vec3 tip = centre + quat_rotate(orientation, glm::vec3(0.0f, 0.5f * length, 0.0f));
    const glm::vec3 foot = centre + quat_rotate(orientation, glm::vec3(0.0f, -0.5f * length, 0.0f));
    glm::vec3 girdle[6];
    for (int k = 0; k < 6; ++k) {
        const float a = kTau * static_cast<float>(k) / 6.0f;
        girdle[k] = centre + quat_rotate(orientation, glm::vec3(radius * std::cos(a), 0.0f, radius * std::sin(a)));
    }
    for (int half = 0; half < 2; ++half) {
        const glm::vec3& apex = half == 0 ? tip : foot;
        for (int k = 0; k < 6; ++k) {
            const glm::vec3& a = girdle[k];
            const glm::vec3& b = girdle[(k + 1) % 6];
            glm::vec3 n = normalize_or(glm::cross(b - a, apex - a), glm::vec3(0.0f, 1.0f, 0.0f));
            if (glm::dot(n, (a + b + apex) / 3.0f - centre) < 0.0f) n = -n;
            const float facet_phase = phase + 0.37f * static_cast<float>(6 * half + k);
            const uint32_t base = layer_base(layer);
            push_vertex(layer, a, 10, n, facet_phase, float(k) / 6.0f, 0.5f, 0.0f, style_id, colour);
            push_vertex(layer, b, 10, n, facet_phase, float(k + 1) / 6.0f, 0.5f, 0.0f, style_id, colour);
            push_vertex(layer, apex, 10, n, facet_phase, (float(k) + 0.5f) / 6.0f, half == 0 ? 1.0f : 0.0f, 0.0f,
                        style_id, colour);
            layer.indices.insert(layer.indices.end(), {base, base + 1, base + 2});
        }
    }
}

void local_crossed_spark_streak(VfxLayer& layer, const glm::vec3& centre, const glm::vec3& direction,
                                float half_width, float half_length, float phase, const glm::vec4& colour) {
    const glm::vec3 d = normalize_or(direction, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 ref = std::abs(d.y) < 0.92f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 s1 = normalize_or(glm::cross(d, ref), glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::vec3 s2 = normalize_or(glm::cross(s1, d), glm::vec3(0.0f, 0.0f, 1.0f));
    local_quad(layer, centre, s1, d, half_width, half_length, 3, 15.0f, phase, colour);
    local_quad(layer, centre, s2, d, half_width, half_length, 3, 15.0f, phase + 1.57f, colour);
}

}  // namespace zo::vfxp

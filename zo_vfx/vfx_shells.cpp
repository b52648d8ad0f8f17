#include "zo_vfx/vfx_shells.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "zo_vfx/vfx_prim_common.h"
#include "zo_vfx/vfx_shape_grid.h"

namespace zo {

using vfxp::kPi;
using vfxp::shape_vertex;

namespace {

constexpr uint32_t kHexRows = 29, kHexCols = 45;

// Whether a two-layer shell also writes its additive copy.
bool shell_add_copy(const VfxLayer& add, const glm::vec4& add_colour, uint32_t vertices, uint32_t indices) {
    return add_colour.a > 0.004f && vfx_layer_has_room(add, vertices, indices);
}

// What one live hit contributes, with every per-hit power taken out of the vertex loop.
struct HitTerms {
    glm::vec3 direction;
    float heat_scale;  // strength x fade-in
    float wide, tight;  // (1 - m)^1.3, (1 - m)^1.85
    float wave_scale;   // 1.15 strength x fade-in x (1 - m)^1.05
    float ring;         // where the travelling ring stands, radians from the struck point
};

bool hit_terms(const ShieldHit& hit, HitTerms& out) {
    const float k = hit.strength;
    if (!(k > 0.01f) || !std::isfinite(k) || !std::isfinite(hit.progress)) return false;
    const float m = std::clamp(hit.progress, 0.0f, 1.0f);
    if (m >= 0.999f) return false;
    const float rest = 1.0f - m;
    out.direction = hit.direction;
    out.heat_scale = k * std::clamp(m / 0.045f, 0.0f, 1.0f);
    out.wide = std::pow(rest, 1.3f);
    out.tight = std::pow(rest, 1.85f);
    out.wave_scale = 1.15f * k * std::clamp(m / 0.025f, 0.0f, 1.0f) * std::pow(rest, 1.05f);
    out.ring = 0.12f + 1.65f * m;
    return true;
}

void push_dome_shell(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, float a, float b, float style, float phase,
                     const glm::vec4& veil_colour, const glm::vec4& add_colour) {
    if (!vfx_layer_has_room(veil, kDomeVertices, kDomeIndices)) return;
    const bool with_add = shell_add_copy(add, add_colour, kDomeVertices, kDomeIndices);
    const float inv_a = 1.0f / std::max(a, 0.1f), inv_b = 1.0f / std::max(b, 0.1f);
    const auto first = static_cast<uint32_t>(veil.vertices.size());
    const auto cols = vfxp::ring_columns<45>(0.0f);
    vfxp::push_shape_grid(veil, 17, 45, [&](uint32_t, uint32_t c, float t, float s) {
        const float beta = 0.5f * kPi * t;
        const float cb = std::cos(beta), sb = std::sin(beta), cp = cols.cos[c], sp = cols.sin[c];
        const glm::vec3 p(centre.x + a * cb * cp, centre.y + b * sb, centre.z + a * cb * sp);
        const glm::vec3 n = vfxp::normalize_or(glm::vec3(cb * cp * inv_a, sb * inv_b, cb * sp * inv_a), glm::vec3(0.0f));
        return shape_vertex(p, 22, n, phase, s, t, 0.0f, style, veil_colour);
    });
    if (with_add) vfxp::copy_shape_grid(add, veil, first, 17, 45, [&](VfxVertex& v) { v.color_primary = add_colour; });
}

void push_arc_wall(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, float a, float b, float c, float d,
                   float style, float phase, const glm::vec4& veil_colour, const glm::vec4& add_colour) {
    if (!vfx_layer_has_room(veil, kDomeArcVertices, kDomeArcIndices)) return;
    const bool with_add = shell_add_copy(add, add_colour, kDomeArcVertices, kDomeArcIndices);
    auto wall = [&](float push_out, const glm::vec4& colour) {
        return [&, push_out](uint32_t, uint32_t, float t, float s) {
            const float w = 2.0f * s - 1.0f;
            const float psi = b + 0.5f * c * w;
            // A slight bulge toward the middle of the wall, up and across.
            const float rho = a + 0.042f * std::sin(kPi * t) + 0.028f * std::max(1.0f - w * w, 0.0f);
            const float sp = std::sin(psi), cp = std::cos(psi);
            glm::vec3 p(centre.x + rho * sp, centre.y + (2.0f * t - 1.0f) * d, centre.z + rho * cp);
            p += push_out * glm::vec3(sp, 0.0f, cp);
            const glm::vec3 n = vfxp::normalize_or(glm::vec3(sp, 0.24f * (t - 0.5f), cp), glm::vec3(0.0f));
            return shape_vertex(p, 22, n, phase, s, t, 0.0f, style, colour);
        };
    };
    vfxp::push_shape_grid(veil, 15, 13, wall(0.0f, veil_colour));
    if (with_add) vfxp::push_shape_grid(add, 15, 13, wall(0.004f, add_colour));
}

}  // namespace

void push_3d_reactive_hex_dome(VfxLayer& layer, const glm::vec3& centre, float radius, float ground_y,
                               std::span<const ShieldHit> hits, const glm::vec4& colour) {
    if (!vfx_layer_has_room(layer, kHexDomeVertices, kHexDomeIndices)) return;
    std::array<glm::vec3, kHexDomeVertices> normals;
    const auto cols = vfxp::ring_columns<kHexCols>(0.0f);
    for (uint32_t r = 0; r < kHexRows; ++r) {
        const float theta = kPi * (1.0f - static_cast<float>(r) / static_cast<float>(kHexRows - 1));
        const float st = std::sin(theta), ct = std::cos(theta);
        for (uint32_t c = 0; c < kHexCols; ++c) normals[r * kHexCols + c] = {st * cols.cos[c], ct, st * cols.sin[c]};
    }
    // Hits are taken a block at a time so their terms stay on the stack; each vertex still sums
    // them in list order.
    std::array<float, kHexDomeVertices> heat{}, wave{};
    constexpr size_t kBlock = 32;
    std::array<HitTerms, kBlock> block;
    size_t next = 0;
    while (next < hits.size()) {
        size_t live = 0;
        for (; next < hits.size() && live < kBlock; ++next)
            if (hit_terms(hits[next], block[live])) ++live;
        for (uint32_t v = 0; v < kHexDomeVertices; ++v) {
            for (size_t h = 0; h < live; ++h) {
                const HitTerms& k = block[h];
                const float dot = std::clamp(glm::dot(normals[v], k.direction), -1.0f, 1.0f);
                if (!std::isfinite(dot)) continue;
                const float alpha = std::acos(dot);
                const float g1 = alpha / 0.78f, g2 = alpha / 0.34f, g3 = (alpha - k.ring) / 0.165f;
                heat[v] += k.heat_scale * (0.85f * std::exp(-(g1 * g1)) * k.wide + 0.95f * std::exp(-(g2 * g2)) * k.tight);
                wave[v] += k.wave_scale * std::exp(-(g3 * g3));
            }
        }
    }
    vfxp::push_shape_grid(layer, kHexRows, kHexCols, [&](uint32_t r, uint32_t c, float t, float s) {
        const uint32_t v = r * kHexCols + c;
        return shape_vertex(centre + radius * normals[v], 4, normals[v], std::min(wave[v], 1.8f), s, t, ground_y,
                            std::min(heat[v], 1.8f), colour);
    });
}

void push_3d_elemental_sphere(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, float radius, float style,
                              float phase, const glm::vec4& veil_colour, const glm::vec4& add_colour) {
    if (!vfx_layer_has_room(veil, kElementalSphereVertices, kElementalSphereIndices)) return;
    const bool with_add = shell_add_copy(add, add_colour, kElementalSphereVertices, kElementalSphereIndices);
    const auto cols = vfxp::ring_columns<29>(0.0f);
    auto sphere = [&](float shell_radius, float shell_phase, const glm::vec4& colour) {
        return [&, shell_radius, shell_phase](uint32_t, uint32_t c, float t, float s) {
            const float st = std::sin(kPi * t);
            const glm::vec3 n(st * cols.cos[c], std::cos(kPi * t), st * cols.sin[c]);
            return shape_vertex(centre + shell_radius * n, 25, n, shell_phase, s, t, radius, style, colour);
        };
    };
    vfxp::push_shape_grid(veil, 19, 29, sphere(radius, phase, veil_colour));
    // Style 2 wraps a shell just outside the veil sphere; the others glow from an inner core.
    const float shell = std::abs(style - 2.0f) < 0.25f ? 1.004f : 0.86f;
    if (with_add) vfxp::push_shape_grid(add, 19, 29, sphere(shell * radius, phase + 0.35f, add_colour));
}

void push_3d_dome(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, float radius, float height, float style,
                  float phase, const glm::vec4& veil_colour, const glm::vec4& add_colour) {
    push_dome_shell(veil, add, centre, radius, height, style, phase, veil_colour, add_colour);
}

void push_3d_nova_dome(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, float radius, float height,
                       float phase, const glm::vec4& veil_colour, const glm::vec4& add_colour) {
    push_dome_shell(veil, add, centre, radius, height, 1.0f, phase, veil_colour, add_colour);
}

void push_3d_dome_arc(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, float radius, float middle_angle,
                      float arc_width, float half_height, float style, float phase, const glm::vec4& veil_colour,
                      const glm::vec4& add_colour) {
    push_arc_wall(veil, add, centre, radius, middle_angle, arc_width, half_height, style, phase, veil_colour,
                  add_colour);
}

void push_3d_aegis_shield_arc(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, float radius,
                              float middle_angle, float arc_width, float half_height, float phase,
                              const glm::vec4& veil_colour, const glm::vec4& add_colour) {
    push_arc_wall(veil, add, centre, radius, middle_angle, arc_width, half_height, 0.0f, phase, veil_colour,
                  add_colour);
}

void push_3d_leaf(VfxLayer& layer, const glm::vec3& centre, const glm::quat& q, float length, float width, float curl,
                  float phase, const glm::vec4& colour) {
    if (!vfx_layer_has_room(layer, kLeafVertices, kLeafIndices)) return;
    const float a = length, b = width, c = curl;
    const float slope = -0.175f * kPi * c / std::max(a, 0.02f);
    vfxp::push_shape_grid(layer, 5, 3, [&](uint32_t, uint32_t j, float t, float s) {
        const float w = static_cast<float>(j) - 1.0f;
        // Curled along its length and folded into a shallow V along the midrib.
        const glm::vec3 local(b * w, (2.0f * t - 1.0f) * a,
                              c * std::sin(kPi * t) - 0.38f * c * t * t - 0.28f * b * std::abs(w));
        const glm::vec3 local_n =
            vfxp::normalize_or(glm::vec3(j == 0 ? -0.28f : 0.28f, slope * std::cos(kPi * t), 1.0f), glm::vec3(0.0f));
        const glm::vec3 n = vfxp::normalize_or(q * local_n, glm::vec3(0.0f));
        return shape_vertex(centre + q * local, 11, n, phase, s, t, 0.022f, 5.0f, colour);
    });
}

}  // namespace zo

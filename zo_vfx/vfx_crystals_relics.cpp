#include "zo_vfx/vfx_crystals_relics.h"

#include <algorithm>
#include <array>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "zo_vfx/vfx_prim_common.h"
#include "zo_vfx/vfx_primitives_basic.h"

namespace zo {

using vfxp::push_vertex;

void push_3d_relic_facet(VfxLayer& layer, const glm::vec3& pa, const glm::vec3& pb, const glm::vec3& pc,
                         const glm::vec3& na, const glm::vec3& nb, const glm::vec3& nc, float ua, float ub, float uc,
                         float style, float phase, const glm::vec4& colour) {
    const uint32_t base = vfxp::layer_base(layer);
    push_vertex(layer, pa, 15, na, phase, ua, 0.5f, 0.026f, style, colour);
    push_vertex(layer, pb, 15, nb, phase, ub, 0.5f, 0.026f, style, colour);
    push_vertex(layer, pc, 15, nc, phase, uc, 0.5f, 0.026f, style, colour);
    layer.indices.insert(layer.indices.end(), {base, base + 1, base + 2});
}

void push_3d_crystal_facet(VfxLayer& layer, const glm::vec3& pa, const glm::vec3& pb, const glm::vec3& pc,
                           const glm::vec3& n, float style, float phase, const glm::vec4& colour) {
    const uint32_t base = vfxp::layer_base(layer);
    push_vertex(layer, pa, 10, n, phase, 0.0f, 1.0f, 0.024f, style, colour);
    push_vertex(layer, pb, 10, n, phase, 1.0f, 0.0f, 0.024f, style, colour);
    push_vertex(layer, pc, 10, n, phase, 0.0f, 0.0f, 0.024f, style, colour);
    layer.indices.insert(layer.indices.end(), {base, base + 1, base + 2});
}

void push_3d_crystal_crown(VfxLayer& veil, VfxLayer& add, const glm::vec3& centre, const glm::quat& q, float size,
                           float phase, float alpha) {
    push_3d_faceted_crystal(veil, centre, q, 0.26f * size, 0.22f * size, 0.0f, phase,
                            glm::vec4(0.24f, 1.08f, 2.25f, 0.96f * alpha));
    // The crown's local x, z, -x, -z, exact so a level crown has level satellites.
    constexpr std::array<glm::vec2, 4> kArms = {glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(-1, 0), glm::vec2(0, -1)};
    for (int k = 0; k < 4; ++k) {
        const glm::vec3 d = q * glm::vec3(kArms[k].x, 0.0f, kArms[k].y);
        const glm::vec3 at = centre + 0.54f * size * d;
        const float arm_phase = phase + 0.8f * static_cast<float>(k);
        push_3d_faceted_crystal(veil, at, vfxp::turn_up_onto(d), 0.16f * size, 0.56f * size, 2.0f, arm_phase,
                                glm::vec4(1.68f, 1.24f, 0.34f, 0.96f * alpha));
        push_3d_crossed_spark_streak(add, at, d, 0.055f * size, 0.52f * size, arm_phase,
                                     glm::vec4(1.98f, 1.56f, 0.58f, 0.92f * alpha));
    }
}

void push_3d_heal_cross(VfxLayer& layer, const glm::vec3& centre, const glm::quat& q, float size, float style,
                        float phase, const glm::vec4& colour) {
    if (!vfx_layer_has_room(layer, kHealCrossVertices, kHealCrossVertices)) return;
    // The outline in units of the arm reach, clockwise seen from local +z.
    constexpr std::array<glm::vec2, 12> kOutline = {
        glm::vec2(-0.44f, 1.0f),   glm::vec2(0.44f, 1.0f),    glm::vec2(0.44f, 0.44f),  glm::vec2(1.0f, 0.44f),
        glm::vec2(1.0f, -0.44f),   glm::vec2(0.44f, -0.44f),  glm::vec2(0.44f, -1.0f),  glm::vec2(-0.44f, -1.0f),
        glm::vec2(-0.44f, -0.44f), glm::vec2(-1.0f, -0.44f),  glm::vec2(-1.0f, 0.44f),  glm::vec2(-0.44f, 0.44f)};
    constexpr std::array<std::array<int, 4>, 5> kFaces = {
        {{11, 2, 5, 8}, {0, 1, 2, 11}, {2, 3, 4, 5}, {8, 5, 6, 7}, {10, 11, 8, 9}}};
    const glm::vec3 zero(0.0f);
    std::array<glm::vec3, 12> front{}, back{}, front_n{}, back_n{};
    for (size_t i = 0; i < 12; ++i) {
        const glm::vec2 p = kOutline[i];
        // Thinner toward the arm tips, where |p| reaches the arm length.
        const float half = size * (0.215f - 0.07f * std::min(glm::dot(p, p), 1.0f));
        const glm::vec3 local(p.x * size, p.y * size, 0.0f);
        front[i] = centre + q * (local + glm::vec3(0.0f, 0.0f, half));
        back[i] = centre + q * (local - glm::vec3(0.0f, 0.0f, half));
        front_n[i] = q * vfxp::normalize_or(glm::vec3(0.24f * p.x, 0.24f * p.y, 1.0f), zero);
        back_n[i] = q * vfxp::normalize_or(glm::vec3(0.24f * p.x, 0.24f * p.y, -1.0f), zero);
    }
    auto facet = [&](const std::array<glm::vec3, 12>& pts, const std::array<glm::vec3, 12>& nrm, int a, int b, int c) {
        push_3d_relic_facet(layer, pts[a], pts[b], pts[c], nrm[a], nrm[b], nrm[c], 0.0f, 0.0f, 0.0f, style, phase,
                            colour);
    };
    for (const auto& f : kFaces) {
        facet(front, front_n, f[0], f[2], f[1]);
        facet(front, front_n, f[0], f[3], f[2]);
        facet(back, back_n, f[0], f[1], f[2]);
        facet(back, back_n, f[0], f[2], f[3]);
    }
    for (size_t i = 0; i < 12; ++i) {
        const size_t j = (i + 1) % 12;
        const glm::vec2 edge = kOutline[j] - kOutline[i];
        const glm::vec3 side = q * vfxp::normalize_or(glm::vec3(-edge.y, edge.x, 0.0f), zero);
        push_3d_relic_facet(layer, front[i], front[j], back[j], side, side, side, 1.0f, 1.0f, 1.0f, style, phase,
                            colour);
        push_3d_relic_facet(layer, front[i], back[j], back[i], side, side, side, 1.0f, 1.0f, 1.0f, style, phase,
                            colour);
    }
}

}  // namespace zo

#include "zo_vfx/vfx_ribbon_rings.h"

#include <array>
#include <cmath>
#include <span>

#include <glm/geometric.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_prim_common.h"
#include "zo_vfx/vfx_primitives_basic.h"

namespace zo {
namespace {

// The most stations a ring has.
constexpr uint32_t kBandRingMaxSegments = 64;

// `segments` (at most kBandRingMaxSegments) + 1 stations round the centre, the last on the first;
// `heights_at(xs, zs, ys)` gives every station's y at once.
template <class HeightsAt>
void push_band_ring(VfxLayer& layer, uint32_t segments, const glm::vec3& centre, float radius, const glm::vec3& eye,
                    float w, float start_angle, float style, float phase_seed, const glm::vec4& colour,
                    HeightsAt&& heights_at) {
    const auto base = static_cast<uint32_t>(layer.vertices.size());
    const float phase = -1.0f - std::abs(phase_seed);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    std::array<float, kBandRingMaxSegments + 1> cs, sn, xs, zs, ys;
    const size_t stations = segments + 1;
    for (uint32_t k = 0; k <= segments; ++k) {
        const float u = static_cast<float>(k) / static_cast<float>(segments);
        const float theta = vfxp::kTau * (k == segments ? 0.0f : u) + start_angle;
        cs[k] = std::cos(theta);
        sn[k] = std::sin(theta);
        xs[k] = centre.x + radius * cs[k];
        zs[k] = centre.z + radius * sn[k];
    }
    heights_at(std::span<const float>(xs.data(), stations), std::span<const float>(zs.data(), stations), ys.data());
    for (uint32_t k = 0; k <= segments; ++k) {
        const float u = static_cast<float>(k) / static_cast<float>(segments);
        const float c = cs[k], s = sn[k];
        const glm::vec3 p(xs[k], ys[k], zs[k]);
        const glm::vec3 view = vfxp::normalize_or(eye - p, up);
        // Seen exactly along the tangent the side falls back to straight up.
        const glm::vec3 side = vfxp::normalize_or(glm::cross(glm::vec3(-s, 0.0f, c), view), up);
        vfxp::push_vertex(layer, p - w * side, 0, view, phase, u, 0.0f, 0.016f, style, colour);
        vfxp::push_vertex(layer, p + w * side, 0, view, phase, u, 1.0f, 0.016f, style, colour);
    }
    vfx_push_strip_indices(layer, base, segments + 1);
}

}  // namespace

void push_3d_ribbon_ring(VfxLayer& layer, const glm::vec3& centre, float radius, const glm::vec3& eye, float half_width,
                         float start_angle, float style, float phase_seed, const glm::vec4& colour) {
    if (!vfx_layer_has_room(layer, kFreeRingVertices, kFreeRingIndices)) return;
    push_band_ring(layer, 40, centre, radius, eye, half_width, start_angle, style, phase_seed, colour,
                   [&](std::span<const float> xs, std::span<const float>, float* ys) {
                       for (size_t k = 0; k < xs.size(); ++k) ys[k] = centre.y;
                   });
}

void push_terrain_ribbon_ring(VfxLayer& layer, const OxMap& map, const glm::vec3& centre, float lift, float radius,
                              const glm::vec3& eye, float half_width, float start_angle, float style, float phase_seed,
                              const glm::vec4& colour) {
    if (!vfx_layer_has_room(layer, kTerrainRingVertices, kTerrainRingIndices)) return;
    OxHeightSampler heights{map};
    push_band_ring(layer, 64, centre, radius, eye, half_width, start_angle, style, phase_seed, colour,
                   [&](std::span<const float> xs, std::span<const float> zs, float* ys) {
                       ox_map_heights_sampled(heights, xs, zs, ys);
                       for (size_t k = 0; k < xs.size(); ++k) ys[k] += lift;
                   });
}

}  // namespace zo

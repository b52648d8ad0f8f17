#include "zo_vfx/equipment/aura_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "zo_vfx/skills/skill_fx_contract.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_primitives_basic.h"

namespace zo {

void vfx_aura_ribbon_ring(VfxBatch& batch, const OxMap& map, const glm::vec3& centre, const glm::vec3& eye, float time,
                          uint32_t count, float radius, float spin, float width, float style_id, float phase,
                          const glm::vec4& colour) {
    if (count == 0 || !skill_layer_open(batch.add)) return;
    const SkillPrimitives& X = skill_primitives();
    constexpr float kTau = 6.28318531f;
    constexpr size_t kPoints = 29;
    // The tail lags the head by this much of the ring, against the spin, so the ribbons sweep.
    const float lag = spin < 0.0f ? -1.1f : 1.1f;
    const float n = static_cast<float>(count);
    std::array<glm::vec3, kPoints> points;
    for (uint32_t k = 0; k < count; ++k) {
        const float fk = static_cast<float>(k);
        const float u = skill_fract(fk / n + 0.24f * time + phase / kTau);
        const float env = std::min(1.0f, u / 0.14f) * std::min(1.0f, (1.0f - u) / 0.2f);
        if (!(env > kSkillFxMinEnvelope)) continue;
        const float head = kTau * fk / n + spin * time;
        const float top = 0.16f + 1.24f * u;  // the head climbs through the ribbon's life
        for (size_t j = 0; j < kPoints; ++j) {
            const float s = static_cast<float>(j) / static_cast<float>(kPoints - 1);
            const float a = head - lag * (1.0f - s);
            const float d = radius * (1.0f - 0.08f * s);
            const float x = centre.x + d * std::cos(a), z = centre.z + d * std::sin(a);
            points[j] = {x, ox_map_height_at(map, x, z) + 0.02f + top * s, z};
        }
        X.ribbon(batch.add, points, eye, width, style_id, phase + 1.7f * fk, {glm::vec3(colour), colour.a * env});
    }
}

void vfx_royal_flare(VfxBatch& batch, const glm::vec3& centre, const glm::vec3& across, const glm::vec3& along, float a,
                     float b, float depth_pull, float phase, const glm::vec4& colour) {
    if (!vfx_layer_has_room(batch.veil, 4, 6)) return;
    // Corners O -/+ aX -/+ bF with uv (0,0), (1,0), (0,1), (1,1): v runs from the base to the tip.
    const glm::vec3 normal = normalize_or_zero(glm::cross(across, along));
    vfx_push_quad_words(batch.veil, centre, across, along, a, b, 23u, normal, phase, depth_pull, 2.0f, colour);
}

}  // namespace zo

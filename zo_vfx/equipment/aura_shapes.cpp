#include "zo_vfx/equipment/aura_shapes.h"

#include <glm/geometric.hpp>

#include "zo_vfx/skills/skill_fx_contract.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_primitives_basic.h"

namespace zo {

void vfx_aura_ribbon_ring(VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3&, float, uint32_t, float, float,
                          float, float, float, const glm::vec4&) {}

void vfx_royal_flare(VfxBatch& batch, const glm::vec3& centre, const glm::vec3& across, const glm::vec3& along, float a,
                     float b, float depth_pull, float phase, const glm::vec4& colour) {
    if (!vfx_layer_has_room(batch.veil, 4, 6)) return;
    // Corners O -/+ aX -/+ bF with uv (0,0), (1,0), (0,1), (1,1): v runs from the base to the tip.
    const glm::vec3 normal = normalize_or_zero(glm::cross(across, along));
    vfx_push_quad_words(batch.veil, centre, across, along, a, b, 23u, normal, phase, depth_pull, 2.0f, colour);
}

}  // namespace zo

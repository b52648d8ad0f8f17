// The dark wizard's Nova: a charging orb over the caster, then a shock wave over the ground.
#pragma once

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"

namespace zo {

// Where the skill pass puts the effect's light, and the value for the light's radius field
// (negative: the light record's own meaning).
struct NovaLight {
    glm::vec3 position{0.0f};
    float radius_value = 0.0f;
};

// Charge and burst switch on `elapsed`, not on progress. Only x and z of `origin_ground` are read.
void vfx_skill_nova(NovaLight& out, VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground, float radius,
                    const glm::vec3& eye, float time, float elapsed, float duration, float fade);

// The burst's timeline: progress e and wave radius r for the given clock and effect radius.
struct NovaBurstShape {
    float e = 0.0f;
    float r_max = 9.8f;
    float r = 0.75f;
};
NovaBurstShape nova_burst_shape(float elapsed, float duration, float radius);

}  // namespace zo

// The dark wizard's Twister: a tornado that travels from the caster in the cast direction,
// weaving from side to side, and hands back its pose.
#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

struct TwisterPose {
    glm::vec3 point{0.0f};                   // the tornado's foot; the skill pass lifts the light 1.65
    glm::vec4 spin{0.0f, 0.0f, 0.0f, 1.0f};  // (x, y, z, w): the turn about +y by yaw + 8.4 time
};

// The centre of the run on the ground plane (y unused) at `progress`.
glm::vec3 twister_centre(const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw, float progress);

// `alpha` is not read; it sits in the argument list with the other instance-list emitters.
void vfx_skill_twister(TwisterPose& out, VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map,
                       const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw, const glm::vec3& eye,
                       float time, float progress, float fade);

}  // namespace zo

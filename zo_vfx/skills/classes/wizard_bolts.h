// The dark wizard's flying spells: the energy ball and the fire ball (flight to a point above the
// target, burst there) and the power wave that runs along the caster's facing.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

// `out` is the ball's position (the effect's light).
void vfx_skill_energy_ball(glm::vec3& out, VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                           const glm::vec3& target_ground, float yaw, const glm::vec3& eye, float time, float progress,
                           float fade);

// `out` is the ball's position (the effect's light).
void vfx_skill_fire_ball(glm::vec3& out, VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                         const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw,
                         const glm::vec3& eye, float time, float progress, float fade);

// `out` is the wave front on the ground plus 0.05; the skill pass lifts the light 0.45 above it.
void vfx_skill_power_wave(glm::vec3& out, VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                          const glm::vec3& target_ground, float yaw, const glm::vec3& eye, float time, float progress,
                          float fade);

}  // namespace zo

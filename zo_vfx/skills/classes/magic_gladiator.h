// The magic gladiator's skills: PowerSlash, FireSlash, FlameStrike, GiganticStorm, SpiralSlash and
// ManaRays.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

void vfx_skill_power_slash(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                           const glm::vec3& target_ground, float yaw, const glm::vec3& eye, float time, float progress);
void vfx_skill_fire_slash(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                          const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw, float time,
                          float progress);
void vfx_skill_flame_strike(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                            const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw, float time,
                            float progress);
void vfx_skill_gigantic_storm(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                              const glm::vec3& target_ground, float radius, const glm::vec3& eye, float time,
                              float progress);
void vfx_skill_spiral_slash(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                            const glm::vec3& target_ground, float yaw, float time, float progress);
void vfx_skill_mana_rays(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                         const glm::vec3& target_ground, float yaw, const glm::vec3& eye, float time, float progress);

}  // namespace zo

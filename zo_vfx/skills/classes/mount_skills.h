// The mount skills: the two-phase earth quake (Earthshake, and EarthPrison's ring), the mount's
// FireBreath and PlasmaStorm.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

void vfx_skill_earth_quake(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map, const glm::vec3& centre,
                           float yaw, float radius, const glm::vec3& eye, float time, float progress);
void vfx_skill_fire_breath(VfxBatch& batch, std::vector<VfxInstance>& alpha, std::vector<WorldFireIn>& fire,
                           const OxMap& map, const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw,
                           const glm::vec3& eye, float time, float progress);
void vfx_skill_plasma_storm(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground, float radius,
                            const glm::vec3& eye, float time, float progress);

}  // namespace zo

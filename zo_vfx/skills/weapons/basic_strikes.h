// The weapon classes' basic emitters: the guard shield of Defense, the plain shot orb, and the four
// basic weapon strikes (a thrust for Lunge, one sweeping slash with variants for the others).
#pragma once

#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

void vfx_skill_defense(VfxBatch& batch, const OxMap& map, const glm::vec3& caster_position, float caster_yaw,
                       const glm::vec3& eye, float time, float fade);

void vfx_skill_basic_shot(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                          const glm::vec3& target_ground, float time, float progress);

// `name` picks the variant by exact bytes: Lunge, Uppercut, FallingSlash, any other the Slash.
void vfx_skill_weapon_strike(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map, std::string_view name,
                             const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw,
                             const glm::vec3& eye, float time, float progress);

}  // namespace zo

// The dark knight's blade skills: spinning slashes, thrusts, the crescent moon slash and blood storm,
// the rageful blow, the strike of destruction and the blade knight combo.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

// Cyclone (two opposed blades) or TwistingSlash (four); `caster_ground` is the caster's live spot on
// the ground, `spin` the blades' angle, `size` the pass's clamped radius. The envelope is `fade`.
void vfx_skill_spin_slash(VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map,
                          const glm::vec3& caster_ground, float spin, float size, const glm::vec3& eye, float time,
                          float progress, float fade, bool cyclone);

// DeathStab, or Impale when `impale` is set. Only x and z of `target_ground` are read.
void vfx_skill_thrust(VfxBatch& batch, std::vector<VfxInstance>& alpha, std::vector<WorldFireIn>& fire,
                      const OxMap& map, const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw,
                      const glm::vec3& eye, float time, float progress, bool impale);

void vfx_skill_crescent_moon_slash(VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map,
                                   const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw,
                                   const glm::vec3& eye, float time, float progress);

// `radius` is the storm's full radius before its clamp to 3..4.2.
void vfx_skill_blood_storm(VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map,
                           const glm::vec3& origin_ground, float yaw, float radius, const glm::vec3& eye, float time,
                           float progress);

void vfx_skill_rageful_blow(VfxBatch& batch, std::vector<VfxInstance>& alpha, std::vector<WorldFireIn>& fire,
                            const OxMap& map, const glm::vec3& origin_ground, float yaw, float radius, float time,
                            float progress);

void vfx_skill_strike_of_destruction(VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map,
                                     const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw,
                                     float radius, const glm::vec3& eye, float time, float progress);

// `combo_count` is the number of combos live this frame; only x and z of `caster` are read.
void vfx_skill_blade_knight_combo(VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map,
                                  const glm::vec3& caster, const glm::vec3& eye, float time, float progress,
                                  uint8_t cast_by_hero, uint64_t combo_count);

// The combo's size factor for `combo_count` live combos (0 counts as 1), times 0.42 for a remote cast.
float blade_combo_crowd_scale(uint64_t combo_count, bool cast_by_hero);

}  // namespace zo

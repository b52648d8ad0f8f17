// The dark wizard's utility and element spells beside the landed bolts and cataclysms: Lightning,
// Teleport, Meteorite, Ice, Poison, AquaBeam and ManaGlaive.
#pragma once

#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

// `out` is the light point of each emitter that takes one.
void vfx_skill_lightning(glm::vec3& out, VfxBatch& batch, const OxMap& map, const glm::vec3& source,
                         const glm::vec3& target_ground, std::span<const glm::vec3> extra_targets,
                         const glm::vec3& eye, float time, float progress, float fade);
void vfx_skill_teleport(glm::vec3 (&out)[2], VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                        const glm::vec3& target_ground, bool ally, const glm::vec3& eye, float time, float progress,
                        float fade);
void vfx_skill_meteorite(glm::vec3& out, VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                         const glm::vec3& target_ground, const glm::vec3& eye, float time, float progress, float fade);
void vfx_skill_ice(VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map, const glm::vec3& target_ground,
                   const glm::vec3& eye, float time, float progress, float fade);
void vfx_skill_poison(VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map,
                      const glm::vec3& target_ground, const glm::vec3& eye, float time, float progress, float fade);
void vfx_skill_aqua_beam(glm::vec3 (&out)[3], VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                         float yaw, const glm::vec3& eye, float time, float progress, float fade);
void vfx_skill_mana_glaive(glm::vec3& out, VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                           const glm::vec3& target_ground, float yaw, const glm::vec3& eye, float time,
                           float progress, float fade);

}  // namespace zo

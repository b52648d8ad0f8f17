// The dark wizard's fire spells that burn on the ground: Inferno round the caster, Hellfire's
// gathering burst and opening crater, and Flame's fire pit at the target.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

void vfx_skill_inferno(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                       const glm::vec3& origin_ground, float yaw, float radius, const glm::vec3& eye, float time,
                       float progress, float fade);

void vfx_skill_hellfire(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                        const glm::vec3& origin_ground, float radius, const glm::vec3& eye, float time, float progress,
                        float fade);

void vfx_skill_flame(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map, const glm::vec3& target_ground,
                     const glm::vec3& eye, float time, float progress, float fade);

// Inferno's seal size and crown radius; Hellfire's crater radius (0 before it opens).
float inferno_seal_size(float radius);
float inferno_crown_radius(float progress);
float hellfire_crater_radius(float radius, float progress);

}  // namespace zo

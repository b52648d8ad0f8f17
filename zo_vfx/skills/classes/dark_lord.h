// The dark lord's skills: the party casts (SummonParty, CriticalDamage, ForceWave and Force), the
// lightning spirits of ChaoticVornel, the Vivo Dozev strike, the electric spark, the fire bursts
// and the shared force beam (the EvilSpirit wraiths are in storm_and_spirits).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/skills/classes/storm_and_spirits.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

// The caster's arms in world space; `kind` 1 when the four points are set.
struct ArmSegments {
    uint32_t kind = 0;
    glm::vec3 start0{0.0f};
    glm::vec3 end0{0.0f};
    glm::vec3 start1{0.0f};
    glm::vec3 end1{0.0f};
};

// A point a bolt or burst lands on: a monster's spot with its body size, or a bare target point.
struct SkillHopTarget {
    glm::vec3 position{0.0f};
    float radius = 0.0f;
    float height = 0.0f;
};

// The start, direction, aim point and end of the raven's dive, split where the first curve meets the aim.
struct DarkRavenDivePath {
    float split = 0.5f;
    glm::vec3 start{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 middle{0.0f};
    glm::vec3 end{0.0f};
};
// The dive at x in [0, 1]: the swoop into the aim point, then the pull-up past it.
void vfx_dark_raven_dive_path(glm::vec3& out, const DarkRavenDivePath& path, float x);

// The dark lord's force beam from the origin toward the target on the ground (the effect's yaw when they
// coincide); the wave flag lengthens and widens it and adds a forward wave.
void vfx_skill_force_beam(VfxBatch& batch, const OxMap& map, float origin_x, float origin_z, float target_x,
                          float target_z, float yaw, const glm::vec3& eye, float time, float progress, bool wave);

void vfx_skill_summon_party(VfxBatch& batch, const OxMap& map, const glm::vec3& centre, const glm::vec3& eye,
                            float time, float progress);
void vfx_skill_critical_damage(VfxBatch& batch, std::vector<WorldFireIn>& fire, const glm::vec3& caster,
                               const ArmSegments& arms, const glm::vec3& eye, float time, float progress);
// ForceWave and Force: the force beam with and without its wave.
void vfx_skill_force_wave(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                          const glm::vec3& target_ground, float yaw, const glm::vec3& eye, float time, float progress);
void vfx_skill_force(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground, const glm::vec3& target_ground,
                     float yaw, const glm::vec3& eye, float time, float progress);
// `targets` nearest first along the cast; only the first 6 are used.
void vfx_skill_chaotic_diseier(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                               const glm::vec3& target_ground, std::span<const SkillHopTarget> targets, float yaw,
                               const glm::vec3& eye, float time, float progress);
// `out` is the light point. `origin` is the effect's origin as stored. Flag 2 is the barrage, any
// other the dive.
void vfx_skill_dark_raven_strike(glm::vec3& out, VfxBatch& batch, const OxMap& map, const glm::vec3& origin,
                                 const glm::vec3& target_ground, uint8_t mode, const glm::vec3& eye, float time,
                                 float progress);
void vfx_skill_electric_spark(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                              const glm::vec3& target_ground, float yaw, const glm::vec3& eye, float time,
                              float progress);
// At most 3 bursts are used.
void vfx_skill_fire_burst(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                          const glm::vec3& origin_ground, const glm::vec3& target_ground,
                          std::span<const SkillHopTarget> bursts, float yaw, const glm::vec3& eye, float time,
                          float progress);
void vfx_skill_fire_blast(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                          const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw,
                          const glm::vec3& eye, float time, float progress);
void vfx_skill_fire_scream(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                           const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw,
                           const glm::vec3& eye, float time, float progress);

}  // namespace zo

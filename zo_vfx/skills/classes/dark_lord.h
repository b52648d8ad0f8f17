// The dark lord's skills: the party casts (SummonParty, CriticalDamage, ForceWave and Force), the
// lightning spirits of ChaoticVornel, the Vivo Dozev strike, the electric spark, the fire bursts
// and the EvilSpirit wraiths.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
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

// One flying EvilSpirit wraith for one frame; the skill pass draws the model and its strands.
struct EvilSpiritWraith {
    glm::vec3 trail[10]{};  // head first
    glm::vec3 head{0.0f};
    glm::vec3 heading{0.0f, 0.0f, 1.0f};
    float size = 1.0f;
    float bank = 0.0f;
    float phase = 0.0f;
    float alpha = 0.0f;
};

struct EvilSpiritGlow {
    glm::vec3 position{0.0f};
    float intensity = 0.0f;
};

struct EvilSpiritOutput {
    std::vector<EvilSpiritWraith> wraiths;
    std::vector<EvilSpiritGlow> glows;
};

void vfx_skill_summon_party(VfxBatch& batch, const OxMap& map, const glm::vec3& centre, const glm::vec3& eye,
                            float time, float progress);
void vfx_skill_critical_damage(VfxBatch& batch, std::vector<WorldFireIn>& fire, const glm::vec3& caster,
                               const ArmSegments& arms, const glm::vec3& eye, float time, float progress);
void vfx_skill_force_wave(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                          const glm::vec3& target_ground, float yaw, const glm::vec3& eye, float time, float progress);
void vfx_skill_force(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground, const glm::vec3& target_ground,
                     float yaw, const glm::vec3& eye, float time, float progress);
// `targets` nearest first along the cast; only the first 6 are used.
void vfx_skill_chaotic_diseier(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                               const glm::vec3& target_ground, std::span<const SkillHopTarget> targets, float yaw,
                               const glm::vec3& eye, float time, float progress);
// `out` is the light point. `origin` is the effect's origin as stored.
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
void vfx_skill_evil_spirit(EvilSpiritOutput& out, VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map,
                           const glm::vec3& origin_ground, float yaw, const glm::vec3& eye, float time, float elapsed,
                           float fade, uint32_t spirit_serial, uint64_t spirit_wraith_count, bool caster_is_gladiator);

}  // namespace zo

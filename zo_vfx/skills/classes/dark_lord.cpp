#include "zo_vfx/skills/classes/dark_lord.h"

// Least forms until the lord's looks land: the skill pass already calls them every frame.
namespace zo {

void vfx_skill_summon_party(VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3&, float, float) {}
void vfx_skill_critical_damage(VfxBatch&, std::vector<WorldFireIn>&, const glm::vec3&, const ArmSegments&,
                               const glm::vec3&, float, float) {}
void vfx_skill_force_wave(VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3&, float, const glm::vec3&, float,
                          float) {}
void vfx_skill_force(VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3&, float, const glm::vec3&, float,
                     float) {}
void vfx_skill_chaotic_diseier(VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3&,
                               std::span<const SkillHopTarget>, float, const glm::vec3&, float, float) {}
void vfx_skill_dark_raven_strike(glm::vec3& out, VfxBatch&, const OxMap&, const glm::vec3&,
                                 const glm::vec3& target_ground, uint8_t, const glm::vec3&, float, float) {
    out = target_ground;
}
void vfx_skill_electric_spark(VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3&, float, const glm::vec3&,
                              float, float) {}
void vfx_skill_fire_burst(VfxBatch&, std::vector<WorldFireIn>&, const OxMap&, const glm::vec3&, const glm::vec3&,
                          std::span<const SkillHopTarget>, float, const glm::vec3&, float, float) {}
void vfx_skill_fire_blast(VfxBatch&, std::vector<WorldFireIn>&, const OxMap&, const glm::vec3&, const glm::vec3&,
                          float, const glm::vec3&, float, float) {}
void vfx_skill_fire_scream(VfxBatch&, std::vector<WorldFireIn>&, const OxMap&, const glm::vec3&, const glm::vec3&,
                           float, const glm::vec3&, float, float) {}
void vfx_skill_evil_spirit(EvilSpiritOutput& out, VfxBatch&, std::vector<VfxInstance>&, const OxMap&,
                           const glm::vec3&, float, const glm::vec3&, float, float, float, uint32_t, uint64_t, bool) {
    out.wraiths.clear();
    out.glows.clear();
}

}  // namespace zo

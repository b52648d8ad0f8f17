#include "zo_vfx/skills/classes/magic_gladiator.h"

// Least forms until the gladiator's looks land: the skill pass already calls them every frame.
namespace zo {

void vfx_skill_power_slash(VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3&, float, const glm::vec3&, float,
                           float) {}
void vfx_skill_fire_slash(VfxBatch&, std::vector<WorldFireIn>&, const OxMap&, const glm::vec3&, const glm::vec3&, float,
                          float, float) {}
void vfx_skill_flame_strike(VfxBatch&, std::vector<WorldFireIn>&, const OxMap&, const glm::vec3&, const glm::vec3&,
                            float, float, float) {}
void vfx_skill_gigantic_storm(VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3&, float, const glm::vec3&,
                              float, float) {}
void vfx_skill_spiral_slash(VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3&, float, float, float) {}
void vfx_skill_mana_rays(VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3&, float, const glm::vec3&, float,
                         float) {}

}  // namespace zo

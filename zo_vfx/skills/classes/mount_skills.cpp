#include "zo_vfx/skills/classes/mount_skills.h"

// Least forms until the mount skills' looks land: the skill pass already calls them every frame.
namespace zo {

void vfx_skill_earth_quake(VfxBatch&, std::vector<WorldFireIn>&, const OxMap&, const glm::vec3&, float, float,
                           const glm::vec3&, float, float) {}
void vfx_skill_fire_breath(VfxBatch&, std::vector<VfxInstance>&, std::vector<WorldFireIn>&, const OxMap&,
                           const glm::vec3&, const glm::vec3&, float, const glm::vec3&, float, float) {}
void vfx_skill_plasma_storm(VfxBatch&, const OxMap&, const glm::vec3&, float, const glm::vec3&, float, float) {}

}  // namespace zo

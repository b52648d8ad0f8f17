#include "zo_vfx/skills/classes/wizard_utility_spells.h"

// Least forms until these looks are specified and built: nothing is drawn, and the light points sit
// where the spell lands so the skill pass's lights stay in place.
namespace zo {

void vfx_skill_lightning(glm::vec3& out, VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3& target_ground,
                         std::span<const glm::vec3>, const glm::vec3&, float, float, float) {
    out = target_ground;
}
void vfx_skill_teleport(glm::vec3 (&out)[2], VfxBatch&, const OxMap&, const glm::vec3& origin_ground,
                        const glm::vec3& target_ground, bool, const glm::vec3&, float, float, float) {
    out[0] = origin_ground;
    out[1] = target_ground;
}
void vfx_skill_meteorite(glm::vec3& out, VfxBatch&, std::vector<WorldFireIn>&, const OxMap&,
                         const glm::vec3& target_ground, const glm::vec3&, float, float, float) {
    out = target_ground;
}
void vfx_skill_ice(VfxBatch&, std::vector<VfxInstance>&, const OxMap&, const glm::vec3&, const glm::vec3&, float,
                   float, float) {}
void vfx_skill_poison(VfxBatch&, std::vector<VfxInstance>&, const OxMap&, const glm::vec3&, const glm::vec3&, float,
                      float, float) {}
void vfx_skill_aqua_beam(glm::vec3 (&out)[3], VfxBatch&, const OxMap&, const glm::vec3& origin_ground, float,
                         const glm::vec3&, float, float, float) {
    out[0] = out[1] = out[2] = origin_ground;
}
void vfx_skill_mana_glaive(glm::vec3& out, VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3& target_ground,
                           float, const glm::vec3&, float, float, float) {
    out = target_ground;
}

}  // namespace zo

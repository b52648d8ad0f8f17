#include "zo_vfx/skills/classes/rage_fighter.h"

// Least forms until the fighter's looks land: the skill pass already calls them every frame.
namespace zo {

void vfx_skill_charge(VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3&, float, float, float) {}
void vfx_skill_dragon_slasher(VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3&, float, float, float) {}
void vfx_skill_killing_blow(VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3&, float, float, float) {}
void vfx_skill_chain_drive(VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3&, float, const glm::vec3&, float,
                           float) {}
void vfx_skill_beast_uppercut(VfxBatch&, std::vector<WorldFireIn>&, const OxMap&, const glm::vec3&, const glm::vec3&,
                              float, const glm::vec3&, float, float) {}
void vfx_skill_phoenix_shot(VfxBatch&, std::vector<WorldFireIn>&, const OxMap&, const glm::vec3&, const glm::vec3&,
                            float, const glm::vec3&, float, float) {}
void vfx_skill_dark_side(VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3&, float, const glm::vec3&, float,
                         float) {}
void vfx_skill_dragon_roar(VfxBatch&, std::vector<WorldFireIn>&, const OxMap&, const glm::vec3&, const glm::vec3&,
                           float, float, const glm::vec3&, float, float) {}

}  // namespace zo

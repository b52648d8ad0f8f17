#include "zo_vfx/skills/classes/summoner.h"

// Least forms until the summoner's looks land: the skill pass already calls them every frame.
namespace zo {

void vfx_skill_tarrow(VfxBatch&, const OxMap&, const glm::vec3&, float, const glm::vec3&, float, float) {}
void vfx_skill_orrindel(VfxBatch&, std::vector<WorldFireIn>&, const OxMap&, const glm::vec3&, const glm::vec3&, float,
                        const glm::vec3&, float, float) {}
GhostPhantomOutput vfx_skill_ghost_phantom(VfxBatch&, const OxMap&, const glm::vec3&, float, const glm::vec3&, float,
                                           float) {
    return {};
}
void vfx_skill_drain_life(VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3&, const glm::vec3&, float, float) {}
void vfx_skill_electric_surge(VfxBatch&, std::vector<VfxInstance>&, const OxMap&, const glm::vec3&, float,
                              const glm::vec3&, float, float, float) {}
void vfx_skill_lightning_shock(VfxBatch&, const OxMap&, const glm::vec3&, float, const glm::vec3&, float, float, float) {}
void vfx_skill_chain_lightning(VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3&, std::span<const glm::vec3>,
                               const std::optional<glm::vec3>&, const glm::vec3&, float, float, float) {}
void vfx_skill_curse_ritual(VfxBatch&, std::vector<VfxInstance>&, std::vector<VfxInstance>&, uint16_t, const OxMap&,
                            const glm::vec3&, float, const glm::vec3&, float, float, float, float) {}

}  // namespace zo

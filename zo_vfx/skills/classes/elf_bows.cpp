#include "zo_vfx/skills/classes/elf_bows.h"

// Least forms until the bow looks are specified and built: nothing is drawn, the arrow heads stay
// at the bow so the skill pass's lights stay in place.
namespace zo {

void vfx_skill_basic_bow_shot(BowShotResult& out, VfxBatch&, std::vector<VfxInstance>&, std::vector<VfxInstance>&,
                              const OxMap&, const glm::vec3& chest_origin, const glm::vec3&, float, std::string_view,
                              bool, const glm::vec3&, float, float, float) {
    out = {chest_origin, glm::vec3(0.0f)};
}
void vfx_skill_ice_arrow(glm::vec3& head, VfxBatch&, std::vector<VfxInstance>&, std::vector<VfxInstance>&,
                         const OxMap&, const glm::vec3& chest_origin, const glm::vec3&, float, const glm::vec3&, float,
                         float, float) {
    head = chest_origin;
}
void vfx_skill_poison_arrow(glm::vec3& head, VfxBatch&, std::vector<VfxInstance>&, std::vector<VfxInstance>&,
                            const OxMap&, const glm::vec3& chest_origin, const glm::vec3&, float, const glm::vec3&,
                            float, float, float) {
    head = chest_origin;
}
void vfx_skill_triple_shot(BowVolleyResult& out, VfxBatch&, std::vector<VfxInstance>&, std::vector<VfxInstance>&,
                           const OxMap&, const glm::vec3& chest_origin, float, uint8_t, std::string_view, bool,
                           const glm::vec3&, float, float, float) {
    out = {{chest_origin, chest_origin, chest_origin}, glm::vec3(0.0f)};
}
void vfx_skill_multi_shot(BowVolleyResult& out, VfxBatch&, std::vector<VfxInstance>&, std::vector<VfxInstance>&,
                          const OxMap&, const glm::vec3& chest_origin, float, uint8_t, std::string_view, bool,
                          const glm::vec3&, float, float, float) {
    out = {{chest_origin, chest_origin, chest_origin}, glm::vec3(0.0f)};
}
void vfx_skill_penetration(glm::vec3 (&out)[3], VfxBatch&, std::vector<VfxInstance>&, std::vector<VfxInstance>&,
                           const OxMap&, const glm::vec3& chest_origin, float, bool, const glm::vec3&, float, float,
                           float) {
    out[0] = out[1] = out[2] = chest_origin;
}
void vfx_skill_starfall(VfxBatch&, std::vector<VfxInstance>&, const OxMap&, const glm::vec3&, const glm::vec3&, float,
                        float, const glm::vec3&, float, float, float) {}

}  // namespace zo

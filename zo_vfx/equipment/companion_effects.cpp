#include "zo_vfx/equipment/companion_effects.h"

namespace zo {

void vfx_dark_horse_hellfire(VfxBatch&, std::vector<VfxInstance>&, const OxMap&, glm::vec3, glm::quat,
                             const DarkHorseHoofPoints&, float, bool, bool, float, glm::vec3, float, float) {}

void vfx_dark_raven_glow(VfxBatch&, glm::vec3, glm::quat, glm::vec3, bool, glm::vec3, float, float) {}

void vfx_dark_raven_ambient(VfxBatch&, uint64_t, glm::vec3, glm::quat, glm::vec3, float, glm::vec3, float, float) {}

}  // namespace zo

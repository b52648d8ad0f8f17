#include "zo_vfx/equipment/aura_shapes.h"

namespace zo {

void vfx_aura_ribbon_ring(VfxBatch&, const OxMap&, const glm::vec3&, const glm::vec3&, float, uint32_t, float, float,
                          float, float, float, const glm::vec4&) {}

}  // namespace zo

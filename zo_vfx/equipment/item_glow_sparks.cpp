#include "zo_vfx/equipment/item_glow_sparks.h"

namespace zo {

void vfx_item_glow_sparks(VfxBatch&, std::span<const glm::vec3>, size_t, float, float, float) {}

}  // namespace zo

#include "zo_vfx/skills/global/scene_projectiles.h"

// Least form until the strand's look lands: the wraith draw already calls it every frame.
namespace zo {

void vfx_ghost_wraith_trail(VfxBatch&, const glm::vec3*, size_t, const glm::vec3&, float, float, const glm::vec3&,
                            float, float) {}

}  // namespace zo

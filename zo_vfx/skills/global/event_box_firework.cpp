#include "zo_vfx/skills/global/event_box_firework.h"

// Least form until the firework's look lands: the skill pass already calls it every frame.
namespace zo {

void vfx_skill_event_box_firework(VfxBatch&, std::vector<VfxInstance>&, const OxMap&, const glm::vec3&,
                                  const glm::vec3&, float, float) {}

}  // namespace zo

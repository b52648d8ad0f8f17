// The event box's firework: a rocket launch from the box, bursts and a falling glitter.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

void vfx_skill_event_box_firework(VfxBatch& batch, std::vector<VfxInstance>& additive, const OxMap& map,
                                  const glm::vec3& origin, const glm::vec3& eye, float time, float progress);

}  // namespace zo

// Effects of the scene's flying things: the ghost wraith's trailing strands.
#pragma once

#include <cstddef>

#include <glm/vec3.hpp>

#include "zo_vfx/vfx_batch.h"

namespace zo {

// One camera-facing strand through `count` points: a veil copy, and an additive one when
// `add_alpha` exceeds 0.005.
void vfx_ghost_wraith_trail(VfxBatch& batch, const glm::vec3* points, size_t count, const glm::vec3& eye, float width,
                            float phase, const glm::vec3& colour, float veil_alpha, float add_alpha);

}  // namespace zo

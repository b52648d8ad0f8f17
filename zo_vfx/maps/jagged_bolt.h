// A lightning bolt between two points: a chain of straight segments whose inner points are pushed
// aside by a hashed offset, largest in the middle; the shape holds for two effect ticks.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "zo_vfx/vfx_records.h"

namespace zo {

// Appends up to `segments` lightning segments (kind 27) while the list has 3 free places; segments
// shorter than 0.002 are skipped. Nothing for zero segments or for ends closer than 0.002.
void vfx_jagged_bolt(std::vector<VfxInstance>& list, glm::vec3 from, glm::vec3 to, uint32_t seed, int64_t tick,
                     uint32_t segments, float jitter, float width, glm::vec3 colour);

}  // namespace zo

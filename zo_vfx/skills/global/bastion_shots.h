// The defence towers' effects: one frame of a tower's shot (bolts, beams, arcs, lightning or an
// earth bolt with its impact) and the standing glow under a built tower.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"

namespace zo {

// Tower types 1 Sentinel Spire, 2 Frost Obelisk, 3 Chaos Mortar, 4 Lightning Pylon; any other value
// is the Golem Garrison. Rank 0 counts as 1 and ranks above 4 as 4.
void vfx_bastion_tower_shot(VfxBatch& batch, const OxMap& map, uint8_t tower_type, uint8_t rank,
                            uint8_t specialisation, const glm::vec3& source, const glm::vec3& target, float progress,
                            float time, const glm::vec3& eye);

// `plinth` is the plinth's point on the ground; the slot's parity sets the seal's turning sense.
void vfx_bastion_tower_effect(VfxBatch& batch, const OxMap& map, const glm::vec3& plinth, uint8_t slot,
                              uint8_t tower_type, uint8_t rank, uint8_t specialisation, float time,
                              const glm::vec3& eye);

}  // namespace zo

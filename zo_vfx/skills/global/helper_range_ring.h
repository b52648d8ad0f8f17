// The auto-play helper's ranges drawn flat on the ground around its hunting spot: hunting ring with
// an inner echo and a crown of tick marks, pickup ring, PvP counter ring and the running mark.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"

namespace zo {

inline constexpr uint32_t kGroundBandVertices = 194;
inline constexpr uint32_t kGroundBandIndices = 576;

// A flat ring band of 97 stations following the ground around `centre` (x and z used); whole or
// nothing: skipped when the layer cannot take its 194 vertices and 576 indices.
void push_ground_band(const glm::vec3& centre, const OxMap& map, VfxLayer& layer, float radius, float half_width,
                      float lift, float start_angle, float phase, float style_id, const glm::vec4& colour);

// Veil layer only. `running` turns the hunting rings green and adds the centre mark; with
// `pvp_self_defense` 0 the counter range is not read.
void vfx_helper_range_ring(VfxBatch& batch, const OxMap& map, const glm::vec3& centre, uint8_t hunting_range,
                           uint8_t pickup_range, uint8_t pvp_self_defense, uint8_t pvp_counter_range, float time,
                           uint8_t running);

}  // namespace zo

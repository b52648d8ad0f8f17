// The sparks that wander over the sparkle points of a glowing item.
#pragma once

#include <cstddef>
#include <span>

#include <glm/vec3.hpp>

namespace zo {

struct VfxBatch;

inline constexpr size_t kItemGlowSparkPointLimit = 24;

// Ten sparks wandering over `points` (world positions, at most 24 used) into the add layer at the
// given glow strength; nothing for no points or a glow of 0.01 or less.
void vfx_item_glow_sparks(VfxBatch& batch, std::span<const glm::vec3> points, size_t count, float time, float glow,
                          float phase);

}  // namespace zo

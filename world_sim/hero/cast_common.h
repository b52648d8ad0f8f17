// Small rules the casting, the strikes and the reported actions share: safe cells, ground
// distances, the facing of a direction and the eight-way direction sent to the server.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "platform/numeric.h"
#include "world_sim/entities/simulation.h"

namespace zo {

// Target ids for the hero itself and for its summoned creature.
inline constexpr int32_t kTargetHero = std::numeric_limits<int32_t>::min();
inline constexpr int32_t kTargetHeroSummon = std::numeric_limits<int32_t>::min() + 1;

// Cells a character may stand on; the border rows of the map are never used.
inline constexpr int32_t kCellMin = 8;
inline constexpr int32_t kCellMax = 247;

inline constexpr uint16_t kShadowPhantomBuff = 3;

inline int32_t cast_cell(float v) { return saturating_cast<int32_t>(std::floor(v)); }

// The attribute byte of the cell under a ground point; none outside the grid (or a short grid).
inline const uint8_t* cast_cell_attribute(const OxMap& map, float x, float z) {
    const int32_t cx = cast_cell(x);
    const int32_t cz = cast_cell(z);
    if (cx < 0 || cx >= kOxMapSide || cz < 0 || cz >= kOxMapSide) return nullptr;
    const size_t i = static_cast<size_t>(cz) * kOxMapSide + static_cast<size_t>(cx);
    return i < map.attributes.size() ? &map.attributes[i] : nullptr;
}

// A cell outside the grid is not safe.
inline bool cast_on_safe_cell(const OxMap& map, glm::vec3 p) {
    const uint8_t* a = cast_cell_attribute(map, p.x, p.z);
    return a && (*a & kOxMapSafeZoneBit) != 0;
}

inline bool live_monster(const WorldEntity& e) { return e.is_monster && e.state != kEntityDying && e.hp > 0; }

inline float planar_distance(glm::vec3 a, glm::vec3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// round(yaw / (pi/4)) in 0..7; 0 for a yaw that is not a number.
inline int32_t direction_octant(float yaw) {
    return round_saturating<int32_t>(yaw / (std::numbers::pi_v<float> / 4.0f)) & 7;
}

}  // namespace zo

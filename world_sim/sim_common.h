// Constants and small helpers that several world_sim sources share.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "ox_formats/ox_map.h"
#include "world_sim/remote_players.h"

namespace zo {

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kTwoPi = 2.0f * kPi;

inline constexpr int32_t kRoyaleMap = 95;
inline constexpr uint8_t kUiEventError = 1;
inline constexpr uint16_t kTeleportSkill = 305;
inline constexpr uint16_t kTeleportAllySkill = 316;

// Seconds a monster's hp bar stays up after a hit.
inline constexpr float kHpBarAfterHit = 7.0f;

// Squared distance on the ground plane (height ignored).
inline float ground_distance_sq(glm::vec3 a, glm::vec3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// An angle in [-pi, pi).
inline float wrap_angle(float a) {
    float r = std::fmod(a + kPi, kTwoPi);
    if (r < 0.0f) r += kTwoPi;
    return r - kPi;
}

// A point on the ground plane.
inline glm::vec2 ground(glm::vec3 p) { return {p.x, p.z}; }

// A ground point at the map's height.
inline glm::vec3 on_ground(const OxMap& map, glm::vec2 p) { return {p.x, ox_map_height_at(map, p.x, p.y), p.y}; }

// Turns a player to `yaw` (radians about the vertical axis).
inline void face(RemotePlayer& p, float yaw) {
    p.yaw = yaw;
    p.orientation = glm::vec4(0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f));
}

// Sums that stop at the type's limits instead of wrapping.
inline int64_t saturating_add(int64_t a, int64_t b) {
    int64_t out = 0;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}
inline uint32_t saturating_add(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    return __builtin_add_overflow(a, b, &out) ? std::numeric_limits<uint32_t>::max() : out;
}

}  // namespace zo

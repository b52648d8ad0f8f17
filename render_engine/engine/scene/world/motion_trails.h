// The motion history of characters whose gear or buffs trail behind them: the last position, a
// fast and a slow smoothed velocity, and a 12-point chain that follows the character. Kept across
// frames in the engine state and read by the hero and character draws.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

namespace zo {

struct WorldState;

// The hero's trail key; other players are tagged apart so that no id can reach the hero's key or
// another player's.
inline constexpr uint64_t kHeroTrailKey = 0;
inline constexpr uint64_t kPlayerTrailTag = 1ull << 32;
constexpr uint64_t motion_trail_key(int32_t player_id) {
    return kPlayerTrailTag | static_cast<uint32_t>(player_id);
}

inline constexpr uint8_t kTrailGearShader = 14;
inline constexpr uint16_t kTrailBuffId = 81;
inline constexpr float kTrailJumpSq = 20.25f;     // a jump of more than 4.5 tiles resets the trail
inline constexpr float kTrailSpeedCapSq = 72.25f;  // 8.5 tiles per second

// One character that trails this frame.
struct MotionTrailCandidate {
    uint64_t key = 0;
    glm::vec3 position{0.0f};
};

// The trails kept from frame to frame, by trail key: the fast and slow smoothed velocities, the
// follow chain and the last position stepped from; and the frame's candidates (scratch).
struct MotionTrailRecords {
    std::unordered_map<uint64_t, std::array<glm::vec3, 2>>& pairs;
    std::unordered_map<uint64_t, std::array<glm::vec3, 12>>& chains;
    std::unordered_map<uint64_t, glm::vec3>& last;
    std::vector<MotionTrailCandidate>& candidates;
};

// Updates the trails of the hero (unless hidden) and the players near it with the clamped frame
// time, and drops the trails of everyone who no longer qualifies.
void update_motion_trails(MotionTrailRecords records, const WorldState& world, bool hero_hidden, float frame_dt);

}  // namespace zo

// The hoofprints a galloping mount leaves: a bounded list of prints with their ages, and per
// mount key the point of its last stamp and the end of its previous print.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"

namespace zo {

inline constexpr float kHoofprintLeastSpeed = 0.45f;
inline constexpr float kHoofprintLeastGap = 0.13f;      // tiles between two stamps of one key (x and z)
inline constexpr float kHoofprintJoinReach = 1.2f;      // a print starts from the previous one's end within this
inline constexpr float kHoofprintLife = 2.1f;           // seconds
inline constexpr size_t kHoofprintMost = 359;
// The key under which the hero's Diru Vodev stamps.
inline constexpr uint64_t kHeroHorseTrailKey = 536'871'138;  // 0x200000E2

struct Hoofprint {
    glm::vec3 from{};       // where the print starts: the key's previous print end, or the point itself
    glm::vec3 point{};      // ground point, x, height, z
    glm::vec3 direction{};  // travel direction
    float age = 0.0f;       // seconds
    float life = kHoofprintLife;
    float size = 1.0f;
};

struct MountTrailState {
    std::vector<Hoofprint> prints;  // oldest first
    std::unordered_map<uint64_t, glm::vec3> last_stamp;
    std::unordered_map<uint64_t, glm::vec3> previous_end;
    uint32_t marker = 0;
    float marker_time = 0.0f;
};

// Adds a print for `key` at `point` unless the mount is too slow (speed at most 0.45) or the key's
// last stamp lies within 0.13 tiles in x and z; keeps the newest 359 prints.
void vfx_mount_hoofprint_stamp(MountTrailState& trail, uint64_t key, glm::vec3 point, glm::vec3 direction, float speed,
                               const OxMap& map);

// Empties the prints and both per-key maps and clears the marker.
void vfx_mount_trail_clear(MountTrailState& trail);

}  // namespace zo

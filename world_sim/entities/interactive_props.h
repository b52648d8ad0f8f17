// The places on a map where the hero can sit, strike a pose or be healed: bar counters, benches,
// pews, pose boxes and healing orbs among the placed objects, plus built-in pose spots on Varneth.
// Built when a map is loaded; the hover pick finds the one under the cursor.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"

namespace zo {

inline constexpr uint8_t kPropSeatTurning = 0;  // the hero takes the prop's yaw
inline constexpr uint8_t kPropSeat = 1;         // the hero keeps its heading
inline constexpr uint8_t kPropPoseSpot = 2;
inline constexpr uint8_t kPropHealingOrb = 3;
inline constexpr uint8_t kPropKindNone = 255;  // "no prop" in a pick result

struct InteractiveProp {
    uint32_t prop_id = 0;  // 1 for the first prop built, counting up
    glm::vec3 position{};  // ground point at terrain height
    float yaw = 0.0f;      // radians in [-pi, pi): the heading the user of the prop takes
    glm::vec3 box_min{};   // axis-aligned pick box
    glm::vec3 box_max{};
    uint8_t kind = kPropKindNone;
};

std::vector<InteractiveProp> ws_build_interactive_props(const OxMap& map);

}  // namespace zo

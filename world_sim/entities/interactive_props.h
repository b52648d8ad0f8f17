// The places on a map where the hero can sit, strike a pose or be healed.
#pragma once

#include <cstdint>
#include <vector>

#include "ox_formats/ox_map.h"

namespace zo {

inline constexpr uint8_t kPropKindNone = 255;

struct PropSpot {
    float x = 0.0f;
    float height = 0.0f;
    float y = 0.0f;
    float facing = 0.0f;
    uint8_t kind = kPropKindNone;  // 0..3; 2 is a lean-against spot, the others seats
};

std::vector<PropSpot> ws_build_interactive_props(const OxMap& map);

}  // namespace zo

// Animation clip choices: the answer every clip choice gives.
#pragma once

#include <cstdint>
#include <string>

namespace zo {

struct AnimClipChoice {
    std::string clip;
    float speed = 1.0f;  // 1: the authored speed
    uint8_t looping = 0;
};

}  // namespace zo

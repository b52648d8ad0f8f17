// The world's progression markers: points of interest that the scene draws as spinning crystals,
// optionally with a guide path leading to them, and a short transition when one appears or goes.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace zo {

struct ProgressionMarker {
    std::vector<glm::vec3> path;  // guide path; drawn only with at least 2 points
    glm::vec3 position{0.0f};
    glm::vec3 axis{0.0f, 1.0f, 0.0f};  // up direction, any length
    float timer = 0.0f;                // seconds, read only while transitioning
    uint8_t transitioning = 0;         // in its 0.18 s transition
    uint8_t variant = 0;               // 0 blue, any other value green
};

}  // namespace zo

// The droplets and pools of the hero's blood-drip effect; they lie on the current map.
#pragma once

#include <glm/vec3.hpp>

namespace zo {

struct BloodDroplet {
    glm::vec3 position{};
    glm::vec3 velocity{};
    float age = 0.0f;
};

struct BloodPool {
    glm::vec3 position{};
    float age = 0.0f;
};

}  // namespace zo

// The ambient birds and fish of the loaded map.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"

namespace zo {

struct Bird {
    glm::vec3 position{};
    float heading = 0.0f;
};

struct Fish {
    glm::vec3 position{};
    float angle = 0.0f;
};

struct FaunaState {
    std::vector<Bird> birds;
    std::vector<Fish> fish;
};

FaunaState ws_fauna_spawn(const OxMap& map);
void ws_fauna_tick(FaunaState& fauna, float dt, float world_clock, const OxMap& map, glm::vec3 hero_position);

}  // namespace zo

// Roofed areas of the maps.
#pragma once

#include <glm/vec2.hpp>

namespace zo {

struct WorldState;

bool ws_is_indoors_at(const WorldState& world, glm::vec2 point);

}  // namespace zo

// Roofed areas: on three maps a fixed set of rectangles, on map 0 also every cell whose base tile
// layer is the indoor floor.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace zo {

struct WorldState;

// Whether the ground point (x, z) lies under a roof of the loaded map.
bool ws_is_indoors_at(const WorldState& world, glm::vec2 point);
// The same test with the map id already looked up (`ws_current_map_id`), for callers that ask for
// many points in one frame.
bool ws_is_indoors_on_map(const WorldState& world, int32_t map_id, glm::vec2 point);

}  // namespace zo

// Paths over the map grid.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "ox_formats/ox_map.h"

namespace zo {

// Whether the straight segment between two ground points can be walked on the attribute grid.
bool ws_path_line_walkable(std::span<const uint8_t> grid, glm::vec2 from, glm::vec2 to);
// A walkable path of ground points ending at the goal; empty when none is found.
std::vector<glm::vec2> ws_find_path(const OxMap& map, glm::vec2 from, glm::vec2 goal);

}  // namespace zo

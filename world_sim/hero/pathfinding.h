// Paths over the map's 256 x 256 walkability grid: A* between cells, the straight-segment test,
// the nearest walkable point and the smoothed waypoint path the hero and other movers follow.
// No result depends on an earlier call; the search's working tables are kept per thread, so a
// search allocates nothing once its thread has run one. A cell past the end of a short grid is blocked.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"

namespace zo {

// Expansions after which a search gives up; bounds a failed search on the 65,536-cell grid.
inline constexpr uint32_t kAstarExpansionCap = 30000;

struct AstarSearch {
    std::vector<glm::vec2> path;  // cell centres, the start cell excluded
    uint32_t expansions = 0;
};

// A* with octile costs (10 and 14), no corner cutting, ties on f to the smaller g. The path runs
// from the first step after the start to the goal cell's centre; empty when start equals goal,
// when the goal cannot be reached or when the search gives up.
std::vector<glm::vec2> ws_path_astar(std::span<const uint8_t> grid, uint8_t start_x, uint8_t start_z, uint8_t goal_x,
                                     uint8_t goal_z);
// The same search, also telling how many cells it expanded.
AstarSearch ws_path_astar_search(std::span<const uint8_t> grid, uint8_t start_x, uint8_t start_z, uint8_t goal_x,
                                 uint8_t goal_z);

// Whether the straight segment between two ground points (x, z) can be walked: sampled every
// 0.22 tile with a 0.17-tile clearance on both sides, never squeezing diagonally past a corner.
bool ws_path_line_walkable(std::span<const uint8_t> grid, glm::vec2 from, glm::vec2 to);

// A walkable point (x, height, z) near the given ground point, kept 3 tiles off the map's edge;
// absent when nothing walkable lies within five rings.
std::optional<glm::vec3> ws_nearest_walkable_tile(const OxMap& map, glm::vec2 point);

// The waypoint path from a ground point to a goal point: A* between their cells, the goal cell's
// centre replaced by the exact goal, then smoothed by straight walkable segments. The start is
// never part of it and the goal always ends it; empty when no path exists.
std::vector<glm::vec2> ws_find_path(const OxMap& map, glm::vec2 from, glm::vec2 goal);
// The same path written into `out` (cleared first), reusing its storage.
void ws_find_path(const OxMap& map, glm::vec2 from, glm::vec2 goal, std::vector<glm::vec2>& out);

// Drops the first waypoint; the path must not be empty.
void ws_path_pop_front(std::vector<glm::vec2>& path);

}  // namespace zo

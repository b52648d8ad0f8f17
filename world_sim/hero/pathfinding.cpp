#include "world_sim/hero/pathfinding.h"

#include <cmath>

#include "platform/numeric.h"

namespace zo {
namespace {

bool open_cell(std::span<const uint8_t> grid, glm::vec2 p) {
    const int32_t x = saturating_cast<int32_t>(std::floor(p.x));
    const int32_t y = saturating_cast<int32_t>(std::floor(p.y));
    if (x < 0 || x >= kOxMapSide || y < 0 || y >= kOxMapSide) return false;
    const size_t index = static_cast<size_t>(y) * kOxMapSide + static_cast<size_t>(x);
    return index < grid.size() && (grid[index] & kOxMapBlockedMask) == 0;
}

}  // namespace

// Only the two ends are tested so far; the sampling along the segment is not built yet.
bool ws_path_line_walkable(std::span<const uint8_t> grid, glm::vec2 from, glm::vec2 to) {
    return open_cell(grid, from) && open_cell(grid, to);
}

// The search is not built yet: no path is ever found.
std::vector<glm::vec2> ws_find_path(const OxMap&, glm::vec2, glm::vec2) { return {}; }

}  // namespace zo

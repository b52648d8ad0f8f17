#include "ox_formats/ox_map.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"

namespace zo {

float ox_map_height_at(const OxMap& map, float x, float y) {
    const int column = std::clamp(saturating_cast<int>(std::floor(x)), 0, kOxMapSide - 1);
    const int row = std::clamp(saturating_cast<int>(std::floor(y)), 0, kOxMapSide - 1);
    const size_t index = static_cast<size_t>(row) * kOxMapSide + static_cast<size_t>(column);
    return index < map.heights.size() ? map.heights[index] : 0.0f;
}

}  // namespace zo

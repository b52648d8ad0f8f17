// A map's grids. Only the attribute and height grids are declared so far.
#pragma once

#include <cstdint>
#include <vector>

namespace zo {

inline constexpr int kOxMapSide = 256;
inline constexpr uint8_t kOxMapBlockedMask = 0x0C;

struct OxMap {
    std::vector<uint8_t> attributes;  // row * 256 + column; may be shorter than the full grid
    std::vector<float> heights;       // row * 256 + column
};

// Terrain height at a ground point; coordinates are clamped into the grid.
float ox_map_height_at(const OxMap& map, float x, float y);

}  // namespace zo

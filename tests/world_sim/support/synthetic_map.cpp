#include "world_sim/support/synthetic_map.h"

#include <utility>

namespace zo::test {

OxMap shaped_map(const std::function<float(int x, int y)>& height, std::string name) {
    OxMap map;
    map.map_name = std::move(name);
    map.water_level_y = kNoWater;
    map.heights.resize(kOxMapCells);
    for (int y = 0; y < kOxMapSide; ++y)
        for (int x = 0; x < kOxMapSide; ++x) map.heights[static_cast<size_t>(y) * kOxMapSide + x] = height(x, y);
    map.attributes.assign(kOxMapCells, 0);
    map.base_tile_layers.assign(kOxMapCells, 0);
    return map;
}

OxMap flat_map(float height, std::string name) {
    return shaped_map([height](int, int) { return height; }, std::move(name));
}

void set_cell_height(OxMap& map, int x, int y, float height) {
    map.heights.at(static_cast<size_t>(y) * kOxMapSide + x) = height;
}

void set_cell_attribute(OxMap& map, int x, int y, uint8_t attribute) {
    map.attributes.at(static_cast<size_t>(y) * kOxMapSide + x) = attribute;
}

void cut_grids(OxMap& map, size_t cells) {
    if (map.heights.size() > cells) map.heights.resize(cells);
    if (map.attributes.size() > cells) map.attributes.resize(cells);
}

}  // namespace zo::test

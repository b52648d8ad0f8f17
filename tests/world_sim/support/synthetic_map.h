// Maps made in code for the world tests: full 256 x 256 grids by default, no water, any heights
// and attributes, and grids cut short on purpose.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ox_formats/ox_map.h"

namespace zo::test {

inline constexpr float kNoWater = -100.0f;

// Every cell at `height`, every attribute 0 (walkable, not safe).
OxMap flat_map(float height = 0.0f, std::string name = {});
// Cell (x, y) at height(x, y).
OxMap shaped_map(const std::function<float(int x, int y)>& height, std::string name = {});

void set_cell_height(OxMap& map, int x, int y, float height);
void set_cell_attribute(OxMap& map, int x, int y, uint8_t attribute);
// Keeps only the first `cells` cells of the height and attribute grids.
void cut_grids(OxMap& map, size_t cells);

}  // namespace zo::test

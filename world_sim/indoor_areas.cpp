#include "world_sim/indoor_areas.h"

#include <algorithm>
#include <cmath>

#include "world_sim/map_change.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint8_t kIndoorFloorLayer = 4;

struct Area {
    float x0, x1, z0, z1;  // inclusive
};

constexpr Area kTavernMap0[] = {{120.4f, 129.6f, 120.4f, 136.8f}, {74.4f, 81.8f, 146.5f, 157.5f}};
constexpr Area kMap2[] = {
    {224.5f, 237.5f, 19.6f, 28.8f},  {203.6f, 216.8f, 11.8f, 32.8f}, {185.2f, 194.8f, 42.2f, 51.8f},
    {200.8f, 209.8f, 54.2f, 63.8f},  {223.6f, 232.8f, 36.2f, 45.8f}, {215.5f, 236.5f, 222.5f, 239.5f},
    {9.5f, 29.8f, 16.0f, 36.2f},
};
constexpr Area kMap3[] = {{169.5f, 176.8f, 120.5f, 130.2f}};

bool inside_any(std::span<const Area> areas, glm::vec2 p) {
    return std::any_of(areas.begin(), areas.end(),
                       [&](const Area& a) { return p.x >= a.x0 && p.x <= a.x1 && p.y >= a.z0 && p.y <= a.z1; });
}

// The cell's base tile layer; none outside the layer grid. NaN counts as 0.
bool indoor_floor(const OxMap& map, glm::vec2 p) {
    const float fx = std::floor(std::max(p.x, 0.0f));
    const float fz = std::floor(std::max(p.y, 0.0f));
    const size_t x = static_cast<size_t>(fx == fx ? std::min(fx, 255.0f) : 0.0f);
    const size_t z = static_cast<size_t>(fz == fz ? std::min(fz, 255.0f) : 0.0f);
    const size_t index = z * kOxMapSide + x;
    return index < map.base_tile_layers.size() && map.base_tile_layers[index] == kIndoorFloorLayer;
}

}  // namespace

bool ws_is_indoors_at(const WorldState& world, glm::vec2 point) {
    return ws_is_indoors_on_map(world, ws_current_map_id(world), point);
}

bool ws_is_indoors_on_map(const WorldState& world, int32_t map_id, glm::vec2 point) {
    switch (map_id) {
        case 0: return indoor_floor(world.map, point) || inside_any(kTavernMap0, point);
        case 2: return inside_any(kMap2, point);
        case 3: return inside_any(kMap3, point);
        default: return false;
    }
}

}  // namespace zo

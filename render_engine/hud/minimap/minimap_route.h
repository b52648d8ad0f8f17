// The minimap's route to a destination and the world cell under a click on the corner panel.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include <glm/vec2.hpp>

#include "render_engine/hud/minimap/minimap_state.h"

namespace zo {

struct MinimapRouteTarget {
    uint32_t active = 0;
    uint32_t tile_x = 0;
    uint32_t tile_y = 0;
};

// Stores the target as the marker; an active one gets a straight route of points at most two
// tiles apart from the hero.
void minimap_set_route_target(MinimapState& minimap, MinimapRouteTarget target, glm::vec2 hero);
// An empty path empties the route and keeps the marker; otherwise the marker moves to the last
// waypoint (rounded, saturated) and the route becomes the path.
void minimap_set_route_path(MinimapState& minimap, std::span<const glm::vec2> path);
// The world cell a click on the corner panel's map shows; none off the map area. The map turns
// with the camera's heading (radians) so that up on the panel is where the camera looks.
std::optional<glm::ivec2> minimap_click_to_cell(const MinimapState& minimap, glm::vec2 cursor, glm::vec2 screen,
                                                glm::vec2 hero, float yaw_radians, float pitch_radians);

}  // namespace zo

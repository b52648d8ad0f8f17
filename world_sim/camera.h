// The world camera's screen queries.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "world_sim/world_state.h"

namespace zo {

struct Ray {
    glm::vec3 origin{};     // x, height, y
    glm::vec3 direction{};  // x, height, y
};

struct ScreenProjection {
    bool visible = false;
    glm::vec2 point{};
};

// The ground point under a screen point (a ray marched over the terrain heights).
GroundPick ws_camera_pick_ground(const Camera& camera, glm::vec2 cursor, glm::vec2 screen, const OxMap& map);
Ray ws_camera_screen_ray(const Camera& camera, glm::vec2 cursor, glm::vec2 screen);
ScreenProjection ws_camera_project(const Camera& camera, glm::vec3 point, glm::vec2 screen);

}  // namespace zo

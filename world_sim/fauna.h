// The ambient birds and fish of the loaded map: cosmetic creatures no server knows about. Birds
// circle perches or follow the hero, cruising, gliding or climbing; fish circle just below the
// surface of deep enough water. Positions follow from the spawn order, the world clock and the
// frame times alone.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "ox_formats/ox_map.h"

namespace zo {

inline constexpr uint8_t kBirdCruise = 0;
inline constexpr uint8_t kBirdGlide = 1;
inline constexpr uint8_t kBirdClimb = 2;

struct Bird {
    glm::vec4 orientation{0.0f, 0.0f, 0.0f, 1.0f};  // quaternion x, y, z, w
    glm::vec3 anchor{};                             // the perch it circles
    float orbit_radius = 0.0f;
    float speed = 0.0f;
    float altitude = 0.0f;  // preferred height above the floor
    float bob = 0.35f;
    float orbit_angle = 0.0f;
    float heading = 0.0f;  // along (cos, sin) in (x, z)
    float target_heading = 0.0f;
    float mode_timer = 0.0f;
    float scene_factor = 0.95f;
    glm::vec3 position{};
    float wing_phase = 0.0f;
    uint8_t mode = kBirdCruise;
    uint8_t clockwise = 0;
};

struct Fish {
    glm::vec4 orientation{0.0f, 0.0f, 0.0f, 1.0f};
    float centre_x = 0.0f;
    float centre_z = 0.0f;
    float radius = 0.0f;
    float angular_speed = 0.0f;
    float base_angle = 0.0f;
    float scene_factor = 0.9f;
    glm::vec3 position{};
    float tail_phase = 0.0f;
    float angle = 0.0f;
    uint8_t clockwise = 0;
};

struct FaunaState {
    std::vector<Bird> birds;  // at most 20
    std::vector<Fish> fish;   // at most 16
};

// The map's fauna, by its name; unlisted maps have none.
FaunaState ws_fauna_spawn(const OxMap& map);
// One frame; `world_clock` in seconds drives the flight modes and the fish.
void ws_fauna_tick(FaunaState& fauna, float dt, float world_clock, const OxMap& map, glm::vec3 hero_position);
// Water level minus the terrain at a ground point; −1 outside 1..254 or where the heights grid
// ends early.
float ws_water_depth_at(const OxMap& map, float x, float z);

}  // namespace zo

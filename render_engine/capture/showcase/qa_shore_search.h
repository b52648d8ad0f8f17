// The QA suite's last shot stands the hero on a river shore it finds by itself: a tile beside deep
// water with grass around it, looked at from a yaw that puts water in front of and beside the hero.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "ox_formats/ox_map.h"

namespace zo {

inline constexpr float kShoreDefaultX = 172.5f;
inline constexpr float kShoreDefaultY = 113.5f;
inline constexpr float kShoreDefaultYaw = -55.0f;
inline constexpr float kShoreDefaultScore = -1000000000.0f;
inline constexpr float kShoreCameraDistance = 12.2f;
inline constexpr float kShoreCameraPitch = 31.5f;

// What the search reads besides the map: ground positions (x, y) of the scene's animated map
// objects and of the world's entities, and the camera's vertical field of view in degrees.
struct ShoreScene {
    const OxMap* map = nullptr;
    std::span<const glm::vec2> animated_objects;
    std::span<const glm::vec2> entities;
    float fov_deg = 0.0f;
};

struct ShoreChoice {
    glm::vec2 position{kShoreDefaultX, kShoreDefaultY};
    float yaw_deg = kShoreDefaultYaw;
    float score = kShoreDefaultScore;
};

// 65,536 bytes, index y * 256 + x: the tiles reached by a flood fill from the water geometry.
std::vector<uint8_t> shore_water_mask(const OxMap& map);

// The terrain height at (x, y) blended from the four cells around it; a cell past the grid's end
// reads 1.65.
float shore_bilinear_height(const OxMap& map, float x, float y);

// The best candidate over every tile 24..232 and 24 yaws; earlier candidates (smaller y, then x)
// and earlier yaws win ties. Grass is counted through a per-tile index.
ShoreChoice find_shore(const ShoreScene& scene);
// The same search counting grass over every instance for each candidate: the reference the
// indexed search must match.
ShoreChoice find_shore_naive(const ShoreScene& scene);

// The framing offsets of the shot: the hero sits `a` along the camera's right and `b` along its up
// axis from the look-at point, for the camera's field of view.
struct ShoreFraming {
    float a = 0.0f;
    float b = 0.0f;
};
ShoreFraming shore_framing(float fov_deg);

}  // namespace zo

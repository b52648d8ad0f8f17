// Marks that characters leave on the ground: footprints on the snow maps, movement rings elsewhere.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace zo {

struct Footprint {
    glm::vec3 position{};  // x, height, y
    float scale = 1.0f;
    float age = 0.0f;
    float yaw = 0.0f;
    uint8_t kind = 0;
    uint8_t local = 0;
};

struct FootprintWalker {
    uint32_t walker_id = 0;
    glm::vec3 last_position{};
    uint8_t foot_side = 0;
};

struct GroundRipple {
    glm::vec3 position{};
    float size = 0.0f;
    float strength = 0.0f;
    float age = 0.0f;
    float lifetime = 0.0f;
    uint8_t kind = 0;
    uint8_t local = 0;
};

inline constexpr size_t kFootprintRoom = 32;
inline constexpr size_t kGroundRippleRoom = 32;
inline constexpr size_t kFootprintLimit = 96;
inline constexpr size_t kFootprintWalkerLimit = 96;
inline constexpr size_t kGroundRippleLimit = 24;

struct WorldState;

// The world tick's ground-mark step: on the snow maps footprints are laid and aged, elsewhere
// movement rings; only one of the two lists is live on a map.
void ws_ground_marks_tick(WorldState& world, float dt);

}  // namespace zo

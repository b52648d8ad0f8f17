// The hero's blood-drip effect: droplets fall from the hero's gear, land and spread into pools that
// grow, slide down slopes and fade. The simulation only fills two lists on the hero; the scene
// draws them. All randomness comes from the hero's own xorshift state.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace zo {

struct HeroState;
struct OxMap;

struct BloodDroplet {
    glm::vec3 position{};
    glm::vec3 velocity{};
    float size = 0.0f;
    float age = 0.0f;   // seconds
    float life = 0.0f;  // seconds
    float phase = 0.0f;  // 0..12, the scene's wobble
    uint8_t kind = 0;
};

struct BloodPool {
    float normal_x = 0.0f;  // horizontal parts of the ground normal, each within -0.82..0.82
    float normal_z = 0.0f;
    glm::vec3 position{};  // y is the ground height + 0.008
    float radius = 0.0f;
    float target_radius = 0.0f;
    float max_radius = 0.0f;
    float age = 0.0f;
    float life = 16.5f;
    float spread = 1.0f;   // decays toward 0.24
    float wetness = 0.65f;  // decays toward 0
    float merges = 0.14f;
    float phase = 0.0f;
};

inline constexpr size_t kDropletLimit = 28;
inline constexpr size_t kPoolLimit = 160;

// One simulation step of dt seconds.
void ws_hero_drip_tick(HeroState& hero, float dt, const OxMap& map);
// Turns the drip on and runs it for `seconds` (at most 360 steps of 1/60 s), then tops up the
// droplets in flight so that a still image shows some.
void ws_hero_drip_fast_forward(HeroState& hero, float seconds, const OxMap& map);
// A random point on the hero's gear or body where a droplet starts.
glm::vec3 ws_drip_emit_point(HeroState& hero);
// Adds a pool where blood lands, or merges it into a small pool nearby.
void ws_drip_add_pool(HeroState& hero, glm::vec3 point, float size, float impact_speed, const OxMap& map);

}  // namespace zo

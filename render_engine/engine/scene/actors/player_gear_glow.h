// How far another player's gear is upgraded, shown around the player: a light for the armour and
// one for the held weapon, sparkles over the body and along the blades, and a ground aura with
// rising spirals for ancient armour. Per frame only; pulses come from the clock and the player id.
#pragma once

#include <cstdint>
#include <span>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace zo {

struct EngineState;
struct PlayerRecord;

// The light colour of a catalog colour at an upgrade level (3-4 red, 5-6 blue, else its own hue).
glm::vec3 gear_glow_level_colour(glm::vec3 c, int level);

struct GearGlowInput {
    uint64_t key_base = 0;      // the player's character key, under which its floating book lives
    uint8_t pk_status = 0;      // the second PK byte; above 2 a murderer
    glm::mat4 model{1.0f};      // translation, yaw + pi, class scale
    glm::vec3 model_position{0.0f};
    std::span<const glm::mat4> bones;
    bool gesture = false;
    float time = 0.0f;
};

void player_gear_glow(EngineState& engine, const PlayerRecord& record, const GearGlowInput& in);

}  // namespace zo

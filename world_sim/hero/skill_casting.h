// Casting the hero's active skill: a refusal (with or without a hint for the player), a walk into
// range, a cast at once (the strike or the support execution) or nothing. The result is the
// camera-shake amount the caller adds when the camera-shake setting is on.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/vec3.hpp>

#include "net_protocol/net_client.h"
#include "ox_formats/ox_map.h"
#include "ox_formats/skills_catalog.h"
#include "world_sim/entities/simulation.h"
#include "world_sim/hero/hero_state.h"

namespace zo {

struct WorldState;

inline constexpr std::string_view kPreparationPhaseText =
    "Preparation phase \u2014 arrange skills [1-0] & cast buffs until battle begins!";
inline constexpr std::string_view kTeleportIntoSafeZoneText = "Cannot teleport into a Safe Zone.";

// How far a skill reaches: planar `reach` in tiles and the whole-tile limit of the cell distance.
struct SkillReach {
    float reach = 1.85f;
    int32_t tiles = 1;
};
// `loosened` while the pending cast already holds this skill and target.
SkillReach ws_skill_reach(const HeroState& hero, const OxSkillDef& skill, bool loosened);

// Right button: a press (held false) or the repeat while it stays down (held true).
float ws_hero_cast_active_skill(WorldState& world, bool held, std::optional<glm::vec3> camera_eye,
                                std::optional<glm::vec3> ground_point, EntitySim& entities, NetClient& net,
                                const OxMap& map);
// Uses skill `skill_id` toward the ground point (for a cast at a target: the target's position).
float ws_hero_use_skill(WorldState& world, uint16_t skill_id, std::optional<glm::vec3> camera_eye,
                        std::optional<glm::vec3> ground_point, EntitySim& entities, NetClient& net, const OxMap& map);

}  // namespace zo

// Whom a cast aims at: the offensive, ally and heal choosers. Each prefers the hovered player or
// creature, then what lies along the ray from the camera eye through the clicked ground point, then
// what stands next to that point. They only read the world.
#pragma once

#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>

#include "world_sim/entities/simulation.h"

namespace zo {

struct WorldState;

// A chooser's answer. Ids: a monster or NPC by its positive id, a player by the negated player id,
// kTargetHero for the hero itself and kTargetHeroSummon for its summoned creature.
struct SkillTargetChoice {
    bool found = false;
    int32_t id = 0;
    glm::vec3 position{};
};

SkillTargetChoice ws_pick_offensive_target(const WorldState& world, std::optional<glm::vec3> camera_eye,
                                           std::optional<glm::vec3> ground_point, const EntitySim& entities);
SkillTargetChoice ws_pick_ally_target(const WorldState& world, uint16_t skill_id, std::optional<glm::vec3> camera_eye,
                                      std::optional<glm::vec3> ground_point, const EntitySim& entities);
SkillTargetChoice ws_pick_heal_target(const WorldState& world, std::optional<glm::vec3> camera_eye,
                                      std::optional<glm::vec3> ground_point, const EntitySim& entities);

}  // namespace zo

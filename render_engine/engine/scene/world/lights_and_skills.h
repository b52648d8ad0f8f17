// The monsters and NPCs near the hero whose buffs, debuffs or special look are drawn as auras this
// frame, with the copies of their records the aura drawing reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "world_sim/entities/simulation.h"

namespace zo {

struct AuraActorSnapshot {
    // Identity.
    int32_t id = 0;
    int32_t type_id = 0;
    int32_t level = 1;
    std::string name;
    std::string display_name;
    // Look and equipment.
    std::optional<std::string> armor_set;
    std::optional<std::string> weapon_mesh;
    std::optional<std::string> offhand_mesh;
    std::optional<std::string> wings_mesh;
    float scale = 1.0f;
    glm::vec3 position{0.0f};
    uint8_t is_monster = 0;
    std::vector<EntityEffect> buffs;
};

// Walks an entity list from `current` to `end` around the hero's position.
struct AuraActorIter {
    const WorldEntity* current = nullptr;
    const WorldEntity* end = nullptr;
    glm::vec3 hero{0.0f};
};

inline constexpr float kAuraActorRangeSq = 240.25f;  // 15.5 tiles

AuraActorIter aura_actor_iter(const std::vector<WorldEntity>& entities, glm::vec3 hero);

// Whether the entity's auras are drawn: alive, within reach of the hero, and buffed or one of the
// shadow phantom NPCs.
bool aura_actor_wanted(const WorldEntity& entity, glm::vec3 hero);

// The next wanted entity without copying it, or none; the iterator moves past it.
const WorldEntity* aura_actor_next(AuraActorIter& iter);

// The next wanted entity as a snapshot, or none when the list is exhausted.
std::optional<AuraActorSnapshot> scene_collect_actor_lights(AuraActorIter& iter);

}  // namespace zo

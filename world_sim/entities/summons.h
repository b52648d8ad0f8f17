// Summoned creatures: the record a summon skill gives its caster, where it stands beside its owner,
// how it steps over the grid, its attacks and its once-a-frame update (leash, targets, chase, follow).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "ox_formats/skills_catalog.h"
#include "world_sim/entities/simulation.h"
#include "world_sim/hostility.h"

namespace zo {

inline constexpr uint8_t kSummonIdle = 0;
inline constexpr uint8_t kSummonMoving = 1;
inline constexpr uint8_t kSummonAttacking = 2;

// One creature fighting beside its owner (the hero or another player); at most one per character.
struct SummonedCreature {
    std::string name;          // the skill's code name without a leading "Summon"
    std::string display_name;
    std::string mesh_path;
    std::vector<glm::vec2> path;  // waypoints (x, z) toward the current goal
    uint32_t has_lifetime = 0;
    float lifetime = 0.0f;
    std::optional<int32_t> remembered_target;  // a monster id, or a negated player id
    std::optional<int32_t> ignored_target;     // failed to reach: skipped while the ignore timer runs
    glm::ivec2 path_goal_cell{-1, -1};
    glm::vec3 tint{0.0f};
    glm::vec3 position{};
    float facing = 0.0f;
    float anim_time = 0.0f;
    float attack_timer = 0.0f;
    float attack_cooldown = 0.5f;
    float age = 0.0f;
    uint32_t hp = 0;
    uint32_t max_hp = 0;
    float stuck_time = 0.0f;
    float ignore_timer = 0.0f;
    uint16_t skill_id = 0;
    uint8_t moving = 0;  // trotting after the owner
    uint8_t state = 0;   // 0 idle, 1 moving, 2 attacking
    // What the server's SUMMON report says of it.
    uint8_t active = 1;
    int32_t value = 0;
};

// What a creature kind does in a fight, by exact name.
struct SummonKindStats {
    float reach = 1.62f;
    float aggro_radius = 6.2f;
    float speed = 2.35f;  // the speed factor g
    int32_t local_damage = 140;
};
SummonKindStats ws_summon_kind_stats(std::string_view creature_name);

// Seconds between a summoned creature's attacks, by creature name; 1.6 for names not listed.
float ws_summon_attack_interval(std::string_view creature_name);

// A new creature from its summon skill, beside its owner.
SummonedCreature ws_summon_new(const OxSkillDef& skill, glm::vec3 owner_position, float owner_facing,
                               const OxMap& map);
// Puts the creature beside a ground point (x, z) again, facing `facing`, with its walk forgotten.
void ws_summon_place_near(SummonedCreature& creature, glm::vec2 point, float facing, const OxMap& map);
// A free ground spot (x, z) around a point, kept 4 tiles off the map's edge.
glm::vec2 ws_summon_find_spot(glm::vec2 point, float angle, const OxMap& map);
// One step toward a ground goal (x, z); true when the creature could not make progress.
bool ws_summon_step(SummonedCreature& creature, float dt, glm::vec2 goal, float max_step, float turn_rate,
                    const OxMap& map);
// Starts a swing, facing the target point when one is given.
void ws_summon_start_attack(SummonedCreature& creature, std::optional<glm::vec3> target);
// One frame of a creature; false when its lifetime is over and the owner drops it. With
// `local_damage` its blows take hit points from monsters here (no server to do it).
bool ws_summon_tick(SummonedCreature& creature, float dt, glm::vec3 owner_position, float owner_facing,
                    bool owner_fighting, int32_t owner_target_id, bool owner_on_safe_cell, bool local_damage,
                    const OxMap& map, EntitySim& entities, std::span<const HostileTarget> hostile_targets);

}  // namespace zo

// Summoned creatures: the record that the hero and every other player may hold one of, and the
// rules of their attacks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace zo {

inline constexpr uint8_t kSummonIdle = 0;
inline constexpr uint8_t kSummonMoving = 1;
inline constexpr uint8_t kSummonAttacking = 2;

struct SummonedCreature {
    std::string name;  // the skill's code name without "Summon"
    std::string display_name;
    std::string mesh_path;
    std::vector<glm::vec2> path;  // waypoints (x, z)
    uint32_t has_lifetime = 0;
    float lifetime = 0.0f;
    glm::ivec2 path_goal_cell{-1, -1};
    glm::vec3 tint{};
    glm::vec3 position{};  // x, height, y
    float facing = 0.0f;   // 0 looks along +y, growing toward +x
    float anim_clock = 0.0f;
    float attack_timer = 0.0f;  // time left in the current swing
    float attack_cooldown = 0.5f;
    float age = 0.0f;
    uint32_t hp = 1000;
    uint32_t max_hp = 1000;
    float stuck_time = 0.0f;
    uint16_t skill_id = 0;
    uint8_t state = kSummonIdle;
    std::optional<int32_t> remembered_target;  // a monster id or a negated player id
    std::optional<int32_t> ignored_target;
    float ignore_timer = 0.0f;
    bool moving = false;
    // What the server's SUMMON report says of it.
    uint8_t active = 1;
    int32_t value = 0;
};

// Seconds between a summoned creature's attacks, by creature name; 1.6 for names not listed.
float ws_summon_attack_interval(std::string_view creature_name);

// Puts the creature into its attack swing, turned toward the target when that lies more than 0.1
// tiles away.
void ws_summon_start_attack(SummonedCreature& creature, std::optional<glm::vec3> target);

}  // namespace zo

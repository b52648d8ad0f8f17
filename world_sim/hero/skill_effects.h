// Live skill effects and the skill casts that start them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"

namespace zo {

struct WorldState;
struct EntitySim;

struct ActiveSkillFx {
    std::string code_name;      // the skill's code name or a fixed effect name
    std::string delivery_kind;  // how the scene delivers it ("Projectile", "SelfBuff", ...)
    std::string element;
    std::string weapon_code;
    std::vector<glm::vec3> extra_points;  // further targets
    std::optional<std::string> projectile_mesh_path;
    std::optional<std::string> impact_mesh_path;
    std::optional<std::string> vfx_texture_path;
    int32_t caster_id = 0;  // 0 the own hero, else a player id
    glm::vec3 origin{};     // x, height, y
    glm::vec3 target{};
    float yaw = 0.0f;
    glm::vec3 tint{1.0f};
    float radius = 0.0f;
    float elapsed = 0.0f;
    float duration = 0.0f;
    uint16_t skill_id = 0;
    uint8_t count = 0;  // projectiles, bursts or strikes, or a variant number
};
inline constexpr size_t kSkillFxRoom = 24;

// Starts the effect of a skill cast (summons, projectiles, novas, buffs).
void ws_spawn_skill_effect(WorldState& world, std::string_view kind, uint16_t skill_id, int32_t target_cell_x,
                           int32_t target_cell_y, int32_t target_count, EntitySim& entities, const OxMap& map);

// Sends the hero's Vivo Dozev at the target; nothing without one.
void ws_dark_raven_strike(WorldState& world, glm::vec3 target);

}  // namespace zo

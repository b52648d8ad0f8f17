// Live skill effects: the record through which the world asks the scene to draw a skill, the shape
// classes of skill definitions, the hero's server-reported attacks and casts, and the Vivo Dozev
// strike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "ox_formats/skills_catalog.h"

namespace zo {

struct WorldState;
struct HeroState;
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

// Fixed effect skill ids.
inline constexpr uint16_t kRavenStrikeSkillId = 9998;
inline constexpr uint16_t kKnightComboSkillId = 9999;

// Shape classes of a skill definition; one definition may be in several.
bool ws_skill_is_self_centred(const OxSkillDef& skill);
bool ws_skill_is_cone(const OxSkillDef& skill);
bool ws_skill_is_beam(const OxSkillDef& skill);
bool ws_skill_is_chain(const OxSkillDef& skill);
bool ws_skill_is_curse(const OxSkillDef& skill);

// The spin and curse rules before the hero adds an effect of this code name: repeated spins replace
// the running ones, curses cut their running copies short. Returns the new effect's `elapsed`.
float ws_skill_fx_prepare(HeroState& hero, std::string_view code_name);
// Whether the hero's effects show `count` arrows of a bonus bow, for the triple shot.
uint8_t ws_triple_shot_count(const HeroState& hero);

// Plays an attack or cast of the hero that the server reports: turns the hero, takes the pose,
// starts the cooldown and records the effect. `target_id` above 0 names a monster or NPC; no damage.
void ws_spawn_skill_effect(WorldState& world, std::string_view action, uint16_t skill_id, int32_t target_cell_x,
                           int32_t target_cell_z, int32_t target_id, EntitySim& entities, const OxMap& map);

// Sends the hero's Vivo Dozev at the target; nothing without one, or while its last strike is younger
// than 0.22 s.
void ws_dark_raven_strike(WorldState& world, glm::vec3 target);

}  // namespace zo

#include "world_sim/entities/summons.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace zo {
namespace {

constexpr std::string_view kSummonPrefix = "Summon";
constexpr std::string_view kSummonNamePrefix = "Summon ";

struct CreatureKind {
    std::string_view name;
    uint32_t hp;
    float attack_interval;
};
constexpr CreatureKind kCreatures[] = {
    {"Voro", 5000, 1.6f},       {"Goblin", 180, 1.8f},     {"Soldier", 8000, 1.6f},
    {"Voduriz", 16000, 1.5f},   {"Assassin", 800, 2.0f},   {"EliteYeti", 1400, 1.4f},
    {"StoneGolem", 465, 2.2f},  {"DarkKnight", 3000, 1.4f},
};

const CreatureKind* creature_kind(std::string_view name) {
    for (const CreatureKind& k : kCreatures) {
        if (k.name == name) return &k;
    }
    return nullptr;
}

std::string_view without_prefix(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

}  // namespace

float ws_summon_attack_interval(std::string_view name) {
    const CreatureKind* kind = creature_kind(name);
    return kind ? kind->attack_interval : 1.6f;
}

// The record as a summon skill makes it. The spot finder of the summon update is not built yet:
// the creature appears at its owner's ground point.
SummonedCreature ws_summon_new(const OxSkillDef& skill, glm::vec3 owner_position, float owner_facing,
                               const OxMap& map) {
    SummonedCreature c;
    c.name = std::string(without_prefix(skill.codeName, kSummonPrefix));
    c.display_name = std::string(without_prefix(skill.displayName, kSummonNamePrefix));
    c.mesh_path = fmt::format("skills/summons/{}/{}.oxmesh", c.name, c.name);
    c.has_lifetime = skill.buffDurationSec != 0 ? 1 : 0;
    c.lifetime = static_cast<float>(skill.buffDurationSec);
    c.tint = skill.tintRgb;
    c.position = glm::vec3(owner_position.x, ox_map_height_at(map, owner_position.x, owner_position.z),
                           owner_position.z);
    c.facing = owner_facing;
    const CreatureKind* kind = creature_kind(c.name);
    c.hp = c.max_hp = kind ? kind->hp : 1000;
    c.skill_id = skill.skillId;
    return c;
}

void ws_summon_start_attack(SummonedCreature& c, std::optional<glm::vec3> target) {
    if (target) {
        const float dx = target->x - c.position.x;
        const float dz = target->z - c.position.z;
        if (dx * dx + dz * dz > 0.01f) c.facing = std::atan2(dx, dz);
    }
    c.state = 2;
    c.anim_time = 0.0f;
    c.attack_timer = 0.64f;
    c.attack_cooldown = ws_summon_attack_interval(c.name) * 0.92f;
}

// Not simulated yet beyond its clocks: the creature ages, swings out and expires, but neither
// follows its owner nor picks targets.
bool ws_summon_tick(SummonedCreature& c, float dt, glm::vec3, float, bool, int32_t, bool, bool, const OxMap&,
                    EntitySim&, std::span<const HostileTarget>) {
    if (c.has_lifetime) {
        c.lifetime -= dt;
        if (c.lifetime <= 0.0f) return false;
    }
    c.age += dt;
    c.attack_cooldown = std::max(c.attack_cooldown - dt, 0.0f);
    if (c.attack_timer > 0.0f) {
        c.attack_timer = std::max(c.attack_timer - dt, 0.0f);
        if (c.attack_timer <= 0.0f && c.state == 2) {
            c.state = 0;
            c.anim_time = 0.0f;
        }
    }
    c.anim_time += dt;
    return true;
}

}  // namespace zo

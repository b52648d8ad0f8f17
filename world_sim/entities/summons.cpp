#include "world_sim/entities/summons.h"

#include <cmath>

namespace zo {
namespace {

struct AttackInterval {
    std::string_view name;
    float seconds;
};
constexpr AttackInterval kAttackIntervals[] = {
    {"Goblin", 1.8f}, {"Voduriz", 1.5f}, {"Assassin", 2.0f}, {"EliteYeti", 1.4f}, {"StoneGolem", 2.2f}, {"DarkKnight", 1.4f},
};
constexpr float kDefaultAttackInterval = 1.6f;
constexpr float kAttackSwingSeconds = 0.64f;
constexpr float kAttackCooldownShare = 0.92f;
constexpr float kTurnMinDistanceSq = 0.01f;

}  // namespace

float ws_summon_attack_interval(std::string_view creature_name) {
    for (const AttackInterval& entry : kAttackIntervals) {
        if (entry.name == creature_name) return entry.seconds;
    }
    return kDefaultAttackInterval;
}

void ws_summon_start_attack(SummonedCreature& creature, std::optional<glm::vec3> target) {
    if (target) {
        const float dx = target->x - creature.position.x;
        const float dz = target->z - creature.position.z;
        if (dx * dx + dz * dz > kTurnMinDistanceSq) creature.facing = std::atan2(dx, dz);
    }
    creature.state = kSummonAttacking;
    creature.anim_time = 0.0f;
    creature.attack_timer = kAttackSwingSeconds;
    creature.attack_cooldown = ws_summon_attack_interval(creature.name) * kAttackCooldownShare;
}

}  // namespace zo

// Skill effect rules: effect durations.
#include "world_sim/hero/skill_effect_rules.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>

namespace zo {
namespace {

struct NameSeconds {
    std::string_view name;
    float seconds;
};
// By code name first; names compare exactly.
constexpr NameSeconds kEffectSeconds[] = {
    {"Weakness", 12.0f}, {"Innovation", 12.0f}, {"Twister", 2.25f}, {"EvilSpirit", 2.15f}, {"GiganticStorm", 1.75f},
    {"Nova", 1.65f}, {"Flame", 1.58f}, {"SummonParty", 1.58f}, {"IceStorm", 1.45f}, {"ChaoticVornel", 1.45f},
    {"Tarrow", 1.32f}, {"Orrindel", 1.32f}, {"GhostPhantom", 1.32f}, {"Hellfire", 1.28f}, {"PlasmaStorm", 1.28f},
    {"Decay", 1.25f}, {"Inferno", 1.25f}, {"Cometfall", 1.25f}, {"DragonRoar", 1.25f}, {"EarthPrison", 1.25f},
    {"Starfall", 1.18f}, {"FireBlast", 1.18f}, {"Ice", 1.12f}, {"Poison", 1.12f}, {"FlameStrike", 1.12f},
    {"ElectricSurge", 1.12f}, {"LightningShock", 1.12f}, {"FireBurst", 1.08f}, {"FireScream", 1.08f},
    {"BloodStorm", 1.08f}, {"RagefulBlow", 1.08f}, {"Teleport", 1.05f}, {"TeleportAlly", 1.05f},
    {"StrikeOfDestruction", 1.05f}, {"DarkSide", 0.98f}, {"Meteorite", 0.98f}, {"PhoenixShot", 0.98f},
    {"Sleep", 0.96f}, {"Blind", 0.96f}, {"FireBreath", 0.96f}, {"AquaBeam", 0.9f}, {"ElectricSpark", 0.9f},
    {"FireSlash", 0.86f}, {"ChainDrive", 0.86f}, {"BeastUppercut", 0.86f}, {"DragonSlasher", 0.86f},
    {"Impale", 0.8f}, {"IceArrow", 0.8f}, {"ManaRays", 0.8f}, {"DeathStab", 0.8f}, {"DrainLife", 0.8f},
    {"PowerSlash", 0.8f}, {"PoisonArrow", 0.8f}, {"SpiralSlash", 0.8f}, {"CrescentMoonSlash", 0.8f},
    {"Charge", 0.78f}, {"FireBall", 0.78f}, {"ForceWave", 0.78f}, {"ManaGlaive", 0.78f}, {"KillingBlow", 0.78f},
    {"ChainLightning", 0.78f}, {"Penetration", 0.76f}, {"Force", 0.72f}, {"PowerWave", 0.72f},
    {"EnergyBall", 0.72f}, {"MultiShot", 0.7f}, {"TripleShot", 0.7f}, {"Lightning", 0.62f},
};
// Otherwise by delivery kind.
constexpr NameSeconds kDeliverySeconds[] = {
    {"SpiritSwarm", 1.22f}, {"MovingVortex", 1.35f}, {"BeastSummonAoE", 1.08f}, {"NovaAoE", 0.96f},
    {"GroundPillar", 0.96f}, {"RingPillarsAoE", 0.96f}, {"GroundTargetAoE", 0.96f}, {"SkyFallProjectile", 0.96f},
    {"BeamLine", 0.68f}, {"ChainBolt", 0.68f}, {"LifeDrainBeam", 0.68f},
};
constexpr float kDefaultEffectSeconds = 0.72f;

std::optional<float> lookup(std::span<const NameSeconds> table, std::string_view name) {
    for (const NameSeconds& row : table)
        if (row.name == name) return row.seconds;
    return std::nullopt;
}

}  // namespace

float ws_skill_effect_duration(const OxSkillDef& skill, float speed_factor) {
    const std::string_view name = skill.codeName;
    if (auto s = lookup(kEffectSeconds, name)) return *s;
    // The spins and the earth shake quicken with attack speed.
    const float root = std::sqrt(std::max(speed_factor, 0.0f));
    if (name == "Cyclone" || name == "TwistingSlash") return std::clamp(0.76f / root, 0.42f, 0.76f);
    if (name == "Earthshake") return std::clamp(1.56f / root, 1.2f, 1.56f);
    return lookup(kDeliverySeconds, skill.deliveryKind).value_or(kDefaultEffectSeconds);
}

}  // namespace zo

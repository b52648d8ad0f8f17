// Skill effect rules: effect durations, the hero's cast clip and the hero's bows.
#include "world_sim/hero/skill_effect_rules.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>

#include "world_sim/entities/bow_kinds.h"
#include "world_sim/name_tables.h"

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

bool contains_any(std::string_view code, std::initializer_list<std::string_view> parts) {
    for (std::string_view p : parts)
        if (code.find(p) != std::string_view::npos) return true;
    return false;
}

bool dancing(const HeroState& hero) {
    return hero.action_state == kHeroActionEmote &&
           (hero.emote_clip.starts_with("dance") || hero.emote_clip.find("Dance") != std::string::npos);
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

std::string_view ws_hero_skill_clip(const HeroState& hero, const OxSkillDef& skill, bool in_safe_zone) {
    const uint8_t stance = ws_hero_stance(hero);
    const bool crossbow = stance != 0 ? stance == 8 : hero.ranged_kind == kRangedBolts;
    const bool mounted = !in_safe_zone && hero.action_state <= kHeroActionEmote && !dancing(hero) &&
                         ws_hero_mount_id(hero) != 0;
    SkillClipInput in;
    in.skill_name = skill.codeName;
    in.skill_clip = skill.animClip;
    if (skill.altAnimClip) in.crossbow_clip = *skill.altAnimClip;
    in.mount_id = ws_hero_mount_id(hero);
    in.riding = mounted;
    in.flying = ws_hero_wings_shown(hero, in_safe_zone);
    in.crossbow = crossbow;
    in.stance = stance;
    in.class_code = ws_hero_class_code(hero);
    return ws_skill_clip(in);
}

bool ws_hero_has_bonus_bow(const HeroState& hero) {
    const OxWeaponDef* w = ws_hero_weapon_def(hero);
    return w && ws_is_bonus_bow(w->code);
}

uint8_t ws_hero_bow_tier(const HeroState& hero) {
    if (ws_buff_remaining(hero.skills, kInfinityArrowBuff) > 0.0f) return 2;
    const OxWeaponDef* w = ws_hero_weapon_def(hero);
    if (!w) return 1;
    if (contains_any(w->code, {"Wing", "Celestial", "Archangel", "Saint", "Divine"})) return 2;
    if (contains_any(w->code, {"Nature", "Sylph", "Viper", "Albatross", "Stinger", "Elven"})) return 3;
    return 1;
}

}  // namespace zo

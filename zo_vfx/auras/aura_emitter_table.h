// The emitters the buff-aura pass calls, as one table: the real ones in the client; tests install
// recording ones to see which aura a buff reaches and with what.
#pragma once

#include "zo_vfx/auras/buff_aura_emitters.h"
#include "zo_vfx/maps/debuff_poison.h"
#include "zo_vfx/skills/weapons/basic_strikes.h"

namespace zo {

struct AuraEmitters {
    decltype(&vfx_aura_greater_damage) greater_damage = &vfx_aura_greater_damage;
    decltype(&vfx_aura_greater_defense) greater_defense = &vfx_aura_greater_defense;
    decltype(&vfx_aura_shadow_phantom_blessing) shadow_phantom_blessing = &vfx_aura_shadow_phantom_blessing;
    decltype(&vfx_aura_soul_barrier) soul_barrier = &vfx_aura_soul_barrier;
    decltype(&vfx_aura_critical_damage) critical_damage = &vfx_aura_critical_damage;
    decltype(&vfx_aura_infinity_arrow) infinity_arrow = &vfx_aura_infinity_arrow;
    decltype(&vfx_aura_shield_recovery) shield_recovery = &vfx_aura_shield_recovery;
    decltype(&vfx_aura_greater_fortitude) greater_fortitude = &vfx_aura_greater_fortitude;
    decltype(&vfx_aura_swell_mana) swell_mana = &vfx_aura_swell_mana;
    decltype(&vfx_aura_invisibility) invisibility = &vfx_aura_invisibility;
    decltype(&vfx_aura_damage_reflection) damage_reflection = &vfx_aura_damage_reflection;
    decltype(&vfx_aura_berserker) berserker = &vfx_aura_berserker;
    decltype(&vfx_aura_expansion_of_wizardry) expansion_of_wizardry = &vfx_aura_expansion_of_wizardry;
    decltype(&vfx_aura_ignore_defense) ignore_defense = &vfx_aura_ignore_defense;
    decltype(&vfx_aura_increase_health) increase_health = &vfx_aura_increase_health;
    decltype(&vfx_aura_increase_block) increase_block = &vfx_aura_increase_block;
    decltype(&vfx_aura_bless) bless = &vfx_aura_bless;
    decltype(&vfx_aura_iron_defense) iron_defense = &vfx_aura_iron_defense;
    decltype(&vfx_aura_blood_howling) blood_howling = &vfx_aura_blood_howling;
    decltype(&vfx_debuff_poison) debuff_poison = &vfx_debuff_poison;
    decltype(&vfx_debuff_chill) debuff_chill = &vfx_debuff_chill;
    decltype(&vfx_debuff_frozen) debuff_frozen = &vfx_debuff_frozen;
    decltype(&vfx_debuff_weakness) debuff_weakness = &vfx_debuff_weakness;
    decltype(&vfx_debuff_sleep) debuff_sleep = &vfx_debuff_sleep;
    decltype(&vfx_debuff_blind) debuff_blind = &vfx_debuff_blind;
    decltype(&vfx_debuff_innovation) debuff_innovation = &vfx_debuff_innovation;
    decltype(&vfx_debuff_armor_break) debuff_armor_break = &vfx_debuff_armor_break;
    decltype(&vfx_debuff_stun) debuff_stun = &vfx_debuff_stun;
    decltype(&vfx_skill_defense) defense = &vfx_skill_defense;
    decltype(&vfx_companion_summon_glow) companion_summon_glow = &vfx_companion_summon_glow;
};

// The table in use: the real emitters unless a test installed another. Main thread only.
const AuraEmitters& aura_emitters();
// Installs `table` (null restores the real one) and returns the one it replaces.
const AuraEmitters* aura_emitters_install(const AuraEmitters* table);

}  // namespace zo

// The emitters the skill pass dispatches to, as one table: the real ones in the client; tests
// install recording ones to see which emitter a cast reaches and with what.
#pragma once

#include "zo_vfx/skills/classes/dark_knight/slash_and_blow.h"
#include "zo_vfx/skills/classes/dark_lord.h"
#include "zo_vfx/skills/classes/elf_bows.h"
#include "zo_vfx/skills/classes/elf_heals.h"
#include "zo_vfx/skills/classes/fire_ground_spells.h"
#include "zo_vfx/skills/classes/magic_gladiator.h"
#include "zo_vfx/skills/classes/mount_skills.h"
#include "zo_vfx/skills/classes/nova.h"
#include "zo_vfx/skills/classes/rage_fighter.h"
#include "zo_vfx/skills/classes/sky_fall_spells.h"
#include "zo_vfx/skills/classes/summoner.h"
#include "zo_vfx/skills/classes/twister.h"
#include "zo_vfx/skills/classes/wizard_bolts.h"
#include "zo_vfx/skills/classes/wizard_utility_spells.h"
#include "zo_vfx/skills/global/event_box_firework.h"
#include "zo_vfx/skills/global/scene_projectiles.h"
#include "zo_vfx/skills/support_cast.h"
#include "zo_vfx/skills/weapons/basic_strikes.h"

namespace zo {

struct SkillEmitters {
    // Bows.
    decltype(&vfx_skill_basic_bow_shot) basic_bow_shot = &vfx_skill_basic_bow_shot;
    decltype(&vfx_skill_ice_arrow) ice_arrow = &vfx_skill_ice_arrow;
    decltype(&vfx_skill_poison_arrow) poison_arrow = &vfx_skill_poison_arrow;
    decltype(&vfx_skill_triple_shot) triple_shot = &vfx_skill_triple_shot;
    decltype(&vfx_skill_multi_shot) multi_shot = &vfx_skill_multi_shot;
    decltype(&vfx_skill_penetration) penetration = &vfx_skill_penetration;
    decltype(&vfx_skill_starfall) starfall = &vfx_skill_starfall;
    // Melee and weapon skills.
    decltype(&vfx_skill_defense) defense = &vfx_skill_defense;
    decltype(&vfx_skill_weapon_strike) weapon_strike = &vfx_skill_weapon_strike;
    decltype(&vfx_skill_thrust) thrust = &vfx_skill_thrust;
    decltype(&vfx_skill_spin_slash) spin_slash = &vfx_skill_spin_slash;
    decltype(&vfx_skill_crescent_moon_slash) crescent_moon_slash = &vfx_skill_crescent_moon_slash;
    decltype(&vfx_skill_strike_of_destruction) strike_of_destruction = &vfx_skill_strike_of_destruction;
    decltype(&vfx_skill_rageful_blow) rageful_blow = &vfx_skill_rageful_blow;
    decltype(&vfx_skill_blood_storm) blood_storm = &vfx_skill_blood_storm;
    decltype(&vfx_skill_blade_knight_combo) blade_knight_combo = &vfx_skill_blade_knight_combo;
    decltype(&vfx_skill_fire_breath) fire_breath = &vfx_skill_fire_breath;
    decltype(&vfx_skill_power_slash) power_slash = &vfx_skill_power_slash;
    decltype(&vfx_skill_earth_quake) earth_quake = &vfx_skill_earth_quake;
    decltype(&vfx_skill_force_wave) force_wave = &vfx_skill_force_wave;
    decltype(&vfx_skill_force) force = &vfx_skill_force;
    decltype(&vfx_skill_force_beam) force_beam = &vfx_skill_force_beam;
    decltype(&vfx_skill_fire_burst) fire_burst = &vfx_skill_fire_burst;
    decltype(&vfx_skill_electric_spark) electric_spark = &vfx_skill_electric_spark;
    decltype(&vfx_skill_fire_scream) fire_scream = &vfx_skill_fire_scream;
    decltype(&vfx_skill_chaotic_diseier) chaotic_diseier = &vfx_skill_chaotic_diseier;
    decltype(&vfx_skill_fire_blast) fire_blast = &vfx_skill_fire_blast;
    decltype(&vfx_skill_summon_party) summon_party = &vfx_skill_summon_party;
    decltype(&vfx_skill_plasma_storm) plasma_storm = &vfx_skill_plasma_storm;
    decltype(&vfx_skill_dark_raven_strike) dark_raven_strike = &vfx_skill_dark_raven_strike;
    decltype(&vfx_skill_charge) charge = &vfx_skill_charge;
    decltype(&vfx_skill_dragon_slasher) dragon_slasher = &vfx_skill_dragon_slasher;
    decltype(&vfx_skill_killing_blow) killing_blow = &vfx_skill_killing_blow;
    decltype(&vfx_skill_beast_uppercut) beast_uppercut = &vfx_skill_beast_uppercut;
    decltype(&vfx_skill_phoenix_shot) phoenix_shot = &vfx_skill_phoenix_shot;
    decltype(&vfx_skill_chain_drive) chain_drive = &vfx_skill_chain_drive;
    decltype(&vfx_skill_dark_side) dark_side = &vfx_skill_dark_side;
    decltype(&vfx_skill_dragon_roar) dragon_roar = &vfx_skill_dragon_roar;
    decltype(&vfx_skill_basic_shot) basic_shot = &vfx_skill_basic_shot;
    decltype(&vfx_skill_event_box_firework) event_box_firework = &vfx_skill_event_box_firework;
    // Spells and summons.
    decltype(&vfx_skill_energy_ball) energy_ball = &vfx_skill_energy_ball;
    decltype(&vfx_skill_fire_ball) fire_ball = &vfx_skill_fire_ball;
    decltype(&vfx_skill_power_wave) power_wave = &vfx_skill_power_wave;
    decltype(&vfx_skill_lightning) lightning = &vfx_skill_lightning;
    decltype(&vfx_skill_teleport) teleport = &vfx_skill_teleport;
    decltype(&vfx_skill_meteorite) meteorite = &vfx_skill_meteorite;
    decltype(&vfx_skill_ice) ice = &vfx_skill_ice;
    decltype(&vfx_skill_poison) poison = &vfx_skill_poison;
    decltype(&vfx_skill_flame) flame = &vfx_skill_flame;
    decltype(&vfx_skill_twister) twister = &vfx_skill_twister;
    decltype(&vfx_skill_hellfire) hellfire = &vfx_skill_hellfire;
    decltype(&vfx_skill_aqua_beam) aqua_beam = &vfx_skill_aqua_beam;
    decltype(&vfx_skill_cometfall) cometfall = &vfx_skill_cometfall;
    decltype(&vfx_skill_inferno) inferno = &vfx_skill_inferno;
    decltype(&vfx_skill_decay) decay = &vfx_skill_decay;
    decltype(&vfx_skill_ice_storm) ice_storm = &vfx_skill_ice_storm;
    decltype(&vfx_skill_nova) nova = &vfx_skill_nova;
    decltype(&vfx_skill_mana_glaive) mana_glaive = &vfx_skill_mana_glaive;
    decltype(&vfx_skill_evil_spirit) evil_spirit = &vfx_skill_evil_spirit;
    decltype(&vfx_skill_evil_spirit_swarm) evil_spirit_swarm = &vfx_skill_evil_spirit_swarm;
    decltype(&vfx_skill_evil_spirit_strikes) evil_spirit_strikes = &vfx_skill_evil_spirit_strikes;
    decltype(&vfx_skill_fire_slash) fire_slash = &vfx_skill_fire_slash;
    decltype(&vfx_skill_flame_strike) flame_strike = &vfx_skill_flame_strike;
    decltype(&vfx_skill_gigantic_storm) gigantic_storm = &vfx_skill_gigantic_storm;
    decltype(&vfx_skill_spiral_slash) spiral_slash = &vfx_skill_spiral_slash;
    decltype(&vfx_skill_mana_rays) mana_rays = &vfx_skill_mana_rays;
    decltype(&vfx_skill_drain_life) drain_life = &vfx_skill_drain_life;
    decltype(&vfx_skill_chain_lightning) chain_lightning = &vfx_skill_chain_lightning;
    decltype(&vfx_skill_electric_surge) electric_surge = &vfx_skill_electric_surge;
    decltype(&vfx_skill_lightning_shock) lightning_shock = &vfx_skill_lightning_shock;
    decltype(&vfx_skill_curse_ritual) curse_ritual = &vfx_skill_curse_ritual;
    decltype(&vfx_skill_orrindel) orrindel = &vfx_skill_orrindel;
    decltype(&vfx_skill_tarrow) tarrow = &vfx_skill_tarrow;
    decltype(&vfx_skill_ghost_phantom) ghost_phantom = &vfx_skill_ghost_phantom;
    // The default branch.
    decltype(&vfx_skill_support_cast) support_cast = &vfx_skill_support_cast;
    decltype(&vfx_skill_heal) heal = &vfx_skill_heal;
    decltype(&vfx_skill_heal_and_summon_glow) heal_and_summon_glow = &vfx_skill_heal_and_summon_glow;
    decltype(&vfx_skill_critical_damage) critical_damage = &vfx_skill_critical_damage;
    // The wraith strands.
    decltype(&vfx_ghost_wraith_trail) ghost_wraith_trail = &vfx_ghost_wraith_trail;
};

// The table in use: the real emitters unless a test installed another. Main thread only.
const SkillEmitters& skill_emitters();
// Installs `table` (null restores the real one) and returns the one it replaces.
const SkillEmitters* skill_emitters_install(const SkillEmitters* table);

}  // namespace zo

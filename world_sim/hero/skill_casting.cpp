// Casting the active skill.
#include "world_sim/hero/skill_casting.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "world_sim/hero/cast_common.h"
#include "world_sim/hero/hero_commands.h"
#include "world_sim/hero/skill_effect_rules.h"
#include "world_sim/hero/skill_strike.h"
#include "world_sim/hero/skill_targets.h"
#include "world_sim/hero/support_cast.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kRequirementTemplate = "Cannot use {} \u2014 {}.";
constexpr std::string_view kTravelInSafeZoneTemplate = "Cannot use {} inside a Safe Zone.";
constexpr float kLockSlack = 0.015f;
constexpr float kCooldownSlack = 0.005f;

bool in_book(const HeroState& hero, uint16_t id) {
    const auto& known = hero.skills.known_skills;
    return id != 0 && std::find(known.begin(), known.end(), id) != known.end();
}

bool ammo_skill(uint16_t s) { return s == 107 || (s >= 402 && s <= 406); }

bool busy(const HeroState& hero, uint16_t s) {
    return hero.action_time > kLockSlack || ws_skill_cooldown_left(hero.skills, s) > kCooldownSlack;
}

int32_t whole_tile_distance(glm::vec3 a, glm::vec3 b) {
    const double dx = static_cast<double>(cast_cell(a.x)) - cast_cell(b.x);
    const double dz = static_cast<double>(cast_cell(a.z)) - cast_cell(b.z);
    return saturating_cast<int32_t>(std::sqrt(dx * dx + dz * dz));
}

bool beyond(const HeroState& hero, const SkillReach& r, glm::vec3 p) {
    return planar_distance(hero.position, p) > r.reach || whole_tile_distance(hero.position, p) > r.tiles;
}

// The locked target of a held button, when it is still there to be hit.
std::optional<SkillTargetChoice> locked_target(const WorldState& world, const EntitySim& sim, int32_t t) {
    const HeroState& hero = world.hero;
    if (t <= 0) {
        for (const HostileTarget& h : hero.hostile_targets) {
            if (h.entity_id != t || !h.alive || h.protected_member) continue;
            if (h.attackable || ((hero.cast_at_player || t < 0) && !cast_on_safe_cell(world.map, h.position)))
                return SkillTargetChoice{true, t, h.position};
        }
        return std::nullopt;
    }
    for (const WorldEntity& e : sim.entities) {
        if (e.id == t && e.is_monster && e.state != kEntityDying && e.hp > 0) return SkillTargetChoice{true, t, e.position};
    }
    return std::nullopt;
}

float cast_at_target(WorldState& world, bool held, uint16_t s, const OxSkillDef& d, const SkillTargetChoice& t,
                     std::optional<glm::vec3> eye, EntitySim& sim, NetClient& net, const OxMap& map) {
    HeroState& hero = world.hero;
    if (auto error = ws_skill_requirement_error(world, s)) {
        if (!held) hero.pending_text = fmt::format(fmt::runtime(kRequirementTemplate), d.displayName, *error);
        return 0.0f;
    }
    if (hero.commands_locked) {
        if (!held) hero.pending_text = std::string(kPreparationPhaseText);
        return 0.0f;
    }
    if (cast_on_safe_cell(map, hero.position)) return 0.0f;
    if (ammo_skill(s) && ws_hero_out_of_ammo(hero, net.cached_online != 0)) {
        if (!held) hero.out_of_ammo_notice = 1;
        return 0.0f;
    }
    const bool same_pending = hero.pending_cast.set && hero.pending_cast.skill_id == s && hero.pending_cast.target_id == t.id;
    const SkillReach r = ws_skill_reach(hero, d, same_pending);
    const float dist = planar_distance(hero.position, t.position);
    const int32_t n = whole_tile_distance(hero.position, t.position);
    const bool line = ox_map_line_walkable(map, cast_cell(hero.position.x), cast_cell(hero.position.z),
                                           cast_cell(t.position.x), cast_cell(t.position.z));
    if (dist <= r.reach && line && n <= r.tiles) {
        hero.pending_cast = {};
        hero.move_target.moving = 0;
        hero.path.clear();
        if (busy(hero, s)) return 0.0f;
        hero.pending_attack = {1, t.id};
        if (t.id < 0) hero.cast_at_player = 1;
        const float shake = ws_hero_use_skill(world, s, eye, t.position, sim, net, map);
        hero.pending_attack.set = 0;
        hero.cast_at_player = 0;
        return shake;
    }
    ws_hero_approach_cast(hero, s, t.id, t.position, t.id < 0, map);
    return 0.0f;
}

float action_lock(const OxSkillDef& d, float f) {
    if (d.codeName == "Nova") return 1.38f;
    if (d.codeName == "Earthshake") return ws_skill_effect_duration(d, f);
    float base = 0.55f;
    if (d.codeName == "Hellfire") {
        base = 0.95f;
    } else {
        static constexpr std::string_view kQuick[] = {"SelfBuff",          "TargetOrSelfBuff", "PartyBuff",
                                                      "SelfGuard",         "PartySummonPortal", "TargetHeal",
                                                      "BlinkTeleport",     "CompanionSummon"};
        if (std::find(std::begin(kQuick), std::end(kQuick), d.deliveryKind) != std::end(kQuick)) base = 0.56f;
    }
    return std::clamp(base / f, 0.13f, base);
}

}  // namespace

SkillReach ws_skill_reach(const HeroState& hero, const OxSkillDef& d, bool loosened) {
    SkillReach out;
    if (d.range > 0) {
        const bool horse = hero.pet_item_1 == kItemDiruVodev || hero.pet_item_2 == kItemDiruVodev;
        const int32_t bonus = d.range >= 3 && horse ? 2 : 0;
        out.tiles = std::min<int32_t>(d.range + bonus, 12);
        out.reach = static_cast<float>(out.tiles) + (loosened ? 0.65f : 0.85f);
    } else if (d.aoeRadius > 0.0f) {
        const float a = d.aoeRadius;
        out.tiles = std::clamp(saturating_cast<int32_t>(std::floor(a - 0.5f)), 1, 6);
        out.reach = loosened ? std::max(a + 0.45f, 1.5f) : a + 0.65f;
    } else {
        out.tiles = 1;
        out.reach = loosened ? 1.65f : 1.85f;
    }
    return out;
}

float ws_hero_cast_active_skill(WorldState& world, bool held, std::optional<glm::vec3> eye,
                                std::optional<glm::vec3> ground, EntitySim& sim, NetClient& net, const OxMap& map) {
    HeroState& hero = world.hero;
    if (hero.action_state == kHeroActionDead) return 0.0f;
    ws_hero_refresh_skills(hero);
    const uint16_t s = hero.skills.active_skill;
    if (!in_book(hero, s)) return 0.0f;
    const OxSkillDef* def = ws_skill_def(hero.skills, s);
    if (!def) return 0.0f;
    const OxSkillDef d = *def;

    if (ws_skill_is_offensive(d.skillKind)) {
        const SkillTargetChoice pick = ws_pick_offensive_target(world, eye, ground, sim);
        if (pick.found) {
            hero.skill_target = {1, pick.id};
            return cast_at_target(world, held, s, d, pick, eye, sim, net, map);
        }
        if (!held) {
            hero.skill_target = {};
            hero.pending_cast = {};
            hero.cast_at_player = 0;
        } else if (!hero.skill_target.set) {
            if (hero.pending_cast.set) return 0.0f;
        } else {
            const int32_t t = hero.skill_target.id;
            if (auto locked = locked_target(world, sim, t)) return cast_at_target(world, held, s, d, *locked, eye, sim, net, map);
            hero.skill_target = {};
            if (hero.pending_cast.set && hero.pending_cast.target_id == t) {
                hero.pending_cast = {};
                hero.cast_at_player = 0;
                hero.move_target.moving = 0;
            }
            return 0.0f;
        }
    } else if (held && hero.pending_cast.set) {
        return 0.0f;
    }
    if (busy(hero, s)) return 0.0f;
    return ws_hero_use_skill(world, s, eye, ground, sim, net, map);
}

float ws_hero_use_skill(WorldState& world, uint16_t s, std::optional<glm::vec3> eye, std::optional<glm::vec3> g,
                        EntitySim& sim, NetClient& net, const OxMap& map) {
    HeroState& hero = world.hero;
    if (hero.action_state == kHeroActionDead) return 0.0f;
    ws_hero_refresh_skills(hero);
    if (!in_book(hero, s)) return 0.0f;
    const OxSkillDef* def = ws_skill_def(hero.skills, s);
    if (!def) return 0.0f;
    const OxSkillDef d = *def;
    const bool offensive = ws_skill_is_offensive(d.skillKind);
    const bool travel = ws_skill_is_travel(d.skillKind);
    const bool safe = cast_on_safe_cell(map, hero.position);

    if (auto error = ws_skill_requirement_error(world, s)) {
        hero.pending_text = fmt::format(fmt::runtime(kRequirementTemplate), d.displayName, *error);
        return 0.0f;
    }
    if (hero.commands_locked && (offensive || travel)) {
        hero.pending_text = std::string(kPreparationPhaseText);
        return 0.0f;
    }
    if (safe && (offensive || travel)) {
        if (travel) hero.pending_text = fmt::format(fmt::runtime(kTravelInSafeZoneTemplate), d.displayName);
        return 0.0f;
    }
    if (d.skillKind == "MobilityBlink" && g) {
        const float x = std::clamp(std::floor(g->x), 0.0f, 255.0f);
        const float z = std::clamp(std::floor(g->z), 0.0f, 255.0f);
        const uint8_t* attr = std::isnan(g->x) || std::isnan(g->z) ? nullptr : cast_cell_attribute(map, x, z);
        if (attr && (*attr & kOxMapSafeZoneBit) != 0) {
            hero.pending_text = std::string(kTeleportIntoSafeZoneText);
            return 0.0f;
        }
    }
    if (offensive && ammo_skill(s) && ws_hero_out_of_ammo(hero, net.cached_online != 0)) {
        hero.out_of_ammo_notice = 1;
        return 0.0f;
    }
    const SkillReach r = ws_skill_reach(hero, d, false);

    // The support target.
    std::optional<SkillTargetChoice> support;
    if (d.skillKind == "PartyHeal") {
        if (hero.support_target.set) {
            for (const HostileTarget& h : hero.hostile_targets) {
                if (h.entity_id == hero.support_target.id && h.alive && !h.attackable) {
                    support = SkillTargetChoice{true, h.entity_id, h.position};
                    break;
                }
            }
            if (support && planar_distance(hero.position, support->position) > r.reach) {
                const int32_t id = support->id;
                ws_hero_approach_cast(hero, s, id, support->position, false, map);
                hero.support_target = {1, id};
                return 0.0f;
            }
        }
        if (!support) {
            const SkillTargetChoice pick = ws_pick_heal_target(world, eye, g, sim);
            if (pick.found && planar_distance(hero.position, pick.position) > r.reach) {
                ws_hero_approach_cast(hero, s, pick.id, pick.position, false, map);
                return 0.0f;
            }
            support = pick.found ? pick : SkillTargetChoice{true, kTargetHero, hero.position};
        }
    } else if (d.deliveryKind == "TargetOrSelfBuff") {
        const SkillTargetChoice pick = ws_pick_ally_target(world, s, eye, g, sim);
        if (!pick.found || pick.id == kTargetHero) {
            support = SkillTargetChoice{true, kTargetHero, hero.position};
        } else if (pick.id == 0 || pick.id == kTargetHeroSummon) {
            support = pick;
        } else if (planar_distance(hero.position, pick.position) > r.reach) {
            ws_hero_approach_cast(hero, s, pick.id, pick.position, false, map);
            return 0.0f;
        } else {
            support = pick;
        }
    }

    // An offensive pick out of range is walked to; no pick casts toward the ground point.
    HeroEntityCommand picked;
    if (offensive) {
        const SkillTargetChoice pick = ws_pick_offensive_target(world, eye, g, sim);
        if (pick.found) {
            if (beyond(hero, r, pick.position)) {
                ws_hero_approach_cast(hero, s, pick.id, pick.position, pick.id < 0, map);
                return 0.0f;
            }
            picked = {1, pick.id};
        }
    }

    // Costs.
    if (ws_skill_cooldown_left(hero.skills, s) > kCooldownSlack) return 0.0f;
    if (static_cast<float>(d.agCost) > hero.ag) return 0.0f;
    if (static_cast<float>(d.manaCost) > hero.mp && !ws_hero_ensure_mana(hero, static_cast<float>(d.manaCost)))
        return 0.0f;

    // Commit.
    const float f = ws_attack_speed_factor(hero.agility);
    hero.path.clear();
    hero.walking_to_tile = 0;
    hero.pending_prop = {};
    if (hero.action_state >= kHeroActionSit && hero.action_state <= kHeroActionHeal) hero.action_state = kHeroActionIdle;
    hero.mp = std::max(hero.mp - static_cast<float>(d.manaCost), 0.0f);
    hero.ag = std::max(hero.ag - static_cast<float>(d.agCost), 0.0f);
    hero.skills.cooldowns[s] = ws_skill_cooldown_seconds(hero.agility, d);
    hero.emote_clip = std::string(ws_hero_skill_clip(hero, d, safe));
    hero.action_state = kHeroActionCasting;
    hero.emote_loops = 0;
    hero.anim_time = 0.0f;
    hero.action_time = action_lock(d, f);
    hero.pending_cast = {};
    const HeroEntityCommand previous_attack = hero.pending_attack;
    if (offensive) hero.pending_attack.set = 0;
    hero.move_target.moving = 0;
    hero.lean_velocity += glm::vec2(4.8f, -3.2f);

    const glm::vec3 p = hero.position;
    const int32_t cx = cast_cell(p.x);
    const int32_t cz = cast_cell(p.z);
    if (offensive)
        return ws_hero_skill_strike(world, s, d, p, cx, cz, r.reach, f, picked, previous_attack, g, sim, net, map);
    ws_hero_support_cast(world, s, d, p, cx, cz, f, support, eye, g, sim, net, map);
    return 0.08f;
}

}  // namespace zo

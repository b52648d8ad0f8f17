// The hero's frame update. Stages run in a fixed order: clocks and regeneration, sway and animation,
// the dead freeze, the pending talk and prop, route following, the pending cast and attack, the
// step, the action state, facing, the blood drip, the combat target and summon, and the report.
#include "world_sim/hero/movement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "net_protocol/request_builders.h"
#include "platform/ascii.h"
#include "platform/log.h"
#include "world_sim/entities/combat.h"
#include "world_sim/entities/summons.h"
#include "world_sim/hero/animation.h"
#include "world_sim/hero/blood_drip.h"
#include "world_sim/hero/cast_common.h"
#include "world_sim/hero/hero_commands.h"
#include "world_sim/hero/pathfinding.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/hero/skill_casting.h"
#include "world_sim/hero/skill_effects.h"
#include "world_sim/name_tables.h"
#include "world_sim/sim_common.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kMinMoveSq = 0.00001f;  // a step shorter than this did not move the hero
constexpr float kReportInterval = 0.12f;

// Map 11's event: a gate line the hero may not cross while the barrier stands.
constexpr uint32_t kBarrierMap = 11;
constexpr float kBarrierLine = 74.6f;
constexpr float kBarrierFrom = 74.65f;
constexpr float kBarrierZone = 75.0f;
constexpr float kBarrierMonsterZ = 76.0f;

constexpr std::string_view kShadowPhantomName = "ShadowPhantomSoldier";
constexpr int32_t kShadowPhantomMaxLevel = 140;
constexpr float kShadowPhantomNoCatalogSeconds = 3600.0f;
constexpr float kShadowPhantomMinSeconds = 5.0f;
constexpr std::string_view kAttackName = "Attack";

// 1.45 tiles; the slack lets a point placed at 1.45 tiles count despite float rounding.
constexpr float kHealSnapSq = 2.1025f + 1e-4f;

bool finite2(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool finite3(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float length2(glm::vec2 v) { return v.x * v.x + v.y * v.y; }

// Angle into [0, 2π).
float wrap_positive(float a) {
    a = std::fmod(a, kTwoPi);
    if (a < 0.0f) a += kTwoPi;
    return a >= kTwoPi ? 0.0f : a;
}

// Angle into [-π, π).
float wrap_signed(float a) {
    a = std::fmod(a + kPi, kTwoPi);
    if (a < 0.0f) a += kTwoPi;
    return a - kPi;
}

float toward(float v, float dt) { return std::max(v - dt, 0.0f); }

bool is_pose(uint8_t state) { return state >= kHeroActionSit && state <= kHeroActionHeal; }

void set_yaw(HeroState& hero, float yaw) {
    hero.yaw = wrap_positive(yaw);
    hero.rotation = ws_yaw_rotation(hero.yaw);
}

// Turns the hero toward a point; nothing when it stands on it.
void face_point(HeroState& hero, glm::vec3 p, float beyond) {
    const float dx = p.x - hero.position.x;
    const float dz = p.z - hero.position.z;
    if (!(dx * dx + dz * dz > beyond * beyond)) return;
    set_yaw(hero, std::atan2(dx, dz));
}

bool cell_free(const OxMap& map, glm::vec2 p) {
    return finite2(p) && ws_cell_open(map, cast_cell(p.x), cast_cell(p.y));
}

void pop_front(std::vector<glm::vec2>& path) {
    if (!path.empty()) ws_path_pop_front(path);
}

int32_t cell_distance(glm::vec3 a, glm::vec3 b) {
    const double dx = static_cast<double>(cast_cell(a.x)) - cast_cell(b.x);
    const double dz = static_cast<double>(cast_cell(a.z)) - cast_cell(b.z);
    return saturating_cast<int32_t>(std::sqrt(dx * dx + dz * dz));
}

bool cells_in_sight(const OxMap& map, glm::vec3 a, glm::vec3 b) {
    return ox_map_line_walkable(map, cast_cell(a.x), cast_cell(a.z), cast_cell(b.x), cast_cell(b.z));
}

bool online(const NetClient& net) { return net.cached_online != 0; }

void stop_walking(HeroState& hero) {
    hero.move_target.moving = 0;
    hero.path.clear();
    hero.walking_to_tile = 0;
    hero.pending_prop = {};
    if (!is_pose(hero.action_state)) hero.action_state = kHeroActionIdle;
}

// ---- Event barrier ----

bool barrier_stands(std::span<const WorldEntity> entities) {
    bool instance = false;
    bool statue = false;
    bool monster_beyond = false;
    for (const WorldEntity& e : entities) {
        const bool alive = entity_is_alive(e);
        if (alive && (e.role_text == "BC_GATE" || e.code_name == "BC_GATE" || e.display_name == "Rerov Izerir Iron Gate"))
            return true;
        if (e.event_instance != 0) instance = true;
        if (e.role_text == "BC_STATUE") statue = true;
        if (alive && e.is_monster && e.position.z >= kBarrierMonsterZ) monster_beyond = true;
    }
    return instance && !statue && !monster_beyond;
}

// ---- Combat helpers ----

std::optional<glm::vec3> living_monster_position(std::span<const WorldEntity> entities, int32_t id) {
    for (const WorldEntity& e : entities)
        if (e.id == id && e.is_monster && entity_is_alive(e)) return e.position;
    return std::nullopt;
}

// ---- Heal tracking, talk, prop ----

void track_heals(HeroState& hero, std::span<const WorldEntity> entities) {
    for (ActiveSkillFx& fx : hero.skill_fx) {
        if (fx.code_name != "TargetHeal") continue;
        if (fx.count == 3) {
            const WorldEntity* best = nullptr;
            float best_sq = 0.0f;
            for (const WorldEntity& e : entities) {
                if (e.is_monster || !entity_is_alive(e) || !ascii_iequals(e.role_text, "player")) continue;
                const float d = length2(ground(e.position) - ground(fx.target));
                if (!best || d < best_sq) {
                    best = &e;
                    best_sq = d;
                }
            }
            if (best && best_sq <= kHealSnapSq) fx.target = best->position;
        }
        for (glm::vec3& p : fx.extra_points) {
            std::optional<glm::vec3> best;
            float best_sq = 0.0f;
            auto consider = [&](glm::vec3 q) {
                const float d = length2(ground(q) - ground(p));
                if (d <= kHealSnapSq && (!best || d < best_sq)) {
                    best = q;
                    best_sq = d;
                }
            };
            if (hero.summon) consider(hero.summon->position);
            for (const WorldEntity& e : entities) {
                if (e.is_monster || !entity_is_alive(e)) continue;
                const bool party = std::find(hero.party_ids.begin(), hero.party_ids.end(),
                                             static_cast<uint32_t>(e.id)) != hero.party_ids.end();
                if (e.marked || party) consider(e.position);
            }
            if (best) p = *best;
        }
    }
}

void pending_talk(HeroState& hero, std::span<const WorldEntity> entities, NetClient& net) {
    if (!hero.pending_talk.set) return;
    const WorldEntity* npc = nullptr;
    for (const WorldEntity& e : entities) {
        if (!e.is_monster && e.id == hero.pending_talk.id) {
            npc = &e;
            break;
        }
    }
    if (!npc || planar_distance(hero.position, npc->position) > 2.35f) return;
    face_point(hero, npc->position, 0.0f);
    hero.move_target.moving = 0;
    hero.action_state = kHeroActionIdle;
    hero.pending_talk = {};
    if (npc->type_id == 9 || npc->code_name == kShadowPhantomName) {
        if (online(net)) {
            net_send_npc_interact(net, cast_cell(hero.position.x), cast_cell(hero.position.z), npc->id,
                                  kShadowPhantomName);
        } else if (hero.level < kShadowPhantomMaxLevel) {
            const OxBuffDef* def = ws_buff_def_shadow_phantom(hero.skills);
            const float seconds = def ? std::max(static_cast<float>(def->defaultDurationSec), kShadowPhantomMinSeconds)
                                      : kShadowPhantomNoCatalogSeconds;
            ws_apply_buff(hero.skills, kShadowPhantomBuff, seconds);
        }
        return;
    }
    hero.talk_npc_name = npc->display_name;
}

void pending_prop_in_reach(HeroState& hero, const OxMap& map) {
    const HeroPropCommand prop = hero.pending_prop;
    if (!prop.set || !(planar_distance(hero.position, prop.position) <= 0.48f)) return;
    ws_hero_take_prop_pose(hero, prop.kind, prop.position, prop.angle, map);
}

// ---- Route following ----

void follow_route(HeroState& hero, const OxMap& map) {
    if (hero.path.empty() || hero.helper_moving) return;
    const glm::vec2 here = ground(hero.position);
    if (!hero.walking_to_tile && hero.path.size() > 1 && ws_path_line_walkable(map.attributes, here, hero.path[1]))
        pop_front(hero.path);

    const glm::vec2 first = hero.path.front();
    const float limit = hero.path.size() == 1 ? 0.35f : 0.42f;
    glm::vec3 target = on_ground(map, first);
    // A clicked tile's walk goes on to the point itself: the step ends it there (see hero_step),
    // so the hero stands on the cell the route names rather than short of it.
    const bool tile_end = hero.walking_to_tile != 0 && hero.path.size() == 1 && !hero.pending_prop.set;
    if (!tile_end && length2(here - first) < limit * limit) {
        pop_front(hero.path);
        if (!hero.path.empty()) {
            target = on_ground(map, hero.path.front());
        } else {
            const bool from_tile = hero.walking_to_tile != 0;
            hero.walking_to_tile = 0;
            if (hero.pending_prop.set) {
                target = hero.pending_prop.position;
            } else if (from_tile) {
                hero.move_target.moving = 0;
                hero.action_state = kHeroActionIdle;
                return;
            }
        }
    }
    hero.move_target = {1, target};
}

// ---- Pending cast and attack ----

std::optional<glm::vec3> cast_target(const HeroState& hero, int32_t id, bool offensive,
                                     std::span<const WorldEntity> entities, const OxMap& map) {
    if (id <= 0) {
        for (const HostileTarget& h : hero.hostile_targets) {
            if (h.entity_id != id || !h.alive) continue;
            if (offensive) {
                if (h.protected_member) continue;
                if (h.attackable || (hero.cast_at_player && !cast_on_safe_cell(map, h.position))) return h.position;
            } else if (!h.attackable) {
                return h.position;
            }
        }
        return std::nullopt;
    }
    for (const WorldEntity& e : entities) {
        if (e.id != id || !entity_is_alive(e)) continue;
        if (offensive ? e.is_monster != 0 : (!e.is_monster && ascii_iequals(e.role_text, "player"))) return e.position;
    }
    return std::nullopt;
}

void pending_cast(WorldState& world, const OxMap& map, EntitySim& entities, NetClient& net, bool safe) {
    HeroState& hero = world.hero;
    if (!hero.pending_cast.set) return;
    const uint16_t s = hero.pending_cast.skill_id;
    const int32_t i = hero.pending_cast.target_id;

    SkillReach reach{6.65f, 6};
    bool offensive = true;
    float mana_cost = 0.0f;
    float ag_cost = 0.0f;
    if (const OxSkillDef* d = ws_skill_def(hero.skills, s)) {
        reach = ws_skill_reach(hero, *d, true);
        offensive = ws_skill_is_offensive(d->skillKind);
        mana_cost = static_cast<float>(d->manaCost);
        ag_cost = static_cast<float>(d->agCost);
    }

    const std::optional<glm::vec3> target = cast_target(hero, i, offensive, entities.entities, map);
    if (!target) {
        hero.pending_cast = {};
        hero.cast_at_player = 0;
        if (hero.skill_target.set && hero.skill_target.id == i) hero.skill_target = {};
        hero.move_target.moving = 0;
        return;
    }
    const glm::vec3 t = *target;
    const bool in_range = reach.reach >= planar_distance(hero.position, t) &&
                          reach.tiles >= cell_distance(hero.position, t) &&
                          (!offensive || cells_in_sight(map, hero.position, t));
    if (!in_range) {
        ws_hero_approach_cast(hero, s, i, t, hero.cast_at_player != 0, map);
        return;
    }
    hero.move_target.moving = 0;
    hero.path.clear();
    face_point(hero, t, 0.12f);

    const bool no_mana = mana_cost > hero.mp &&
                         (mana_cost > hero.max_mp + 0.01f || hero.potion_counts[kPotionMana] == 0);
    if (hero.commands_locked || (offensive && safe) || no_mana || ag_cost > hero.ag) {
        hero.pending_cast = {};
        hero.cast_at_player = 0;
        return;
    }
    if (hero.action_time > 0.0f || ws_skill_cooldown_left(hero.skills, s) > 0.005f) return;
    hero.pending_cast = {};
    if (offensive) {
        hero.pending_attack = {1, i};
    } else if (i < 0) {
        hero.support_target = {1, i};
    }
    // The result is a camera shake, which only a cast the player triggers hands to the camera.
    (void)ws_hero_use_skill(world, s, std::nullopt, t, entities, net, map);
    hero.pending_attack = {};
    hero.cast_at_player = 0;
}

void strike(WorldState& world, int32_t i, glm::vec3 t, EntitySim& entities, NetClient& net) {
    HeroState& hero = world.hero;
    const float f = ws_attack_speed_factor(hero.agility);
    hero.action_state = kHeroActionAttacking;
    hero.anim_time = 0.0f;
    hero.action_time = std::clamp(0.54f / f, 0.13f, 0.54f);
    hero.facing_target = {1, i};
    hero.facing_time = 0.45f;
    ws_dark_raven_strike(world, t);
    ws_push_basic_shot(hero, t);
    const int32_t damage = ws_hero_basic_damage(hero.level);
    hero.combat_target = {1, i};
    hero.combat_time = 15.0f;
    // One line a blow and one a hit: a fight can be followed in the log, click by click.
    log_line("Hero", fmt::format("strike at {} {}", i < 1 ? "player" : "monster", i));
    if (online(net)) {
        ws_hero_send_state(hero, net);
        // The server must not trust this figure: it recomputes the hit itself.
        net_send_basic_attack(net, cast_cell(hero.position.x), cast_cell(hero.position.z), direction_octant(hero.yaw), i,
                              damage, kAttackName);
        // A blow at a monster is answered by its hit, miss or death; one at a player may not be.
        if (i >= 1 && !ws_hero_awaits_attack_answer(hero, i)) {
            // The oldest place gives way when all are taken.
            std::shift_right(hero.attacks_unanswered.begin(), hero.attacks_unanswered.end(), 1);
            hero.attacks_unanswered[0] = i;
        }
    } else if (ws_plays_offline(net)) {
        const auto alive = [&] {
            const auto e = std::find_if(entities.entities.begin(), entities.entities.end(),
                                        [&](const WorldEntity& x) { return x.id == i && entity_is_alive(x); });
            return e == entities.entities.end() ? std::optional<int32_t>() : std::optional<int32_t>(e->hp);
        };
        const std::optional<int32_t> before = alive();
        ws_entity_apply_damage(entities, i, damage, false);
        if (before) {
            const std::optional<int32_t> left = alive();
            log_line("Hero", fmt::format("hit on monster {}: {} damage, {} life left", i, damage, left.value_or(0)));
        }
    }
    hero.lean_velocity.y -= 2.2f;
}

}  // namespace

bool ws_hero_awaits_attack_answer(const HeroState& hero, int32_t target) {
    return target >= 1 && std::find(hero.attacks_unanswered.begin(), hero.attacks_unanswered.end(), target) !=
                              hero.attacks_unanswered.end();
}

void ws_hero_note_attack_answers(HeroState& hero, std::span<const EntityAction> actions) {
    for (const EntityAction& a : actions)
        if (a.subject >= 1) ws_hero_attack_lost(hero, a.subject);
}

void ws_hero_attack_lost(HeroState& hero, int32_t target) {
    for (int32_t& t : hero.attacks_unanswered)
        if (target == 0 || t == target) t = 0;
}

namespace {

void pending_attack(WorldState& world, const OxMap& map, EntitySim& entities, NetClient& net, bool safe) {
    HeroState& hero = world.hero;
    if (!hero.pending_attack.set) return;
    const int32_t i = hero.pending_attack.id;
    std::optional<glm::vec3> target;
    if (i < 1) {
        for (const HostileTarget& h : hero.hostile_targets) {
            if (h.entity_id == i && h.alive && !h.protected_member) {
                target = h.position;
                break;
            }
        }
    } else {
        for (const WorldEntity& e : entities.entities) {
            if (e.id == i && e.is_monster && e.state != kEntityDying && e.hp >= 1) {
                target = e.position;
                break;
            }
        }
    }
    if (!target) {
        hero.pending_attack = {};
        ws_hero_attack_lost(hero, i);
        return;
    }
    const glm::vec3 t = *target;
    const BasicAttackReach reach = ws_hero_attack_reach(hero);
    const int64_t dxc = std::abs(static_cast<int64_t>(cast_cell(t.x)) - cast_cell(hero.position.x));
    const int64_t dzc = std::abs(static_cast<int64_t>(cast_cell(t.z)) - cast_cell(hero.position.z));
    const bool sight = cells_in_sight(map, hero.position, t);
    const bool in_reach = std::max(dxc, dzc) <= reach.cells && planar_distance(hero.position, t) <= reach.tiles && sight;
    // A bow reaches out of the safe zone from inside it, where no strike is allowed: the hero keeps
    // walking until it stands outside, unless the target is in the safe zone too.
    if (in_reach && !(safe && !cast_on_safe_cell(map, t))) {
        hero.move_target.moving = 0;
        hero.path.clear();
        face_point(hero, t, 0.0f);
        if (hero.action_time > 0.0f || safe) return;
        // One blow at a time waits for the realm: more would only queue behind a slow link.
        if (online(net) && ws_hero_awaits_attack_answer(hero, i)) return;
        if (ws_hero_out_of_ammo(hero, online(net))) {
            hero.pending_attack = {};
            hero.out_of_ammo_notice = 1;
            return;
        }
        strike(world, i, t, entities, net);
        return;
    }

    if (sight && ws_path_line_walkable(map.attributes, ground(hero.position), ground(t))) {
        hero.path.clear();
        hero.move_target = {1, t};
        return;
    }
    const glm::vec3 q = ws_nearest_walkable_tile(map, ground(t)).value_or(t);
    if (!hero.path.empty() && length2(hero.path.back() - ground(q)) <= 1.25f * 1.25f) {
        hero.move_target = {1, on_ground(map, hero.path.front())};
        return;
    }
    ws_find_path(map, ground(hero.position), ground(q), hero.path);  // reuses the path's storage
    if (hero.path.empty()) {
        hero.move_target = {1, q};
        return;
    }
    hero.move_target = {1, on_ground(map, hero.path.front())};
}

// ---- The step ----

struct StepContext {
    HeroState& hero;
    float dt;
    const OxMap& map;
    std::span<const WorldEntity> entities;
    bool safe;
};

// Re-routes toward t after a failed step; false when no usable route exists.
bool reroute(HeroState& hero, const OxMap& map, glm::vec3 t, float d, bool barrier_blocks) {
    if (barrier_blocks || !hero.path.empty() || !(d > 0.35f)) return false;
    const glm::vec3 goal = ws_nearest_walkable_tile(map, ground(t)).value_or(t);
    ws_find_path(map, ground(hero.position), ground(goal), hero.path);  // empty before: reuses its storage
    const std::vector<glm::vec2>& route = hero.path;
    const bool usable = route.size() > 1 || (route.size() == 1 && length2(route[0] - ground(hero.position)) > 0.25f * 0.25f);
    if (!usable) {
        hero.path.clear();
        return false;
    }
    hero.move_target = {1, on_ground(map, hero.path.front())};
    return true;
}

// A failed step: the next waypoint, a new route or a stop.
void not_moved(HeroState& hero, const OxMap& map, glm::vec3 t, float d, bool barrier_blocks) {
    if (hero.path.size() >= 2) {
        pop_front(hero.path);
        hero.move_target = {1, on_ground(map, hero.path.front())};
        return;
    }
    if (!reroute(hero, map, t, d, barrier_blocks)) stop_walking(hero);
}

void hero_step(StepContext& c) {
    HeroState& hero = c.hero;
    const OxMap& map = c.map;
    glm::vec3 t = hero.move_target.point;
    const glm::vec2 start = ground(hero.position);
    // No grid: nothing is walkable and the hero stays put. A point that is not a number goes nowhere.
    if (map.attributes.empty() || !finite3(hero.position) || !finite3(t)) {
        hero.move_target.moving = 0;
        return;
    }
    const bool helper = hero.helper_moving != 0;
    float d = std::sqrt(length2(ground(t) - start));

    // Waypoints already reached or passed.
    while (hero.path.size() >= 2) {
        const glm::vec2 a = hero.path[0];
        const glm::vec2 b = hero.path[1];
        const float s = std::sqrt(length2(b - a));
        bool drop = false;
        if (helper && s > 0.1f && d < 0.68f) {
            const glm::vec2 dir = (b - a) / s;
            drop = d < 0.4f || glm::dot(dir, start - a) >= 0.0f;
        } else {
            drop = helper ? d < 0.4f : d < 0.24f;
        }
        if (!drop) break;
        pop_front(hero.path);
        t = on_ground(map, hero.path.front());
        hero.move_target.point = t;
        d = std::sqrt(length2(ground(t) - start));
    }

    // Arrived.
    if (d < 0.14f) {
        if (hero.pending_prop.set) {
            const HeroPropCommand prop = hero.pending_prop;
            if (hero.path.empty() || planar_distance(hero.position, prop.position) <= 0.55f) {
                ws_hero_take_prop_pose(hero, prop.kind, prop.position, prop.angle, map);
            } else {
                hero.move_target.moving = 0;
            }
            return;
        }
        // The last few hundredths of a tile walk: the hero is set on the route's end point.
        if (hero.walking_to_tile != 0 && hero.path.size() == 1 && !helper) hero.position = t;
        hero.move_target.moving = 0;
        hero.path.clear();
        if (!(helper && hero.helper_step_time > 0.0f)) {
            hero.walking_to_tile = 0;
            if (hero.helper_step_time <= 0.0f) {
                hero.helper_moving = 0;
                hero.helper_speed = 0.0f;
                if (!is_pose(hero.action_state)) hero.action_state = kHeroActionIdle;
            }
        }
        return;
    }

    // Speed.
    float v = ws_hero_move_speed(hero, c.safe);
    if (helper) {
        if (hero.helper_speed > 0.1f) v = 0.4f * v + 0.6f * std::clamp(hero.helper_speed, 0.78f * v, 1.18f * v);
        float l = d;
        for (size_t k = 1; k < hero.path.size(); ++k) l += std::sqrt(length2(hero.path[k] - hero.path[k - 1]));
        if (l > 1.95f) {
            v *= 1.0f + std::clamp((l - 1.95f) * 0.18f, 0.0f, 0.32f);
        } else if (l < 0.95f && hero.helper_step_time > 0.08f) {
            v *= std::clamp(l / 0.95f * 0.42f + 0.58f, 0.58f, 1.0f);
        }
    }

    // The candidate, pushed out of NPC bodies on a free walk.
    const float len = std::min(v * c.dt, d);
    const glm::vec2 dir = (ground(t) - start) / d;
    const bool push = hero.path.empty() && !helper && !hero.pending_prop.set;
    auto push_out = [&](glm::vec2 q) {
        const glm::vec3 p = ws_npc_push_out(c.entities, hero.position, glm::vec3(q.x, hero.position.y, q.y),
                                            hero.collision_radius);
        return glm::vec2(p.x, p.z);
    };
    auto along = [&](glm::vec2 u, bool pushed) {
        glm::vec2 q = glm::clamp(start + u * len, glm::vec2(3.0f), glm::vec2(252.0f));
        return pushed ? push_out(q) : q;
    };
    // Heading + angle, the heading growing from +z toward +x.
    auto turned = [&](float cs, float sn) { return glm::vec2(dir.x * cs + dir.y * sn, -dir.x * sn + dir.y * cs); };
    auto moves = [&](glm::vec2 q) { return length2(q - start) > kMinMoveSq; };

    const glm::vec2 c0 = along(dir, push);
    std::optional<glm::vec2> chosen = c0;
    // Blocked: slides along an axis, then turned directions.
    if (!cell_free(map, c0)) {
        chosen.reset();
        const glm::vec2 sx(c0.x, start.y);
        const glm::vec2 sz(start.x, c0.y);
        const bool x_ok = cell_free(map, sx) && std::abs(c0.x - start.x) > 0.0001f;
        const bool z_ok = cell_free(map, sz) && std::abs(c0.y - start.y) > 0.0001f;
        if (x_ok && z_ok) {
            chosen = length2(sz - ground(t)) < length2(sx - ground(t)) ? sz : sx;
        } else if (x_ok) {
            chosen = sx;
        } else if (z_ok) {
            chosen = sz;
        } else {
            static constexpr std::array<float, 6> kTurns = {30.0f, -30.0f, 55.0f, -55.0f, 75.0f, -75.0f};
            for (float degrees : kTurns) {
                const float a = degrees * kPi / 180.0f;
                const glm::vec2 q = along(turned(std::cos(a), std::sin(a)), push);
                if (cell_free(map, q) && moves(q)) {
                    chosen = q;
                    break;
                }
            }
            if (!chosen && helper) chosen = c0;
        }
    }
    // Stuck in place: sharper turns.
    if (chosen && !moves(*chosen)) {
        static constexpr std::array<std::array<float, 2>, 4> kSharp = {
            {{0.743145f, 0.669131f}, {0.743145f, -0.669131f}, {0.309017f, 0.951057f}, {0.309017f, -0.951057f}}};
        chosen.reset();
        for (const auto& cs : kSharp) {
            const glm::vec2 q = along(turned(cs[0], cs[1]), true);
            if (cell_free(map, q) && moves(q)) {
                chosen = q;
                break;
            }
        }
    }

    // The event barrier of map 11.
    const bool barrier_zone = hero.map_id == kBarrierMap && start.y < kBarrierZone;
    const bool barrier = barrier_zone && barrier_stands(c.entities);
    const bool barrier_blocks = barrier && t.z >= kBarrierZone;
    if (chosen && barrier) {
        if (chosen->y >= kBarrierZone || (start.y <= kBarrierFrom && chosen->y > kBarrierLine)) chosen->y = kBarrierLine;
    }

    // Not moved.
    if (!chosen) {
        not_moved(hero, map, t, d, barrier_blocks);
        return;
    }

    // Moved.
    const glm::vec2 q = *chosen;
    hero.position = on_ground(map, q);
    if (!moves(q)) not_moved(hero, map, t, d, barrier_blocks);

    // Facing while moving.
    glm::vec2 face = q - start;
    const float moved = length2(face);
    face = moved > 0.0f ? face / std::sqrt(moved) : glm::vec2(0.0f);
    if (!(length2(face) > 0.5f)) face = dir;
    const float remaining = std::sqrt(length2(ground(t) - q));
    if (helper && hero.path.size() >= 2 && remaining < 1.15f) {
        const glm::vec2 seg = hero.path[1] - hero.path[0];
        const float seg_len = std::sqrt(length2(seg));
        if (seg_len > 0.0f) {
            const float w = std::clamp((1.15f - remaining) / 1.15f, 0.0f, 0.58f);
            const glm::vec2 blended = face * (1.0f - w) + seg / seg_len * w;
            if (length2(blended) > 0.1f) face = blended / std::sqrt(length2(blended));
        }
    }
    const float angle = std::atan2(face.x, face.y);
    if (helper || !hero.path.empty()) {
        const float k = std::clamp(1.0f - std::exp(-11.5f * c.dt), 0.0f, 1.0f);
        set_yaw(hero, hero.yaw + wrap_signed(angle - hero.yaw) * k);
    } else {
        set_yaw(hero, angle);
    }

    // Moving, unless an action still plays.
    if (!(hero.action_time > 0.0f && !helper)) hero.action_state = kHeroActionMoving;
}

// ---- Facing ----

void face_after_attack_or_idle(HeroState& hero, std::span<const WorldEntity> entities, float dt) {
    if (hero.facing_time > 0.0f && !hero.move_target.moving && hero.facing_target.set) {
        const int32_t id = hero.facing_target.id;
        std::optional<glm::vec3> p;
        if (id > 0) {
            for (const WorldEntity& e : entities) {
                if (e.is_monster && e.id == id) {
                    p = e.position;
                    break;
                }
            }
        } else {
            for (const HostileTarget& h : hero.hostile_targets) {
                if (h.entity_id == id && h.alive) {
                    p = h.position;
                    break;
                }
            }
        }
        if (p && planar_distance(hero.position, *p) > 0.1f) {
            face_point(hero, *p, 0.0f);
            hero.idle_turn_time = 0.0f;
        }
        return;
    }

    const bool idle = hero.action_state == kHeroActionIdle && !hero.move_target.moving && hero.action_time <= 0.0f &&
                      hero.facing_time <= 0.0f && !hero.helper_moving && hero.look_point.set;
    if (!idle || !(planar_distance(hero.position, hero.look_point.point) >= 0.55f)) {
        hero.idle_turn_time = 0.0f;
        return;
    }
    const glm::vec3 p = hero.look_point.point;
    const float direction = std::atan2(p.x - hero.position.x, p.z - hero.position.z);
    const float delta = wrap_signed(direction - hero.yaw);
    if (std::abs(delta) > 0.28f) hero.idle_turn_time += dt;
    if (hero.idle_turn_time >= 0.95f) {
        if (std::abs(delta) <= 0.06f) {
            set_yaw(hero, direction);
        } else {
            set_yaw(hero, hero.yaw + std::clamp(delta, -7.8f * dt, 7.8f * dt));
        }
    } else if (std::abs(delta) <= 0.28f) {
        hero.idle_turn_time = 0.0f;
    }
}

// ---- Combat target and summon ----

void combat_and_summon(HeroState& hero, float dt, const OxMap& map, EntitySim& entities, const NetClient& net,
                       bool safe) {
    bool fighting = false;
    if (safe) {
        hero.combat_target = {};
        hero.combat_time = 0.0f;
        entities.last_attacker.reset();
    } else {
        hero.combat_time = toward(hero.combat_time, dt);
        if (hero.combat_time <= 0.0f) hero.combat_target = {};
        if (hero.combat_target.set && living_monster_position(entities.entities, hero.combat_target.id)) {
            entities.last_attacker.reset();
            fighting = true;
        } else {
            hero.combat_target = {};
            if (entities.last_attacker) {
                hero.combat_target = {1, *entities.last_attacker};
                hero.combat_time = 12.0f;
                fighting = true;
            }
            entities.last_attacker.reset();
        }
    }
    if (!hero.summon) return;
    const int32_t target = hero.combat_target.set ? hero.combat_target.id : 0;
    if (!ws_summon_tick(*hero.summon, dt, hero.position, hero.yaw, fighting, target, safe, ws_plays_offline(net), map,
                        entities, hero.hostile_targets)) {
        hero.summon.reset();
        hero.combat_target = {};
    }
}

bool report_is_finite(const HeroState& hero, const HeroStateReport& r) {
    return finite3(hero.position) && std::isfinite(hero.yaw) && std::isfinite(r.pose_x) && std::isfinite(r.pose_z);
}

void send_report(HeroState& hero, NetClient& net, const HeroStateReport& r) {
    // A position that is not a number (a broken sync) is never put on the wire.
    if (report_is_finite(hero, r)) {
        net_send_player_state(net, cast_cell(hero.position.x), cast_cell(hero.position.z), direction_octant(hero.yaw),
                              r.action, r.clip, r.pose_x, r.pose_z, hero.yaw, r.pose_seq);
    }
    hero.last_sent_action = r.action;
    hero.last_sent_pose_seq = r.pose_seq;
}

}  // namespace

float ws_hero_move_speed(const HeroState& hero, bool on_safe_cell) {
    if (hero.forced_walk || on_safe_cell) return 3.0f;
    if (hero.pet_item_2 == kItemDiruVodev) return 4.0f;
    switch (hero.pet_item_1) {
        case kItemBrannoch: return 3.75f;
        case kItemPellox:
        case kItemDiruVodev: return 4.0f;
        case kItemRediro: return 4.25f;
        default: break;
    }
    if (ws_hero_wings_shown(hero, false)) {
        const bool high = hero.has_wings && hero.wing_index < hero.wings.size() && hero.wings[hero.wing_index].tier >= 3;
        return high ? 4.0f : 3.75f;
    }
    return ws_hero_is_walking(hero) ? 3.0f : 3.75f;
}

HeroStateReport ws_hero_state_report(const HeroState& hero) {
    HeroStateReport r;
    const uint8_t state = hero.action_state;
    if (state == kHeroActionEmote && !hero.emote_clip.empty()) {
        r.action = hero.emote_loops ? 5 : 4;
        r.clip = hero.emote_clip;
    } else if (is_pose(state)) {
        r.action = static_cast<uint8_t>(state - kHeroActionSit + 1);
    } else {
        return r;
    }
    r.pose_x = hero.position.x;
    r.pose_z = hero.position.z;
    r.pose_seq = hero.pose_seq;
    return r;
}

BasicAttackReach ws_hero_attack_reach(const HeroState& hero) {
    if (!hero.has_weapon || hero.weapons.empty()) return {1.42f, 1};
    switch (ws_hero_stance(hero)) {
        case 7:
        case 8: return {6.8f, 6};
        case 5: return {2.65f, 2};
        default: return {1.78f, 1};
    }
}

int32_t ws_hero_basic_damage(int32_t level) { return level % 75 + 245; }

void ws_hero_send_state(HeroState& hero, NetClient& net) {
    if (!online(net) || hero.helper_moving) return;
    hero.report_clock = 0.0f;
    send_report(hero, net, ws_hero_state_report(hero));
}

void ws_hero_movement_tick(WorldState& world, float dt, const OxMap& map, EntitySim& entities, NetClient& net,
                           bool in_world) {
    HeroState& hero = world.hero;

    // Safe zone.
    const bool safe = cast_on_safe_cell(map, hero.position);

    // Clocks.
    hero.guard_time = toward(hero.guard_time, dt);
    if (hero.combo_time > 0.0f) {
        hero.combo_time = toward(hero.combo_time, dt);
        if (hero.combo_time <= 0.0f) {
            hero.combo_stage = 0;
            hero.combo_first = 0;
            hero.combo_second = 0;
        }
    }
    ws_hero_refresh_skills(hero);
    ws_skill_state_tick(hero.skills, dt);
    HeroMoveMarker& marker = hero.move_marker;
    if (marker.state != kMarkerHidden) {
        marker.age += dt;
        if (marker.state == kMarkerHeld) {
            marker.remaining = kMarkerSeconds;
            marker.state = kMarkerCountingDown;
        } else {
            marker.remaining -= dt;
            if (marker.remaining <= 0.0f) marker.state = kMarkerHidden;
        }
    }
    hero.cast_lock_time = toward(hero.cast_lock_time, dt);
    const float f = ws_attack_speed_factor(hero.agility);
    hero.swing_phase = wrap_positive(hero.swing_phase + std::clamp(6.0f * f, 5.8f, 16.5f) * dt);
    hero.facing_time = toward(hero.facing_time, dt);
    if (hero.facing_time <= 0.0f) hero.facing_target = {};
    for (ActiveSkillFx& fx : hero.skill_fx) fx.elapsed += dt;
    std::erase_if(hero.skill_fx, [](const ActiveSkillFx& fx) { return !(fx.duration > fx.elapsed); });

    // Hit points, mana and the health bar.
    if (hero.action_state == kHeroActionDead) {
        hero.hp = 0.0f;
    } else if (!hero.synced) {
        hero.hp = std::min(hero.hp + 14.0f * dt, hero.max_hp);
        hero.mp = std::min(hero.mp + 22.0f * dt, hero.max_mp);
    }
    const float ratio = hero.max_hp > 0.0f ? std::clamp(hero.hp / hero.max_hp, 0.0f, 1.0f) : 0.0f;
    hero.hp_shown = ratio < hero.hp_shown ? std::max(hero.hp_shown - 0.35f * dt, ratio) : ratio;

    // Body sway, driven by last frame's velocity.
    const glm::vec2 push(hero.velocity.x, hero.velocity.z);
    const glm::vec2 accel = -26.0f * hero.lean - 5.2f * hero.lean_velocity + 0.45f * push;
    hero.lean_velocity += accel * dt;
    hero.lean = glm::clamp(hero.lean + hero.lean_velocity * dt, glm::vec2(-0.85f), glm::vec2(0.85f));

    // Animation clock; looping dances follow the world's wall clock so every dancer moves in step.
    const AnimClipChoice clip = ws_hero_anim_clip(hero, safe);
    const float rate = clip.speed;
    std::optional<float> phase;
    if (hero.action_state == kHeroActionEmote && hero.emote_loops)
        phase = ws_dance_phase(hero.emote_clip, static_cast<double>(world.clock.unix_ms()) / 1000.0);
    hero.anim_time = phase ? *phase : hero.anim_time + rate * dt;

    // Nova hand-over.
    if (hero.action_state == kHeroActionCasting && hero.emote_clip == "skillNovaBegin") {
        for (const ActiveSkillFx& fx : hero.skill_fx) {
            if (fx.code_name == "Nova" && fx.elapsed >= 0.68f) {
                hero.emote_clip = "skillNovaStart";
                hero.anim_time = 0.0f;
                break;
            }
        }
    }

    // Wing flap.
    const OxWingDef* wing = hero.wing_index < hero.wings.size() ? &hero.wings[hero.wing_index] : nullptr;
    float flap = 0.25f;
    if (hero.has_wings && wing && ascii_iequals(wing->code, "wingofruin")) {
        flap = 0.15f;
    } else if (hero.action_state == kHeroActionMoving && ws_hero_wings_shown(hero, safe) && wing) {
        flap = ascii_iequals(wing->code, "wingofstorm") ? 0.5f : 1.0f;
    }
    hero.wing_phase += flap * dt;

    // Action timer, and the dead freeze.
    bool action_ended = false;
    if (hero.action_time > 0.0f) {
        hero.action_time = toward(hero.action_time, dt);
        if (hero.action_time <= 0.0f && hero.action_state != kHeroActionDead) {
            const glm::vec3 v = hero.velocity;
            const bool moving = hero.move_target.moving || v.x * v.x + v.y * v.y + v.z * v.z > 0.05f;
            hero.action_state = moving ? kHeroActionMoving : kHeroActionIdle;
            hero.anim_time = 0.0f;
            action_ended = true;
        }
    }
    if (!action_ended && hero.action_state == kHeroActionDead) {
        hero.velocity = glm::vec3(0.0f);
        hero.move_target.moving = 0;
        ws_hero_drip_tick(hero, dt, map);
        return;
    }

    // Heal tracking, talk and prop.
    track_heals(hero, entities.entities);
    pending_talk(hero, entities.entities, net);
    pending_prop_in_reach(hero, map);

    // Route following.
    follow_route(hero, map);

    // Pending cast, then pending attack.
    pending_cast(world, map, entities, net, safe);
    pending_attack(world, map, entities, net, safe);

    // The step.
    hero.helper_step_time = toward(hero.helper_step_time, dt);
    const glm::vec3 before = hero.position;
    if (hero.move_target.moving && (hero.action_time <= 0.0f || hero.helper_moving)) {
        StepContext c{hero, dt, map, entities.entities, safe};
        hero_step(c);
    }

    // Velocity and the walking state.
    glm::vec3 velocity = (hero.position - before) / std::max(dt, 0.0001f);
    if (!finite3(velocity)) velocity = glm::vec3(0.0f);
    hero.velocity = velocity;
    const float h = std::hypot(velocity.x, velocity.z);
    if (hero.action_state < kHeroActionSit) {
        if (h > 0.18f) {
            hero.action_state = kHeroActionMoving;
        } else if (h < 0.04f && hero.action_state == kHeroActionMoving && !hero.move_target.moving &&
                   hero.helper_step_time <= 0.0f) {
            hero.action_state = kHeroActionIdle;
            hero.helper_moving = 0;
            hero.helper_speed = 0.0f;
        }
    }

    // Facing after an attack, or turning toward the look point.
    face_after_attack_or_idle(hero, entities.entities, dt);

    // Blood drip.
    ws_hero_drip_tick(hero, dt, map);

    // Combat target and summon.
    combat_and_summon(hero, dt, map, entities, net, safe);

    // Flashes and hit sparks.
    hero.report_clock += dt;
    hero.level_up_time = toward(hero.level_up_time, dt);
    hero.level_up_timer = toward(hero.level_up_timer, dt);
    hero.master_level_up_time = toward(hero.master_level_up_time, dt);
    hero.master_glow = toward(hero.master_glow, dt);
    hero.hit_react_time = toward(hero.hit_react_time, dt);
    for (HitSpark& s : hero.hit_sparks) s.age += dt;
    std::erase_if(hero.hit_sparks, [](const HitSpark& s) { return s.age >= 0.92f; });

    // State report: on a change, or every 0.12 s, once in the world, and online only while the
    // session stands that entered it (a new one has not signed in yet: the report would reach a
    // realm that does not know the hero).
    if (!in_world) return;
    if (net.requests && !net_world_open(net)) return;
    const HeroStateReport report = ws_hero_state_report(hero);
    if (report.action != hero.last_sent_action || report.pose_seq != hero.last_sent_pose_seq ||
        hero.report_clock >= kReportInterval) {
        hero.report_clock = 0.0f;
        const bool helper_walks = hero.helper_moving && (hero.move_target.moving || hero.helper_step_time > 0.0f);
        if (!helper_walks) send_report(hero, net, report);
    }
}

}  // namespace zo

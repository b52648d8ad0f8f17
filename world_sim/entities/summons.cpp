// Summoned creatures: building, placing, stepping and the per-frame fight-and-follow update.
#include "world_sim/entities/summons.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "platform/numeric.h"
#include "world_sim/entities/combat.h"
#include "world_sim/hero/pathfinding.h"
#include "world_sim/sim_common.h"

namespace zo {
namespace {

constexpr std::string_view kSummonPrefix = "Summon";
constexpr std::string_view kSummonNamePrefix = "Summon ";

struct CreatureKind {
    std::string_view name;
    uint32_t hp;
    float attack_interval;
    SummonKindStats stats;
};
constexpr CreatureKind kCreatures[] = {
    {"Voro", 5000, 1.6f, {1.62f, 7.2f, 2.35f, 410}},
    {"Goblin", 180, 1.8f, {1.52f, 5.4f, 2.5f, 64}},
    {"Soldier", 8000, 1.6f, {4.35f, 7.4f, 2.35f, 525}},
    {"Voduriz", 16000, 1.5f, {2.45f, 7.2f, 2.35f, 685}},
    {"Assassin", 800, 2.0f, {1.52f, 7.2f, 2.5f, 172}},
    {"EliteYeti", 1400, 1.4f, {1.62f, 6.2f, 2.18f, 238}},
    {"StoneGolem", 465, 2.2f, {2.45f, 5.5f, 2.18f, 114}},
    {"DarkKnight", 3000, 1.4f, {1.62f, 6.0f, 2.35f, 315}},
};

// Spot finder angles, tried in order, each first at the far and then at the near radius.
constexpr float kSpotAngles[] = {0.0f, -1.44f, 1.44f, -2.65f, 2.65f, kPi};
constexpr float kSpotRadii[] = {1.65f, 1.15f};
constexpr float kEdgeLow = 4.0f;
constexpr float kEdgeHigh = 251.0f;

// Leash and follow distances.
constexpr float kLeashDistance = 13.8f;
constexpr float kOwnerTargetRange = 13.5f;
constexpr float kAttackerNearOwner = 4.5f;
constexpr float kRememberedRange = 13.2f;
constexpr float kSearchNearOwner = 12.2f;
constexpr float kPlayerAggroFloor = 7.2f;
constexpr float kCloseReach = 1.35f;
constexpr float kIgnoreSeconds = 4.0f;
constexpr float kSwingSeconds = 0.64f;

const CreatureKind* creature_kind(std::string_view name) {
    for (const CreatureKind& k : kCreatures) {
        if (k.name == name) return &k;
    }
    return nullptr;
}

std::string_view without_prefix(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

// Clamped into the map's inner square; NaN lands on the low edge.
float clamp_edge(float v) { return v >= kEdgeLow ? (v <= kEdgeHigh ? v : kEdgeHigh) : kEdgeLow; }
glm::vec2 clamp_edge(glm::vec2 p) { return {clamp_edge(p.x), clamp_edge(p.y)}; }

glm::ivec2 cell_of(glm::vec2 p) {
    return {saturating_cast<int32_t>(std::floor(p.x)), saturating_cast<int32_t>(std::floor(p.y))};
}

bool in_grid(const OxMap& map, glm::ivec2 c, size_t& index) {
    if (c.x < 0 || c.x >= kOxMapSide || c.y < 0 || c.y >= kOxMapSide) return false;
    index = static_cast<size_t>(c.y) * kOxMapSide + static_cast<size_t>(c.x);
    return index < map.attributes.size();
}

bool cell_walkable(const OxMap& map, glm::ivec2 c) {
    size_t i = 0;
    return in_grid(map, c, i) && (map.attributes[i] & kOxMapBlockedMask) == 0;
}

// Outside the grid, or no safe-zone bit: a creature may fight there.
bool cell_open_for_fight(const OxMap& map, glm::vec3 p) {
    size_t i = 0;
    return !in_grid(map, cell_of({p.x, p.z}), i) || (map.attributes[i] & kOxMapSafeZoneBit) == 0;
}

bool line_walkable(const OxMap& map, glm::vec2 from, glm::vec2 to) {
    return ws_path_line_walkable(map.attributes, from, to);
}

float distance_2d(glm::vec2 a, glm::vec2 b) { return glm::length(a - b); }

float wrap_angle(float a) {
    if (!std::isfinite(a)) return 0.0f;
    a = std::remainder(a, 2.0f * kPi);  // into [-pi, pi]
    return a <= -kPi ? a + 2.0f * kPi : a;
}

void turn_toward(float& facing, float heading, float amount) {
    facing += wrap_angle(heading - facing) * std::min(amount, 1.0f);
}

void drop_path(SummonedCreature& c) { c.path.clear(); }

// Beside the owner as if newly summoned.
void relocate(SummonedCreature& c, glm::vec3 owner, float facing, const OxMap& map) {
    ws_summon_place_near(c, ground(owner), facing, map);
    c.age = 0.0f;
}

struct FoundTarget {
    int32_t id = 0;
    glm::vec3 position{};
};

bool monster_candidate(const SummonedCreature& c, const WorldEntity& e, const OxMap& map) {
    return e.is_monster && e.state != kEntityDying && e.hp > 0 && c.ignored_target != e.id &&
           cell_open_for_fight(map, e.position);
}

bool player_candidate(const SummonedCreature& c, const HostileTarget& h, const OxMap& map) {
    return h.alive && h.attackable && !h.protected_member && c.ignored_target != h.entity_id &&
           cell_open_for_fight(map, h.position);
}

std::optional<FoundTarget> find_monster(const SummonedCreature& c, const EntitySim& sim, const OxMap& map,
                                        int32_t id, glm::vec2 owner, float near_owner) {
    for (const WorldEntity& e : sim.entities) {
        if (e.id != id) continue;
        if (monster_candidate(c, e, map) && distance_2d(ground(e.position), owner) <= near_owner)
            return FoundTarget{e.id, e.position};
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<FoundTarget> find_player_target(const SummonedCreature& c, std::span<const HostileTarget> players,
                                       const OxMap& map, int32_t id, glm::vec2 owner, float near_owner) {
    for (const HostileTarget& h : players) {
        if (h.entity_id != id) continue;
        if (player_candidate(c, h, map) && distance_2d(ground(h.position), owner) <= near_owner)
            return FoundTarget{h.entity_id, h.position};
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<FoundTarget> choose_target(const SummonedCreature& c, glm::vec2 owner, bool owner_fighting,
                                         int32_t owner_target, const OxMap& map, const EntitySim& sim,
                                         std::span<const HostileTarget> players, const SummonKindStats& kind) {
    const glm::vec2 self = ground(c.position);
    if (owner_fighting) {
        auto t = owner_target >= 0 ? find_monster(c, sim, map, owner_target, owner, kOwnerTargetRange)
                                   : find_player_target(c, players, map, owner_target, owner, kOwnerTargetRange);
        if (t) return t;
    }
    // Nearest to the creature; the first in list order on a tie.
    auto nearest_monster = [&](auto&& accept) -> std::optional<FoundTarget> {
        std::optional<FoundTarget> best;
        float best_d = 0.0f;
        for (const WorldEntity& e : sim.entities) {
            if (!monster_candidate(c, e, map) || !accept(e)) continue;
            const float d = distance_2d(ground(e.position), self);
            if (!best || d < best_d) {
                best = FoundTarget{e.id, e.position};
                best_d = d;
            }
        }
        return best;
    };
    if (auto t = nearest_monster([&](const WorldEntity& e) {
            return e.state == kEntityAttacking && distance_2d(ground(e.position), owner) <= kAttackerNearOwner;
        }))
        return t;
    if (c.remembered_target) {
        const int32_t id = *c.remembered_target;
        auto t = id >= 0 ? find_monster(c, sim, map, id, owner, kRememberedRange)
                         : find_player_target(c, players, map, id, owner, kRememberedRange);
        if (t) return t;
    }
    {
        std::optional<FoundTarget> best;
        float best_d = 0.0f;
        const float reach = std::max(kind.aggro_radius, kPlayerAggroFloor);
        for (const HostileTarget& h : players) {
            if (!player_candidate(c, h, map)) continue;
            const float d = distance_2d(ground(h.position), self);
            if (distance_2d(ground(h.position), owner) > kSearchNearOwner || d > reach) continue;
            if (!best || d < best_d) {
                best = FoundTarget{h.entity_id, h.position};
                best_d = d;
            }
        }
        if (best) return best;
    }
    return nearest_monster([&](const WorldEntity& e) {
        return distance_2d(ground(e.position), owner) <= kSearchNearOwner &&
               distance_2d(ground(e.position), self) <= kind.aggro_radius;
    });
}

// A moving creature with no swing left stops; the clock restarts.
void settle_clock(SummonedCreature& c, float dt) {
    if (c.state == kSummonMoving && c.attack_timer <= 0.0f) {
        c.state = kSummonIdle;
        c.anim_time = dt;
    } else {
        c.anim_time += dt;
    }
}

}  // namespace

SummonKindStats ws_summon_kind_stats(std::string_view name) {
    const CreatureKind* kind = creature_kind(name);
    return kind ? kind->stats : SummonKindStats{};
}

float ws_summon_attack_interval(std::string_view name) {
    const CreatureKind* kind = creature_kind(name);
    return kind ? kind->attack_interval : 1.6f;
}

SummonedCreature ws_summon_new(const OxSkillDef& skill, glm::vec3 owner_position, float owner_facing,
                               const OxMap& map) {
    SummonedCreature c;
    c.name = std::string(without_prefix(skill.codeName, kSummonPrefix));
    c.display_name = std::string(without_prefix(skill.displayName, kSummonNamePrefix));
    // The catalog carries no model path of its own for summons: the name decides.
    c.mesh_path = fmt::format("skills/summons/{}/{}.oxmesh", c.name, c.name);
    c.has_lifetime = skill.buffDurationSec != 0 ? 1 : 0;
    c.lifetime = static_cast<float>(skill.buffDurationSec);
    c.tint = skill.tintRgb;
    const glm::vec2 spot = ws_summon_find_spot(ground(owner_position), owner_facing + 0.72f, map);
    c.position = glm::vec3(spot.x, ox_map_height_at(map, spot.x, spot.y), spot.y);
    c.facing = owner_facing;
    const CreatureKind* kind = creature_kind(c.name);
    c.hp = c.max_hp = kind ? kind->hp : 1000;
    c.skill_id = skill.skillId;
    return c;
}

glm::vec2 ws_summon_find_spot(glm::vec2 point, float angle, const OxMap& map) {
    if (std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(angle)) {
        for (float offset : kSpotAngles) {
            const float theta = angle + offset;
            for (float r : kSpotRadii) {
                const glm::vec2 candidate =
                    clamp_edge(glm::vec2(point.x + std::cos(theta) * r, point.y + std::sin(theta) * r));
                if (cell_walkable(map, cell_of(candidate)) && line_walkable(map, point, candidate)) return candidate;
            }
        }
        if (auto nearest = ws_nearest_walkable_tile(map, point)) return {nearest->x, nearest->z};
    }
    return clamp_edge(point);
}

void ws_summon_place_near(SummonedCreature& c, glm::vec2 point, float facing, const OxMap& map) {
    const glm::vec2 spot = ws_summon_find_spot(point, facing - 2.15f, map);
    c.position = glm::vec3(spot.x, ox_map_height_at(map, spot.x, spot.y), spot.y);
    c.facing = facing;
    c.state = kSummonIdle;
    c.path.clear();
    c.path_goal_cell = {-1, -1};
    c.stuck_time = 0.0f;
    c.remembered_target.reset();
    c.moving = 0;
}

bool ws_summon_step(SummonedCreature& c, float dt, glm::vec2 goal_point, float max_step, float turn_rate,
                    const OxMap& map) {
    if (!(max_step > 0.0001f)) return false;
    glm::vec2 self = ground(c.position);
    if (!cell_walkable(map, cell_of(self))) {
        if (auto nearest = ws_nearest_walkable_tile(map, self)) {
            c.position = *nearest;
            self = ground(c.position);
        }
        drop_path(c);
    }
    const auto walkable_goal = ws_nearest_walkable_tile(map, goal_point);
    if (!walkable_goal) return true;
    const glm::vec2 goal = ground(*walkable_goal);

    glm::vec2 heading_point = goal;
    if (line_walkable(map, self, goal)) {
        drop_path(c);
    } else {
        const glm::ivec2 goal_cell = cell_of(goal);
        const glm::ivec2 d = goal_cell - c.path_goal_cell;
        // A cached path found for a neighbouring goal cell is still good; a failed search stays
        // cached too, so a blocked creature does not search the grid every frame.
        if (!(c.path_goal_cell.x >= 0 && std::abs(d.x) + std::abs(d.y) <= 1)) {
            c.path = ws_find_path(map, self, goal);
            c.path_goal_cell = goal_cell;
        }
        if (c.path.size() >= 2 && line_walkable(map, self, c.path[1])) c.path.erase(c.path.begin());
        while (!c.path.empty() && distance_2d(c.path.front(), self) < 0.32f) c.path.erase(c.path.begin());
        if (c.path.empty()) {
            // Boxed in counts as stuck, as when every direction is blocked.
            c.stuck_time += dt;
            return true;
        }
        heading_point = c.path.front();
    }

    const float dist = distance_2d(heading_point, self);
    if (!(dist > 0.0001f)) return false;
    const glm::vec2 v = (heading_point - self) / dist;
    const float step = std::min(max_step, dist);
    const float sx = v.x > 0.0f ? 1.0f : (v.x < 0.0f ? -1.0f : 0.0f);
    const float sz = v.y > 0.0f ? 1.0f : (v.y < 0.0f ? -1.0f : 0.0f);
    const float c45 = std::cos(kPi / 4.0f);
    const glm::vec2 directions[] = {
        v,
        {sx, 0.0f},
        {0.0f, sz},
        {v.x * c45 + v.y * c45, -v.x * c45 + v.y * c45},  // turned +45° (toward +x from +z)
        {v.x * c45 - v.y * c45, v.x * c45 + v.y * c45},   // turned −45°
    };
    const glm::ivec2 from_cell = cell_of(self);
    for (const glm::vec2& dir : directions) {
        if (glm::length(dir) < 0.5f) continue;
        const glm::vec2 candidate = clamp_edge(self + step * dir);
        const glm::ivec2 cell = cell_of(candidate);
        if (!cell_walkable(map, cell)) continue;
        // No squeezing diagonally between two blocked cells.
        if (cell.x != from_cell.x && cell.y != from_cell.y &&
            (!cell_walkable(map, {cell.x, from_cell.y}) || !cell_walkable(map, {from_cell.x, cell.y})))
            continue;
        c.position = glm::vec3(candidate.x, ox_map_height_at(map, candidate.x, candidate.y), candidate.y);
        turn_toward(c.facing, std::atan2(dir.x, dir.y), dt * turn_rate);
        c.stuck_time = 0.0f;
        return false;
    }
    c.stuck_time += dt;
    drop_path(c);
    return true;
}

void ws_summon_start_attack(SummonedCreature& c, std::optional<glm::vec3> target) {
    if (target) {
        const float dx = target->x - c.position.x;
        const float dz = target->z - c.position.z;
        if (dx * dx + dz * dz > 0.01f) c.facing = std::atan2(dx, dz);
    }
    c.state = kSummonAttacking;
    c.anim_time = 0.0f;
    c.attack_timer = kSwingSeconds;
    c.attack_cooldown = ws_summon_attack_interval(c.name) * 0.92f;
}

bool ws_summon_tick(SummonedCreature& c, float dt, glm::vec3 owner_position, float owner_facing,
                    bool owner_fighting, int32_t owner_target_id, bool owner_on_safe_cell, bool local_damage,
                    const OxMap& map, EntitySim& entities, std::span<const HostileTarget> hostile_targets) {
    if (c.has_lifetime) {
        c.lifetime -= dt;
        if (c.lifetime <= 0.0f) return false;
    }
    c.age += dt;
    c.attack_cooldown = std::max(c.attack_cooldown - dt, 0.0f);
    if (c.ignore_timer > 0.0f) {
        c.ignore_timer = std::max(c.ignore_timer - dt, 0.0f);
        if (c.ignore_timer <= 0.0f) c.ignored_target.reset();
    }
    if (c.attack_timer > 0.0f) {
        c.attack_timer = std::max(c.attack_timer - dt, 0.0f);
        if (c.attack_timer <= 0.0f && c.state == kSummonAttacking) {
            c.state = kSummonIdle;
            c.anim_time = 0.0f;
        }
    }

    const glm::vec2 owner = ground(owner_position);
    const float owner_gap = distance_2d(ground(c.position), owner);
    if (owner_gap > kLeashDistance) {
        relocate(c, owner_position, owner_facing, map);
        return true;
    }

    const SummonKindStats kind = ws_summon_kind_stats(c.name);
    std::optional<FoundTarget> target;
    if (!owner_on_safe_cell)
        target = choose_target(c, owner, owner_fighting, owner_target_id, map, entities, hostile_targets, kind);

    if (target) {
        c.remembered_target = target->id;
        c.moving = 0;
        const glm::vec2 self = ground(c.position);
        const glm::vec2 t = ground(target->position);
        const float q = distance_2d(t, self);
        const float heading = q > 0.01f ? std::atan2(t.x - self.x, t.y - self.y) : c.facing;
        const bool line = line_walkable(map, self, t);
        if (q <= kind.reach && (line || q <= kCloseReach)) {
            drop_path(c);
            c.stuck_time = 0.0f;
            turn_toward(c.facing, heading, 28.0f * dt);
            if (c.attack_cooldown <= 0.0f) {
                c.facing = heading;
                c.state = kSummonAttacking;
                c.anim_time = 0.0f;
                c.attack_timer = kSwingSeconds;
                c.attack_cooldown = ws_summon_attack_interval(c.name);
                // A player target matches no monster and takes nothing here.
                if (local_damage) ws_entity_apply_damage(entities, target->id, kind.local_damage, false);
                c.anim_time += dt;
            } else {
                settle_clock(c, dt);
            }
            return true;
        }
        float step = dt * 1.16f * kind.speed;
        if (line || q <= kCloseReach) step = std::min(step, std::max(q - std::max(kind.reach - 0.12f, 1.38f), 0.0f));
        if (!ws_summon_step(c, dt, t, step, 16.0f, map)) {
            if (c.attack_timer <= 0.0f && c.state != kSummonMoving) {
                c.state = kSummonMoving;
                c.anim_time = 0.0f;
            }
            c.anim_time += dt * std::clamp(1.16f * kind.speed / 2.35f, 0.85f, 1.18f);
            return true;
        }
        c.ignored_target = target->id;
        c.ignore_timer = kIgnoreSeconds;
        c.remembered_target.reset();
        drop_path(c);
        if (owner_gap > 2.8f && c.stuck_time > 0.9f) {
            ws_summon_place_near(c, owner, owner_facing, map);
            return true;
        }
    }

    // Follow the owner.
    c.remembered_target.reset();
    const glm::vec2 self = ground(c.position);
    const float gap = distance_2d(owner, self);
    const bool line = line_walkable(map, self, owner);
    const float speed = kind.speed + 0.78f * std::clamp((gap - 4.8f) / 3.5f, 0.0f, 1.0f);
    float step = dt * speed;
    if (gap > 2.68f) {
        c.moving = 1;
    } else if (gap > 1.95f && !line) {
        c.moving = 1;
    } else if (gap > 1.85f) {
        // keeps its flag: no dithering at the edge of the follow distance
    } else if (line) {
        c.moving = 0;
        drop_path(c);
    }
    if (gap > 1.82f && c.moving && c.attack_timer <= 0.0f) {
        if (line) step = std::min(step, std::max(gap - 1.76f, 0.0f));
        if (!ws_summon_step(c, dt, owner, step, 10.5f, map)) {
            if (c.state != kSummonMoving) {
                c.state = kSummonMoving;
                c.anim_time = 0.0f;
            }
            c.anim_time += dt * std::clamp(speed / 2.35f, 0.85f, 1.24f);
            return true;
        }
        if (gap > 2.6f || c.stuck_time > 0.75f) {
            relocate(c, owner_position, owner_facing, map);
            return true;
        }
        c.moving = 0;
        settle_clock(c, dt);
        return true;
    }
    settle_clock(c, dt);
    return true;
}

}  // namespace zo

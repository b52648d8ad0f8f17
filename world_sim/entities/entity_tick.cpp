#include "world_sim/entities/entity_tick.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "world_sim/content_state.h"
#include "world_sim/entities/combat.h"
#include "world_sim/entities/spawn_fields.h"
#include "world_sim/entities/visuals.h"
#include "world_sim/sim_common.h"

namespace zo {
namespace {

namespace mf = move_fields;

constexpr float kNearRangeSq = 361.0f;       // 19 tiles
constexpr float kWideNearRangeSq = 4096.0f;  // 64 tiles: events and bastion maps
constexpr float kEffectGone = 0.01f;
constexpr float kFadeAfterFar = 3.5f;
constexpr float kTextLift = 1.88f;
constexpr float kHpBarFall = 0.42f;
constexpr float kWanderDuration = 0.5405405f;
constexpr float kSlowWanderDuration = 1.0f;
constexpr float kSlowClip = 0.54f;
constexpr float kRespawnDelay = 3.0f;

// Orb flight.
constexpr float kOrbAimLift = 1.08f;
constexpr float kOrbLaunch = 0.26f;
constexpr float kOrbReach = 0.42f;
constexpr float kOrbFade = 0.18f;
constexpr float kTrailJoinSq = 0.005625f;  // 0.075
constexpr size_t kTrailPoints = 12;

glm::vec3 normalised_or_zero(glm::vec3 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(len > 0.0f) || !std::isfinite(len)) return glm::vec3(0.0f);
    return v / len;
}

glm::vec3 lerp(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * t; }

// Counts the effects down; removes the spent ones. Returns whether an offline burn ticked.
bool age_effects(WorldEntity& e, float dt, bool burns) {
    bool burn_tick = false;
    for (EntityEffect& fx : e.effects) {
        const float before = fx.remaining;
        fx.remaining = std::max(fx.remaining - dt, 0.0f);
        // A burn bites each time its remaining time passes an even number of seconds.
        if (burns && fx.code == kEffectBurn && std::floor(before / 2.0f) > std::floor(fx.remaining / 2.0f) &&
            fx.remaining > 0.05f) {
            burn_tick = true;
        }
    }
    std::erase_if(e.effects, [](const EntityEffect& fx) { return fx.remaining <= kEffectGone; });
    return burn_tick;
}

void advance_move(WorldEntity& e, float dt) {
    e.move_t = std::min(e.move_t + dt / std::max(e.move_duration, 0.1f), 1.0f);
}

void reduced_update(WorldEntity& e, float dt) {
    age_effects(e, dt, false);
    e.anchor_head.reset();
    e.anchor_hand.reset();
    e.anchor_transform_a.reset();
    e.anchor_transform_b.reset();
    if (e.state == kEntityDying) {
        e.dying_time += dt;
        if (e.dying_time >= kFadeAfterFar) e.faded = 1;
        return;
    }
    if (e.move_t < 1.0f) {
        advance_move(e, dt);
        e.position = e.move_t >= 1.0f ? e.move_to : lerp(e.move_from, e.move_to, e.move_t);
        return;
    }
    e.linger = std::max(e.linger - dt, 0.0f);
    if (e.linger <= 0.0f && e.state == kEntityWalking) e.state = kEntityIdle;
}

struct BurnText {
    glm::vec3 position{};
    int32_t amount = 0;
};

void update_dying(WorldEntity& e, float dt, bool offline) {
    e.dying_time += dt;
    e.state_timer = std::max(e.state_timer - dt, 0.0f);
    const EntityVisualParams params = ws_entity_visual_params(e.code_name);
    const float die_end = params.die_end;
    e.anim_time = std::min(e.anim_time, die_end);  // the pose holds at the clip's end
    const float settle = std::max(die_end / std::max(params.die_speed, 0.1f), 0.5f) + 0.5f;
    if (e.dying_time <= settle) {
        e.sink = 0.0f;
        e.faded = 0;
    } else {
        const float f = std::clamp((e.dying_time - settle) / 1.5f, 0.0f, 1.0f);
        e.faded = f >= 0.995f ? 1 : 0;
        e.sink = (params.sink_depth * e.scale + 0.42f) * (3.0f - 2.0f * f) * f * f;
    }
    if (offline && e.dying_time >= settle + kRespawnDelay) {  // rises where it lies
        e.hp = e.max_hp;
        e.hp_shown = 1.0f;
        e.dying_time = 0.0f;
        e.sink = 0.0f;
        e.faded = 0;
        e.anim_time = 0.0f;
        e.state = kEntityIdle;
    }
}

void offline_wander(WorldEntity& e, const OxMap& map, uint32_t& rng, float wander_duration) {
    rng = rng * 1664525u + 1013904223u;
    if ((rng & 0x3FCu) != 0) return;  // one frame in 256 on average
    const float angle = static_cast<float>(rng >> 12) * 0.01f;
    const float cx = std::clamp(e.position.x + std::cos(angle), 8.0f, 248.0f);
    const float cz = std::clamp(e.position.z + std::sin(angle), 8.0f, 248.0f);
    // Not-a-number positions clamp to NaN and never make a cell.
    if (!(cx == cx) || !(cz == cz)) return;
    const size_t cell = static_cast<size_t>(std::floor(cz)) * kOxMapSide + static_cast<size_t>(std::floor(cx));
    if (cell >= map.attributes.size()) return;
    if ((map.attributes[cell] & (kOxMapSafeZoneBit | kOxMapBlockedMask)) != 0) return;
    e.move_from = e.position;
    e.move_to = glm::vec3(cx, footprint_height(map, cx, cz, e.scale), cz);
    e.move_t = 0.0f;
    e.move_duration = wander_duration;
    e.linger = 0.16f;
    entity_set_facing(e, std::atan2(cx - e.position.x, cz - e.position.z) + kPi);
    e.state = kEntityWalking;
}

void update_living(WorldEntity& e, float dt, glm::vec3 hero, float hero_radius, bool offline, const OxMap& map,
                   uint32_t& rng, float wander_duration) {
    if (e.state_timer > 0.0f) {
        e.state_timer -= dt;
        if (e.state_timer <= 0.0f) {
            e.state = (e.move_t < 1.0f || e.linger > 0.0f) ? kEntityWalking : kEntityIdle;
            e.anim_time = 0.0f;
        }
    }
    if (e.move_t < 1.0f) {
        advance_move(e, dt);
        float px = e.move_from.x + (e.move_to.x - e.move_from.x) * e.move_t;
        float pz = e.move_from.z + (e.move_to.z - e.move_from.z) * e.move_t;
        if (!is_bastion_map(e.map_id)) {
            // Creatures never walk into the hero: a move stops at the edge of its body.
            const float n = e.pick_radius + hero_radius;
            const float dx = px - hero.x;
            const float dz = pz - hero.z;
            const float d2 = dx * dx + dz * dz;
            if (n * n > d2 && d2 > 0.00001f) {
                const float d = std::sqrt(d2);
                px = hero.x + dx / d * n;
                pz = hero.z + dz / d * n;
                e.move_t = 1.0f;
                e.linger = 0.0f;
                e.state = kEntityIdle;
            }
        }
        e.position = glm::vec3(px, entity_ground_height(e, map, px, pz), pz);
    } else {
        e.linger = std::max(e.linger - dt, 0.0f);
        if (e.linger <= 0.0f && e.state == kEntityWalking) e.state = kEntityIdle;
    }
    if (offline && e.is_monster && e.move_t >= 1.0f) offline_wander(e, map, rng, wander_duration);
}

void update_entity(WorldEntity& e, float dt, glm::vec3 hero, float hero_radius, bool offline, const OxMap& map,
                   uint32_t& rng, std::vector<BurnText>& burns, std::vector<OrbRequest>& orb_requests) {
    e.age += dt;
    if (!offline) {
        const bool wide = e.event_instance != 0 || is_bastion_map(e.map_id);
        if (ground_distance_sq(e.position, hero) > (wide ? kWideNearRangeSq : kNearRangeSq)) {
            reduced_update(e, dt);
            return;
        }
    }

    const bool burn_tick = age_effects(e, dt, offline && e.is_monster && e.hp > 0);
    if (burn_tick) {
        // 3 % of the current hp, at least 1; 64 bits so that huge hp cannot overflow.
        const int64_t damage = std::max<int64_t>(int64_t{3} * e.hp / 100, 1);
        e.hp = static_cast<int32_t>(std::max<int64_t>(e.hp - damage, 0));
        e.hp_bar_timer = kHpBarAfterHit;
        burns.push_back(BurnText{e.position + glm::vec3(0.0f, kTextLift * e.scale, 0.0f), static_cast<int32_t>(damage)});
        if (e.hp == 0) {
            entity_start_dying(e);
            orb_requests.push_back(OrbRequest{e.position, 0, hero});
        }
    }

    if (e.hp_bar_timer > 0.0f) e.hp_bar_timer = std::max(e.hp_bar_timer - dt, 0.0f);
    const float f = static_cast<float>(std::max(e.hp, 0)) / static_cast<float>(std::max(e.max_hp, 1));
    e.hp_shown = f < e.hp_shown ? std::max(e.hp_shown - kHpBarFall * dt, f) : f;

    float speed = 0.0f;
    float q = 1.0f;
    float wander_duration = kWanderDuration;
    if (e.is_monster) {
        speed = ws_entity_anim_clip(e, false).speed;
        if (e.state != kEntityDying) {
            if (entity_is_immobilised(e)) {
                e.move_from = e.position;
                e.move_to = e.position;
                e.move_t = 1.0f;
                e.linger = 0.0f;
                e.state = kEntityIdle;
                return;  // frozen: no clock, no timers this frame
            }
            if (entity_is_slowed(e)) {
                q = kSlowClip;
                wander_duration = kSlowWanderDuration;
            }
        }
    } else {
        const bool humanoid = e.type_id == 9 || e.type_id == 10 || e.type_id == 12;
        speed = ws_entity_anim_clip(e, humanoid).speed;
    }
    e.anim_time += speed * dt * q;

    if (e.state == kEntityDying) {
        update_dying(e, dt, offline);
    } else {
        update_living(e, dt, hero, hero_radius, offline, map, rng, wander_duration);
    }
}

}  // namespace

void ws_death_orb_update(DeathOrb& orb, float dt, glm::vec3 hero, std::span<const PlayerPosition> players,
                         uint32_t& orbs_absorbed) {
    if (orb.target_id != 0) {
        // A target that left keeps its last known position.
        for (const PlayerPosition& p : players) {
            if (p.id == orb.target_id) {
                orb.target_position = p.position;
                break;
            }
        }
    } else {
        orb.target_position = hero;
    }
    const glm::vec3 aim = orb.target_position + glm::vec3(0.0f, kOrbAimLift, 0.0f);

    if (orb.arrived) {
        orb.position = aim;
        orb.fade -= dt;
        const float k = std::clamp(16.0f * dt, 0.0f, 1.0f);  // the tail collapses into the target
        for (glm::vec3& p : orb.trail) p = p * (1.0f - k) + aim * k;
        return;
    }

    orb.age += dt;
    if (orb.age < kOrbLaunch) {
        const float turn = (orb.side == 0 ? 185.0f : -185.0f) * dt * kPi / 180.0f;
        const float c = std::cos(turn);
        const float s = std::sin(turn);
        glm::vec3 d(orb.direction.x * c + orb.direction.z * s, orb.direction.y, -orb.direction.x * s + orb.direction.z * c);
        d.y += (orb.side == 0 ? 1.45f : 1.25f) * dt;
        orb.direction = normalised_or_zero(d);
        orb.speed = std::min(orb.speed + 5.8f * dt, 5.0f);
    } else {
        const glm::vec3 v = aim - orb.position;
        const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (len > 0.02f) {
            const float u = std::clamp(((orb.age - kOrbLaunch) * 11.0f + 7.5f) * dt, 0.0f, 1.0f);
            orb.direction = normalised_or_zero(u * v / len + (1.0f - u) * orb.direction);
        }
        orb.speed = std::min(orb.speed + 11.5f * dt, orb.side == 0 ? 10.6f : 9.2f);
    }
    orb.position += orb.direction * orb.speed * dt;

    if (!orb.trail.empty()) {
        const glm::vec3 d = orb.trail.back() - orb.position;
        if (d.x * d.x + d.y * d.y + d.z * d.z < kTrailJoinSq) {
            orb.trail.back() = orb.position;
        } else {
            if (orb.trail.size() >= kTrailPoints) orb.trail.erase(orb.trail.begin());
            orb.trail.push_back(orb.position);
        }
    } else {
        orb.trail.push_back(orb.position);
    }

    const glm::vec3 left = aim - orb.position;
    if (std::sqrt(left.x * left.x + left.y * left.y + left.z * left.z) <= kOrbReach || orb.age >= orb.max_flight) {
        orb.position = aim;
        orb.trail.back() = aim;
        orb.arrived = 1;
        orb.fade = kOrbFade;
        if (orb.target_id == 0 && orbs_absorbed != std::numeric_limits<uint32_t>::max()) ++orbs_absorbed;
    }
}

void ws_entities_tick(EntitySim& sim, float dt, glm::vec3 hero, float hero_radius, bool offline, const OxMap& map,
                      uint32_t& rng, std::span<const PlayerPosition> players) {
    std::vector<OrbRequest> requests = std::exchange(sim.orb_requests, {});
    for (const OrbRequest& r : requests) {
        ws_spawn_death_orbs(sim, r.from, r.killer_id, r.killer_id != 0 ? r.killer_position : hero);
    }

    ws_age_combat_texts(sim, dt);

    for (DeathOrb& orb : sim.death_orbs) ws_death_orb_update(orb, dt, hero, players, sim.orbs_absorbed);
    std::erase_if(sim.death_orbs, [](const DeathOrb& o) { return o.arrived && o.fade <= 0.0f; });

    std::vector<BurnText> burns;
    for (WorldEntity& e : sim.entities) update_entity(e, dt, hero, hero_radius, offline, map, rng, burns, sim.orb_requests);
    for (const BurnText& b : burns) {
        ws_push_combat_text(sim, b.position, b.amount, kCombatTextBurn, true, kCombatChannelOrdinary, std::nullopt);
    }
}

void ws_entities_apply_moves(EntitySim& sim, std::span<const EntityMove> moves, const OxMap& map) {
    std::vector<WorldEntity>& list = sim.entities;
    if (list.empty() || moves.empty()) return;
    // Few lookups scan; a whole packet against a full view goes through an index of first matches.
    constexpr size_t kScanLimit = 4096;
    const bool indexed = moves.size() * list.size() > kScanLimit;
    if (indexed) entity_id_index_rebuild(sim.move_index, list);
    for (const EntityMove& move : moves) {
        WorldEntity* found = nullptr;
        if (indexed) {
            if (const std::optional<uint32_t> i = entity_id_index_find(sim.move_index, move.entity_id)) found = &list[*i];
        } else {
            auto it = std::find_if(list.begin(), list.end(), [&](const WorldEntity& e) { return e.id == move.entity_id; });
            if (it != list.end()) found = &*it;
        }
        if (!found || !entity_is_alive(*found)) continue;
        WorldEntity& e = *found;

        const float tx = static_cast<float>(mf::cell_x(move)) + 0.5f;
        const float tz = static_cast<float>(mf::cell_z(move)) + 0.5f;
        const glm::vec3 t(tx, entity_ground_height(e, map, tx, tz), tz);
        const bool bastion = is_bastion_map(e.map_id);
        if (bastion && e.lane_active != 0) {
            e.move_to = t;
            if (ground_distance_sq(t, e.position) > 25.0f) {  // 5 tiles off the lane target: leaves the lane
                e.lane_active = 0;
                e.position = t;
                e.move_from = t;
            }
            if (e.state_timer <= 0.0f && !entity_is_immobilised(e)) {
                e.linger = 0.28f;
                e.state = kEntityWalking;
            }
            continue;
        }
        const float c = std::sqrt(ground_distance_sq(t, e.position));
        if (c < 0.03f || c > 4.6f) {
            e.position = t;
            e.move_from = t;
            e.move_to = t;
            e.move_t = 1.0f;
            entity_set_facing(e, entity_facing_from_direction(move.direction));
            if (c > 4.6f) {
                e.linger = 0.0f;
                e.state = kEntityIdle;
            }
            continue;
        }
        const float minimum_ms = bastion ? 100.0f : 130.0f;
        const float floor = bastion ? 0.1f : 0.16f;
        const float speed = !e.is_monster ? 1.72f : (bastion ? 10.0f : 2.25f);
        const float ms = std::max(static_cast<float>(mf::step_ms(move)), minimum_ms);
        e.move_from = e.position;
        e.move_to = t;
        e.move_t = 0.0f;
        e.move_duration = std::min(2.8f, std::max({floor, ms / 1000.0f, c / speed}));
        e.linger = 0.16f;
        e.state_timer = 0.0f;
        entity_set_facing(e, std::atan2(t.x - e.position.x, t.z - e.position.z) + kPi);
        e.state = kEntityWalking;
    }
}

}  // namespace zo

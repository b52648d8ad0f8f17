// The three target choosers of a cast.
#include "world_sim/hero/skill_targets.h"

#include <algorithm>
#include <cmath>

#include "world_sim/entities/visuals.h"
#include "world_sim/hero/cast_common.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct AimRay {
    glm::vec3 origin{};
    glm::vec3 direction{};
};

std::optional<AimRay> aim_ray(std::optional<glm::vec3> eye, std::optional<glm::vec3> ground) {
    if (!eye || !ground) return std::nullopt;
    const glm::vec3 d = *ground - *eye;
    const float inverse = 1.0f / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!std::isnormal(inverse)) return std::nullopt;
    return AimRay{*eye, d * inverse};
}

// The body nearest along the ray; on equal depth the one tested first stays.
struct RayBest {
    std::optional<AimRay> ray;
    SkillTargetChoice best;
    float depth = 0.0f;

    void test(int32_t id, glm::vec3 base, float lo, float hi, float r_sq) {
        const RaySegmentDistance hit = ws_ray_upright_segment_distance(ray->origin, ray->direction, base, lo, hi);
        if (!(hit.distance_sq <= r_sq)) return;
        if (!best.found || hit.t < depth) {
            best = {true, id, base};
            depth = hit.t;
        }
    }
};

// Nearest by planar distance within a limit; a later candidate wins only when strictly nearer.
struct NearBest {
    glm::vec3 point{};
    SkillTargetChoice best;
    float distance = 0.0f;

    void test(int32_t id, glm::vec3 p, float limit) {
        const float d = planar_distance(p, point);
        if (!(d <= limit)) return;
        if (!best.found || d < distance) {
            best = {true, id, p};
            distance = d;
        }
    }
};

bool alive_monster(const WorldEntity& e) { return e.is_monster && e.state != kEntityDying && e.hp > 0; }

bool player_kind(const WorldEntity& e) {
    if (e.is_monster || e.state == kEntityDying || e.hp <= 0 || e.role_text.size() != 6) return false;
    constexpr std::string_view kPlayer = "player";
    for (size_t i = 0; i < 6; ++i) {
        const char c = e.role_text[i];
        if ((c >= 'A' && c <= 'Z' ? c + 32 : c) != kPlayer[i]) return false;
    }
    return true;
}

bool on_party_side(const HeroState& hero, const WorldEntity& e) {
    if (e.marked) return true;
    if (e.id <= 0) return false;
    return std::find(hero.party_ids.begin(), hero.party_ids.end(), static_cast<uint32_t>(e.id)) != hero.party_ids.end();
}

const WorldEntity* hovered_entity(const EntitySim& sim) {
    if (!sim.hover_entity) return nullptr;
    for (const WorldEntity& e : sim.entities)
        if (e.id == *sim.hover_entity) return &e;
    return nullptr;
}

SkillTargetChoice choice(int32_t id, glm::vec3 p) { return {true, id, p}; }

}  // namespace

SkillTargetChoice ws_pick_offensive_target(const WorldState& world, std::optional<glm::vec3> eye,
                                           std::optional<glm::vec3> ground, const EntitySim& sim) {
    const HeroState& hero = world.hero;
    for (const HostileTarget& h : hero.hostile_targets)
        if (h.hovered && h.alive && h.attackable) return choice(h.entity_id, h.position);
    if (const WorldEntity* e = hovered_entity(sim); e && alive_monster(*e)) return choice(e->id, e->position);
    if (!ground) return {};
    if (auto ray = aim_ray(eye, ground)) {
        RayBest r;
        r.ray = ray;
        for (const HostileTarget& h : hero.hostile_targets)
            if (h.alive && h.attackable) r.test(h.entity_id, h.position, 0.05f, 1.95f, 0.7225f);
        for (const WorldEntity& e : sim.entities) {
            if (!alive_monster(e)) continue;
            const float radius = std::max(e.pick_radius * 1.55f, 0.75f);
            r.test(e.id, e.position, 0.05f, std::clamp(e.scale * 1.85f, 1.15f, 3.2f), radius * radius);
        }
        if (r.best.found) return r.best;
    }
    NearBest n;
    n.point = *ground;
    for (const HostileTarget& h : hero.hostile_targets)
        if (h.alive && h.attackable) n.test(h.entity_id, h.position, 1.65f);
    for (const WorldEntity& e : sim.entities)
        if (alive_monster(e)) n.test(e.id, e.position, 1.65f);
    return n.best;
}

SkillTargetChoice ws_pick_ally_target(const WorldState& world, uint16_t skill_id, std::optional<glm::vec3> eye,
                                      std::optional<glm::vec3> ground, const EntitySim& sim) {
    const HeroState& hero = world.hero;
    // Shield Recovery, Soul Barrier and Teleport Ally reach party members only.
    const bool party_only = skill_id == 1004 || skill_id == 1005 || skill_id == 316;
    const auto qualifies = [&](const HostileTarget& h) {
        return party_only ? (h.alive && !h.attackable && h.protected_member) : (h.alive && h.attackable != 1);
    };
    if (hero.support_target.set) {
        for (const HostileTarget& h : hero.hostile_targets) {
            if (h.entity_id == hero.support_target.id) {
                if (qualifies(h)) return choice(h.entity_id, h.position);
                break;
            }
        }
    }
    for (const HostileTarget& h : hero.hostile_targets)
        if (h.hovered && qualifies(h)) return choice(h.entity_id, h.position);
    if (!ground) return eye ? SkillTargetChoice{} : choice(kTargetHero, hero.position);

    if (const WorldEntity* e = hovered_entity(sim)) {
        if (player_kind(*e) && (!party_only || on_party_side(hero, *e))) return choice(e->id, e->position);
        return {};
    }
    if (auto ray = aim_ray(eye, ground)) {
        RayBest r;
        r.ray = ray;
        r.test(kTargetHero, hero.position, 0.08f, 1.82f, 0.5184f);
        if (hero.summon && !party_only) r.test(kTargetHeroSummon, hero.summon->position, 0.08f, 1.9f, 0.7396f);
        for (const HostileTarget& h : hero.hostile_targets)
            if (h.alive && !h.attackable && h.protected_member) r.test(h.entity_id, h.position, 0.08f, 1.85f, 0.6084f);
        for (const WorldEntity& e : sim.entities)
            if (player_kind(e) && (!party_only || on_party_side(hero, e)))
                r.test(e.id, e.position, 0.08f, 1.82f, 0.5476f);
        return r.best;
    }
    NearBest n;
    n.point = *ground;
    n.test(kTargetHero, hero.position, 0.95f);
    if (hero.summon && !party_only) n.test(kTargetHeroSummon, hero.summon->position, 1.05f);
    for (const HostileTarget& h : hero.hostile_targets)
        if (h.alive && !h.attackable && (!party_only || h.protected_member)) n.test(h.entity_id, h.position, 1.05f);
    return n.best;
}

SkillTargetChoice ws_pick_heal_target(const WorldState& world, std::optional<glm::vec3> eye,
                                      std::optional<glm::vec3> ground, const EntitySim& sim) {
    const HeroState& hero = world.hero;
    const auto friend_player = [](const HostileTarget& h) { return h.alive && !h.protected_member && !h.attackable; };
    for (const HostileTarget& h : hero.hostile_targets)
        if (h.hovered && friend_player(h)) return choice(h.entity_id, h.position);
    if (const WorldEntity* e = hovered_entity(sim); e && player_kind(*e) && !on_party_side(hero, *e))
        return choice(e->id, e->position);
    if (!ground) return {};
    if (auto ray = aim_ray(eye, ground)) {
        RayBest r;
        r.ray = ray;
        for (const HostileTarget& h : hero.hostile_targets)
            if (friend_player(h)) r.test(h.entity_id, h.position, 0.08f, 1.85f, 0.6084f);
        for (const WorldEntity& e : sim.entities)
            if (player_kind(e) && !on_party_side(hero, e)) r.test(e.id, e.position, 0.08f, 1.82f, 0.5476f);
        return r.best;
    }
    NearBest n;
    n.point = *ground;
    for (const HostileTarget& h : hero.hostile_targets)
        if (friend_player(h)) n.test(h.entity_id, h.position, 0.95f);
    for (const WorldEntity& e : sim.entities)
        if (player_kind(e) && !on_party_side(hero, e)) n.test(e.id, e.position, 0.95f);
    return n.best;
}

}  // namespace zo

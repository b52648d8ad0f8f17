// Support skill execution.
#include "world_sim/hero/support_cast.h"

#include <algorithm>
#include <cmath>

#include "net_protocol/request_builders.h"
#include "world_sim/entities/summons.h"
#include "world_sim/hero/cast_common.h"
#include "world_sim/hero/movement.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint8_t kBlockedOrSafe = kOxMapBlockedMask | kOxMapSafeZoneBit;

bool hero_id(int32_t id) { return id == 0 || id == kTargetHero || id == kTargetHeroSummon; }

bool party_side(const HeroState& hero, const WorldEntity& e) {
    if (e.marked) return true;
    return e.id > 0 &&
           std::find(hero.party_ids.begin(), hero.party_ids.end(), static_cast<uint32_t>(e.id)) != hero.party_ids.end();
}

bool in_party_ids(const HeroState& hero, int32_t id) {
    return id > 0 &&
           std::find(hero.party_ids.begin(), hero.party_ids.end(), static_cast<uint32_t>(id)) != hero.party_ids.end();
}

void heal(WorldEntity& e) {
    const int64_t hp = int64_t{e.hp} + ws_creature_heal_amount(e.max_hp);
    e.hp = static_cast<int32_t>(std::min<int64_t>(hp, e.max_hp));
}

WorldEntity* entity_by_id(EntitySim& sim, int32_t id) {
    for (WorldEntity& e : sim.entities)
        if (e.id == id) return &e;
    return nullptr;
}

const HostileTarget* player_by_id(const HeroState& hero, int32_t id) {
    for (const HostileTarget& h : hero.hostile_targets)
        if (h.entity_id == id) return &h;
    return nullptr;
}

void face_yaw(HeroState& hero, float yaw) {
    hero.yaw = yaw;
    hero.rotation = ws_yaw_rotation(yaw);
}

}  // namespace

int32_t ws_creature_heal_amount(int32_t max_hp) {
    return std::max(saturating_cast<int32_t>(0.38 * static_cast<double>(max_hp)), 45);
}

void ws_hero_support_cast(WorldState& world, uint16_t s, OxSkillDef d, glm::vec3 p, int32_t cx, int32_t cz, float f,
                          std::optional<SkillTargetChoice> support, std::optional<glm::vec3> eye,
                          std::optional<glm::vec3> g, EntitySim& sim, NetClient& net, const OxMap& map) {
    HeroState& hero = world.hero;
    int32_t t = kTargetHero;
    glm::vec3 e_point = p;
    std::vector<glm::vec3> extra;

    // 1. Facing.
    if (support && support->found && support->id != kTargetHero) {
        t = support->id;
        e_point = support->position;
        if (planar_distance(e_point, p) > 0.15f) face_yaw(hero, std::atan2(e_point.x - p.x, e_point.z - p.z));
    }

    // 2. By kind.
    const std::string_view kind = d.skillKind;
    if (kind == "PartyHeal") {
        if (t < 0 && t > kTargetHeroSummon) {
            if (const HostileTarget* h = player_by_id(hero, t); h && h->alive) e_point = h->position;
        } else if (t > 0) {
            WorldEntity* e = entity_by_id(sim, t);
            if (e && e->state != kEntityDying && e->hp > 0) {
                heal(*e);
                e_point = e->position;
            }
        } else {
            hero.hp = std::min(hero.hp + 0.38f * hero.max_hp, hero.max_hp);
            hero.lean_velocity.y += 4.5f;
            const bool party_in_view =
                !hero.party_ids.empty() ||
                std::any_of(hero.hostile_targets.begin(), hero.hostile_targets.end(),
                            [](const HostileTarget& h) { return h.alive && h.protected_member; }) ||
                std::any_of(sim.entities.begin(), sim.entities.end(), [](const WorldEntity& e) {
                    return e.state != kEntityDying && e.hp > 0 && !e.is_monster && e.marked;
                });
            if (party_in_view) {
                const float r = std::max(d.aoeRadius, 1.5f);
                for (WorldEntity& e : sim.entities) {
                    if (e.state == kEntityDying || e.hp <= 0 || e.is_monster || !party_side(hero, e)) continue;
                    if (!(planar_distance(e.position, p) <= r)) continue;
                    heal(e);
                    extra.push_back(e.position);
                }
                for (const HostileTarget& h : hero.hostile_targets) {
                    if (h.alive && h.protected_member && planar_distance(h.position, p) <= std::max(d.aoeRadius, 9.0f))
                        extra.push_back(h.position);
                }
                if (hero.summon && planar_distance(hero.summon->position, p) <= std::max(r, 6.0f))
                    extra.push_back(hero.summon->position);
            }
        }
    } else if (kind == "WeaponGuard") {
        hero.guard_time = 3.8f;
    } else if (kind == "PartyUtility") {
        std::optional<int32_t> chosen;
        const SkillTargetChoice pick = ws_pick_ally_target(world, s, eye, g, sim);
        if (pick.found && !hero_id(pick.id)) {
            const HostileTarget* h = pick.id < 0 ? player_by_id(hero, pick.id) : nullptr;
            const WorldEntity* e = pick.id > 0 ? entity_by_id(sim, pick.id) : nullptr;
            if ((h && h->alive && h->protected_member) || in_party_ids(hero, pick.id) || (e && e->marked))
                chosen = pick.id;
        }
        if (!chosen) {
            const float limit = static_cast<float>(d.range >= 7 ? d.range : 6) + 2.5f;
            float best = 0.0f;
            const auto consider = [&](int32_t id, glm::vec3 pos) {
                const float dist = planar_distance(pos, p);
                if (dist <= limit && (!chosen || dist <= best)) {
                    chosen = id;
                    best = dist;
                }
            };
            for (const HostileTarget& h : hero.hostile_targets)
                if (h.alive && h.protected_member) consider(h.entity_id, h.position);
            for (const WorldEntity& e : sim.entities)
                if (e.state != kEntityDying && e.hp >= 1 && !e.is_monster && party_side(hero, e))
                    consider(e.id, e.position);
        }
        if (chosen) {
            t = *chosen;
            static constexpr int32_t kNeighbours[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1},
                                                          {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
            for (const auto& n : kNeighbours) {
                const int32_t x = std::clamp(cx + n[0], 4, 251);
                const int32_t z = std::clamp(cz + n[1], 4, 251);
                const float fx = static_cast<float>(x) + 0.5f;
                const float fz = static_cast<float>(z) + 0.5f;
                const uint8_t* attr = cast_cell_attribute(map, fx, fz);
                if (!attr || (*attr & kOxMapBlockedMask) != 0) continue;
                e_point = glm::vec3(fx, ox_map_height_at(map, fx, fz), fz);
                // Online the server moves the creature; offline nobody else will.
                if (ws_plays_offline(net) && t > 0) {
                    if (WorldEntity* e = entity_by_id(sim, t)) e->position = e->move_from = e->move_to = e_point;
                }
                break;
            }
        }
    } else if (kind == "MobilityBlink") {
        const glm::vec3 dest = g ? *g : p + glm::vec3(std::sin(hero.yaw) * 4.8f, 0.0f, std::cos(hero.yaw) * 4.8f);
        const float dist = planar_distance(dest, p);
        const float limit = static_cast<float>(d.range >= 5 ? d.range : 4) + 0.5f;
        const float travel = std::min(dist, limit);
        if (travel > 0.25f) {
            const glm::vec2 u = glm::vec2(dest.x - p.x, dest.z - p.z) / dist;
            const int32_t k = std::max(2 * static_cast<int32_t>(std::ceil(travel)), 1);
            for (int32_t i = k; i >= 1; --i) {
                const float along = static_cast<float>(i) / static_cast<float>(k) * travel;
                const uint8_t* attr = cast_cell_attribute(map, p.x + u.x * along, p.z + u.y * along);
                if (!attr || (*attr & kBlockedOrSafe) != 0) continue;
                const float x = static_cast<float>(cast_cell(p.x + u.x * along)) + 0.5f;
                const float z = static_cast<float>(cast_cell(p.z + u.y * along)) + 0.5f;
                hero.position = glm::vec3(x, ox_map_height_at(map, x, z), z);
                face_yaw(hero, std::atan2(u.x, u.y));
                e_point = hero.position;
                break;
            }
        }
    } else if (kind == "SummonCompanion") {
        hero.summon = ws_summon_new(d, p, hero.yaw, map);
        e_point = hero.summon->position;
    }

    // 3. A party buff touches the party around the hero.
    if (d.deliveryKind == "PartyBuff") {
        for (const WorldEntity& e : sim.entities) {
            if (e.state != kEntityDying && e.hp >= 1 && !e.is_monster && party_side(hero, e) &&
                planar_distance(e.position, p) <= std::max(d.aoeRadius, 3.5f))
                extra.push_back(e.position);
        }
        for (const HostileTarget& h : hero.hostile_targets) {
            if (h.alive && h.protected_member && planar_distance(h.position, p) <= std::max(d.aoeRadius, 10.0f))
                extra.push_back(h.position);
        }
    }

    // 4. The hero's own buff.
    const uint16_t b = d.buffEffectId;
    if (b != 0 && (t == kTargetHero || d.deliveryKind == "PartyBuff")) {
        const OxBuffDef* def = ws_buff_def(hero.skills, b);
        if (!def || !def->isDebuff)
            ws_apply_buff(hero.skills, b, d.buffDurationSec != 0 ? static_cast<float>(d.buffDurationSec) : 60.0f);
    }

    // 5. The effect record.
    {
        const float m = kind == "PartyHeal" ? 1.45f : (kind == "WeaponGuard" ? 1.75f : 1.12f);
        const float root = std::sqrt(std::max(f, 1.0f));
        ActiveSkillFx fx;
        fx.code_name = d.codeName;
        fx.delivery_kind = d.deliveryKind;
        fx.element = d.element;
        if (hero.has_weapon) {
            if (const OxWeaponDef* w = ws_hero_weapon_def(hero)) fx.weapon_code = w->code;
        }
        fx.extra_points = std::move(extra);
        fx.projectile_mesh_path = d.projectileMeshPath;
        fx.impact_mesh_path = d.impactMeshPath;
        fx.vfx_texture_path = d.vfxTexturePath;
        fx.origin = p;
        fx.target = e_point;
        fx.yaw = hero.yaw;
        fx.tint = d.tintRgb;
        fx.radius = d.aoeRadius;
        fx.duration = d.deliveryKind == "BlinkTeleport" ? 1.05f : std::clamp(m / root, 0.46f, m);
        fx.skill_id = s;
        fx.count = (t == 0 || t == kTargetHero) ? 1 : (t == kTargetHeroSummon ? 2 : 3);
        hero.skill_fx.push_back(std::move(fx));
    }

    // 6. Report.
    if (net.cached_online == 0) return;
    ws_hero_send_state(hero, net);
    net_send_player_attack(net, cx, cz, direction_octant(hero.yaw), hero_id(t) ? 0 : t, cast_cell(e_point.x),
                           cast_cell(e_point.z), 0, s, d.codeName);
}

}  // namespace zo

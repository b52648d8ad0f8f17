// The hero's skill strike.
#include "world_sim/hero/skill_strike.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "net_protocol/request_builders.h"
#include "platform/numeric.h"
#include "world_sim/entities/combat.h"
#include "world_sim/hero/cast_common.h"
#include "world_sim/hero/movement.h"
#include "world_sim/hero/skill_effect_rules.h"
#include "world_sim/hero/skill_effects.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr size_t kExtraPointLimit = 16;
constexpr float kComboSeconds = 3.0f;
constexpr uint16_t kInvisibilityBuff = 18;
constexpr uint16_t kSleepEffect = 72;
constexpr uint16_t kDrainLifeSkill = 701;

struct Candidate {
    int32_t id = 0;
    glm::vec3 position{};
    float distance = 0.0f;
};

struct Hit {
    int32_t id = 0;
    glm::vec3 position{};
};

std::vector<Candidate> gather(const HeroState& hero, const EntitySim& sim, glm::vec3 p, float r, bool player_attack,
                              int32_t reference_id, const OxMap& map) {
    std::vector<Candidate> out;
    for (const WorldEntity& e : sim.entities) {
        if (!live_monster(e)) continue;
        const float d = planar_distance(e.position, p);
        if (d <= r) out.push_back({e.id, e.position, d});
    }
    for (const HostileTarget& h : hero.hostile_targets) {
        if (!h.alive || h.protected_member) continue;
        const float d = planar_distance(h.position, p);
        if (!(d <= r)) continue;
        // A player who is not fair game is hit only when aimed at on purpose, off safe cells.
        if (h.attackable ||
            (player_attack && h.entity_id == reference_id && !cast_on_safe_cell(map, h.position)))
            out.push_back({h.entity_id, h.position, d});
    }
    return out;
}

void order_pool(std::vector<Candidate>& pool, bool first_by_id, int32_t id) {
    std::stable_sort(pool.begin(), pool.end(), [&](const Candidate& a, const Candidate& b) {
        if (first_by_id) {
            const bool ka = a.id == id;
            const bool kb = b.id == id;
            if (ka != kb) return ka;
        }
        return a.distance < b.distance;
    });
}

// The pool entry nearest to a point within `limit`, skipping `used`; the earlier entry wins a tie.
const Candidate* nearest_to(const std::vector<Candidate>& pool, glm::vec3 point, float limit,
                            std::initializer_list<int32_t> used) {
    const Candidate* best = nullptr;
    float best_d = 0.0f;
    for (const Candidate& c : pool) {
        if (std::find(used.begin(), used.end(), c.id) != used.end()) continue;
        const float d = planar_distance(c.position, point);
        if (d <= limit && (!best || d < best_d)) {
            best = &c;
            best_d = d;
        }
    }
    return best;
}

void turn_to(HeroState& hero, glm::vec3 p, glm::vec3 aim) {
    hero.yaw = std::atan2(aim.x - p.x, aim.z - p.z);
    hero.rotation = ws_yaw_rotation(hero.yaw);
}

WorldEntity* find_entity(EntitySim& sim, const EntityIdIndex& index, int32_t id) {
    const auto at = entity_id_index_find(index, id);
    return at && *at < sim.entities.size() && sim.entities[*at].id == id ? &sim.entities[*at] : nullptr;
}

void apply_debuff(WorldEntity& e, uint16_t code, float seconds) {
    for (EntityEffect& fx : e.effects) {
        if (fx.code == code) {
            fx.remaining = seconds;
            return;
        }
    }
    e.effects.push_back({code, seconds});
}

bool is_knight(std::string_view code) { return code == "DarkKnight" || code == "BladeKnight" || code == "BladeMaster"; }

// Advances the knight combo; true when this strike completes one.
bool knight_combo(HeroState& hero, uint16_t skill, size_t hits) {
    const auto clear = [&] {
        hero.combo_stage = 0;
        hero.combo_first = 0;
        hero.combo_second = 0;
        hero.combo_time = 0.0f;
    };
    const uint32_t map = hero.map_id;
    if (map == 18 || map == 24 || map == 64 || map == 95) {
        clear();
        return false;
    }
    if (!is_knight(ws_hero_class_code(hero)) || hits == 0) return false;
    const bool second = skill == 201 || skill == 202 || skill == 203 || skill == 205 || skill == 206;
    if (second) {
        if (hero.combo_stage == 1 && hero.combo_time > 0.0f) {
            hero.combo_stage = 2;
            hero.combo_second = skill;
            hero.combo_time = kComboSeconds;
            return false;
        }
        if (hero.combo_stage == 2 && hero.combo_time > 0.0f && hero.combo_second != skill) {
            clear();
            return true;
        }
        clear();
        return false;
    }
    if (skill >= 102 && skill <= 106) {
        hero.combo_stage = 1;
        hero.combo_first = skill;
        hero.combo_second = 0;
        hero.combo_time = kComboSeconds;
        return false;
    }
    clear();
    return false;
}

int32_t saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t ws_skill_damage_figure(const HeroState& hero, const OxSkillDef& skill) {
    const int64_t level = std::max(hero.level, 1);
    int64_t bonus = 0;
    double multiplier = 1.0;
    for (const ActiveBuff& b : hero.skills.active_buffs) {
        switch (b.buff_id) {
            case 1: bonus += (2 * level + 20) / 7 + 3; break;
            case 3: bonus += level / 3 + 45; break;
            case 5: multiplier += 0.18; break;
            case 81: multiplier += 0.30; break;
            case 82: multiplier += 0.25; break;
            case 129: multiplier += 0.20; break;
            default: break;
        }
    }
    const double base = 2.0 * (static_cast<double>(skill.baseDamage) + static_cast<double>(bonus)) +
                        4.0 * static_cast<double>(level) + 220.0;
    return saturating_cast<int32_t>(base * multiplier);
}

float ws_hero_skill_strike(WorldState& world, uint16_t s, OxSkillDef d, glm::vec3 p, int32_t cell_x, int32_t cell_z,
                           float reach, float f, HeroEntityCommand picked, HeroEntityCommand pending,
                           std::optional<glm::vec3> g, EntitySim& sim, NetClient& net, const OxMap& map) {
    HeroState& hero = world.hero;
    const float result = d.aoeRadius < 2.8f ? 0.12f : 0.22f;
    if (!(reach >= 0.0f)) reach = 0.0f;

    // 1. The target reference.
    const bool has_reference = picked.set != 0 || pending.set != 0;
    const uint32_t reference_kind = picked.set ? 1 : pending.set;
    const int32_t reference_id = picked.set ? picked.id : pending.id;
    const bool player_attack = reference_id < 0 && hero.cast_at_player && has_reference;

    // 2. The ground aim, pulled in to the reach.
    if (g) {
        const float dist = planar_distance(*g, p);
        if (dist > reach) {
            const float k = reach / dist;
            const float x = p.x + (g->x - p.x) * k;
            const float z = p.z + (g->z - p.z) * k;
            g = glm::vec3(x, ox_map_height_at(map, x, z), z);
        }
    }

    // 3. First pool.
    std::vector<Candidate> pool = gather(hero, sim, p, reach, player_attack, reference_id, map);
    order_pool(pool, has_reference && reference_kind == 1, reference_id);

    // 4. Aim and target.
    const bool self_centred = ws_skill_is_self_centred(d);
    const bool cone = ws_skill_is_cone(d);
    std::optional<int32_t> target;
    glm::vec3 aim = p;
    bool aimed = false;
    if (has_reference) {
        for (const Candidate& c : pool) {
            if (c.id == reference_id) {
                aim = c.position;
                target = c.id;
                aimed = true;
                break;
            }
        }
    }
    if (!aimed) {
        if (self_centred || !g) {
            if (!pool.empty()) {
                aim = pool.front().position;
                target = pool.front().id;
            } else if (!self_centred) {
                const float x = p.x + std::sin(hero.yaw) * 4.2f;
                const float z = p.z + std::cos(hero.yaw) * 4.2f;
                aim = glm::vec3(x, ox_map_height_at(map, x, z), z);
            }
        } else if (cone) {
            aim = *g;
            const float gd = planar_distance(*g, p);
            const glm::vec2 gdir = gd > 0.0f ? glm::vec2(g->x - p.x, g->z - p.z) / gd : glm::vec2(0.0f);
            for (const Candidate& c : pool) {
                bool take = c.distance <= 1.2f;
                if (!take && gd > 0.15f && c.distance > 0.0f) {
                    const glm::vec2 cdir = glm::vec2(c.position.x - p.x, c.position.z - p.z) / c.distance;
                    take = cdir.x * gdir.x + cdir.y * gdir.y >= 0.76f;
                }
                if (take) {
                    target = c.id;
                    break;
                }
            }
        } else if (const Candidate* c = nearest_to(pool, *g, 3.35f, {})) {
            aim = c->position;
            target = c->id;
        } else {
            aim = *g;
        }
    }
    if (target && !self_centred) {
        hero.facing_target = {1, *target};
        hero.facing_time = 0.5f;
    }

    // 5. Facing and the cast lock.
    if (!(self_centred && !target) && planar_distance(aim, p) > 0.15f) turn_to(hero, p, aim);
    if (self_centred || d.aoeRadius >= 2.2f) hero.cast_lock_time = 0.78f;

    // 6. Centre, direction and effective radius.
    const glm::vec3 centre = self_centred ? p : aim;
    const float aim_distance = planar_distance(aim, p);
    const glm::vec2 u = aim_distance > 0.12f ? glm::vec2(aim.x - p.x, aim.z - p.z) / aim_distance
                                             : glm::vec2(std::sin(hero.yaw), std::cos(hero.yaw));
    const float area = std::max(d.aoeRadius, 1.35f);
    const bool chain = ws_skill_is_chain(d);
    const bool beam = ws_skill_is_beam(d);
    const bool wide = d.aoeRadius > 0.25f;

    // 7. Second pool.
    const float spread = chain ? 8.5f : (beam ? 2.0f : (wide ? 0.75f + area : 0.0f));
    std::vector<Candidate> second = gather(hero, sim, p, reach + spread, player_attack, reference_id, map);
    order_pool(second, target.has_value(), target.value_or(0));

    // 8. Hits.
    std::vector<Hit> hits;
    if (chain) {
        if (target) {
            hits.push_back({*target, aim});
            if (const Candidate* h2 = nearest_to(second, aim, 4.6f, {*target})) {
                hits.push_back({h2->id, h2->position});
                if (const Candidate* h3 = nearest_to(second, h2->position, 4.6f, {*target, h2->id}))
                    hits.push_back({h3->id, h3->position});
            }
        }
    } else {
        for (const Candidate& c : second) {
            bool hit = target && c.id == *target;
            if (!hit) {
                const glm::vec2 v(c.position.x - p.x, c.position.z - p.z);
                const float len = glm::length(v);
                if (beam) {
                    const float along = v.x * u.x + v.y * u.y;
                    const float side = std::abs(v.x * u.y - v.y * u.x);
                    hit = along >= -0.35f && along <= reach + 1.65f && side <= 1.35f;
                } else if (wide && cone) {
                    hit = len <= 1.25f || (len <= reach && len > 0.0f && (v.x * u.x + v.y * u.y) / len >= 0.74f);
                } else if (wide) {
                    hit = planar_distance(c.position, centre) <= area + 0.65f;
                }
            }
            if (hit) hits.push_back({c.id, c.position});
        }
    }
    if (d.skillKind == "CurseDebuff" && !wide && hits.size() > 1) hits.resize(1);

    // 9. Attacking ends invisibility.
    std::erase_if(hero.skills.active_buffs, [](const ActiveBuff& b) { return b.buff_id == kInvisibilityBuff; });

    // 10. The effect record.
    {
        const bool burst = d.codeName == "FireBurst" || d.codeName == "ChaoticVornel";
        uint8_t count = 0;
        if (burst) {
            count = static_cast<uint8_t>(std::clamp<size_t>(hits.size(), 1, 8));
        } else if (d.codeName == "MultiShot") {
            count = std::max<uint8_t>(d.hitCount, 5);
        } else if (d.codeName == "TripleShot") {
            count = ws_triple_shot_count(hero);
        } else if (d.codeName == "Starfall") {
            count = 11;
        } else {
            count = std::max<uint8_t>(d.hitCount, 1);
        }
        const float elapsed = ws_skill_fx_prepare(hero, d.codeName);
        ActiveSkillFx fx;
        fx.code_name = d.codeName;
        fx.delivery_kind = d.deliveryKind;
        fx.element = d.element;
        if (hero.has_weapon && !hero.weapons.empty()) {
            if (const OxWeaponDef* w = ws_hero_weapon_def(hero)) fx.weapon_code = w->code;
        }
        for (size_t i = 1; i < hits.size() && fx.extra_points.size() < kExtraPointLimit; ++i)
            fx.extra_points.push_back(hits[i].position);
        fx.projectile_mesh_path = d.projectileMeshPath;
        fx.impact_mesh_path = d.impactMeshPath;
        fx.vfx_texture_path = d.vfxTexturePath;
        fx.origin = p;
        fx.target = burst && !hits.empty() ? hits.front().position : aim;
        fx.yaw = hero.yaw;
        fx.tint = d.tintRgb;
        fx.radius = d.aoeRadius;
        fx.elapsed = elapsed;
        fx.duration = ws_skill_effect_duration(d, f);
        fx.skill_id = s;
        fx.count = count;
        hero.skill_fx.push_back(std::move(fx));
    }

    // 11. Damage figure; 12. the debuff it carries.
    const int32_t damage = ws_skill_damage_figure(hero, d);
    std::optional<float> debuff_seconds;
    if (d.buffEffectId != 0) {
        if (const OxBuffDef* b = ws_buff_def(hero.skills, d.buffEffectId); b && b->isDebuff)
            debuff_seconds = std::max(static_cast<float>(d.buffDurationSec), 4.0f);
    }

    // 13. The combat target and the raven.
    if (target && *target > 0) {
        hero.combat_target = {1, *target};
        hero.combat_time = 15.0f;
        ws_dark_raven_strike(world, aim);
    }

    // 14. Online: report and stop; the server answers with the damage.
    if (net.cached_online != 0) {
        ws_hero_send_state(hero, net);
        net_send_player_attack(net, cell_x, cell_z, direction_octant(hero.yaw), target.value_or(0), cast_cell(aim.x),
                               cast_cell(aim.z), damage, s, d.codeName);
        return result;
    }
    // A realm's monsters, held while its connection is down, take no blow of the client's own.
    if (!ws_plays_offline(net)) return result;

    // 15. Offline simulation.
    const bool combo = knight_combo(hero, s, hits.size());
    const EntityIdIndex index = entity_id_index_build(sim.entities);
    if (ws_skill_is_curse(d)) {
        if (debuff_seconds) {
            for (const Hit& h : hits) {
                WorldEntity* e = find_entity(sim, index, h.id);
                if (e && live_monster(*e)) apply_debuff(*e, d.buffEffectId, *debuff_seconds);
            }
        }
        return result;
    }
    for (size_t i = 0; i < hits.size(); ++i) {
        const Hit& h = hits[i];
        const double share = chain ? (i == 0 ? 1.0 : (i == 1 ? 0.7 : 0.5)) : (i == 0 ? 1.0 : 0.85);
        int64_t amount = saturating_cast<int32_t>(share * static_cast<double>(damage));
        amount += static_cast<int64_t>((37 * i) % 85);
        if (amount < 26) amount = 25;
        if (combo) {
            amount = amount * 165 / 100 + 180;
            if (i == 0) {
                const int32_t shown = saturate(amount);
                ws_push_combat_text(sim, h.position + glm::vec3(0.0f, 2.38f, 0.0f), shown, kCombatTextCombo, false,
                                    kCombatChannelOrdinary, fmt::format("{}{}", kComboPrefix, shown));
                ActiveSkillFx fx;
                fx.code_name = "BladeKnightCombo";
                fx.delivery_kind = "NovaAoE";
                fx.element = "Lightning";
                fx.origin = p;
                fx.target = h.position;
                fx.yaw = hero.yaw;
                fx.tint = {0.35f, 0.9f, 1.0f};
                fx.radius = 3.2f;
                fx.duration = 1.06f;
                fx.skill_id = kKnightComboSkillId;
                fx.count = 1;
                hero.skill_fx.push_back(std::move(fx));
            }
        }
        const int32_t dealt = saturate(amount);
        if (WorldEntity* e = find_entity(sim, index, h.id))
            std::erase_if(e->effects, [](const EntityEffect& fx) { return fx.code == kSleepEffect; });
        ws_entity_apply_damage(sim, h.id, dealt, true);
        if (s == kDrainLifeSkill && i == 0) {
            const int64_t heal = std::max<int64_t>(std::llround(0.22 * dealt), 18);
            hero.hp = std::min(hero.hp + static_cast<float>(heal), hero.max_hp);
            ws_push_combat_text(sim, hero.position + glm::vec3(0.0f, 2.02f, 0.0f), static_cast<int32_t>(heal),
                                kCombatTextHeal, true, kCombatChannelOrdinary, std::nullopt);
        }
        WorldEntity* e = find_entity(sim, index, h.id);
        if (debuff_seconds && e && live_monster(*e)) apply_debuff(*e, d.buffEffectId, *debuff_seconds);
        if ((s == 110 || s == 114 || s == 304 || s == 804) && e && live_monster(*e)) {
            const float dx = e->position.x - p.x;
            const float dz = e->position.z - p.z;
            const float len_sq = dx * dx + dz * dz;
            if (len_sq > 0.04f) {
                const float k = s == 110 ? 2.0f : 1.0f;
                const float len = std::sqrt(len_sq);
                const int32_t nx = std::clamp(cast_cell(e->position.x + k * dx / len), 4, 251);
                const int32_t nz = std::clamp(cast_cell(e->position.z + k * dz / len), 4, 251);
                const float x = static_cast<float>(nx) + 0.5f;
                const float z = static_cast<float>(nz) + 0.5f;
                const uint8_t* attr = cast_cell_attribute(map, x, z);
                if (attr && (*attr & kOxMapBlockedMask) == 0) {
                    const glm::vec3 to(x, ox_map_height_at(map, x, z), z);
                    e->position = e->move_from = e->move_to = to;
                }
            }
        }
        hero.exp_progress = hero.exp_progress + 0.008f;
        hero.exp_progress -= std::floor(hero.exp_progress);
        hero.experience += 450;
    }
    return result;
}

}  // namespace zo

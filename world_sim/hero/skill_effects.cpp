// The hero's reported attacks and casts, the Vivo Dozev strike and the skill shape classes.
#include "world_sim/hero/skill_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "world_sim/entities/summons.h"
#include "world_sim/hero/cast_common.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/hero/skill_effect_rules.h"
#include "world_sim/sim_common.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kRavenCooldown = 0.22f;

bool one_of(std::string_view v, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), v) != names.end();
}

float ground_distance(glm::vec3 a, glm::vec3 b) { return planar_distance(a, b); }

void face(HeroState& hero, glm::vec3 aim, float beyond) {
    if (!(ground_distance(aim, hero.position) > beyond)) return;
    hero.yaw = std::atan2(aim.x - hero.position.x, aim.z - hero.position.z);
    hero.rotation = ws_yaw_rotation(hero.yaw);
}

std::string weapon_code(const HeroState& hero) {
    if (!hero.has_weapon || hero.weapons.empty()) return {};
    const OxWeaponDef* w = ws_hero_weapon_def(hero);
    return w ? w->code : std::string{};
}

// The basic attack pose of a reported attack.
void attack_pose(HeroState& hero, float f) {
    if (!hero.helper_moving) hero.move_target.moving = 0;
    hero.action_state = kHeroActionAttacking;
    hero.emote_clip.clear();
    hero.anim_time = 0.0f;
    hero.action_time = std::clamp(0.52f / f, 0.12f, 0.52f);
}

const CompanionSlot* raven_slot(const HeroState& hero, size_t index) {
    const CompanionSlot& s = hero.companions[index];
    return s.placed && s.item == kVivoDozevItem ? &s : nullptr;
}

}  // namespace

bool ws_skill_is_self_centred(const OxSkillDef& d) {
    return one_of(d.deliveryKind, {"NovaAoE", "SelfNova", "MeleeVortex", "RingPillarsAoE"}) ||
           d.codeName == "EvilSpirit" || (d.range == 0 && d.aoeRadius > 0.0f);
}

bool ws_skill_is_cone(const OxSkillDef& d) {
    return one_of(d.deliveryKind, {"ConeSlash", "ConeSpread", "ConeArrows", "FanProjectiles"}) ||
           one_of(d.codeName, {"ManaRays", "TripleShot", "PowerSlash", "FireScream", "MultiShot"}) ||
           d.codeName.find("FiveShot") != std::string::npos;
}

bool ws_skill_is_beam(const OxSkillDef& d) {
    return d.deliveryKind == "BeamLine" || one_of(d.codeName, {"ForceWave", "ElectricSpark", "Penetration"});
}

bool ws_skill_is_chain(const OxSkillDef& d) { return d.codeName == "ChainLightning" || d.deliveryKind == "ChainBolt"; }

bool ws_skill_is_curse(const OxSkillDef& d) {
    return d.skillKind == "CurseDebuff" || (d.skillId >= 705 && d.skillId <= 708);
}

float ws_skill_fx_prepare(HeroState& hero, std::string_view code) {
    auto& list = hero.skill_fx;
    if (code == "Cyclone" || code == "TwistingSlash") {
        const auto same = [&](const ActiveSkillFx& fx) { return fx.code_name == code; };
        if (std::any_of(list.begin(), list.end(), same)) {
            std::erase_if(list, same);
            return 0.08f;
        }
        float phase = std::fmod(hero.yaw, kTwoPi);
        if (phase < 0.0f) phase += kTwoPi;
        hero.swing_phase = std::isfinite(phase) && phase < kTwoPi ? phase : 0.0f;
        return 0.0f;
    }
    if (code == "Weakness" || code == "Innovation") {
        for (ActiveSkillFx& fx : list) {
            if (fx.caster_id == 0 && fx.code_name == code)
                fx.elapsed = std::max(fx.elapsed, std::max(fx.duration - 0.35f, 0.0f));
        }
    }
    return 0.0f;
}

uint8_t ws_triple_shot_count(const HeroState& hero) {
    return static_cast<uint8_t>(3 + (ws_hero_has_bonus_bow(hero) ? 1 : 0) + (hero.triple_shot_bonus ? 1 : 0));
}

void ws_spawn_skill_effect(WorldState& world, std::string_view action, uint16_t skill_id, int32_t raw_x,
                           int32_t raw_z, int32_t target_id, EntitySim& entities, const OxMap& map) {
    HeroState& hero = world.hero;
    if (hero.action_state == kHeroActionDead) return;
    hero.path.clear();
    const float f = ws_attack_speed_factor(hero.agility);
    const glm::vec2 t{static_cast<float>(std::clamp(raw_x, 1, 254)) + 0.5f,
                      static_cast<float>(std::clamp(raw_z, 1, 254)) + 0.5f};
    const glm::vec3 t3{t.x, 0.0f, t.y};

    const WorldEntity* target = nullptr;
    if (target_id > 0) {
        for (const WorldEntity& e : entities.entities) {
            if (e.id == target_id) {
                target = &e;
                break;
            }
        }
    }
    if (!target) {
        float best = 0.0f;
        for (const WorldEntity& e : entities.entities) {
            if (!live_monster(e)) continue;
            const float d = ground_distance(e.position, t3);
            if (d <= 1.65f && (!target || d < best)) {
                target = &e;
                best = d;
            }
        }
    }

    glm::vec3 aim{};
    bool turn = true;
    if (target) {
        aim = target->position;
        if (target->state != kEntityDying && target->hp > 0) {
            hero.facing_target = {1, target->id};
            hero.facing_time = 0.55f;
        }
        hero.combat_target = {1, target->id};
        hero.combat_time = 15.0f;
    } else {
        aim = glm::vec3(t.x, ox_map_height_at(map, t.x, t.y), t.y);
        if (target_id > 0) {
            hero.combat_target = {1, target_id};
            hero.combat_time = 15.0f;
        } else {
            turn = raw_x > 0 && raw_z > 0;
        }
    }
    // Copied before the raven strike may grow the effect list.
    const bool has_target = target != nullptr;
    const int32_t target_entity = target ? target->id : 0;
    const glm::vec3 target_position = target ? target->position : glm::vec3{};
    if (target_id > 0) ws_dark_raven_strike(world, aim);
    if (turn) face(hero, aim, 0.12f);

    const OxSkillDef* def = skill_id != 0 ? ws_skill_def(hero.skills, skill_id) : nullptr;
    if (skill_id == 0 || action == "ATTACK1" || action == "ATTACK2" || !def) {
        attack_pose(hero, f);
        if (skill_id != 0 && action != "ATTACK1" && action != "ATTACK2") return;  // an unknown skill: pose only
        ws_push_basic_shot(hero, aim);
        return;
    }

    const OxSkillDef d = *def;
    const bool safe = cast_on_safe_cell(map, hero.position);
    const std::string clip(ws_hero_skill_clip(hero, d, safe));
    if (!hero.helper_moving) hero.move_target.moving = 0;
    hero.action_state = kHeroActionCasting;
    hero.emote_clip = clip;
    hero.emote_loops = 0;
    hero.anim_time = 0.0f;
    hero.action_time = d.codeName == "Nova" ? 1.38f : std::clamp(0.58f / f, 0.13f, 0.58f);
    hero.skills.cooldowns[skill_id] = ws_skill_cooldown_seconds(hero.agility, d);
    if (ws_skill_is_self_centred(d) || d.aoeRadius >= 2.2f) hero.cast_lock_time = 0.78f;
    const float duration = ws_skill_effect_duration(d, f);

    glm::vec3 fx_target = aim;
    std::vector<glm::vec3> extra;
    uint8_t count = 0;
    if (d.codeName == "FireBurst" || d.codeName == "ChaoticVornel") {
        std::vector<glm::vec3> points;
        if (has_target) points.push_back(target_position);
        const float reach = std::max(d.aoeRadius, 3.2f) + 0.55f;
        for (const WorldEntity& e : entities.entities) {
            if (points.size() >= 8) break;
            if (!live_monster(e) || (has_target && e.id == target_entity)) continue;
            if (ground_distance(e.position, aim) <= reach) points.push_back(e.position);
        }
        const auto n = static_cast<uint8_t>(points.size());
        count = d.codeName == "FireBurst" ? n : std::clamp<uint8_t>(n, 1, 8);
        if (!points.empty()) {
            fx_target = points.front();
            extra.assign(points.begin() + 1, points.end());
        }
    } else if (d.codeName == "MultiShot") {
        count = std::max<uint8_t>(d.hitCount, 5);
    } else if (d.codeName == "TripleShot") {
        count = ws_triple_shot_count(hero);
    } else if (d.codeName == "Starfall") {
        count = 11;
    } else {
        count = std::max<uint8_t>(d.hitCount, 1);
    }
    if (d.skillKind == "SummonCompanion") hero.summon = ws_summon_new(d, hero.position, hero.yaw, map);
    const float elapsed = ws_skill_fx_prepare(hero, d.codeName);

    ActiveSkillFx fx;
    fx.code_name = d.codeName;
    fx.delivery_kind = d.deliveryKind;
    fx.element = d.element;
    fx.weapon_code = weapon_code(hero);
    fx.extra_points = std::move(extra);
    fx.projectile_mesh_path = d.projectileMeshPath;
    fx.impact_mesh_path = d.impactMeshPath;
    fx.vfx_texture_path = d.vfxTexturePath;
    fx.origin = hero.position;
    fx.target = ws_skill_is_offensive(d.skillKind) ? fx_target : hero.position;
    fx.yaw = hero.yaw;
    fx.tint = d.tintRgb;
    fx.radius = d.aoeRadius;
    fx.elapsed = elapsed;
    fx.duration = duration;
    fx.skill_id = skill_id;
    fx.count = count;
    hero.skill_fx.push_back(std::move(fx));
}

void ws_push_basic_shot(HeroState& hero, glm::vec3 target) {
    const uint8_t stance = ws_hero_stance(hero);
    const bool bow = hero.has_weapon && !hero.weapons.empty() && (stance == 7 || stance == 8);
    if (!bow && !(hero.ranged_kind > 0)) return;
    const uint8_t tier = ws_hero_bow_tier(hero);
    ActiveSkillFx fx;
    fx.code_name = "BasicShot";
    fx.delivery_kind = "BasicBowShot";
    fx.element = "Physical";
    fx.weapon_code = weapon_code(hero);
    fx.origin = hero.position;
    fx.target = target;
    fx.yaw = hero.yaw;
    fx.tint = tier == 3 ? glm::vec3(0.52f, 0.98f, 0.72f)
                        : (tier == 2 ? glm::vec3(0.35f, 0.9f, 1.0f) : glm::vec3(0.96f, 0.86f, 0.64f));
    fx.duration = 0.48f;
    fx.count = tier;
    hero.skill_fx.push_back(std::move(fx));
}

void ws_dark_raven_strike(WorldState& world, glm::vec3 p) {
    HeroState& hero = world.hero;
    const auto raven = static_cast<uint32_t>(kVivoDozevItem);
    if (hero.pet_item_3 != raven && hero.offhand_item != raven && hero.pet_item_1 != raven) return;
    for (const ActiveSkillFx& fx : hero.skill_fx) {
        if (fx.caster_id == 0 && fx.code_name == "DarkRavenStrike" && fx.elapsed < kRavenCooldown) return;
    }
    glm::vec3 q{};
    if (const CompanionSlot* s = raven_slot(hero, 2)) {
        q = s->position;
    } else if (const CompanionSlot* s1 = raven_slot(hero, 0)) {
        q = s1->position;
    } else {
        q = hero.mount_anchor.set ? hero.mount_anchor.point : hero.position + glm::vec3(0.0f, 1.56f, 0.0f);
        q.y += 0.2f;
    }
    CompanionSlot& slot = hero.companions[hero.pet_item_1 == raven ? 0 : 2];
    const uint32_t n = slot.strike_count++;
    const bool even = n % 2 == 0;
    slot.strike_state = 1;
    slot.strike_start = slot.position;
    slot.strike_point = p;
    slot.strike_timer = slot.strike_length = even ? 0.68f : 0.6f;

    ActiveSkillFx fx;
    fx.code_name = "DarkRavenStrike";
    fx.delivery_kind = "Projectile";
    fx.element = "Shadow";
    fx.origin = q;
    fx.target = p;
    fx.yaw = planar_distance(q, p) > 0.05f ? std::atan2(p.x - q.x, p.z - q.z) : hero.yaw;
    fx.tint = {0.32f, 0.08f, 0.14f};
    fx.radius = 1.6f;
    fx.duration = even ? 0.68f : 0.64f;
    fx.skill_id = kRavenStrikeSkillId;
    fx.count = even ? 1 : 2;
    hero.skill_fx.push_back(std::move(fx));
}

}  // namespace zo

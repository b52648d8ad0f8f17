#include "world_sim/entity_actions.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include <glm/geometric.hpp>

#include "world_sim/entities/combat.h"
#include "world_sim/entities/summons.h"
#include "world_sim/entity_actions_remote.h"
#include "world_sim/hero/skill_effects.h"
#include "world_sim/packet_sync_handlers.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kSkill = "SKILL";
constexpr std::string_view kAttack1 = "ATTACK1";
constexpr std::string_view kAttack2 = "ATTACK2";
constexpr std::string_view kRemoteCast = "REMOTE_CAST";
constexpr std::string_view kHelperCast = "HELPER_CAST";
constexpr std::string_view kHit = "HIT";
constexpr std::string_view kDie = "DIE";
constexpr std::string_view kBuff = "BUFF";
constexpr std::string_view kSummon = "SUMMON";
constexpr std::string_view kSummonExpire = "SUMMON_EXPIRE";
constexpr std::string_view kBlink = "BLINK";
constexpr std::string_view kPlayerDie = "PLAYER_DIE";

constexpr uint8_t kHitKindMiss = 6;
constexpr uint8_t kHitKindFinisher = 10;

constexpr uint8_t kUiEventBlink = 14;
constexpr uint8_t kUiEventSkillSound = 15;
constexpr uint8_t kUiEventMonsterDeath = 17;
constexpr uint8_t kUiEventMonsterAttack = 18;
constexpr uint8_t kUiEventOwnBuff = 19;
constexpr uint8_t kUiEventOwnSummon = 20;

constexpr size_t kAreaTargetLimit = 8;
constexpr float kSoundRangeSq = 240.25f;       // 15.5 tiles on the ground
constexpr float kHelperMeterRangeSq = 484.0f;  // 22 tiles
constexpr float kSummonReachSq = 72.25f;       // 8.5 tiles
constexpr float kCombatHoldSeconds = 15.0f;
constexpr float kRecoilBuffSeconds = 0.05f;
constexpr uint32_t kRecoilBuff = 7;
constexpr uint16_t kTeleportSkill = 305;
constexpr uint16_t kTeleportAllySkill = 316;
constexpr uint16_t kComboSkill = 9999;
constexpr uint16_t kRavenSkill = 9998;
constexpr int32_t kCellMax = 254;

bool is_cast(std::string_view kind) {
    return kind == kSkill || kind == kAttack1 || kind == kAttack2 || kind == kRemoteCast || kind == kHelperCast;
}
bool is_hit_or_die(std::string_view kind) { return kind == kHit || kind == kDie; }

float ground_dist_sq(glm::vec3 a, glm::vec3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}
float dist_sq(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}

// The own effects (caster 0) younger than `seconds` that satisfy `pred`.
template <typename Pred>
bool young_own_effect(const HeroState& hero, float seconds, Pred pred) {
    return std::any_of(hero.skill_fx.begin(), hero.skill_fx.end(),
                       [&](const ActiveSkillFx& fx) { return fx.caster_id == 0 && fx.elapsed < seconds && pred(fx); });
}

UiEvent positioned_event(uint8_t kind, uint8_t flag, glm::vec3 position, std::string text) {
    UiEvent e;
    e.kind = kind;
    e.flag = flag;
    e.position = position;
    e.text = std::move(text);
    return e;
}

struct ListFlags {
    bool only_others = false;   // hits in this list are not the own character's
    bool combo_allowed = false;
};

ListFlags list_flags(std::span<const EntityAction> actions, int32_t own_id) {
    const int64_t own_subject = -int64_t{own_id};
    bool own_cast = false;
    bool other_cast = false;
    bool own_finisher = false;
    for (const EntityAction& a : actions) {
        const bool cast = is_cast(a.kind);
        const bool by_own = own_id > 0 && a.subject == own_subject;
        if (cast && by_own) own_cast = true;
        if (cast && a.subject < 0 && a.subject != own_subject) other_cast = true;
        if (by_own && ((cast && a.hit_kind == kHitKindFinisher) || (a.kind == kHelperCast && a.value2 == 1))) {
            own_finisher = true;
        }
    }
    ListFlags flags;
    flags.only_others = !own_cast && other_cast;
    flags.combo_allowed = own_finisher || !other_cast;
    return flags;
}

// Skills 602 and 605 hit a group: the own effect younger than 0.45 s is retargeted at the monsters
// this list reports hit.
void retarget_area_skills(WorldState& world, std::span<const EntityAction> actions, int32_t own_id, bool only_others,
                          const EntityIndex& index) {
    std::vector<glm::vec3> targets;
    std::optional<uint16_t> skill;
    bool own_cast_seen = false;
    for (const EntityAction& a : actions) {
        if (a.skill_id != 602 && a.skill_id != 605) continue;
        if (!only_others && a.subject > 0 && a.damage > 0 && is_hit_or_die(a.kind)) {
            if (const WorldEntity* e = find_entity(world.entities.entities, index, a.subject)) {
                if (!skill) skill = a.skill_id;
                if (targets.size() < kAreaTargetLimit) targets.push_back(e->position);
            }
        } else if ((a.subject == 0 || (own_id > 0 && a.subject == -int64_t{own_id})) &&
                   (a.kind == kSkill || a.kind == kHelperCast)) {
            if (!skill) skill = a.skill_id;
            own_cast_seen = true;
        }
    }
    if (!skill || (targets.empty() && !own_cast_seen)) return;
    auto& effects = world.hero.skill_fx;
    for (auto it = effects.rbegin(); it != effects.rend(); ++it) {
        ActiveSkillFx& fx = *it;
        if (fx.caster_id != 0 || fx.skill_id != *skill || !(fx.elapsed < 0.45f)) continue;
        if (fx.code_name != "ChaoticVornel" && fx.code_name != "FireBurst") continue;
        if (!targets.empty()) {
            fx.count = static_cast<uint8_t>(targets.size());
            fx.target = targets.front();
            fx.extra_points.assign(targets.begin() + 1, targets.end());
        } else {
            fx.count = fx.code_name == "ChaoticVornel" ? 1 : 0;
            fx.extra_points.clear();
        }
        return;
    }
}

// A summon attack (skills 901 to 909) puts the matching summons near the hit into their swing.
void summons_strike(WorldState& world, const EntityAction& a, std::optional<glm::vec3> at) {
    auto strikes = [&](const SummonedCreature& s) {
        return s.skill_id == a.skill_id && (!at || dist_sq(s.position, *at) <= kSummonReachSq);
    };
    HeroState& hero = world.hero;
    if (hero.summon && strikes(*hero.summon)) {
        ws_summon_start_attack(*hero.summon, at);
        if (a.kind == kHit) {
            hero.combat_target = {1, a.subject};
            hero.combat_time = kCombatHoldSeconds;
        } else if (hero.combat_target.set != 0 && hero.combat_target.id == a.subject) {
            hero.combat_target = {};
            hero.combat_time = 0.0f;
        }
    }
    for (RemotePlayer& player : world.remote_players) {
        if (player.summon && strikes(*player.summon)) ws_summon_start_attack(*player.summon, at);
    }
}

bool summon_attack(const EntityAction& a) { return is_hit_or_die(a.kind) && a.skill_id >= 901 && a.skill_id <= 909; }

void monster_action(WorldState& world, const EntityAction& a, bool only_others, WorldEntity* m) {
    HeroState& hero = world.hero;
    if (m && a.damage > 0 && !only_others && world.local_player.helper_running && is_hit_or_die(a.kind) &&
        dist_sq(m->position, hero.position) <= kHelperMeterRangeSq) {
        world.helper_stats.damage_samples.push_back({static_cast<double>(world.world_clock), static_cast<uint64_t>(a.damage)});
    }
    if (m && m->is_monster != 0 && ground_dist_sq(m->position, hero.position) <= kSoundRangeSq) {
        if (a.kind == kDie) {
            ws_push_ui_event(world, positioned_event(kUiEventMonsterDeath, 0, m->position, m->code_name));
        } else if (a.kind == kSkill || a.kind == kAttack1 || a.kind == kAttack2) {
            const uint8_t second = a.kind == kAttack1 ? 0 : 1;
            ws_push_ui_event(world, positioned_event(kUiEventMonsterAttack, second, m->position, m->code_name));
        }
    }
    if (summon_attack(a)) {
        std::optional<glm::vec3> at;
        if (m) {
            at = m->position;
        } else if (a.cell_x > 0 && a.cell_y > 0) {
            at = cell_point(world.map, a.cell_x, a.cell_y);
        }
        summons_strike(world, a, at);
    }
}

// The hero stops where it stands: no velocity, order, target, cast or route.
void stop_hero(HeroState& hero) {
    hero.velocity = {};
    hero.move_target = {};
    hero.pending_attack = {};
    hero.pending_talk = {};
    hero.pending_prop = {};
    hero.pending_cast = {};
    hero.cast_lock_time = 0.0f;
    hero.path.clear();
    hero.walking_to_tile = 0;
    hero.action_time = 0.0f;
}

glm::vec2 recoil_ground_direction(const WorldState& world, const EntityAction& a) {
    const HeroState& hero = world.hero;
    const glm::vec2 h{hero.position.x, hero.position.z};
    if (a.cell_x > 0 && a.cell_y > 0) {
        const glm::vec2 attacker{static_cast<float>(a.cell_x) + 0.5f, static_cast<float>(a.cell_y) + 0.5f};
        const glm::vec2 d = attacker - h;
        if (glm::length(d) > 0.2f) return glm::normalize(d);
    }
    const WorldEntity* nearest = nullptr;
    float best = 0.0f;
    for (const WorldEntity& e : world.entities.entities) {
        if (e.is_monster == 0 || e.state == kEntityDying || e.hp <= 0) continue;
        const float d = dist_sq(e.position, hero.position);
        if (d <= 64.0f && (!nearest || d < best)) {
            nearest = &e;
            best = d;
        }
    }
    if (nearest) {
        const glm::vec2 d = glm::vec2{nearest->position.x, nearest->position.z} - h;
        if (glm::length(d) > 0.1f) return glm::normalize(d);
    }
    const float angle = static_cast<float>(a.direction) * std::numbers::pi_v<float> / 4.0f + std::numbers::pi_v<float>;
    return {std::sin(angle), std::cos(angle)};
}

void own_hit(WorldState& world, const EntityAction& a) {
    HeroState& hero = world.hero;
    hero.hp = std::min(static_cast<float>(std::max(a.value, 0)), hero.max_hp);
    const bool miss = a.hit_kind == kHitKindMiss;
    if (a.damage > 0 || miss) {
        const bool guarded = std::any_of(hero.skills.active_buffs.begin(), hero.skills.active_buffs.end(),
                                         [](const ActiveBuff& b) { return b.buff_id == kRecoilBuff && b.seconds_left > kRecoilBuffSeconds; });
        if (guarded) {
            const glm::vec2 g = recoil_ground_direction(world, a);
            const glm::vec3 direction = glm::normalize(glm::vec3{g.x, 0.26f, g.y});
            if (hero.hit_sparks.size() >= kHitSparkLimit) hero.hit_sparks.erase(hero.hit_sparks.begin());
            hero.hit_sparks.push_back(HitSpark{direction, 0.0f, miss ? 0.88f : 1.12f});
        }
    }
    const glm::vec3 above = hero.position + glm::vec3{0.0f, 1.92f, 0.0f};
    const bool from_skill = a.skill_id != 0;
    if (miss) {
        ws_push_combat_text(world.entities, above, 0, kCombatTextMiss, from_skill, false, std::string("MISS"));
    } else if (a.damage > 0) {
        ws_push_combat_text(world.entities, above, a.damage, a.hit_kind, from_skill, false, std::nullopt);
    }
}

void own_player_die(HeroState& hero) {
    hero.hp = 0.0f;
    stop_hero(hero);
    if (hero.action_state != kHeroActionDead) {
        hero.action_state = kHeroActionDead;
        hero.anim_time = 0.0f;
    }
}

void own_helper_cast(WorldState& world, const EntityAction& a) {
    HeroState& hero = world.hero;
    if (a.cell_x > 0 && a.cell_y > 0) {
        const glm::vec3 point = cell_point(world.map, std::min(a.cell_x, kCellMax), std::min(a.cell_y, kCellMax));
        hero.path.clear();
        hero.cast_lock_time = 0.0f;
        if (ground_dist_sq(point, hero.position) > 1.15f * 1.15f) {
            hero.move_target = {1, point};
        } else {
            hero.move_target = {};
        }
        world.local_player.cell_x = a.cell_x;
        world.local_player.cell_y = a.cell_y;
    }
    const int32_t count = a.target_count > 0 ? a.target_count : std::max(a.value, 0);
    ws_spawn_skill_effect(world, a.kind, a.skill_id, a.target_x, a.target_y, count, world.entities, world.map);
}

void own_blink(WorldState& world, const EntityAction& a) {
    HeroState& hero = world.hero;
    ws_push_ui_event(world, ui_event(kUiEventBlink));
    const glm::vec3 start = (a.cell_x > 0 && a.cell_y > 0)
                                ? cell_point(world.map, std::min(a.cell_x, kCellMax), std::min(a.cell_y, kCellMax))
                                : hero.position;
    const glm::vec3 end = cell_point(world.map, std::clamp(a.target_x, 1, kCellMax), std::clamp(a.target_y, 1, kCellMax));
    hero.position = end;
    hero.move_target = {};
    hero.path.clear();
    const uint16_t skill = a.skill_id != 0 ? a.skill_id : kTeleportSkill;
    const bool shown = young_own_effect(hero, 0.55f, [](const ActiveSkillFx& fx) {
        return fx.skill_id == kTeleportSkill || fx.skill_id == kTeleportAllySkill;
    });
    if (shown) return;
    ActiveSkillFx fx;
    fx.code_name = skill == kTeleportAllySkill ? "TeleportAlly" : "Teleport";
    fx.delivery_kind = "BlinkTeleport";
    fx.element = "Arcane";
    fx.vfx_texture_path = "vfx/skills/StarGlintGold.png";
    fx.origin = start;
    fx.target = end;
    fx.yaw = hero.yaw;
    fx.tint = {0.46f, 0.8f, 1.0f};
    fx.duration = 1.05f;
    fx.skill_id = skill;
    fx.count = 1;
    hero.skill_fx.push_back(std::move(fx));
}

const OxSkillDef* skill_def(const OxSkillsCatalog& catalog, int32_t id) {
    if (id <= 0 || id > 0xFFFF) return nullptr;
    const auto skill_id = static_cast<uint16_t>(id);
    if (auto found = catalog.skillIndexById.find(skill_id); found != catalog.skillIndexById.end()) {
        return found->second < catalog.skills.size() ? &catalog.skills[found->second] : nullptr;
    }
    if (!catalog.skillIndexById.empty()) return nullptr;
    // A catalog built without its indexes.
    auto it = std::find_if(catalog.skills.begin(), catalog.skills.end(),
                           [&](const OxSkillDef& d) { return d.skillId == skill_id; });
    return it == catalog.skills.end() ? nullptr : &*it;
}

void own_buff(WorldState& world, const EntityAction& a) {
    HeroState& hero = world.hero;
    if (a.value > 0 && a.value2 > 0) {
        const NewBuff buff{static_cast<uint16_t>(std::min(a.value, 0xFFFF)), static_cast<float>(a.value2)};
        ws_sync_active_buffs(hero.skills, a.buff_ids, buff);
        if (const OxSkillDef* def = skill_def(hero.skills.catalog, a.value)) {
            const bool shown = young_own_effect(hero, 0.45f, [&](const ActiveSkillFx& fx) {
                return fx.skill_id == a.skill_id || fx.code_name == def->codeName;
            });
            if (!shown) {
                ActiveSkillFx fx;
                fx.code_name = def->codeName;
                fx.delivery_kind = "SelfBuff";
                fx.element = "Holy";
                fx.origin = hero.position;
                fx.target = hero.position;
                fx.yaw = hero.yaw;
                fx.tint = def->tintRgb;
                fx.duration = 1.12f;
                fx.skill_id = a.skill_id;
                fx.count = 1;
                hero.skill_fx.push_back(std::move(fx));
            }
        }
    } else {
        ws_sync_active_buffs(hero.skills, a.buff_ids, std::nullopt);
    }
    if (hero.move_target.moving == 0 && a.skill_id != 0 && !(hero.cast_lock_time > 0.0f) && hero.helper_warp != 0 &&
        (a.target_count == 0 || a.target_count == a.subject)) {
        ws_spawn_skill_effect(world, kSkill, a.skill_id, a.target_x, a.target_y, 0, world.entities, world.map);
    }
    if (a.damage > 0) {
        hero.hp = std::min(hero.hp + static_cast<float>(a.damage), hero.max_hp);
        ws_push_combat_text(world.entities, hero.position + glm::vec3{0.0f, 2.02f, 0.0f}, a.damage, kCombatTextHeal,
                            true, false, std::nullopt);
    }
}

void own_summon(WorldState& world, const EntityAction& a) {
    HeroState& hero = world.hero;
    if (hero.move_target.moving == 0 && a.skill_id != 0 && !(hero.cast_lock_time > 0.0f) &&
        (!hero.summon || hero.helper_warp != 0)) {
        ws_spawn_skill_effect(world, kSkill, a.skill_id, a.target_x, a.target_y, 0, world.entities, world.map);
    }
    if (hero.summon) {
        hero.summon->active = a.value2 > 0 ? 1 : 0;
        hero.summon->value = a.value2;
    }
}

void own_action(WorldState& world, const EntityAction& a) {
    HeroState& hero = world.hero;
    const std::string_view kind = a.kind;
    if (kind == kBuff) {
        UiEvent e = ui_event(kUiEventOwnBuff);
        e.value = static_cast<int16_t>(a.skill_id);
        ws_push_ui_event(world, e);
    } else if (kind == kSummon) {
        ws_push_ui_event(world, ui_event(kUiEventOwnSummon));
    } else if (kind == kSkill || kind == kAttack1 || kind == kAttack2 || kind == kHelperCast) {
        UiEvent e = ui_event(kUiEventSkillSound);
        e.value = static_cast<int16_t>(a.skill_id);
        e.position.x = static_cast<float>(hero.offhand_kind == 6 ? hero.offhand_kind : hero.weapon_kind);
        ws_push_ui_event(world, e);
    }

    if (kind == kHit) {
        own_hit(world, a);
    } else if (kind == kPlayerDie) {
        own_player_die(hero);
    } else if (kind == kSkill || kind == kAttack1 || kind == kAttack2) {
        ws_spawn_skill_effect(world, kind, a.skill_id, a.target_x, a.target_y, std::max(a.target_count, 0),
                              world.entities, world.map);
    } else if (kind == kHelperCast) {
        own_helper_cast(world, a);
    } else if (kind == kBlink) {
        own_blink(world, a);
    } else if (kind == kBuff) {
        own_buff(world, a);
    } else if (kind == kSummon) {
        own_summon(world, a);
    } else if (kind == kSummonExpire) {
        hero.summon.reset();
        hero.combat_target = {};
        hero.combat_time = 0.0f;
    }
}

void combo_finisher(WorldState& world, const EntityAction& a, bool own, bool combo_allowed, const EntityIndex& index) {
    const bool cast = a.kind == kRemoteCast || a.kind == kHelperCast;
    const bool applies = (own && a.kind == kRemoteCast && a.hit_kind == kHitKindFinisher) ||
                         (own && a.kind == kHelperCast && (a.hit_kind == kHitKindFinisher || a.value2 == 1)) ||
                         (is_hit_or_die(a.kind) && a.hit_kind == kHitKindFinisher && combo_allowed);
    if (!applies) return;
    HeroState& hero = world.hero;
    const int32_t named = cast ? a.value : a.subject;
    glm::vec3 target{};
    if (const WorldEntity* e = find_entity(world.entities.entities, index, named)) {
        target = e->position;
    } else if (cast) {
        target = cell_point(world.map, a.target_x > 0 ? a.target_x : std::max(a.cell_x, 1),
                            a.target_y > 0 ? a.target_y : std::max(a.cell_y, 1));
    } else {
        target = cell_point(world.map, std::max(a.cell_x, 1), std::max(a.cell_y, 1));
    }
    if (young_own_effect(hero, 0.24f, [](const ActiveSkillFx& fx) { return fx.code_name == "BladeKnightCombo"; })) return;
    UiEvent sound = ui_event(kUiEventSkillSound);
    sound.value = static_cast<int16_t>(kComboSkill);
    ws_push_ui_event(world, sound);
    ActiveSkillFx fx;
    fx.code_name = "BladeKnightCombo";
    fx.delivery_kind = "AoENova";
    fx.element = "Lightning";
    fx.origin = hero.position;
    fx.target = target;
    fx.yaw = hero.yaw;
    fx.tint = {0.35f, 0.9f, 1.0f};
    fx.radius = 3.2f;
    fx.duration = 0.62f;
    fx.skill_id = kComboSkill;
    fx.count = 1;
    hero.skill_fx.push_back(std::move(fx));
}

// The Vivo Dozev strikes: the hero's own raven when the owner cell is the hero's, else the raven of
// the nearest other player who owns one.
void raven_strike(WorldState& world, const EntityAction& a, const EntityIndex& index) {
    if (a.effect_code != "DarkRaven" || !is_hit_or_die(a.kind)) return;
    glm::vec3 target{};
    const WorldEntity* subject = a.subject > 0 ? find_entity(world.entities.entities, index, a.subject) : nullptr;
    target = subject ? subject->position : cell_point(world.map, std::max(a.cell_x, 1), std::max(a.cell_y, 1));
    const glm::vec2 owner{static_cast<float>(std::max(a.target_x, 1)) + 0.5f, static_cast<float>(std::max(a.target_y, 1)) + 0.5f};
    HeroState& hero = world.hero;
    const bool hero_raven = std::any_of(hero.companions.begin(), hero.companions.end(),
                                        [](const CompanionSlot& s) { return s.item == kVivoDozevItem; });
    auto ground_to_owner = [&](glm::vec3 p) { return glm::distance(glm::vec2{p.x, p.z}, owner); };
    if (hero_raven && ground_to_owner(hero.position) <= 4.0f) {
        ws_dark_raven_strike(world, target);
        return;
    }
    RemotePlayer* nearest = nullptr;
    float best = 0.0f;
    for (RemotePlayer& player : world.remote_players) {
        if (!has_dark_raven(player.record)) continue;
        const float d = ground_to_owner(player.position);
        if (!nearest || d < best) {
            nearest = &player;
            best = d;
        }
    }
    if (!nearest || !(best <= 5.0f)) return;
    const int32_t pid = nearest->record.player_id;
    const bool recent = std::any_of(hero.skill_fx.begin(), hero.skill_fx.end(), [&](const ActiveSkillFx& fx) {
        return fx.code_name == "DarkRavenStrike" && fx.caster_id == pid && fx.elapsed < 0.22f;
    });
    if (recent) return;
    CompanionSlot& slot = nearest->companions[nearest->record.companion_item_1 == kVivoDozevItem ? 0 : 1];
    const uint32_t mode = slot.strike_count % 2;
    ++slot.strike_count;
    const float strike_time = mode == 0 ? 0.68f : 0.6f;
    slot.strike_state = 1;
    slot.strike_start = slot.position;
    slot.strike_point = target;
    slot.strike_timer = strike_time;
    slot.strike_length = strike_time;

    glm::vec3 origin = nearest->companion_anchor ? *nearest->companion_anchor + glm::vec3{0.0f, 0.2f, 0.0f}
                                                 : nearest->position + glm::vec3{0.0f, 1.76f, 0.0f};
    for (size_t i : {size_t{1}, size_t{0}, size_t{2}}) {
        const CompanionSlot& s = nearest->companions[i];
        if (s.placed && s.item == kVivoDozevItem) {
            origin = s.position;
            break;
        }
    }
    const float dx = target.x - origin.x;
    const float dz = target.z - origin.z;
    ActiveSkillFx fx;
    fx.code_name = "DarkRavenStrike";
    fx.delivery_kind = "Projectile";
    fx.element = "Shadow";
    fx.caster_id = pid;
    fx.origin = origin;
    fx.target = target;
    fx.yaw = dx * dx + dz * dz < 0.05f * 0.05f ? nearest->yaw : std::atan2(dx, dz);
    fx.tint = {0.32f, 0.08f, 0.14f};
    fx.radius = 1.6f;
    fx.duration = mode == 0 ? 0.68f : 0.64f;
    fx.skill_id = kRavenSkill;
    fx.count = static_cast<uint8_t>(mode + 1);
    hero.skill_fx.push_back(std::move(fx));
}

}  // namespace

void ws_apply_entity_actions(WorldState& world, const ServerPacket& packet) {
    PlayerRecord& me = world.local_player;
    if (me.level > 0 && (packet.map_id != me.map_id || packet.map_instance != me.map_instance)) return;
    const std::span<const EntityAction> actions = packet.entity_actions;
    int32_t own_id = me.player_id;
    const ListFlags flags = list_flags(actions, own_id);
    const EntityIndex entities = entity_index(world.entities.entities);
    retarget_area_skills(world, actions, own_id, flags.only_others, entities);

    const RemotePlayerIndex players = remote_player_index(world.remote_players);
    for (const EntityAction& a : actions) {
        bool own = a.subject == 0;
        WorldEntity* monster = nullptr;
        if (a.subject < 0) {
            const std::optional<int32_t> player_id = player_id_of_entity(a.subject);
            if (!player_id) continue;
            if (const auto at = find_remote_player(players, *player_id)) {
                ws_apply_remote_action(world, actions, a, *player_id, *at);
                continue;
            }
            // Until the server names the own id, the first player it does not list is taken for it.
            if (own_id == 0) {
                own_id = *player_id;
                me.player_id = own_id;
            }
            if (own_id != *player_id) continue;
            own = true;
        } else if (a.subject > 0) {
            monster = find_entity(world.entities.entities, entities, a.subject);
            monster_action(world, a, flags.only_others, monster);
        }
        if (own) {
            own_action(world, a);
            if (a.kind == kDie && summon_attack(a)) {
                std::optional<glm::vec3> at;
                if (a.cell_x > 0 && a.cell_y > 0) at = cell_point(world.map, a.cell_x, a.cell_y);
                summons_strike(world, a, at);
            }
        }
        combo_finisher(world, a, own, flags.combo_allowed, entities);
        raven_strike(world, a, entities);
    }

    std::vector<CombatPlayer> summaries;
    summaries.reserve(world.remote_players.size());
    const auto& party = world.hero.party_ids;
    for (const RemotePlayer& player : world.remote_players) {
        const auto negated = static_cast<uint32_t>(-int64_t{player.record.player_id});
        const bool targeted = std::find(party.begin(), party.end(), negated) != party.end();
        summaries.push_back(CombatPlayer{player.record.player_id, player.position, targeted});
    }
    ws_apply_combat_events(world.entities, actions, world.map, world.hero.position, own_id, summaries);
}

}  // namespace zo

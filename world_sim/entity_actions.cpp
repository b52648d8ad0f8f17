#include "world_sim/entity_actions.h"

#include <algorithm>
#include <bit>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <glm/geometric.hpp>

#include "platform/numeric.h"
#include "world_sim/entities/combat.h"
#include "world_sim/entities/summons.h"
#include "world_sim/entity_actions_remote.h"
#include "world_sim/hero/movement.h"
#include "world_sim/hero/skill_effects.h"
#include "world_sim/packet_sync_handlers.h"
#include "world_sim/sim_common.h"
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
constexpr uint16_t kComboSkill = 9999;
constexpr uint16_t kRavenSkill = 9998;
constexpr int32_t kCellMax = 254;

bool is_cast(std::string_view kind) {
    return kind == kSkill || kind == kAttack1 || kind == kAttack2 || kind == kRemoteCast || kind == kHelperCast;
}
bool is_hit_or_die(std::string_view kind) { return kind == kHit || kind == kDie; }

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

// Points of a list bucketed by square ground cells of a fixed size, so that "within r" (r at most
// the cell size) looks at nine buckets instead of the whole list.
struct GroundGrid {
    float cell = 1.0f;
    std::unordered_map<uint64_t, std::vector<size_t>> buckets;  // list indices, ascending
};

int32_t grid_coord(float v, float cell) { return saturating_cast<int32_t>(std::floor(v / cell)); }

uint64_t grid_key(int64_t x, int64_t z) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
}

void grid_add(GroundGrid& grid, size_t index, glm::vec3 p) {
    grid.buckets[grid_key(grid_coord(p.x, grid.cell), grid_coord(p.z, grid.cell))].push_back(index);
}

template <typename F>
void grid_visit(const GroundGrid& grid, float x, float z, F f) {
    const int64_t bx = grid_coord(x, grid.cell);
    const int64_t bz = grid_coord(z, grid.cell);
    for (int64_t dz = -1; dz <= 1; ++dz) {
        for (int64_t dx = -1; dx <= 1; ++dx) {
            auto found = grid.buckets.find(grid_key(bx + dx, bz + dz));
            if (found == grid.buckets.end()) continue;
            for (size_t index : found->second) f(index);
        }
    }
}

using PositionKey = std::array<uint32_t, 3>;
PositionKey position_key(glm::vec3 p) {
    PositionKey key{};
    std::memcpy(key.data(), &p, sizeof key);
    return key;
}

// What one list needs to look things up without scanning a list the server controls for every
// action. Positions and lives of monsters and players do not change while the list is applied.
struct ActionContext {
    EntityIndex entities;
    RemotePlayerIndex players;
    // Effects the de-duplication rules found young; none of them is removed or aged while the list
    // is applied, so a found one stays found.
    bool teleport_shown = false;
    bool combo_shown = false;
    std::unordered_set<uint16_t> buff_skills_shown;
    std::unordered_set<std::string> buff_names_shown;
    std::unordered_set<int32_t> raven_casters;  // casters of a raven strike younger than 0.22 s
    // Built on first use.
    std::optional<GroundGrid> living_monsters;
    std::map<PositionKey, std::optional<size_t>> nearest_monster;  // by hero position
    std::optional<GroundGrid> raven_owners;
    std::unordered_map<uint64_t, std::optional<size_t>> nearest_raven;  // by owner cell
    std::optional<std::unordered_map<uint16_t, std::vector<size_t>>> summons_by_skill;
    std::unordered_map<uint16_t, GroundGrid> summon_grids;
};

ActionContext action_context(const WorldState& world) {
    ActionContext ctx;
    ctx.entities = entity_index(world.entities.entities);
    ctx.players = remote_player_index(world.remote_players);
    for (const ActiveSkillFx& fx : world.hero.skill_fx) {
        if (fx.code_name == "DarkRavenStrike" && fx.elapsed < 0.22f) ctx.raven_casters.insert(fx.caster_id);
    }
    return ctx;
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
                          const ActionContext& ctx) {
    std::vector<glm::vec3> targets;
    std::optional<uint16_t> skill;
    bool own_cast_seen = false;
    for (const EntityAction& a : actions) {
        if (a.skill_id != 602 && a.skill_id != 605) continue;
        if (!only_others && a.subject > 0 && a.damage > 0 && is_hit_or_die(a.kind)) {
            if (const WorldEntity* e = find_entity(world.entities.entities, ctx.entities, a.subject)) {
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
void summons_strike(WorldState& world, ActionContext& ctx, const EntityAction& a, std::optional<glm::vec3> at) {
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
    if (!ctx.summons_by_skill) {
        auto& by_skill = ctx.summons_by_skill.emplace();
        for (size_t i = 0; i < world.remote_players.size(); ++i) {
            const auto& summon = world.remote_players[i].summon;
            if (!summon) continue;
            by_skill[summon->skill_id].push_back(i);
            GroundGrid& grid = ctx.summon_grids[summon->skill_id];
            grid.cell = 9.0f;  // the reach of 8.5 tiles fits in one cell
            grid_add(grid, i, summon->position);
        }
    }
    auto strike = [&](size_t i) {
        auto& summon = world.remote_players[i].summon;
        if (summon && strikes(*summon)) ws_summon_start_attack(*summon, at);
    };
    if (!at) {
        auto found = ctx.summons_by_skill->find(a.skill_id);
        if (found != ctx.summons_by_skill->end()) {
            for (size_t i : found->second) strike(i);
        }
    } else if (auto grid = ctx.summon_grids.find(a.skill_id); grid != ctx.summon_grids.end()) {
        grid_visit(grid->second, at->x, at->z, strike);
    }
}

bool summon_attack(const EntityAction& a) { return is_hit_or_die(a.kind) && a.skill_id >= 901 && a.skill_id <= 909; }

void monster_action(WorldState& world, ActionContext& ctx, const EntityAction& a, bool only_others, WorldEntity* m) {
    HeroState& hero = world.hero;
    if (m && a.damage > 0 && !only_others && world.local_player.helper_running && is_hit_or_die(a.kind) &&
        dist_sq(m->position, hero.position) <= kHelperMeterRangeSq) {
        world.helper_stats.damage_samples.push_back({static_cast<double>(world.world_clock), static_cast<uint64_t>(a.damage)});
    }
    if (m && m->is_monster != 0 && ground_distance_sq(m->position, hero.position) <= kSoundRangeSq) {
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
        summons_strike(world, ctx, a, at);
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

// The nearest living monster within 8 tiles of the point (the first in list order on a tie).
std::optional<size_t> nearest_living_monster(const WorldState& world, ActionContext& ctx, glm::vec3 point) {
    const PositionKey key = position_key(point);
    if (auto known = ctx.nearest_monster.find(key); known != ctx.nearest_monster.end()) return known->second;
    const auto& entities = world.entities.entities;
    if (!ctx.living_monsters) {
        GroundGrid& grid = ctx.living_monsters.emplace();
        grid.cell = 8.0f;
        for (size_t i = 0; i < entities.size(); ++i) {
            const WorldEntity& e = entities[i];
            if (e.is_monster != 0 && e.state != kEntityDying && e.hp > 0) grid_add(grid, i, e.position);
        }
    }
    std::optional<size_t> best;
    float best_d = 0.0f;
    grid_visit(*ctx.living_monsters, point.x, point.z, [&](size_t i) {
        const float d = dist_sq(entities[i].position, point);
        if (d > 64.0f) return;
        if (!best || d < best_d || (d == best_d && i < *best)) {
            best = i;
            best_d = d;
        }
    });
    ctx.nearest_monster.emplace(key, best);
    return best;
}

glm::vec2 recoil_ground_direction(const WorldState& world, ActionContext& ctx, const EntityAction& a) {
    const HeroState& hero = world.hero;
    const glm::vec2 h{hero.position.x, hero.position.z};
    if (a.cell_x > 0 && a.cell_y > 0) {
        const glm::vec2 attacker{static_cast<float>(a.cell_x) + 0.5f, static_cast<float>(a.cell_y) + 0.5f};
        const glm::vec2 d = attacker - h;
        if (glm::length(d) > 0.2f) return glm::normalize(d);
    }
    if (const std::optional<size_t> nearest = nearest_living_monster(world, ctx, hero.position)) {
        const glm::vec3 p = world.entities.entities[*nearest].position;
        const glm::vec2 d = glm::vec2{p.x, p.z} - h;
        if (glm::length(d) > 0.1f) return glm::normalize(d);
    }
    const float angle = static_cast<float>(a.direction) * std::numbers::pi_v<float> / 4.0f + std::numbers::pi_v<float>;
    return {std::sin(angle), std::cos(angle)};
}

void own_hit(WorldState& world, ActionContext& ctx, const EntityAction& a) {
    HeroState& hero = world.hero;
    hero.hp = std::min(static_cast<float>(std::max(a.value, 0)), hero.max_hp);
    const bool miss = a.hit_kind == kHitKindMiss;
    if (a.damage > 0 || miss) {
        const bool guarded = std::any_of(hero.skills.active_buffs.begin(), hero.skills.active_buffs.end(),
                                         [](const ActiveBuff& b) { return b.buff_id == kRecoilBuff && b.remaining > kRecoilBuffSeconds; });
        if (guarded) {
            const glm::vec2 g = recoil_ground_direction(world, ctx, a);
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
        if (ground_distance_sq(point, hero.position) > 1.15f * 1.15f) {
            hero.move_target = {1, point};
        } else {
            hero.move_target = {};
        }
        world.local_player.cell_x = a.cell_x;
        world.local_player.cell_y = a.cell_y;
    }
    // The wire's target count position carries the target's id; the value is the fallback.
    const int32_t target = a.target_count > 0 ? a.target_count : std::max(a.value, 0);
    // The reported cast stops the hero unless the helper walks it; the helper's own walk order to
    // the cast cell stands.
    const HeroMoveTarget walk = hero.move_target;
    ws_spawn_skill_effect(world, a.kind, a.skill_id, a.target_x, a.target_y, target, world.entities, world.map);
    if (a.cell_x > 0 && a.cell_y > 0) hero.move_target = walk;
}

void own_blink(WorldState& world, ActionContext& ctx, const EntityAction& a) {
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
    ctx.teleport_shown = ctx.teleport_shown || young_own_effect(hero, 0.55f, [](const ActiveSkillFx& fx) {
                             return fx.skill_id == kTeleportSkill || fx.skill_id == kTeleportAllySkill;
                         });
    if (ctx.teleport_shown) return;
    ctx.teleport_shown = true;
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

void own_buff(WorldState& world, ActionContext& ctx, const EntityAction& a) {
    HeroState& hero = world.hero;
    if (a.value > 0 && a.value2 > 0) {
        const NewBuff buff{static_cast<uint16_t>(std::min(a.value, 0xFFFF)), static_cast<float>(a.value2)};
        ws_sync_active_buffs(hero.skills, a.buff_ids, buff);
        if (const OxSkillDef* def = skill_def(hero.skills.catalog, a.value)) {
            bool shown = ctx.buff_skills_shown.contains(a.skill_id) || ctx.buff_names_shown.contains(def->codeName);
            if (!shown) {
                const bool by_skill = young_own_effect(hero, 0.45f, [&](const ActiveSkillFx& fx) { return fx.skill_id == a.skill_id; });
                const bool by_name = young_own_effect(hero, 0.45f, [&](const ActiveSkillFx& fx) { return fx.code_name == def->codeName; });
                if (by_skill) ctx.buff_skills_shown.insert(a.skill_id);
                if (by_name) ctx.buff_names_shown.insert(def->codeName);
                shown = by_skill || by_name;
            }
            if (!shown) {
                ctx.buff_skills_shown.insert(a.skill_id);
                ctx.buff_names_shown.insert(def->codeName);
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

void own_action(WorldState& world, ActionContext& ctx, const EntityAction& a) {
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
        // The audio reads this word as the attacker code's i32 bits, as for other players' attacks.
        e.position.x = std::bit_cast<float>(hero.offhand_kind == 6 ? hero.offhand_kind : hero.weapon_kind);
        ws_push_ui_event(world, e);
    }

    if (kind == kHit) {
        own_hit(world, ctx, a);
    } else if (kind == kPlayerDie) {
        own_player_die(hero);
    } else if (kind == kSkill || kind == kAttack1 || kind == kAttack2) {
        ws_spawn_skill_effect(world, kind, a.skill_id, a.target_x, a.target_y, std::max(a.target_count, 0),
                              world.entities, world.map);
    } else if (kind == kHelperCast) {
        own_helper_cast(world, a);
    } else if (kind == kBlink) {
        own_blink(world, ctx, a);
    } else if (kind == kBuff) {
        own_buff(world, ctx, a);
    } else if (kind == kSummon) {
        own_summon(world, a);
    } else if (kind == kSummonExpire) {
        hero.summon.reset();
        hero.combat_target = {};
        hero.combat_time = 0.0f;
    }
}

void combo_finisher(WorldState& world, ActionContext& ctx, const EntityAction& a, bool own, bool combo_allowed) {
    const bool cast = a.kind == kRemoteCast || a.kind == kHelperCast;
    const bool applies = (own && a.kind == kRemoteCast && a.hit_kind == kHitKindFinisher) ||
                         (own && a.kind == kHelperCast && (a.hit_kind == kHitKindFinisher || a.value2 == 1)) ||
                         (is_hit_or_die(a.kind) && a.hit_kind == kHitKindFinisher && combo_allowed);
    if (!applies) return;
    HeroState& hero = world.hero;
    const int32_t named = cast ? a.value : a.subject;
    glm::vec3 target{};
    if (const WorldEntity* e = find_entity(world.entities.entities, ctx.entities, named)) {
        target = e->position;
    } else if (cast) {
        target = cell_point(world.map, a.target_x > 0 ? a.target_x : std::max(a.cell_x, 1),
                            a.target_y > 0 ? a.target_y : std::max(a.cell_y, 1));
    } else {
        target = cell_point(world.map, std::max(a.cell_x, 1), std::max(a.cell_y, 1));
    }
    ctx.combo_shown = ctx.combo_shown ||
                      young_own_effect(hero, 0.24f, [](const ActiveSkillFx& fx) { return fx.code_name == "BladeKnightCombo"; });
    if (ctx.combo_shown) return;
    ctx.combo_shown = true;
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
// The remote player with a raven nearest to the owner cell, when within 5 tiles.
std::optional<size_t> nearest_raven_owner(const WorldState& world, ActionContext& ctx, int32_t cell_x, int32_t cell_y) {
    const uint64_t key = grid_key(cell_x, cell_y);
    if (auto known = ctx.nearest_raven.find(key); known != ctx.nearest_raven.end()) return known->second;
    const auto& players = world.remote_players;
    if (!ctx.raven_owners) {
        GroundGrid& grid = ctx.raven_owners.emplace();
        grid.cell = 6.0f;
        for (size_t i = 0; i < players.size(); ++i) {
            if (has_dark_raven(players[i].record)) grid_add(grid, i, players[i].position);
        }
    }
    const glm::vec2 owner{static_cast<float>(cell_x) + 0.5f, static_cast<float>(cell_y) + 0.5f};
    std::optional<size_t> best;
    float best_d = 0.0f;
    grid_visit(*ctx.raven_owners, owner.x, owner.y, [&](size_t i) {
        const float d = glm::distance(glm::vec2{players[i].position.x, players[i].position.z}, owner);
        if (!best || d < best_d || (d == best_d && i < *best)) {
            best = i;
            best_d = d;
        }
    });
    if (best && !(best_d <= 5.0f)) best.reset();
    ctx.nearest_raven.emplace(key, best);
    return best;
}

void raven_strike(WorldState& world, ActionContext& ctx, const EntityAction& a) {
    if (a.effect_code != "DarkRaven" || !is_hit_or_die(a.kind)) return;
    glm::vec3 target{};
    const WorldEntity* subject = a.subject > 0 ? find_entity(world.entities.entities, ctx.entities, a.subject) : nullptr;
    target = subject ? subject->position : cell_point(world.map, std::max(a.cell_x, 1), std::max(a.cell_y, 1));
    const glm::vec2 owner{static_cast<float>(std::max(a.target_x, 1)) + 0.5f, static_cast<float>(std::max(a.target_y, 1)) + 0.5f};
    HeroState& hero = world.hero;
    const bool hero_raven = std::any_of(hero.companions.begin(), hero.companions.end(),
                                        [](const CompanionSlot& s) { return s.item == kVivoDozevItem; });
    auto ground_to_owner = [&](glm::vec3 p) { return glm::distance(glm::vec2{p.x, p.z}, owner); };
    if (hero_raven && ground_to_owner(hero.position) <= 4.0f) {
        ws_dark_raven_strike(world, target);
        const auto& effects = hero.skill_fx;
        if (!effects.empty() && effects.back().caster_id == 0 && effects.back().code_name == "DarkRavenStrike") {
            ctx.raven_casters.insert(0);
        }
        return;
    }
    const std::optional<size_t> at = nearest_raven_owner(world, ctx, std::max(a.target_x, 1), std::max(a.target_y, 1));
    if (!at) return;
    RemotePlayer* nearest = &world.remote_players[*at];
    const int32_t pid = nearest->record.player_id;
    if (ctx.raven_casters.contains(pid)) return;
    ctx.raven_casters.insert(pid);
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
    ws_hero_note_attack_answers(world.hero, actions);
    int32_t own_id = me.player_id;
    const ListFlags flags = list_flags(actions, own_id);
    ActionContext ctx = action_context(world);
    retarget_area_skills(world, actions, own_id, flags.only_others, ctx);

    for (const EntityAction& a : actions) {
        bool own = a.subject == 0;
        WorldEntity* monster = nullptr;
        if (a.subject < 0) {
            const std::optional<int32_t> player_id = player_id_of_entity(a.subject);
            if (!player_id) continue;
            if (const auto at = find_remote_player(ctx.players, *player_id)) {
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
            monster = find_entity(world.entities.entities, ctx.entities, a.subject);
            monster_action(world, ctx, a, flags.only_others, monster);
        }
        if (own) {
            own_action(world, ctx, a);
            if (a.kind == kDie && summon_attack(a)) {
                std::optional<glm::vec3> at;
                if (a.cell_x > 0 && a.cell_y > 0) at = cell_point(world.map, a.cell_x, a.cell_y);
                summons_strike(world, ctx, a, at);
            }
        }
        combo_finisher(world, ctx, a, own, flags.combo_allowed);
        raven_strike(world, ctx, a);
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

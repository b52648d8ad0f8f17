#include "world_sim/entities/combat.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/numeric.h"
#include "world_sim/content_state.h"
#include "world_sim/entities/spawn_fields.h"
#include "world_sim/sim_common.h"

namespace zo {
namespace {

namespace af = action_fields;

constexpr float kTextMergeAge = 0.28f;
constexpr size_t kBurnTextCrowd = 20;
constexpr float kHpBarAfterDeath = 3.5f;
constexpr float kHitReaction = 0.26f;
constexpr float kLocalHitReaction = 0.4f;
constexpr float kAttackTime = 0.9f;
constexpr float kKnockBackMinSq = 0.45f;
constexpr float kKnockBackTime = 0.18f;
constexpr float kNearAttackSq = 72.25f;  // 8.5 tiles
constexpr float kPartyOrbsSq = 256.0f;   // 16 tiles
constexpr float kTrapHeroSq = 12.25f;    // 3.5 tiles
constexpr float kHeroTextLift = 1.88f;
constexpr size_t kOrbsBeforeRelease = 32;
constexpr float kOrbStartLift = 0.56f;
// A quarter turn of 58° about +y as a quaternion: sin and cos of 29°.
constexpr float kOrbTurnSin = 0.4848096f;
constexpr float kOrbTurnCos = 0.8746197f;

float distance_sq(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

bool holds(std::span<const uint16_t> codes, uint16_t code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

float effect_duration(uint16_t code, bool bastion) {
    switch (code) {
        case 55: return 10.5f;
        case 56: case 86: return bastion ? 4.2f : 10.0f;
        case 57: return bastion ? 1.65f : 7.0f;
        case 58: return 10.0f;
        case 61: return 1.0f;
        case 72: return 6.0f;
        case 73: return 5.0f;
        case 76: case 77: return 12.0f;
        default: return 8.0f;
    }
}

bool frozen_by(const EntityAction& a) {
    const std::span<const uint16_t> codes = af::buff_ids(a);
    return af::status_text(a) == "Frozen" || holds(codes, kEffectFreeze) || holds(codes, kEffectStun) ||
           holds(codes, kEffectHold);
}

// The entity's effects become exactly the listed codes: known ones keep their longer time, new
// ones get their table duration. Lists of any length stay linear.
void refresh_effects(WorldEntity& e, std::span<const uint16_t> codes) {
    const bool bastion = is_bastion_map(e.map_id);
    std::bitset<65536> listed;
    for (uint16_t c : codes) listed.set(c);
    std::erase_if(e.effects, [&](const EntityEffect& fx) { return !listed.test(fx.code); });
    constexpr size_t kScanLimit = 1024;
    if (codes.size() * (e.effects.size() + codes.size()) <= kScanLimit) {
        for (uint16_t c : codes) {
            const float d = effect_duration(c, bastion);
            auto it = std::find_if(e.effects.begin(), e.effects.end(), [c](const EntityEffect& fx) { return fx.code == c; });
            if (it != e.effects.end()) {
                it->remaining = std::max(it->remaining, d);
            } else {
                e.effects.push_back(EntityEffect{c, d});
            }
        }
        return;
    }
    std::unordered_map<uint16_t, uint32_t> first;
    first.reserve(e.effects.size() + codes.size());
    for (size_t i = 0; i < e.effects.size(); ++i) first.try_emplace(e.effects[i].code, static_cast<uint32_t>(i));
    for (uint16_t c : codes) {
        const float d = effect_duration(c, bastion);
        auto [it, added] = first.try_emplace(c, static_cast<uint32_t>(e.effects.size()));
        if (added) {
            e.effects.push_back(EntityEffect{c, d});
        } else {
            e.effects[it->second].remaining = std::max(e.effects[it->second].remaining, d);
        }
    }
}

// The effect refresh of hits and status changes, with its freeze.
void refresh_with_freeze(WorldEntity& e, const EntityAction& a) {
    refresh_effects(e, af::buff_ids(a));
    if (!frozen_by(a)) return;
    e.move_t = 1.0f;
    e.linger = 0.0f;
    if (e.lane_active == 0) {
        e.move_from = e.position;
        e.move_to = e.position;
    }
    // A corpse stays down: a late freeze must not stand it up idle at 0 hp.
    if (e.state != kEntityDying) e.state = kEntityIdle;
}

// The damage number (or "COMBO! n") of a hit over the entity's head.
void push_damage_text(EntitySim& sim, const WorldEntity& e, const EntityAction& a) {
    const int32_t amount = af::amount(a);
    if (amount < 1) return;
    const uint8_t kind = af::hit_kind(a);
    const float h = kind == kCombatTextCombo ? 2.22f : 1.95f;
    std::optional<std::string> text;
    if (kind == kCombatTextCombo) text = fmt::format("{}{}", kComboPrefix, amount);
    ws_push_combat_text(sim, e.position + glm::vec3(0.0f, h * e.scale, 0.0f), amount, kind, !af::text(a).empty(),
                        kCombatChannelOrdinary, std::move(text));
}

glm::vec3 cell_centre(const OxMap& map, int64_t cx, int64_t cz) {
    const float x = static_cast<float>(cx) + 0.5f;
    const float z = static_cast<float>(cz) + 0.5f;
    return glm::vec3(x, ox_map_height_at(map, x, z), z);
}

void hit_rule(EntitySim& sim, WorldEntity& e, const EntityAction& a, const OxMap& map, glm::vec3 hero) {
    e.hp = std::max(af::value_a(a), 0);
    e.max_hp = std::max(af::value_b(a), 1);
    e.hp_bar_timer = kHpBarAfterHit;
    const bool busy = e.move_t < 0.999f || e.linger > 0.0f || e.state == kEntityWalking ||
                      e.state == kEntityAttacking || e.state == kEntityHit;
    if (!frozen_by(a) && !entity_is_immobilised(e)) {
        if (af::actor_cell_x(a) > 0 && af::actor_cell_z(a) > 0 && e.move_t >= 0.999f && e.lane_active == 0) {
            const float x = static_cast<float>(af::actor_cell_x(a)) + 0.5f;
            const float z = static_cast<float>(af::actor_cell_z(a)) + 0.5f;
            const glm::vec3 p(x, entity_ground_height(e, map, x, z), z);
            if (distance_sq(e.move_to, p) > kKnockBackMinSq) {
                e.move_from = e.position;
                e.move_to = p;
                e.move_t = 0.0f;
                e.move_duration = kKnockBackTime;
            }
        }
        const bool held_still = af::amount(a) == 0 && holds(af::buff_ids(a), kEffectHold);
        // A corpse does not flinch: a late hit must not stand it up.
        if (!busy && !held_still && e.state != kEntityDying) {
            e.state = kEntityHit;
            e.anim_time = 0.0f;
            e.state_timer = kHitReaction;
        }
    }
    refresh_with_freeze(e, a);
    if (!(ground_distance_sq(e.position, hero) <= kEntityViewRangeSq)) return;
    if (af::hit_kind(a) == kCombatTextMiss) {
        ws_push_combat_text(sim, e.position + glm::vec3(0.0f, 1.85f * e.scale, 0.0f), 0, kCombatTextMiss,
                            !af::text(a).empty(), kCombatChannelOrdinary, std::string(kMissText));
        return;
    }
    push_damage_text(sim, e, a);
}

void respawn_rule(WorldEntity& e, const EntityAction& a, const OxMap& map) {
    e.hp = std::max(af::value_a(a), 1);
    e.max_hp = std::max(af::value_b(a), 1);
    e.hp_shown = 1.0f;
    e.hp_bar_timer = 0.0f;
    e.effects.clear();
    const float x = static_cast<float>(af::actor_cell_x(a)) + 0.5f;
    const float z = static_cast<float>(af::actor_cell_z(a)) + 0.5f;
    const glm::vec3 p(x, entity_ground_height(e, map, x, z), z);
    e.position = p;
    e.move_from = p;
    e.move_to = p;
    e.move_t = 1.0f;
    e.linger = 0.0f;
    e.dying_time = 0.0f;
    e.sink = 0.0f;
    e.faded = 0;
    e.state = kEntityIdle;
    e.anim_time = 0.0f;
}

void attack_rule(EntitySim& sim, WorldEntity& e, const EntityAction& a, const OxMap& map, glm::vec3 hero) {
    if (e.state == kEntityDying || e.hp <= 0 || entity_is_immobilised(e)) return;
    const bool has_cell = af::target_cell_x(a) > 0 && af::target_cell_z(a) > 0;
    const glm::vec3 target = has_cell ? cell_centre(map, af::target_cell_x(a), af::target_cell_z(a)) : hero;
    bool near = false;
    if (e.is_monster) {
        const float dx = target.x - e.position.x;
        const float dz = target.z - e.position.z;
        const float d2 = dx * dx + dz * dz;
        if (d2 > 0.01f && d2 < 196.0f) entity_set_facing(e, std::atan2(dx, dz) + kPi);
        if (ground_distance_sq(e.position, hero) <= kNearAttackSq) {
            sim.last_attacker = e.id;
            near = true;
        }
    }
    e.attack_variant = af::action(a) == "ATTACK1" ? 0 : 1;
    e.state = kEntityAttacking;
    e.anim_time = 0.0f;
    e.state_timer = kAttackTime;
    if (e.is_monster) {
        if (sim.world_fx.size() >= kWorldFxLimit) sim.world_fx.erase(sim.world_fx.begin());
        sim.world_fx.push_back(WorldFxEvent{e.code_name, e.position, target, af::action(a)});
    }
    if (!near) return;
    const glm::vec3 over_hero = hero + glm::vec3(0.0f, kHeroTextLift, 0.0f);
    if (af::hit_kind(a) == kCombatTextHeroDamage && af::amount(a) > 0) {
        ws_push_combat_text(sim, over_hero, af::amount(a), kCombatTextHeroDamage, false, kCombatChannelOrdinary,
                            std::nullopt);
    } else if (af::hit_kind(a) == kCombatTextMiss) {
        ws_push_combat_text(sim, over_hero, 0, kCombatTextMiss, false, kCombatChannelOrdinary, std::string(kMissText));
    }
}

// Players of the packet's attacks, ready for the killer search.
struct Casters {
    struct Caster {
        int64_t id = 0;  // −actor_id, taken in 64 bits
        int32_t cell_x = 0;
        int32_t cell_z = 0;
    };
    std::vector<Caster> list;
    std::unordered_map<uint64_t, uint32_t> first_at_cell;  // a cell's first caster
};

uint64_t cell_key(int64_t x, int64_t z) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
}

Casters collect_casters(std::span<const EntityAction> actions) {
    Casters casters;
    for (const EntityAction& a : actions) {
        if (af::actor_id(a) >= 0) continue;
        const std::string& kind = af::action(a);
        if (kind != "SKILL" && kind != "ATTACK1" && kind != "ATTACK2" && kind != "REMOTE_CAST" && kind != "HELPER_CAST") {
            continue;
        }
        casters.list.push_back({wrapping_neg(af::actor_id(a)), af::actor_cell_x(a), af::actor_cell_z(a)});
    }
    casters.first_at_cell.reserve(casters.list.size());
    for (size_t i = 0; i < casters.list.size(); ++i) {
        casters.first_at_cell.try_emplace(cell_key(casters.list[i].cell_x, casters.list[i].cell_z), static_cast<uint32_t>(i));
    }
    return casters;
}

// The caster nearest to the cell by |dx| + |dz| when below 3; the earliest wins a tie. Only the
// cells within that reach are looked at.
std::optional<int64_t> caster_near(const Casters& casters, int32_t x, int32_t z) {
    std::optional<uint32_t> best;
    int64_t best_d = 3;
    for (int64_t dx = -2; dx <= 2; ++dx) {
        for (int64_t dz = -2; dz <= 2; ++dz) {
            const int64_t d = std::llabs(dx) + std::llabs(dz);
            if (d >= 3) continue;
            const int64_t cx = int64_t{x} + dx;
            const int64_t cz = int64_t{z} + dz;
            if (cx < std::numeric_limits<int32_t>::min() || cx > std::numeric_limits<int32_t>::max() ||
                cz < std::numeric_limits<int32_t>::min() || cz > std::numeric_limits<int32_t>::max()) {
                continue;
            }
            const auto it = casters.first_at_cell.find(cell_key(cx, cz));
            if (it == casters.first_at_cell.end()) continue;
            if (d < best_d || (d == best_d && best && it->second < *best)) {
                best = it->second;
                best_d = d;
            }
        }
    }
    if (!best) return std::nullopt;
    return casters.list[*best].id;
}

const CombatPlayer* find_player(std::span<const CombatPlayer> players, int64_t id) {
    for (const CombatPlayer& p : players) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

void death_rule(EntitySim& sim, WorldEntity& e, const EntityAction& a, glm::vec3 hero,
                int32_t hero_id, std::span<const CombatPlayer> players, const Casters& casters) {
    e.hp_bar_timer = kHpBarAfterDeath;
    if (e.state != kEntityDying) entity_start_dying(e);
    e.hp = 0;
    const bool in_view = ground_distance_sq(e.position, hero) <= kEntityViewRangeSq;
    if (!e.is_monster) {
        if (af::amount(a) > 0 && in_view) push_damage_text(sim, e, a);
        return;
    }
    if (!in_view) return;

    // The killer: the first rule that names one. 0 stays "not found yet".
    int64_t killer = 0;
    bool hero_fallback = false;
    const bool has_cell = af::target_cell_x(a) > 0 && af::target_cell_z(a) > 0;
    const std::string& source = af::text(a);
    if (af::target_id(a) > 0) {
        killer = af::target_id(a);
    }
    if (killer == 0) {
        if (source == "Poison" || source == "DamageReflection") {
            killer = af::skill_id(a);
        } else if (source == "NapalmScorch" || source == "BastionTurret") {
            killer = hero_id;
        }
    }
    if (killer == 0 && !casters.list.empty()) {
        if (has_cell) {
            killer = caster_near(casters, af::target_cell_x(a), af::target_cell_z(a)).value_or(0);
        } else if (casters.list.size() == 1) {
            killer = casters.list.front().id;
        }
    }
    if (killer == 0 && has_cell && !players.empty()) {
        const glm::vec3 centre(static_cast<float>(af::target_cell_x(a)) + 0.5f, 0.0f,
                               static_cast<float>(af::target_cell_z(a)) + 0.5f);
        const CombatPlayer* nearest = nullptr;
        float nearest_d2 = 0.0f;
        for (const CombatPlayer& p : players) {
            const float d2 = ground_distance_sq(p.position, centre);
            if (!nearest || d2 < nearest_d2) {
                nearest = &p;
                nearest_d2 = d2;
            }
        }
        if (nearest && nearest_d2 <= 9.0f && nearest_d2 + 0.5f < ground_distance_sq(hero, centre)) killer = nearest->id;
    }
    if (killer == 0) hero_fallback = true;

    if (hero_fallback || (hero_id > 0 && killer == hero_id)) {
        sim.orb_requests.push_back(OrbRequest{e.position, 0, hero});
    } else if (const CombatPlayer* p = find_player(players, killer)) {
        sim.orb_requests.push_back(OrbRequest{e.position, p->id, p->position});
        if (p->in_party && ground_distance_sq(e.position, hero) <= kPartyOrbsSq) {
            sim.orb_requests.push_back(OrbRequest{e.position, 0, hero});
        }
    }
    push_damage_text(sim, e, a);
}

void trap_rule(EntitySim& sim, const EntityAction& a, const OxMap& map, glm::vec3 hero) {
    const glm::vec3 from = cell_centre(map, std::clamp(af::actor_cell_x(a), 0, 255), std::clamp(af::actor_cell_z(a), 0, 255));
    const glm::vec3 to = cell_centre(map, std::clamp(af::target_cell_x(a), 0, 255), std::clamp(af::target_cell_z(a), 0, 255));
    if (!(ground_distance_sq(to, hero) <= kEntityViewRangeSq) && !(ground_distance_sq(from, hero) <= kEntityViewRangeSq)) {
        return;
    }
    if (sim.trap_marks.size() < kTrapMarkLimit) sim.trap_marks.push_back(TrapStrikeMark{af::text(a), from, to});
    if (!(distance_sq(to, hero) <= kTrapHeroSq)) return;
    const glm::vec3 over_hero = hero + glm::vec3(0.0f, kHeroTextLift, 0.0f);
    if (af::hit_kind(a) == kCombatTextHeroDamage && af::amount(a) > 0) {
        ws_push_combat_text(sim, over_hero, af::amount(a), kCombatTextHeroDamage, false, kCombatChannelOrdinary,
                            std::nullopt);
    } else if (af::hit_kind(a) == kCombatTextMiss) {
        ws_push_combat_text(sim, over_hero, 0, kCombatTextMiss, true, kCombatChannelOrdinary, std::string(kMissText));
    }
}

void release_orbs(EntitySim& sim, glm::vec3 hero) {
    std::vector<OrbRequest> requests = std::exchange(sim.orb_requests, {});
    for (const OrbRequest& r : requests) {
        ws_spawn_death_orbs(sim, r.from, r.killer_id, r.killer_id != 0 ? r.killer_position : hero);
    }
}

int32_t saturating_add(int32_t a, int32_t b) {
    const int64_t sum = int64_t{a} + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The share of its life an unshown text may reach: the overlay fades a text from 0.52 on.
constexpr float kUnshownAgeShare = 0.5f;

}  // namespace

void ws_push_combat_text(EntitySim& sim, glm::vec3 position, int32_t amount, uint8_t kind, bool from_effect,
                         uint8_t channel, std::optional<std::string> text) {
    std::vector<CombatText>& texts = sim.combat_texts;
    if (channel == kCombatChannelHero && !text) {
        for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
            if (it->channel != kCombatChannelHero || !(it->age < kTextMergeAge)) continue;
            it->amount = saturating_add(it->amount, amount);
            it->text.reset();
            it->age = std::min(it->age, 0.06f);
            return;
        }
    }
    if (kind == kCombatTextBurn && texts.size() >= kBurnTextCrowd) return;
    while (texts.size() > kCombatTextLimit - 1) texts.erase(texts.begin());

    const uint32_t n = sim.text_serial++;
    static constexpr float kScatter[5] = {0.0f, -0.18f, 0.18f, -0.09f, 0.09f};
    const float e = (kind == kCombatTextHeal || channel == kCombatChannelHero) ? 0.0f : kScatter[n % 5];
    const float f = n % 2 == 0 ? 0.06f : -0.06f;
    float rise = 1.18f;
    float lifetime = 0.74f;
    const bool emphasis = (kind >= 1 && kind <= 4) || kind == kCombatTextCombo;
    if (channel == kCombatChannelHero) {
        rise = 0.95f;
        lifetime = 0.95f;
    } else if (kind >= 1 && kind <= 4) {
        rise = 1.36f;
        lifetime = 0.86f;
    } else if (kind == kCombatTextCombo) {
        rise = 1.52f;
        lifetime = 1.1f;
    } else if (kind == kCombatTextHeal) {
        rise = 1.1f;
        lifetime = 0.86f;
    }
    CombatText t;
    t.text = std::move(text);
    t.position = position + glm::vec3(0.45f * e, 0.09f * static_cast<float>(n % 3), 0.45f * f);
    t.vx = 0.35f * e;
    t.vz = 0.35f * f;
    t.rise = rise;
    t.amount = amount;
    t.age = 0.0f;
    t.lifetime = lifetime;
    t.emphasis = emphasis;
    t.from_effect = from_effect;
    t.kind = kind;
    t.channel = channel;
    texts.push_back(std::move(t));
}

void ws_age_combat_texts(EntitySim& sim, float dt) {
    std::vector<CombatText>& texts = sim.combat_texts;
    const size_t n = texts.size();
    const float h = std::clamp(1.0f - 3.2f * dt, 0.0f, 1.0f);
    for (size_t k = 0; k < n; ++k) {
        CombatText& t = texts[k];
        // A crowd drains its oldest texts faster.
        t.age += (n >= 13 && k + 8 < n) ? 1.85f * dt : dt;
        if (sim.texts_wait_for_frames && !t.drawn) t.age = std::min(t.age, kUnshownAgeShare * t.lifetime);
        t.position += glm::vec3(t.vx * dt, t.rise * dt, t.vz * dt);
        t.rise = std::max(t.rise - 1.35f * dt, 0.45f);
        t.vx *= h;
        t.vz *= h;
    }
    std::erase_if(texts, [](const CombatText& t) { return t.age >= t.lifetime; });
}

void ws_combat_texts_drawn(EntitySim& sim) {
    for (CombatText& t : sim.combat_texts) t.drawn = true;
}

void ws_apply_combat_events(EntitySim& sim, std::span<const EntityAction> actions, const OxMap& map,
                            glm::vec3 hero, int32_t hero_id, std::span<const CombatPlayer> players) {
    const Casters casters = collect_casters(actions);
    std::vector<WorldEntity>& list = sim.entities;
    constexpr size_t kScanLimit = 4096;
    std::optional<EntityIdIndex> index;
    if (actions.size() * list.size() > kScanLimit) index = entity_id_index_build(list);
    for (const EntityAction& a : actions) {
        const std::string& kind = af::action(a);
        if (kind == "TRAP_STRIKE") {
            trap_rule(sim, a, map, hero);
            continue;
        }
        WorldEntity* e = nullptr;
        if (index) {
            if (const std::optional<uint32_t> i = entity_id_index_find(*index, af::actor_id(a))) e = &list[*i];
        } else {
            auto it = std::find_if(list.begin(), list.end(), [&](const WorldEntity& x) { return x.id == af::actor_id(a); });
            if (it != list.end()) e = &*it;
        }
        if (!e) continue;
        if (kind == "HIT") {
            hit_rule(sim, *e, a, map, hero);
        } else if (kind == "DIE") {
            death_rule(sim, *e, a, hero, hero_id, players, casters);
        } else if (kind == "RESPAWN") {
            respawn_rule(*e, a, map);
        } else if (kind == "STATUS") {
            refresh_with_freeze(*e, a);
        } else if (kind == "ATTACK1" || kind == "ATTACK2" || kind == "SKILL") {
            attack_rule(sim, *e, a, map, hero);
        }
    }
    release_orbs(sim, hero);
}

void ws_entity_apply_damage(EntitySim& sim, int32_t id, int32_t amount, bool from_effect) {
    auto it = std::find_if(sim.entities.begin(), sim.entities.end(),
                           [id](const WorldEntity& e) { return e.id == id && e.is_monster && entity_is_alive(e); });
    if (it == sim.entities.end()) return;
    WorldEntity& e = *it;
    const int64_t left = int64_t{e.hp} - amount;
    e.hp = left < 1 ? 0 : static_cast<int32_t>(std::min<int64_t>(left, std::numeric_limits<int32_t>::max()));
    e.hp_bar_timer = kHpBarAfterHit;
    const glm::vec3 text_at = e.position + glm::vec3(0.0f, kHeroTextLift * e.scale, 0.0f);
    if (e.hp == 0) {
        e.hp_bar_timer = kHpBarAfterDeath;
        entity_start_dying(e);
        // The tick aims the orbs at the hero when it releases them.
        sim.orb_requests.push_back(OrbRequest{e.position, 0, e.position});
    } else if (e.move_t >= 1.0f && e.linger <= 0.0f) {
        e.state = kEntityHit;
        e.anim_time = 0.0f;
        e.state_timer = kLocalHitReaction;
    }
    ws_push_combat_text(sim, text_at, amount, kCombatTextLocalHit, from_effect, kCombatChannelOrdinary, std::nullopt);
}

void ws_spawn_death_orbs(EntitySim& sim, glm::vec3 from, int32_t target_id, glm::vec3 target) {
    if (sim.death_orbs.size() >= kOrbsBeforeRelease) return;
    const glm::vec3 s = from + glm::vec3(0.0f, kOrbStartLift, 0.0f);
    glm::vec3 g(target.x - s.x, 0.0f, target.z - from.z);
    const float g2 = g.x * g.x + g.z * g.z;
    g = g2 > 0.01f ? g / std::sqrt(g2) : glm::vec3(0.0f, 0.0f, 1.0f);

    auto launch = [&](float turn_sin, float lift, float speed, uint8_t side) {
        // Turning about +y by the angle whose half-angle sine is `turn_sin`.
        const float c = kOrbTurnCos * kOrbTurnCos - turn_sin * turn_sin;
        const float s2 = 2.0f * turn_sin * kOrbTurnCos;
        glm::vec3 d(g.x * c + g.z * s2, lift, -g.x * s2 + g.z * c);
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        d = len > 0.0f && std::isfinite(len) ? d / len : glm::vec3(0.0f);
        DeathOrb orb;
        orb.trail = {s, s + 0.04f * d};
        orb.position = s;
        orb.direction = d;
        orb.speed = speed;
        orb.age = 0.0f;
        orb.max_flight = 1.85f;
        orb.fade = 0.0f;
        orb.arrived = 0;
        orb.side = side;
        orb.target_id = target_id;
        orb.target_position = target;
        sim.death_orbs.push_back(std::move(orb));
    };
    launch(-kOrbTurnSin, 0.62f, 3.35f, 0);
    launch(kOrbTurnSin, 0.52f, 3.1f, 1);
}

}  // namespace zo

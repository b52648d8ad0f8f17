#include "world_sim/entity_actions_remote.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

#include "platform/ascii.h"
#include "platform/numeric.h"
#include "platform/utf8.h"
#include "world_sim/entities/bow_kinds.h"
#include "world_sim/entities/combat.h"
#include "world_sim/entities/spawn_fields.h"
#include "world_sim/hero/player_record_fields.h"
#include "world_sim/hero/skill_effect_rules.h"
#include "world_sim/name_tables.h"
#include "world_sim/sim_common.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

namespace af = action_fields;

constexpr float kNearSq = 240.25f;  // 15.5 tiles
constexpr float kTurnBeyond = 0.12f;
constexpr float kOneShotBusy = 0.05f;  // a clip with more left than this is not interrupted
constexpr float kBuffClipSeconds = 0.5f;
constexpr float kBlinkClipSeconds = 0.52f;
constexpr float kSummonClipSeconds = 0.56f;
constexpr float kNovaClipSeconds = 1.32f;
constexpr float kLevelUpSeconds = 3.2f;
constexpr float kAttackSnapBeyondSq = 12.25f;  // 3.5 tiles
constexpr float kAttackFromCellBeyondSq = 4.84f;  // 2.2 tiles
constexpr float kSummonStrikeReachSq = 72.25f;  // 8.5 tiles
constexpr float kHeroCombatSeconds = 15.0f;
constexpr uint16_t kShieldRecoveryBuff = 7;
constexpr uint16_t kInfinityArrowBuff = 6;
constexpr uint16_t kComboBurstSkill = 9999;
constexpr uint8_t kHitMiss = 6;
constexpr uint8_t kHitKnightCombo = 10;
constexpr size_t kVictimRoom = 8;

// UI event kinds.
constexpr uint8_t kUiLevelUp = 13;
constexpr uint8_t kUiBlink = 14;
constexpr uint8_t kUiAttack = 15;
constexpr uint8_t kUiBuff = 19;
constexpr uint8_t kUiSummon = 20;

bool near_hero(const WorldState& w, glm::vec3 p) {
    const float dx = p.x - w.hero.position.x;
    const float dz = p.z - w.hero.position.z;
    return dx * dx + dz * dz <= kNearSq;
}

float distance_sq(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

glm::vec3 cell_centre(const OxMap& map, int32_t x, int32_t z) {
    const float cx = static_cast<float>(x) + 0.5f;
    const float cz = static_cast<float>(z) + 0.5f;
    return glm::vec3(cx, ox_map_height_at(map, cx, cz), cz);
}

// The centre of the entry's actor cell when both coordinates are positive (each at most 254).
std::optional<glm::ivec2> actor_cell(const EntityAction& e) {
    if (af::actor_cell_x(e) <= 0 || af::actor_cell_z(e) <= 0) return std::nullopt;
    return glm::ivec2(std::min(af::actor_cell_x(e), 254), std::min(af::actor_cell_z(e), 254));
}

glm::ivec2 clamped_target_cell(const EntityAction& e) {
    return glm::ivec2(std::clamp(af::target_cell_x(e), 1, 254), std::clamp(af::target_cell_z(e), 1, 254));
}

glm::ivec2 cell_of(glm::vec3 p) {
    return glm::ivec2(saturating_cast<int32_t>(std::floor(p.x)), saturating_cast<int32_t>(std::floor(p.z)));
}

bool is_cell_safe(const OxMap& map, glm::ivec2 c) { return map_cell_is_safe(map, c.x, c.y); }

bool mounted_at(const OxMap& map, const PlayerRecord& r, glm::ivec2 cell) {
    return !is_cell_safe(map, cell) && is_ridable_mount(remote_shown_mount(r));
}

float attack_speed_factor(const PlayerRecord& r) {
    const float a = static_cast<float>(std::max(r.agility, 0));
    return std::clamp(1.0f + 2.5f * a / (1250.0f + a), 1.0f, 3.5f);
}

uint8_t weapon_stance(std::span<const OxWeaponDef> weapons, const PlayerRecord& r) {
    const std::string_view code = trim_unicode_white_space(r.weapon_code);
    if (code.empty()) return 0;
    for (const OxWeaponDef& w : weapons)
        if (ascii_iequals(w.code, code)) return w.stance;
    switch (r.weapon_kind) {
        case 4: return 10;
        case 5: return 5;
        case 6: return 7;
        case 7: return 8;
        case 8: case 9: return 9;
        case 10: return 11;
        default: return 1;
    }
}

bool holds(const std::vector<uint16_t>& ids, uint16_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Turns from `from` toward `to` when the two lie more than 0.12 apart on the ground.
void turn_toward(RemotePlayer& p, glm::vec3 from, glm::vec3 to) {
    if (ground_distance_sq(from, to) > kTurnBeyond * kTurnBeyond) face(p, std::atan2(to.x - from.x, to.z - from.z));
}

void snap_to_cell(RemotePlayer& p, glm::vec3 point, glm::ivec2 cell) {
    p.position = point;
    p.move_from = point;
    p.move_to = point;
    p.move_progress = 1.0f;
    p.record.cell_x = cell.x;
    p.record.cell_y = cell.y;
}

// Starts a one-shot clip unless one with more than 0.05 s left is playing.
void play_cast_clip(RemotePlayer& p, std::string clip, float seconds) {
    if (p.emote_timer > kOneShotBusy) return;
    p.state = kRemotePlayerCasting;
    p.emote_name = std::move(clip);
    p.clip_time = 0.0f;
    p.emote_timer = seconds;
}

int16_t ui_value(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

void push_ui(WorldState& w, uint8_t kind, int32_t value = 0, std::optional<int32_t> first_word = std::nullopt) {
    UiEvent e;
    e.kind = kind;
    e.value = ui_value(value);
    if (first_word) e.position.x = std::bit_cast<float>(*first_word);
    ws_push_ui_event(w, std::move(e));
}

void push_fx(WorldState& w, ActiveSkillFx fx) {
    if (w.hero.skill_fx.size() >= kRemoteSkillFxLimit) return;
    w.hero.skill_fx.push_back(std::move(fx));
}

ActiveSkillFx fixed_fx(std::string code_name, std::string delivery, std::string element, int32_t caster) {
    ActiveSkillFx fx;
    fx.code_name = std::move(code_name);
    fx.delivery_kind = std::move(delivery);
    fx.element = std::move(element);
    fx.caster_id = caster;
    fx.count = 1;
    return fx;
}

ActiveSkillFx skill_fx_of(const OxSkillDef& d, const PlayerRecord& r, int32_t caster) {
    ActiveSkillFx fx = fixed_fx(d.codeName, d.deliveryKind, d.element, caster);
    fx.weapon_code = r.weapon_code;
    fx.projectile_mesh_path = d.projectileMeshPath;
    fx.impact_mesh_path = d.impactMeshPath;
    fx.vfx_texture_path = d.vfxTexturePath;
    fx.tint = d.tintRgb;
    fx.radius = d.aoeRadius;
    fx.skill_id = d.skillId;
    return fx;
}

std::string skill_clip(const OxSkillDef& d, const PlayerRecord& r, bool mounted, bool flying, uint8_t stance) {
    SkillClipInput in;
    in.skill_name = d.codeName;
    in.skill_clip = d.animClip;
    if (d.altAnimClip) in.crossbow_clip = *d.altAnimClip;
    in.mount_id = static_cast<uint32_t>(std::max(remote_shown_mount(r), 0));
    in.riding = mounted;
    in.flying = flying;
    in.crossbow = r.weapon_kind == 7;
    in.stance = stance;
    in.class_code = r.class_name;
    return std::string(ws_skill_clip(in));
}

const WorldEntity* first_entity(const EntitySim& sim, int32_t id) {
    for (const WorldEntity& e : sim.entities)
        if (e.id == id) return &e;
    return nullptr;
}

RemotePlayer* listed_player(WorldState& w, int64_t player_id) {
    for (RemotePlayer& p : w.remote_players)
        if (p.record.player_id == player_id) return &p;
    return nullptr;
}

// The hero's summoned creature of this skill swings at the player when it stands within 8.5 tiles.
bool hero_summon_strike(WorldState& w, const RemotePlayer& p, uint16_t skill_id) {
    if (skill_id < 901 || skill_id > 909) return false;
    if (!w.hero.summon || w.hero.summon->skill_id != skill_id) return false;
    if (!(distance_sq(w.hero.summon->position, p.position) <= kSummonStrikeReachSq)) return false;
    ws_summon_start_attack(*w.hero.summon, p.position);
    return true;
}

void on_death(WorldState& w, RemotePlayer& p, const EntityAction& e) {
    p.record.hp = 0;
    p.state = kRemotePlayerDead;
    p.clip_time = 0.0f;
    p.emote_timer = 0.0f;
    p.summon.reset();
    hero_summon_strike(w, p, af::skill_id(e));
}

void on_level_up(WorldState& w, RemotePlayer& p, const EntityAction& e) {
    if (af::value_a(e) > 0) p.record.level = af::value_a(e);
    p.level_up_timer = kLevelUpSeconds;
    if (near_hero(w, p.position)) push_ui(w, kUiLevelUp);
}

void on_pose(WorldState& w, RemotePlayer& p, const EntityAction& e, const Clock& clock) {
    PlayerRecord& r = p.record;
    r.action_seq = static_cast<uint32_t>(std::max(af::amount(e), 0));
    r.action_kind = static_cast<uint8_t>(af::skill_id(e) & 0xFFu);
    r.action_facing = static_cast<float>(af::actor_cell_x(e)) * 0.001f;
    r.action_x = static_cast<float>(af::value_a(e)) * 0.01f;
    r.action_y = static_cast<float>(af::value_b(e)) * 0.01f;
    r.action_name = af::text(e);
    ws_remote_player_apply_pose(p, pr_pose_kind(r), std::string(pr_pose_text(r)), pr_pose_x(r), pr_pose_z(r),
                                pr_pose_yaw(r), pr_pose_token(r), w.map, clock);
}

void on_buff(WorldState& w, size_t index, const EntityAction& e) {
    RemotePlayer& p = w.remote_players[index];
    const int32_t caster = p.record.player_id;
    const bool self = af::target_id(e) == 0 || af::target_id(e) == af::actor_id(e);
    std::optional<std::string> clip;
    if (self && af::skill_id(e) != 0) {
        clip = ws_remote_action_clip(w.hero.skills.catalog, w.remote_players, index,
                                     map_point_is_safe(w.map, p.position), af::skill_id(e));
    }
    p.buff_ids = af::buff_ids(e);
    if (clip) play_cast_clip(p, std::move(*clip), kBuffClipSeconds);
    if (af::amount(e) > 0) {
        const int64_t healed = static_cast<int64_t>(p.record.hp) + af::amount(e);
        p.record.hp = static_cast<int32_t>(std::min<int64_t>(healed, std::max(p.record.max_hp, 1)));
        if (near_hero(w, p.position)) {
            ws_push_combat_text(w.entities, p.position + glm::vec3(0.0f, 2.02f, 0.0f), af::amount(e), kCombatTextHeal,
                                true, kCombatChannelOrdinary, std::nullopt);
        }
    }
    if (!self && af::target_id(e) < 0 && af::skill_id(e) != 0) {
        RemotePlayer* target = listed_player(w, wrapping_neg(af::target_id(e)));
        const OxSkillDef* d = ws_skill_def(w.hero.skills, af::skill_id(e));
        if (target && d) {
            const glm::ivec2 cell = cell_of(target->position);
            const std::string clip_name = ws_skill_action_clip(*d, remote_shown_mount(target->record),
                                                               mounted_at(w.map, target->record, cell), *target);
            play_cast_clip(*target, clip_name, kBuffClipSeconds);
        }
    }
    if (!near_hero(w, p.position)) return;
    if (self || af::amount(e) > 0) push_ui(w, kUiBuff, af::skill_id(e));
    if (af::value_a(e) <= 0 || af::value_a(e) > UINT16_MAX) return;
    const OxBuffDef* buff = ws_buff_def(w.hero.skills, static_cast<uint16_t>(af::value_a(e)));
    if (!buff || buff->isDebuff) return;
    ActiveSkillFx fx = fixed_fx(buff->codeName, "SelfBuff", "Holy", caster);
    fx.origin = p.position;
    fx.target = p.position;
    fx.yaw = p.yaw;
    fx.tint = buff->auraVisual.tintRgb;
    fx.duration = 1.12f;
    fx.skill_id = af::skill_id(e);
    push_fx(w, std::move(fx));
}

void on_blink(WorldState& w, RemotePlayer& p, const EntityAction& e) {
    const std::optional<glm::ivec2> from_cell = actor_cell(e);
    const glm::vec3 s = from_cell ? cell_centre(w.map, from_cell->x, from_cell->y) : p.position;
    const glm::ivec2 to_cell = clamped_target_cell(e);
    const glm::vec3 d = cell_centre(w.map, to_cell.x, to_cell.y);
    turn_toward(p, s, d);
    snap_to_cell(p, d, to_cell);
    p.state = kRemotePlayerCasting;
    p.emote_name = "skillTeleport";
    p.clip_time = 0.0f;
    p.emote_timer = kBlinkClipSeconds;

    const uint16_t k = af::skill_id(e) != 0 ? af::skill_id(e) : kTeleportSkill;
    if (!near_hero(w, s) && !near_hero(w, d)) return;
    push_ui(w, kUiBlink);
    for (const ActiveSkillFx& fx : w.hero.skill_fx) {
        const bool teleport = fx.skill_id == kTeleportSkill || fx.skill_id == kTeleportAllySkill;
        if (fx.elapsed < 0.45f && teleport && distance_sq(fx.target, d) <= 1.5f) return;
    }
    ActiveSkillFx fx = fixed_fx(k == kTeleportAllySkill ? "TeleportAlly" : "Teleport", "BlinkTeleport", "Arcane",
                                p.record.player_id);
    fx.weapon_code = p.record.weapon_code;
    fx.vfx_texture_path = "vfx/skills/StarGlintGold.png";
    fx.origin = s;
    fx.target = d;
    fx.yaw = p.yaw;
    fx.tint = glm::vec3(0.46f, 0.8f, 1.0f);
    fx.duration = 1.05f;
    fx.skill_id = k;
    push_fx(w, std::move(fx));
}

// The direction a hit throws the player back from: toward the attacker's cell, else the nearest
// live monster within 8 tiles, else opposite the entry's direction.
glm::vec3 hit_direction(const WorldState& w, const RemotePlayer& p, const EntityAction& e) {
    glm::vec3 v{0.0f};
    if (af::actor_cell_x(e) > 0 && af::actor_cell_z(e) > 0) {
        const glm::vec3 to(static_cast<float>(af::actor_cell_x(e)) + 0.5f - p.position.x, 0.0f,
                           static_cast<float>(af::actor_cell_z(e)) + 0.5f - p.position.z);
        const float len_sq = to.x * to.x + to.z * to.z;
        if (len_sq > 0.04f) v = to / std::sqrt(len_sq);
    }
    if (!(v.x * v.x + v.z * v.z >= 0.1f)) {
        const WorldEntity* nearest = nullptr;
        float best = 0.0f;
        for (const WorldEntity& m : w.entities.entities) {
            if (!m.is_monster || m.hp <= 0) continue;
            const float d = distance_sq(m.position, p.position);
            if (!nearest || d < best) nearest = &m, best = d;
        }
        if (nearest && best <= 64.0f) {
            const glm::vec3 to(nearest->position.x - p.position.x, 0.0f, nearest->position.z - p.position.z);
            const float len_sq = to.x * to.x + to.z * to.z;
            if (len_sq > 0.01f) v = to / std::sqrt(len_sq);
        }
    }
    if (!(v.x * v.x + v.z * v.z >= 0.1f)) {
        const float theta = static_cast<float>(af::direction(e)) * std::numbers::pi_v<float> / 4.0f +
                            std::numbers::pi_v<float>;
        v = glm::vec3(std::sin(theta), 0.0f, std::cos(theta));
    }
    const glm::vec3 up(v.x, v.y + 0.26f, v.z);
    return up / std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
}

void on_hit(WorldState& w, RemotePlayer& p, const EntityAction& e) {
    const bool miss = af::hit_kind(e) == kHitMiss;
    if (holds(p.buff_ids, kShieldRecoveryBuff) && (af::amount(e) > 0 || miss)) {
        ws_remote_player_push_hit(p, hit_direction(w, p, e), miss ? 0.88f : 1.12f);
    }
    p.record.hp = std::max(af::value_a(e), 0);
    if (af::value_b(e) > 0) p.record.max_hp = af::value_b(e);
    if (hero_summon_strike(w, p, af::skill_id(e))) {
        w.hero.combat_target = HeroEntityCommand{1, static_cast<int32_t>(wrapping_neg(p.record.player_id))};
        w.hero.combat_time = kHeroCombatSeconds;
    }
    if (!near_hero(w, p.position)) return;
    const glm::vec3 at = p.position + glm::vec3(0.0f, 1.96f, 0.0f);
    const bool from_effect = af::skill_id(e) != 0;
    if (miss) {
        ws_push_combat_text(w.entities, at, 0, kCombatTextMiss, from_effect, kCombatChannelOrdinary,
                            std::string(kMissText));
    } else if (af::amount(e) > 0) {
        ws_push_combat_text(w.entities, at, af::amount(e), af::hit_kind(e), from_effect, kCombatChannelOrdinary,
                            std::nullopt);
    }
}

void on_summon(WorldState& w, RemotePlayer& p, const EntityAction& e) {
    const OxSkillDef* d = ws_skill_def(w.hero.skills, af::skill_id(e));
    const bool mounted = mounted_at(w.map, p.record, cell_of(p.position));
    std::string clip;
    if (d) {
        clip = skill_clip(*d, p.record, mounted, false, 0);
    } else {
        const int32_t mount = remote_shown_mount(p.record);
        if (!mounted) clip = "skillMagic";
        else if (mount == kDiruVodevItem) clip = "attackRideMagic";
        else if (mount == kRediroItem) clip = "attackRediroMagic";
        else clip = "skillRideMagic";
    }
    p.state = kRemotePlayerCasting;
    p.emote_name = std::move(clip);
    p.clip_time = 0.0f;
    p.emote_timer = kSummonClipSeconds;
    p.record.summon_skill_id = af::skill_id(e);
    if (d) {
        SummonedCreature creature = ws_summon_new(*d, p.position, p.yaw, w.map);
        creature.has_lifetime = af::value_b(e) > 0 ? 1 : 0;
        creature.lifetime = static_cast<float>(af::value_b(e));
        p.summon = std::move(creature);
    }
    if (!near_hero(w, p.position)) return;
    push_ui(w, kUiSummon);
    if (!d) return;
    ActiveSkillFx fx = skill_fx_of(*d, p.record, p.record.player_id);
    fx.origin = p.position;
    fx.target = p.summon->position;
    fx.yaw = p.yaw;
    fx.duration = 1.12f;
    push_fx(w, std::move(fx));
}

// Where the attack is aimed: a listed monster or NPC, the hero, a listed player, or a cell.
glm::vec3 attack_target_point(const WorldState& w, const EntityAction& e, int32_t t, glm::vec3 a) {
    if (t > 0) {
        if (const WorldEntity* m = first_entity(w.entities, t)) return m->position;
    } else if (t < 0) {
        const int64_t id = wrapping_neg(t);
        if (id == w.local_player.player_id) return w.hero.position;
        for (const RemotePlayer& q : w.remote_players)
            if (q.record.player_id == id) return q.position;
        const glm::ivec2 c = clamped_target_cell(e);
        return cell_centre(w.map, c.x, c.y);
    }
    if (af::target_cell_x(e) > 0 && af::target_cell_z(e) > 0) {
        return cell_centre(w.map, std::min(af::target_cell_x(e), 254), std::min(af::target_cell_z(e), 254));
    }
    return a;
}

struct Victims {
    std::vector<glm::vec3> hit;    // P: damaged, at most 8
    std::vector<glm::vec3> other;  // Q: not the aimed target, at most 8
};

// The monsters and NPCs this skill hit in the same packet.
Victims gather_victims(const EntitySim& sim, std::span<const EntityAction> actions, uint16_t skill_id, int32_t t) {
    Victims v;
    std::optional<EntityIdIndex> index;
    const size_t scan = std::min(actions.size(), kRemoteVictimScanLimit);
    for (size_t i = 0; i < scan && (v.hit.size() < kVictimRoom || v.other.size() < kVictimRoom); ++i) {
        const EntityAction& x = actions[i];
        if (af::actor_id(x) <= 0 || af::skill_id(x) != skill_id) continue;
        if (af::action(x) != "HIT" && af::action(x) != "DIE") continue;
        if (!index) index = entity_id_index_build(sim.entities);
        const std::optional<uint32_t> at = entity_id_index_find(*index, af::actor_id(x));
        if (!at) continue;
        const glm::vec3 pos = sim.entities[*at].position;
        if (af::amount(x) > 0 && v.hit.size() < kVictimRoom) v.hit.push_back(pos);
        if (af::actor_id(x) != t && v.other.size() < kVictimRoom) v.other.push_back(pos);
    }
    return v;
}

uint8_t fx_count(const OxSkillDef& d, const PlayerRecord& r, size_t hits) {
    const std::string_view name = d.codeName;
    if (name == "Starfall") return 11;
    if (name == "FireBurst") return static_cast<uint8_t>(hits);
    if (name == "ChaoticVornel") return static_cast<uint8_t>(std::clamp<size_t>(hits, 1, kVictimRoom));
    if (name == "TripleShot") return ws_is_bonus_bow(r.weapon_code) ? 4 : 3;
    if (name == "MultiShot") return std::max<uint8_t>(d.hitCount, 5);
    return std::max<uint8_t>(d.hitCount, 1);
}

void knight_combo_burst(WorldState& w, int32_t caster, glm::vec3 a, glm::vec3 b, float yaw) {
    size_t players_live = 0;
    for (const ActiveSkillFx& fx : w.hero.skill_fx) {
        if (fx.code_name != "BladeKnightCombo") continue;
        if (fx.caster_id == caster && fx.elapsed < 0.3f) return;
        if (fx.caster_id != 0) ++players_live;
    }
    if (players_live > 2) return;
    push_ui(w, kUiAttack, kComboBurstSkill, -1);
    ActiveSkillFx fx = fixed_fx("BladeKnightCombo", "NovaAoE", "Lightning", caster);
    fx.origin = a;
    fx.target = b;
    fx.yaw = yaw;
    fx.tint = glm::vec3(0.35f, 0.9f, 1.0f);
    fx.radius = 3.2f;
    fx.duration = 0.46f;
    fx.skill_id = kComboBurstSkill;
    push_fx(w, std::move(fx));
}

void skill_attack(WorldState& w, RemotePlayer& p, std::span<const EntityAction> actions, const EntityAction& e,
                  const OxSkillDef& d, int32_t t, glm::vec3 a, glm::vec3 b, bool near) {
    const int32_t caster = p.record.player_id;
    const glm::ivec2 cell = cell_of(a);
    const bool mounted = mounted_at(w.map, p.record, cell);
    const bool flying = !trim_unicode_white_space(p.record.wings_code).empty() && !is_cell_safe(w.map, cell) && !mounted;
    p.state = kRemotePlayerCasting;
    p.emote_name = skill_clip(d, p.record, mounted, flying, weapon_stance(w.hero.weapons, p.record));
    if (d.codeName == "Nova") p.emote_timer = kNovaClipSeconds;
    if (!near) return;

    const std::string_view name = d.codeName;
    const bool spin = name == "Cyclone" || name == "TwistingSlash";
    const bool burst = name == "FireBurst" || name == "ChaoticVornel";
    if (spin) {
        std::erase_if(w.hero.skill_fx,
                      [&](const ActiveSkillFx& fx) { return fx.caster_id == caster && fx.code_name == name; });
    }
    ws_fx_fast_forward_curse(w.hero.skill_fx, caster, name);

    bool fresh = true;
    if (!spin) {
        for (const ActiveSkillFx& fx : w.hero.skill_fx)
            if (fx.caster_id == caster && fx.skill_id == d.skillId && fx.elapsed < 0.08f) fresh = false;
    }
    // The victims only shape a new entry; a suppressed one needs no scan.
    if (fresh && w.hero.skill_fx.size() < kRemoteSkillFxLimit) {
        Victims v = gather_victims(w.entities, actions, d.skillId, t);
        std::vector<glm::vec3> extra;
        if (burst) {
            if (t > 0 && v.hit.empty()) {
                if (const WorldEntity* m = first_entity(w.entities, t)) v.hit.push_back(m->position);
            }
            if (v.hit.size() > 1) extra.assign(v.hit.begin() + 1, v.hit.end());
        } else {
            extra = std::move(v.other);
        }
        ActiveSkillFx fx = skill_fx_of(d, p.record, caster);
        fx.extra_points = std::move(extra);
        fx.origin = a;
        fx.target = (ws_skill_is_offensive(d.skillKind) || t != 0) ? b : a;
        if (burst && !v.hit.empty()) fx.target = v.hit.front();
        fx.yaw = p.yaw;
        fx.duration = ws_skill_effect_duration(d, 1.0f);
        fx.count = fx_count(d, p.record, v.hit.size());
        push_fx(w, std::move(fx));
    }
    if (af::hit_kind(e) == kHitKnightCombo) knight_combo_burst(w, caster, a, b, p.yaw);
}

void on_attack(WorldState& w, RemotePlayer& p, std::span<const EntityAction> actions, const EntityAction& e) {
    glm::vec3 a = p.position;
    if (const std::optional<glm::ivec2> cell = actor_cell(e)) {
        const glm::vec3 centre = cell_centre(w.map, cell->x, cell->y);
        if (p.state == kRemotePlayerDead) {
            p.state = kRemotePlayerIdle;
            p.record.hp = std::max(p.record.hp, 1);
        }
        const float d = ground_distance_sq(p.position, centre);
        if (d > kAttackSnapBeyondSq) snap_to_cell(p, centre, *cell);
        if (d > kAttackFromCellBeyondSq) a = centre;
    }
    const int32_t t = af::target_id(e) != 0 ? af::target_id(e) : af::value_a(e);
    const glm::vec3 b = attack_target_point(w, e, t, a);
    const bool near = near_hero(w, a) || near_hero(w, b);

    turn_toward(p, a, b);
    p.clip_time = 0.0f;
    p.emote_timer = std::clamp(0.55f / attack_speed_factor(p.record), 0.14f, 0.55f);
    if (near) push_ui(w, kUiAttack, af::skill_id(e), p.record.weapon_kind);

    const OxSkillDef* d = af::skill_id(e) != 0 ? ws_skill_def(w.hero.skills, af::skill_id(e)) : nullptr;
    if (d) {
        skill_attack(w, p, actions, e, *d, t, a, b, near);
        return;
    }
    p.state = kRemotePlayerAttacking;
    if (!near || (p.record.weapon_kind != 6 && p.record.weapon_kind != 7)) return;
    const bool infinity = holds(p.buff_ids, kInfinityArrowBuff);
    ActiveSkillFx fx = fixed_fx("BasicShot", "BasicBowShot", "Physical", p.record.player_id);
    fx.weapon_code = p.record.weapon_code;
    fx.origin = a;
    fx.target = b;
    fx.yaw = p.yaw;
    fx.tint = infinity ? glm::vec3(0.35f, 0.9f, 1.0f) : glm::vec3(0.96f, 0.86f, 0.64f);
    fx.count = infinity ? 2 : 1;
    fx.duration = 0.48f;
    fx.skill_id = 0;
    push_fx(w, std::move(fx));
}

}  // namespace

void ws_fx_fast_forward_curse(std::vector<ActiveSkillFx>& list, int32_t caster_id, std::string_view code_name) {
    if (code_name != "Weakness" && code_name != "Innovation") return;
    for (ActiveSkillFx& fx : list) {
        if (fx.caster_id != caster_id || fx.code_name != code_name) continue;
        fx.elapsed = std::max(fx.elapsed, std::max(fx.duration - 0.35f, 0.0f));
    }
}

void ws_apply_remote_action(WorldState& w, std::span<const EntityAction> actions, const EntityAction& e,
                            int32_t player_id, size_t index, const Clock& clock) {
    // The handler passes the index of the player it found; anything else is not this player.
    if (index >= w.remote_players.size() || w.remote_players[index].record.player_id != player_id) return;
    RemotePlayer& p = w.remote_players[index];
    const std::string_view action = af::action(e);
    if (action == "DIE" || action == "PLAYER_DIE") {
        on_death(w, p, e);
    } else if (action == "SUMMON_EXPIRE") {
        p.record.summon_skill_id = 0;
        p.summon.reset();
    } else if (action == "PLAYER_LEVEL_UP") {
        on_level_up(w, p, e);
    } else if (action == "PLAYER_POSE") {
        on_pose(w, p, e, clock);
    } else if (action == "CANCEL_BUFF") {
        p.buff_ids = af::buff_ids(e);
    } else if (action == "BUFF") {
        on_buff(w, index, e);
    } else if (action == "BLINK") {
        on_blink(w, p, e);
    } else if (action == "HIT") {
        on_hit(w, p, e);
    } else if (action == "SUMMON") {
        on_summon(w, p, e);
    } else if (action == "ATTACK1" || action == "ATTACK2" || action == "SKILL" || action == "HELPER_CAST" ||
               action == "REMOTE_CAST") {
        on_attack(w, p, actions, e);
    }
}

}  // namespace zo

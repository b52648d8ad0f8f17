#include "world_sim/remote_players.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/ascii.h"
#include "platform/numeric.h"
#include "world_sim/hero/player_record_fields.h"
#include "world_sim/name_tables.h"
#include "world_sim/sim_common.h"

namespace zo {
namespace {

constexpr float kOctant = 0.7853982f;
constexpr float kSnapBeyond = 7.5f;
constexpr float kStillBelow = 0.04f;
constexpr float kPoseReach = 1.85f;
constexpr float kPosePointMax = 254.9f;
constexpr float kSummonSnapBeyond = 6.5f;
constexpr float kSummonAgeWhenSeen = 2.0f;
constexpr float kHitReactionLife = 0.92f;
constexpr float kHpBarFall = 0.65f;

// Records are written under the same wire fields that player_record_fields.h reads them from.
void set_cell_z(PlayerRecord& r, int32_t z) { r.cell_y = z; }
void clear_pose(PlayerRecord& r) {
    r.action_kind = 0;
    r.action_name.clear();
    r.action_seq = 0;
}

float ground_distance(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

float wire_facing(int32_t direction) { return static_cast<float>(direction & 7) * kOctant; }

glm::vec2 record_cell_centre(const PlayerRecord& r) {
    return glm::vec2(static_cast<float>(std::clamp(r.cell_x, 1, 254)) + 0.5f,
                     static_cast<float>(std::clamp(pr_cell_z(r), 1, 254)) + 0.5f);
}

bool is_dead_record(const PlayerRecord& r) { return !pr_alive(r) || (r.hp <= 0 && r.max_hp > 0); }

float bar_fraction(const PlayerRecord& r) {
    return std::min(1.0f, static_cast<float>(std::max(r.hp, 0)) / static_cast<float>(std::max(r.max_hp, 1)));
}

bool is_emote_state(uint8_t state) { return state >= kRemotePlayerEmote && state <= kRemotePlayerAtOrb; }
bool is_pose_state(uint8_t state) { return state >= kRemotePlayerSeated && state <= kRemotePlayerAtOrb; }

void snap(RemotePlayer& p, glm::vec3 point) {
    p.position = point;
    p.move_from = point;
    p.move_to = point;
    p.move_progress = 1.0f;
}

void face_point(RemotePlayer& p, glm::vec3 point) {
    face(p, std::atan2(point.x - p.position.x, point.z - p.position.z));
}

float walking_speed(const OxMap& map, const PlayerRecord& r, int64_t cell_x, int64_t cell_z) {
    return map_cell_is_safe(map, cell_x, cell_z) ? 3.0f : remote_mount_speed(r);
}

// The pose point of a prop pose: the given point when usable, else the record's cell centre.
glm::vec2 pose_point(const PlayerRecord& r, float px, float pz) {
    if (std::isfinite(px) && std::isfinite(pz) && px > 1.0f && pz > 1.0f) {
        return glm::vec2(std::min(px, kPosePointMax), std::min(pz, kPosePointMax));
    }
    return record_cell_centre(r);
}

void apply_record_pose(RemotePlayer& p, const OxMap& map, const Clock& clock) {
    const PlayerRecord& r = p.record;
    ws_remote_player_apply_pose(p, pr_pose_kind(r), std::string(pr_pose_text(r)), pr_pose_x(r), pr_pose_z(r),
                                pr_pose_yaw(r), pr_pose_token(r), map, clock);
}

std::optional<float> dance_phase_now(std::string_view clip, const Clock& clock) {
    return ws_dance_phase(clip, static_cast<double>(clock.unix_ms()) / 1000.0);
}

// A walk ends: a prop pose of the record is taken up now, anything else stands idle.
void arrive(RemotePlayer& p, const OxMap& map, const Clock& clock) {
    const uint8_t kind = pr_pose_kind(p.record);
    if (kind >= kPoseSeat && kind <= kPoseHealingOrb) {
        apply_record_pose(p, map, clock);
    } else {
        p.state = kRemotePlayerIdle;
    }
}

CompanionSlot empty_slot(uint32_t seed) {
    CompanionSlot slot = ws_companion_slot_new(seed == 0 ? 1 : seed, static_cast<float>(seed & 0xFFu) * 0.0245f);
    return slot;
}

}  // namespace

int32_t remote_shown_mount(const PlayerRecord& r) {
    if (pr_pet_item_2(r) == kDiruVodevItem) return kDiruVodevItem;
    return is_ridable_mount(pr_pet_item(r)) ? pr_pet_item(r) : 0;
}

float remote_mount_speed(const PlayerRecord& r) {
    if (pr_pet_item_2(r) == kDiruVodevItem) return 4.0f;
    switch (pr_pet_item(r)) {
        case kPelloxItem: case kDiruVodevItem: return 4.0f;
        case kVivoDozevItem: return 3.75f;
        case kRediroItem: return 4.25f;
        default: return 3.75f;
    }
}

bool map_cell_is_safe(const OxMap& map, int64_t x, int64_t z) {
    if (x < 0 || x > 255 || z < 0 || z > 255) return false;
    const size_t index = static_cast<size_t>(z) * kOxMapSide + static_cast<size_t>(x);
    return index < map.attributes.size() && (map.attributes[index] & kOxMapSafeZoneBit) != 0;
}

bool map_point_is_safe(const OxMap& map, glm::vec3 point) {
    return map_cell_is_safe(map, saturating_cast<int32_t>(std::floor(point.x)),
                            saturating_cast<int32_t>(std::floor(point.z)));
}

bool remote_wings_lift_shown(const OxMap& map, const RemotePlayer& p) {
    if (map_point_is_safe(map, p.position) || remote_shown_mount(p.record) != 0) return false;
    return !ascii_trim(pr_wing_code(p.record)).empty();
}

bool has_dark_raven(const PlayerRecord& r) {
    if (pr_pet_item(r) == kVivoDozevItem || pr_pet_item_3(r) == kVivoDozevItem) return true;
    // The raven held in the off hand travels as that hand's item code.
    const std::string_view name = pr_offhand_code(r);
    return name.size() == 9 && ascii_iequals(name, "darkraven");
}

RemotePlayer ws_remote_player_from_wire(PlayerRecord record, const OxMap& map, const Clock& clock) {
    RemotePlayer p;
    p.record = std::move(record);
    const PlayerRecord& r = p.record;
    snap(p, on_ground(map, record_cell_centre(r)));
    p.move_duration = 0.3f;
    face(p, wire_facing(r.direction));
    p.hp_shown = bar_fraction(r);
    p.state = is_dead_record(r) ? kRemotePlayerDead : kRemotePlayerIdle;

    // Every player's companions move by their own seeds, the same on every client.
    const uint32_t v = static_cast<uint32_t>(std::max(r.player_id, 1)) * 0x9E3779B9u;
    p.companions = {empty_slot(v ^ 0x51A71805u), empty_slot(v ^ 0x7E421805u), empty_slot(v ^ 0x9C3D1806u)};
    if (p.state != kRemotePlayerDead && pr_pose_kind(r) != kPoseNone) apply_record_pose(p, map, clock);
    return p;
}

void ws_remote_player_apply_pose(RemotePlayer& p, uint8_t kind, std::string text, float px, float pz, float facing,
                                 uint32_t token, const OxMap& map, const Clock& clock) {
    if (p.state == kRemotePlayerDead) return;
    if (kind == kPoseNone) {
        if (is_emote_state(p.state)) {
            p.state = p.move_progress < 1.0f ? kRemotePlayerMoving : kRemotePlayerIdle;
            p.emote_name.clear();
            p.clip_loops = 0;
            p.emote_timer = 0.0f;
            p.clip_time = 0.0f;
        }
        p.applied_token = 0;
        return;
    }
    if (kind == kPoseEmote || kind == kPoseDance) {
        if (text.empty()) return;
        if (p.state == kRemotePlayerEmote && p.emote_name == text && (token == 0 || token == p.applied_token)) return;
        p.move_from = p.position;
        p.move_to = p.position;
        p.move_progress = 1.0f;
        p.state = kRemotePlayerEmote;
        p.clip_loops = kind == kPoseDance ? 1 : 0;
        p.clip_time = dance_phase_now(text, clock).value_or(0.0f);
        p.emote_timer = kind == kPoseDance ? 0.0f : kEmoteSeconds;
        p.emote_name = std::move(text);
        if (std::isfinite(facing)) face(p, facing);
        p.applied_token = token;
        return;
    }
    if (kind < kPoseSeat || kind > kPoseHealingOrb) return;
    const uint8_t target_state = static_cast<uint8_t>(kRemotePlayerSeated + (kind - kPoseSeat));
    const glm::vec3 point = on_ground(map, pose_point(p.record, px, pz));
    const float d = ground_distance(p.position, point);
    // Near, or settled (standing, or a walk that has as good as ended): take the pose here. Only a
    // player still well into a walk farther than 1.85 tiles walks over first.
    const bool settled = p.move_progress >= 0.98f;
    if (d <= kPoseReach || settled) {
        snap(p, point);
        if (std::isfinite(facing)) face(p, facing);
        if (p.state == target_state && (token == 0 || token == p.applied_token)) return;
        p.state = target_state;
        p.emote_name.clear();
        p.clip_loops = 1;
        p.clip_time = 0.0f;
        p.emote_timer = 0.0f;
        p.applied_token = token;
        return;
    }
    // Far: walk there first; the pose is taken up when the walk ends.
    p.move_from = p.position;
    p.move_to = point;
    p.move_progress = 0.0f;
    p.move_duration = std::min(1.5f, std::max(0.18f, d / 3.0f));
    face_point(p, point);
    p.state = kRemotePlayerMoving;
}

void ws_remote_player_apply_sync(RemotePlayer& p, PlayerRecord record, const OxMap& map, const Clock& clock) {
    const uint8_t kind = pr_pose_kind(record);
    const bool prop_pose = kind >= kPoseSeat && kind <= kPoseHealingOrb;
    const glm::vec2 t2 = prop_pose ? pose_point(record, pr_pose_x(record), pr_pose_z(record)) : record_cell_centre(record);
    const glm::vec3 t = on_ground(map, t2);
    const float dc = ground_distance(p.position, t);
    const float dm = ground_distance(p.move_to, t);
    p.record = std::move(record);
    const PlayerRecord& r = p.record;

    if (is_dead_record(r)) {
        if (p.state != kRemotePlayerDead) {
            p.state = kRemotePlayerDead;
            p.emote_timer = 0.0f;
            p.applied_token = 0;
            p.clip_time = 0.0f;
        }
        if (dc > kSnapBeyond) snap(p, t);
        p.move_progress = 1.0f;
        return;
    }
    if (p.state == kRemotePlayerDead) {
        p.state = kRemotePlayerIdle;
        p.clip_time = 0.0f;
    }
    if (prop_pose) {
        if (dc > kSnapBeyond) snap(p, t);
        apply_record_pose(p, map, clock);
        return;
    }
    if (kind == kPoseNone) {
        if (is_pose_state(p.state)) {
            p.emote_name.clear();
            p.clip_loops = 0;
            p.state = kRemotePlayerIdle;
            p.applied_token = 0;
            p.clip_time = 0.0f;
        }
    } else if ((kind == kPoseEmote || kind == kPoseDance) && pr_pose_token(r) != 0 &&
               pr_pose_token(r) != p.applied_token) {
        apply_record_pose(p, map, clock);
    }

    // A far position or an unusable one (NaN) snaps; near ones walk or only turn.
    if (!(dc <= kSnapBeyond)) {
        snap(p, t);
        p.state = kRemotePlayerIdle;
        return;
    }
    if (dc < 2.4f && p.move_progress < 0.98f) return;
    if (dm > 0.35f && dc > 0.35f) {
        const float speed = walking_speed(map, r, r.cell_x, pr_cell_z(r));
        p.move_from = p.position;
        p.move_to = t;
        p.move_progress = 0.0f;
        p.move_duration = std::min(2.2f, std::max(0.18f, dc / speed));
        face_point(p, t);
        if (!(p.emote_timer > 0.0f)) p.state = kRemotePlayerMoving;
        return;
    }
    if (p.move_progress >= 1.0f && p.emote_timer <= 0.0f && !is_emote_state(p.state)) {
        const float a = wire_facing(r.direction);
        float w = std::fmod(a - p.yaw + kPi, kTwoPi);
        if (w < 0.0f) w += kTwoPi;
        if (std::fabs(w - kPi) > 0.35f) face(p, a);
    }
}

void ws_remote_player_set_move(RemotePlayer& p, int32_t cell_x, int32_t cell_z, int32_t direction, int32_t step_ms,
                               const OxMap& map) {
    PlayerRecord& r = p.record;
    r.cell_x = cell_x;
    set_cell_z(r, cell_z);
    r.direction = direction;
    clear_pose(r);
    p.applied_token = 0;
    if (is_emote_state(p.state)) {
        p.emote_name.clear();
        p.clip_loops = 0;
        p.emote_timer = 0.0f;
    }
    if (p.state == kRemotePlayerDead) return;

    const glm::vec3 t = on_ground(map, glm::vec2(static_cast<float>(std::clamp(cell_x, 1, 254)) + 0.5f,
                                                 static_cast<float>(std::clamp(cell_z, 1, 254)) + 0.5f));
    const float d = ground_distance(p.position, t);
    if (!(d <= kSnapBeyond) || d < kStillBelow) {
        snap(p, t);
        return;
    }
    const float speed = walking_speed(map, r, cell_x, cell_z);
    const float by_step = 0.65f * static_cast<float>(std::max(step_ms, 240)) / 1000.0f;
    float inner = std::max(d / speed, by_step);
    if (!(inner == inner)) inner = d / speed;
    p.move_from = p.position;
    p.move_to = t;
    p.move_progress = 0.0f;
    p.move_duration = std::min(2.2f, std::max(0.16f, inner));
    face_point(p, t);
    if (!(p.emote_timer > 0.0f)) p.state = kRemotePlayerMoving;
}

void ws_remote_player_sync_summon(RemotePlayer& p, const OxSkillsCatalog& skills, const OxMap& map) {
    const PlayerRecord& r = p.record;
    if (r.summon_skill_id == 0 || !pr_alive(r) || r.hp <= 0) {
        p.summon.reset();
        return;
    }
    std::optional<glm::vec3> point;
    if (r.summon_cell_x > 0 && pr_summon_cell_z(r) > 0) {
        point = on_ground(map, glm::vec2(static_cast<float>(std::min(r.summon_cell_x, 254)) + 0.5f,
                                         static_cast<float>(std::min(pr_summon_cell_z(r), 254)) + 0.5f));
    }
    if (p.summon && p.summon->skill_id == r.summon_skill_id) {
        if (point && ground_distance(p.summon->position, *point) > kSummonSnapBeyond) p.summon->position = *point;
        return;
    }
    const auto found = skills.skillIndexById.find(r.summon_skill_id);
    if (found == skills.skillIndexById.end() || found->second >= skills.skills.size()) return;
    SummonedCreature creature = ws_summon_new(skills.skills[found->second], p.position, p.yaw, map);
    if (point) creature.position = *point;
    // Already there before this client saw it: no appearance effect.
    creature.age = kSummonAgeWhenSeen;
    p.summon = std::move(creature);
}

void ws_remote_player_push_hit(RemotePlayer& p, glm::vec3 v, float strength) {
    if (p.hit_reactions.size() >= kHitReactionLimit) p.hit_reactions.erase(p.hit_reactions.begin());
    const float inverse = 1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const glm::vec3 direction =
        std::isnormal(inverse) ? v * inverse : glm::vec3(0.6488978f, 0.24957609f, 0.71877915f);
    p.hit_reactions.push_back(HitReaction{direction, 0.0f, std::clamp(strength, 0.45f, 1.35f)});
}

void ws_remote_player_tick(RemotePlayer& p, float dt, glm::vec3 hero, const OxMap& map, EntitySim& entities,
                           const Clock& clock) {
    if (p.level_up_timer > 0.0f) p.level_up_timer = std::max(0.0f, p.level_up_timer - dt);
    for (HitReaction& h : p.hit_reactions) h.age += dt;
    std::erase_if(p.hit_reactions, [](const HitReaction& h) { return h.age >= kHitReactionLife; });

    const float dx = p.position.x - hero.x;
    const float dz = p.position.z - hero.z;
    if (!(dx * dx + dz * dz <= kRemoteNearRangeSq)) {
        p.companion_anchor.reset();
        p.second_anchor.reset();
        p.overhead_anchor.reset();
        p.head_anchor.reset();
        p.bone_points_a.reset();
        p.bone_points_b.reset();
        p.hp_shown = bar_fraction(p.record);
        if (p.emote_timer > 0.0f) p.emote_timer = std::max(0.0f, p.emote_timer - dt);
        if (p.move_progress < 1.0f) {
            p.move_progress = std::min(1.0f, p.move_progress + dt / std::max(p.move_duration, 0.08f));
            if (p.move_progress < 1.0f) {
                // Far away the height is interpolated, not sampled.
                p.position = p.move_from * (1.0f - p.move_progress) + p.move_to * p.move_progress;
            } else {
                p.position = p.move_to;
                if (p.emote_timer <= 0.0f && p.state != kRemotePlayerDead) arrive(p, map, clock);
            }
        }
        return;
    }

    const std::optional<float> phase =
        p.state == kRemotePlayerEmote && p.clip_loops ? dance_phase_now(p.emote_name, clock) : std::nullopt;
    p.clip_time = phase ? *phase : p.clip_time + dt;
    p.anim_clock += dt;
    const float r = bar_fraction(p.record);
    p.hp_shown = r < p.hp_shown ? std::max(p.hp_shown - kHpBarFall * dt, r) : r;
    if (p.state == kRemotePlayerDead) {
        p.summon.reset();
        return;
    }
    if (p.emote_timer > 0.0f) {
        p.emote_timer = std::max(0.0f, p.emote_timer - dt);
        if (p.emote_timer <= 0.0f && p.move_progress >= 1.0f) {
            p.state = kRemotePlayerIdle;
            p.clip_time = 0.0f;
        }
    }
    if (p.move_progress < 1.0f) {
        p.move_progress = std::min(1.0f, p.move_progress + dt / std::max(p.move_duration, 0.08f));
        const glm::vec3 g = p.move_from * (1.0f - p.move_progress) + p.move_to * p.move_progress;
        p.position = glm::vec3(g.x, ox_map_height_at(map, g.x, g.z), g.z);
        if (p.move_progress >= 1.0f && p.emote_timer <= 0.0f) arrive(p, map, clock);
    }

    const bool safe = map_point_is_safe(map, p.position);
    const bool dancing = p.state == kRemotePlayerEmote &&
                         (p.emote_name.starts_with("dance") || p.emote_name.find("Dance") != std::string::npos);
    const int32_t mount = (dancing || safe || p.state > kRemotePlayerEmote) ? 0 : remote_shown_mount(p.record);
    float owner_speed = 0.0f;
    if (p.move_progress < 1.0f) {
        owner_speed = std::min(5.5f, std::max(0.5f, ground_distance(p.move_to, p.move_from) / std::max(p.move_duration, 0.1f)));
    }
    const PlayerRecord& rec = p.record;
    const int32_t pet = pr_pet_item(rec);
    const int32_t second = pet == kDiruVodevItem ? 0 : pr_pet_item_2(rec);
    const int32_t raven = pet != kVivoDozevItem && has_dark_raven(rec) ? kVivoDozevItem : 0;
    ws_pet_tick(p.companions[0], dt, pet, p.position, p.companion_anchor, p.yaw, owner_speed, safe, mount, p.state, map);
    ws_pet_tick(p.companions[1], dt, second, p.position, p.companion_anchor, p.yaw, owner_speed, safe, 0, p.state, map);
    ws_pet_tick(p.companions[2], dt, raven, p.position, p.companion_anchor, p.yaw, owner_speed, safe, mount, p.state,
                map);

    if (p.summon && !ws_summon_tick(*p.summon, dt, p.position, p.yaw, false, 0, safe, false, map, entities, {})) {
        p.summon.reset();
    }
}

std::string ws_skill_action_clip(const OxSkillDef& skill, int32_t mount, bool riding, const RemotePlayer& player) {
    SkillClipInput in;
    in.skill_name = skill.codeName;
    in.skill_clip = skill.animClip;
    if (skill.altAnimClip) in.crossbow_clip = *skill.altAnimClip;
    in.mount_id = static_cast<uint32_t>(std::max(mount, 0));
    in.riding = riding;
    in.flying = false;
    in.crossbow = player.record.weapon_kind == 7;
    in.stance = 0;
    in.class_code = player.record.class_name;
    return std::string(ws_skill_clip(in));
}

std::optional<std::string> ws_remote_action_clip(const OxSkillsCatalog& skills, std::span<const RemotePlayer> players,
                                                 size_t index, bool on_foot, uint16_t skill_id) {
    if (index >= players.size()) return std::nullopt;
    const RemotePlayer& player = players[index];
    const int32_t mount = remote_shown_mount(player.record);
    const bool riding = !on_foot && is_ridable_mount(mount);
    const auto found = skills.skillIndexById.find(skill_id);
    if (found == skills.skillIndexById.end() || found->second >= skills.skills.size()) return std::nullopt;
    return ws_skill_action_clip(skills.skills[found->second], mount, riding, player);
}

}  // namespace zo

#include "world_sim/companions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/numeric.h"
#include "world_sim/sim_common.h"

namespace zo {
namespace {

// Walking companions.
constexpr float kSideSpotReach = 1.36f;
constexpr float kSideSpotOffsets[] = {-1.95f, 1.95f, kPi, -1.35f, 1.35f, -2.55f, 2.55f};
constexpr float kReplaceBeyond = 9.5f;
constexpr float kArrived = 0.18f;
constexpr float kRiddenMinSpeed = 3.6f;

// Flying pets.
constexpr float kAnchorDrop = 0.16f;
constexpr float kOwnerShoulder = 1.52f;
constexpr float kFlyAboveGround = 0.85f;
constexpr float kFlyFloor = 0.72f;
constexpr float kMaxFlySpeed = 7.5f;
constexpr float kPutBackSq = 144.0f;  // 12 tiles

// Strikes.
constexpr float kOutwardShare = 0.52f;
constexpr float kReturnShare = 0.48f;
constexpr float kStrikeReachSq = 182.25f;  // 13.5 tiles
constexpr float kStrikePullIn = 11.0f;

// Turns the slot toward `target` by at most `limit`; returns the change made.
float turn_companion_toward(CompanionSlot& s, float target, float limit) {
    const float before = s.yaw;
    s.yaw = wrap_angle(s.yaw + std::clamp(wrap_angle(target - s.yaw), -limit, limit));
    return wrap_angle(s.yaw - before);
}

float draw(CompanionSlot& s) {
    s.rng = s.rng * 1664525u + 1013904223u;
    return static_cast<float>((s.rng >> 8) & 0xFFFFu) / 65535.0f;
}

bool cell_usable(std::span<const uint8_t> attributes, float x, float z) {
    const int32_t cx = saturating_cast<int32_t>(std::floor(x));
    const int32_t cz = saturating_cast<int32_t>(std::floor(z));
    if (cx < 1 || cx > 253 || cz < 1 || cz > 253) return false;
    const size_t index = static_cast<size_t>(cz) * kOxMapSide + static_cast<size_t>(cx);
    if (index >= attributes.size()) return true;
    return (attributes[index] & kOxMapBlockedMask) == 0;
}

float distance_2d(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

glm::vec2 side_spot(const OxMap& map, glm::vec3 owner, float owner_yaw) {
    for (float offset : kSideSpotOffsets) {
        const float a = owner_yaw + offset;
        const glm::vec2 p(owner.x + kSideSpotReach * std::sin(a), owner.z + kSideSpotReach * std::cos(a));
        if (cell_usable(map.attributes, p.x, p.y)) return p;
    }
    return ground(owner);
}

void play_pending_turn(CompanionSlot& s, float dt) {
    if (!(std::fabs(s.pending_turn) > 0.01f)) return;
    const float k = std::clamp(s.pending_turn, -1.8f * dt, 1.8f * dt);
    s.yaw = wrap_angle(s.yaw + k);
    s.pending_turn -= k;
}

// A standing companion: now and then it turns toward its owner or wanders to a point near it.
void stand(CompanionSlot& s, float dt, glm::vec3 owner, float owner_speed, const OxMap& map) {
    s.speed = 0.0f;
    s.idle_timer -= dt;
    if (s.idle_timer <= 0.0f) {
        const bool fidget = is_ridable_mount(s.item);
        const float u = draw(s);
        s.idle_timer = fidget ? u * 1.8f + 1.6f : u * 4.6f + 4.6f;
        const float chance = fidget ? 0.88f : 0.58f;
        bool wander = false;
        if (owner_speed < 0.2f) wander = draw(s) < chance;
        bool wandered = false;
        if (wander) {
            const float min_step = fidget ? 0.72f : 0.58f;
            for (int attempt = 0; attempt < 5 && !wandered; ++attempt) {
                const float a = draw(s) * kTwoPi;
                const float r = fidget ? draw(s) * 1.15f + 1.2f : draw(s) * 0.68f + 0.82f;
                const glm::vec2 p(owner.x + r * std::sin(a), owner.z + r * std::cos(a));
                if (distance_2d(p, ground(s.position)) >= min_step && cell_usable(map.attributes, p.x, p.y)) {
                    s.walk_target = p;
                    s.moving = true;
                    s.pending_turn = 0.0f;
                    wandered = true;
                }
            }
        } else {
            const float dx = owner.x - s.position.x;
            const float dz = owner.z - s.position.z;
            const float f = dx * dx + dz * dz > 0.09f ? std::atan2(dx, dz) : s.yaw;
            const float u2 = draw(s);
            s.pending_turn = 0.45f * wrap_angle((u2 - 0.5f) * 0.72f + f - s.yaw);
        }
    }
    play_pending_turn(s, dt);
}

void walk_companion(CompanionSlot& s, float dt, glm::vec3 owner, float owner_speed, float d, const OxMap& map) {
    const glm::vec2 here = ground(s.position);
    const glm::vec2 to = s.walk_target - here;
    const float e = std::sqrt(to.x * to.x + to.y * to.y);
    if (!(e > kArrived)) {
        s.moving = false;
        s.speed = 0.0f;
        s.velocity = {};
        s.idle_timer = draw(s) * 4.2f + 4.2f;
        return;
    }
    turn_companion_toward(s, std::atan2(to.x, to.y), 7.2f * dt);
    float desired = owner_speed >= 0.22f ? 2.85f : (d > 2.25f ? 2.85f : 1.65f);
    desired += std::min(std::max(e - 1.4f, 0.0f) * 0.95f, 1.95f);
    desired = std::max(desired, 0.96f * owner_speed);
    desired *= std::clamp(e / 0.55f, 0.38f, 1.0f);
    s.speed += std::min(10.0f * dt, 1.0f) * (desired - s.speed);
    const float step = std::min(s.speed * dt, e);
    glm::vec2 next = here + to / e * step;
    next = glm::clamp(next, glm::vec2(1.5f), glm::vec2(253.5f));
    if (!cell_usable(map.attributes, next.x, next.y)) {
        // Blocked ahead: the same step toward the owner, else stand still.
        const glm::vec2 home = ground(owner) - here;
        const float len = std::sqrt(home.x * home.x + home.y * home.y);
        glm::vec2 around = len > 0.0f ? here + home / len * step : here;
        around = glm::clamp(around, glm::vec2(1.5f), glm::vec2(253.5f));
        if (ws_pet_cell_blocked(map.attributes, around)) {
            s.moving = false;
            s.speed = 0.0f;
            return;
        }
        next = around;
    }
    s.position.x = next.x;
    s.position.z = next.y;
}

void walking_rules(CompanionSlot& s, float dt, glm::vec3 owner, float owner_yaw, float owner_speed, bool safe,
                   uint8_t action, const OxMap& map) {
    s.perched = false;
    if (is_ridable_mount(s.item) && !safe && action < 5) {
        s.ridden = true;
        s.placed = true;
        s.position = owner;
        s.velocity = {};
        s.yaw = owner_yaw;
        s.bank = 0.0f;
        s.moving = owner_speed > 0.25f || action == kOwnerMoving;
        s.speed = s.moving ? std::max(owner_speed, kRiddenMinSpeed) : 0.0f;
    } else {
        const bool was_ridden = s.ridden;
        s.ridden = false;
        const glm::vec2 spot = side_spot(map, owner, owner_yaw);
        float d = distance_2d(ground(s.position), ground(owner));
        if (!s.placed || was_ridden || !(d <= kReplaceBeyond)) {
            s.position = glm::vec3(spot.x, ox_map_height_at(map, spot.x, spot.y), spot.y);
            s.walk_target = spot;
            s.yaw = owner_yaw;
            s.velocity = {};
            s.moving = false;
            s.speed = 0.0f;
            s.placed = true;
            d = distance_2d(ground(s.position), ground(owner));
        }
        if (s.moving) {
            const float t = distance_2d(s.walk_target, ground(owner));
            if (t < 0.72f || t > 2.28f) s.walk_target = spot;
            walk_companion(s, dt, owner, owner_speed, d, map);
        } else if (d > 2.35f || d < 0.68f) {
            s.walk_target = spot;
            s.moving = true;
            s.pending_turn = 0.0f;
            walk_companion(s, dt, owner, owner_speed, d, map);
        } else {
            stand(s, dt, owner, owner_speed, map);
        }
        s.position.y = ox_map_height_at(map, s.position.x, s.position.z);
        if (s.item == kPelloxItem && s.moving) s.position.y += 0.025f + 0.02f * std::sin(3.2f * s.clock);
    }
    s.anim_time += dt * ws_pet_anim_clip(s, action).speed;
}

glm::vec3 bezier(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}
glm::vec3 bezier_d1(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
    const float u = 1.0f - t;
    return 3.0f * u * u * (p1 - p0) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
}
glm::vec3 bezier_d2(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
    return 6.0f * (1.0f - t) * (p2 - 2.0f * p1 + p0) + 6.0f * t * (p3 - 2.0f * p2 + p1);
}

glm::vec2 unit_or(glm::vec2 v, glm::vec2 fallback) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 0.0f && std::isfinite(len) ? v / len : fallback;
}

void keep_above_ground(CompanionSlot& s, const OxMap& map) {
    const float floor = ox_map_height_at(map, s.position.x, s.position.z) + kFlyFloor;
    if (s.position.y < floor) {
        s.position.y = floor;
        s.velocity.y = std::max(s.velocity.y, 0.0f);
    }
}

// The Vivo Dozev's dive: out along one Bézier arc to the strike point, back along another.
void dive(CompanionSlot& s, float dt, glm::vec3 home, glm::vec3 owner, float owner_yaw, const OxMap& map) {
    const float total = std::max(s.strike_length, 0.01f);
    const float q = std::clamp(1.0f - s.strike_timer / total, 0.0f, 1.0f);
    const glm::vec3 to_start = s.strike_start - home;
    const bool start_near = glm::dot(s.strike_start, s.strike_start) > 0.01f && glm::dot(to_start, to_start) <= 16.0f;
    const glm::vec3 o = start_near ? s.strike_start : home;

    glm::vec3 target = s.strike_point;
    const glm::vec3 reach = target - owner;
    const float reach2 = glm::dot(reach, reach);
    if (reach2 > kStrikeReachSq) target = owner + reach / std::sqrt(reach2) * kStrikePullIn;
    target.y = std::max(ox_map_height_at(map, target.x, target.z) + 0.72f, target.y + 0.85f);

    const glm::vec2 facing(std::sin(owner_yaw), std::cos(owner_yaw));
    const glm::vec2 u2 = unit_or(ground(target) - ground(o), facing);
    const glm::vec3 u(u2.x, 0.0f, u2.y);
    const glm::vec3 n = facing.x * u2.x + facing.y * u2.y >= 0.0f ? glm::vec3(-u2.y, 0.0f, u2.x)
                                                                   : glm::vec3(u2.y, 0.0f, -u2.x);
    const float l = std::clamp(glm::length(target - o), 1.2f, 13.5f);
    const float b = std::clamp(0.28f * l, 0.45f, 2.2f);

    glm::vec3 p0, p1, p2, p3;
    float t = 0.0f;
    float span = 0.0f;
    if (q <= kOutwardShare) {
        t = q / kOutwardShare;
        span = kOutwardShare;
        p0 = o;
        p1 = o + 0.28f * l * u + 0.95f * b * n + glm::vec3(0.0f, 0.65f, 0.0f);
        p2 = target - 0.25f * l * u + 0.55f * b * n + glm::vec3(0.0f, 0.45f, 0.0f);
        p3 = target;
    } else {
        t = std::min((q - kOutwardShare) / kReturnShare, 1.0f);
        span = kReturnShare;
        const glm::vec2 w2 = unit_or(ground(home) - ground(target), -u2);
        const glm::vec2 e2 = 0.45f * w2 + 0.35f * u2;
        glm::vec3 d(e2.x, 0.85f, e2.y);
        const float dl = glm::length(d);
        d = dl > 0.0f && std::isfinite(dl) ? d / dl : glm::vec3(0.0f);
        p0 = target;
        p1 = target + (0.36f * l + 0.55f) * d - 0.35f * b * n;
        p2 = home - 0.65f * b * n + glm::vec3(0.0f, 0.1f * l + 0.95f, 0.0f);
        p3 = home;
    }
    const float time_scale = std::max(span * total, 0.01f);
    s.position = bezier(p0, p1, p2, p3, t);
    s.velocity = bezier_d1(p0, p1, p2, p3, t) / time_scale;
    const glm::vec3 a = bezier_d2(p0, p1, p2, p3, t) / (time_scale * time_scale);
    keep_above_ground(s, map);

    s.speed = std::sqrt(s.velocity.x * s.velocity.x + s.velocity.z * s.velocity.z);
    s.moving = glm::dot(s.velocity, s.velocity) > 0.04f;
    if (s.speed > 0.25f) s.yaw = std::atan2(s.velocity.x, s.velocity.z);
    s.bank = s.speed > 0.35f
                 ? std::clamp(std::atan((s.velocity.x * a.z - s.velocity.z * a.x) / (s.speed * 9.81f)), -0.68f, 0.68f)
                 : 0.0f;
    s.anim_time += dt * (1.25f + std::min(0.08f * s.speed, 0.6f));
    s.placed = true;
}

void flying_rules(CompanionSlot& s, float dt, glm::vec3 owner, std::optional<glm::vec3> anchor, float owner_yaw,
                  bool safe, int32_t mount, uint8_t action, const OxMap& map) {
    s.ridden = false;
    const glm::vec3 a = anchor ? *anchor - glm::vec3(0.0f, kAnchorDrop, 0.0f) : owner + glm::vec3(0.0f, kOwnerShoulder, 0.0f);
    if (s.strike_timer > 0.0f) {
        s.strike_timer = std::max(s.strike_timer - dt, 0.0f);
        if (s.strike_timer <= 0.0f) s.strike_state = 0;
    }
    const float c = std::cos(owner_yaw);
    const float sn = std::sin(owner_yaw);
    const bool raven = s.item == kVivoDozevItem;
    const bool resting = raven && safe && mount == 0;
    s.perched = resting && s.strike_timer <= 0.0f;
    const bool striking = s.strike_timer > 0.0f && s.strike_state != 0;
    const float k = s.clock;

    glm::vec3 goal{};
    if (resting) {
        const glm::vec3 perch(a.x - 0.24f * c + 0.04f * sn, a.y - 0.08f, a.z + 0.24f * sn + 0.04f * c);
        if (striking) {
            dive(s, dt, perch, owner, owner_yaw, map);
            return;
        }
        s.position = perch;
        s.velocity = {};
        s.speed = 0.0f;
        s.moving = false;
        turn_companion_toward(s, owner_yaw - 0.14f, std::min(14.0f * dt, 1.0f));
        s.bank += std::min(10.0f * dt, 1.0f) * (0.0f - s.bank);
        s.anim_time += 0.85f * dt;
        s.placed = true;
        return;
    }
    if (raven) {
        const float h = mount <= 0 ? 0.98f : 1.18f;
        if (striking) {
            const glm::vec3 home(a.x - 0.52f * c - 0.14f * sn, a.y + h, a.z + 0.52f * sn - 0.14f * c);
            dive(s, dt, home, owner, owner_yaw, map);
            return;
        }
        goal = glm::vec3(a.x + 1.62f * std::cos(1.55f * k), a.y + h + 0.16f * std::sin(3.1f * k),
                         a.z + 1.38f * std::sin(1.55f * k));
    } else if (!safe) {
        float up = 0.08f, back = -0.05f, side = 0.34f;
        if (s.item == kDemonItem) {
            up = 0.12f, back = -0.08f, side = 0.38f;
        } else if (s.item == kSpiritOfGuardianItem) {
            up = 0.22f, back = -0.06f, side = 0.36f;
        }
        const float sd = side + 0.022f * std::cos(1.45f * k);
        goal = glm::vec3(a.x + c * sd + sn * back, a.y + up + 0.032f * std::sin(2.55f * k), a.z - sn * sd + c * back);
    } else if (s.item == kDemonItem) {
        goal = glm::vec3(a.x + 0.66f * std::cos(0.92f * k + 1.1f), a.y + 0.16f + 0.07f * std::sin(2.65f * k),
                         a.z + 0.52f * std::sin(1.84f * k + 1.1f));
    } else if (s.item == kSpiritOfGuardianItem) {
        goal = glm::vec3(a.x + 0.62f * std::cos(0.72f * k), a.y + 0.28f + 0.08f * std::sin(2.15f * k),
                         a.z + 0.48f * std::sin(1.44f * k));
    } else {
        goal = glm::vec3(a.x + 0.58f * std::cos(0.8f * k + 0.4f), a.y + 0.14f + 0.065f * std::sin(2.45f * k),
                         a.z + 0.46f * std::sin(1.6f * k + 0.4f));
    }
    const float ground_h = ox_map_height_at(map, goal.x, goal.z);
    if (ground_h == ground_h) goal.y = std::max(goal.y, ground_h + kFlyAboveGround);

    const glm::vec3 off = s.position - goal;
    if (!s.placed || !(glm::dot(off, off) <= kPutBackSq)) {
        s.position = goal;
        s.velocity = {};
        s.yaw = owner_yaw;
        s.bank = 0.0f;
        s.placed = true;
    }
    const float stiffness = safe ? 7.8f : 11.5f;
    const float damping = safe ? 4.8f : 5.6f;
    s.velocity += (stiffness * (goal - s.position) - damping * s.velocity) * dt;
    const float v = glm::length(s.velocity);
    if (v > kMaxFlySpeed) s.velocity *= kMaxFlySpeed / v;
    s.position += s.velocity * dt;
    keep_above_ground(s, map);

    s.speed = std::sqrt(s.velocity.x * s.velocity.x + s.velocity.z * s.velocity.z);
    s.moving = s.speed > 0.35f;
    float heading = owner_yaw;
    if (s.moving) {
        heading = std::atan2(s.velocity.x, s.velocity.z);
    } else if (action != kOwnerAttacking && action != kOwnerCasting && safe && s.strike_timer <= 0.0f) {
        heading = s.yaw + 0.18f * dt * std::sin(0.9f * k);  // a slow sway
    }
    const float w = turn_companion_toward(s, heading, 6.2f * dt);
    const float bank_target = std::clamp(std::clamp(s.speed, 0.2f, 2.5f) * (w / dt) * -0.08f, -0.38f, 0.38f);
    s.bank += std::min(8.0f * dt, 1.0f) * (bank_target - s.bank);
    s.anim_time += dt * (1.12f + std::min(0.12f * s.speed, 0.65f));
}

}  // namespace

CompanionSlot ws_companion_slot_new(uint32_t rng, float clock) {
    CompanionSlot slot;
    slot.rng = rng;
    slot.clock = clock;
    slot.idle_timer = kCompanionIdleStart;
    slot.strike_length = kStrikeLengthStart;
    return slot;
}

bool is_flying_pet(int32_t item) {
    return item == kGuardianAngelItem || item == kImpItem || item == kVivoDozevItem || item == kDemonItem ||
           item == kSpiritOfGuardianItem;
}

bool is_ridable_mount(int32_t item) {
    return item == kBrannochItem || item == kPelloxItem || item == kDiruVodevItem || item == kRediroItem;
}

void ws_companion_unplace(CompanionSlot& slot) {
    slot.placed = false;
    slot.moving = false;
    slot.velocity = {};
    slot.speed = 0.0f;
    slot.bank = 0.0f;
    slot.pending_turn = 0.0f;
}

void ws_pet_tick(CompanionSlot& slot, float dt, int32_t item, glm::vec3 owner, std::optional<glm::vec3> anchor,
                 float owner_yaw, float owner_speed, bool safe, int32_t mount, uint8_t owner_action,
                 const OxMap& map) {
    slot.owner_mounted = mount >= 1;
    slot.owner_mount = mount;
    if (item < 1 || owner_action == kOwnerDead) {
        slot.item = 0;
        slot.placed = false;
        slot.ridden = false;
        slot.perched = false;
        slot.moving = false;
        slot.velocity = {};
        slot.speed = 0.0f;
        return;
    }
    if (slot.item != item) {
        slot.item = item;
        slot.is_pet = is_flying_pet(item);
        slot.placed = false;
    }
    const float step = dt == dt ? std::clamp(dt, 0.0005f, 0.1f) : 0.0005f;
    slot.clock = std::fmod(slot.clock + step, kCompanionClockWrap);
    if (slot.clock < 0.0f) slot.clock += kCompanionClockWrap;
    if (slot.is_pet) {
        flying_rules(slot, step, owner, anchor, owner_yaw, safe, mount, owner_action, map);
    } else {
        walking_rules(slot, step, owner, owner_yaw, owner_speed, safe, owner_action, map);
    }
}

PetClip ws_pet_anim_clip(const CompanionSlot& s, uint8_t owner_action) {
    const float v = s.speed;
    if (s.is_pet) {
        if (s.item != kVivoDozevItem) return PetClip{"Idle", true, 1.0f};
        if (s.strike_timer > 0.0f) return PetClip{"Attack1", true, 1.45f};
        const float v2 = glm::dot(s.velocity, s.velocity);
        if (s.perched && v2 <= 1.44f) return PetClip{"Walk", true, 0.85f};
        return PetClip{"Idle", true, 1.25f + std::min(0.05f * std::sqrt(v2), 0.35f)};
    }
    if (s.ridden && (owner_action == kOwnerAttacking || owner_action == kOwnerCasting)) {
        return PetClip{"Attack1", false, 1.2f};
    }
    if (!s.moving) return PetClip{"Idle", true, 1.0f};
    switch (s.item) {
        case kPelloxItem: return PetClip{"Walk", true, std::min(1.42f, std::max(1.05f, v / 2.9f))};
        case kDiruVodevItem: return PetClip{"Action", true, std::min(1.45f, std::max(0.88f, v / 3.2f))};
        case kRediroItem:
            return v < 3.35f ? PetClip{"Action", true, std::min(1.3f, std::max(0.85f, v / 2.6f))}
                             : PetClip{"Walk", true, std::min(1.42f, std::max(0.95f, v / 3.8f))};
        default: return PetClip{"Walk", true, std::min(1.38f, std::max(0.88f, v / 2.8f))};
    }
}

bool ws_pet_cell_blocked(std::span<const uint8_t> attributes, glm::vec2 point) {
    return !cell_usable(attributes, point.x, point.y);
}

}  // namespace zo

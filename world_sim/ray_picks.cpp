#include "world_sim/ray_picks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace zo {
namespace {

constexpr float kPickNearest = 0.2f;  // hits this close to the eye are ignored
// A player's body: everything within 0.78 of the segment 0.05 .. 1.92 above the feet.
constexpr float kBodyLow = 0.05f;
constexpr float kBodyHigh = 1.92f;
constexpr float kBodyRadiusSq = 0.6084f;

}  // namespace

EntityPickSphere ws_entity_pick_sphere(const WorldEntity& e) {
    return {e.position + glm::vec3(0.0f, 0.95f * e.scale, 0.0f), std::max(1.45f * e.pick_radius, 0.62f)};
}

EntityRayHit ws_pick_entity_on_ray(std::span<const WorldEntity> entities, glm::vec2 hero, const Ray& ray) {
    EntityRayHit best;
    float best_t = 0.0f;
    for (const WorldEntity& e : entities) {
        if (!entity_is_alive(e)) continue;
        const float gx = e.position.x - hero.x;
        const float gz = e.position.z - hero.y;
        if (!(gx * gx + gz * gz <= kEntityViewRangeSq)) continue;
        const auto [centre, radius] = ws_entity_pick_sphere(e);
        const glm::vec3 o = ray.origin - centre;
        const float b = ray.direction.x * o.x + ray.direction.y * o.y + ray.direction.z * o.z;
        const float c = o.x * o.x + o.y * o.y + o.z * o.z - radius * radius;
        const float disc = b * b - c;
        if (!(disc >= 0.0f)) continue;
        const float t = -b - std::sqrt(disc);
        if (!(t > kPickNearest)) continue;
        if (!best.found || t < best_t) {
            best = EntityRayHit{true, e.id};
            best_t = t;
        }
    }
    return best;
}

HoverId32 ws_pick_on_ray(std::span<const RemotePlayer> players, glm::vec3 hero, glm::vec3 origin, glm::vec3 direction) {
    const float inverse = 1.0f / std::sqrt(glm::dot(direction, direction));
    if (!std::isnormal(inverse) || players.empty()) return {};
    const glm::vec3 d = direction * inverse;
    const float l = std::max(d.x * d.x + d.z * d.z, 0.000001f);
    HoverId32 best;
    float best_s = 0.0f;
    for (const RemotePlayer& player : players) {
        const int32_t id = player.record.player_id;
        const glm::vec3 p = player.position;
        if (id <= 0 || !((p.x - hero.x) * (p.x - hero.x) + (p.z - hero.z) * (p.z - hero.z) <= kEntityViewRangeSq)) continue;
        // The ray's closest approach to the player's vertical axis, then to its body segment.
        const float s0 = std::max(0.0f, ((p.x - origin.x) * d.x + (p.z - origin.z) * d.z) / l);
        const float aim = p.y + std::clamp(origin.y + s0 * d.y - p.y, kBodyLow, kBodyHigh);
        const float s = std::max(0.0f, (p.x - origin.x) * d.x + (aim - origin.y) * d.y + (p.z - origin.z) * d.z);
        const glm::vec3 q = origin + s * d;
        const glm::vec3 b(p.x, p.y + std::clamp(q.y - p.y, kBodyLow, kBodyHigh), p.z);
        const glm::vec3 off = q - b;
        if (!(glm::dot(off, off) <= kBodyRadiusSq)) continue;
        if (!best.found || s < best_s) {
            best = HoverId32{true, static_cast<uint32_t>(id)};
            best_s = s;
        }
    }
    return best;
}

HoverId32 ws_pick_remote_player(const WorldState& world, const Ray& ray) {
    return ws_pick_on_ray(world.remote_players, world.hero.position, ray.origin, ray.direction);
}

namespace {

constexpr float kPropPickReach = 68.0f;
constexpr float kPoseSpotHandicap = 0.35f;  // a seat wins unless the pose spot is clearly nearer
constexpr float kParallel = 0.000001f;

// Slab test over x, y, z: the entry distance along the ray, or none when the ray misses. A ray
// that starts inside the box enters at 0.
std::optional<float> ray_box_entry(const Ray& ray, glm::vec3 lo, glm::vec3 hi) {
    float t_near = 0.0f;
    float t_far = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis];
        const float d = ray.direction[axis];
        if (std::fabs(d) < kParallel) {
            if (!(o >= lo[axis] && o <= hi[axis])) return std::nullopt;
            continue;
        }
        const float t1 = (lo[axis] - o) / d;
        const float t2 = (hi[axis] - o) / d;
        if (t1 != t1 || t2 != t2) return std::nullopt;  // a NaN origin or direction misses
        t_near = std::max(t_near, std::min(t1, t2));
        t_far = std::min(t_far, std::max(t1, t2));
        if (t_near > t_far) return std::nullopt;
    }
    return t_near;
}

}  // namespace

InteractiveProp ws_pick_prop_on_ray(std::span<const InteractiveProp> props, const Ray& ray) {
    const InteractiveProp* pose = nullptr;
    const InteractiveProp* other = nullptr;
    float pose_t = 0.0f;
    float other_t = 0.0f;
    for (const InteractiveProp& p : props) {
        const std::optional<float> t = ray_box_entry(ray, p.box_min, p.box_max);
        if (!t || !(*t <= kPropPickReach)) continue;
        if (p.kind == kPropPoseSpot) {
            if (!pose || *t < pose_t) {
                pose = &p;
                pose_t = *t;
            }
        } else if (!other || *t < other_t) {
            other = &p;
            other_t = *t;
        }
    }
    if (pose && other) return pose_t + kPoseSpotHandicap < other_t ? *pose : *other;
    if (pose) return *pose;
    if (other) return *other;
    return InteractiveProp{};
}

}  // namespace zo

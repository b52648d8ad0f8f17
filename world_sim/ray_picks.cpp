#include "world_sim/ray_picks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace zo {

// The hit tests are not built yet: a ray hits nothing.
EntityRayHit ws_pick_entity_on_ray(std::span<const WorldEntity>, glm::vec2, const Ray&) { return {}; }
HoverId32 ws_pick_remote_player(const WorldState&, const Ray&) { return {}; }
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

#include "world_sim/ray_picks.h"

#include <algorithm>
#include <cmath>

namespace zo {
namespace {

constexpr float kPickNearest = 0.2f;  // hits this close to the eye are ignored

}  // namespace

EntityRayHit ws_pick_entity_on_ray(std::span<const WorldEntity> entities, glm::vec2 hero, const Ray& ray) {
    EntityRayHit best;
    float best_t = 0.0f;
    for (const WorldEntity& e : entities) {
        if (!entity_is_alive(e)) continue;
        const float gx = e.position.x - hero.x;
        const float gz = e.position.z - hero.y;
        if (!(gx * gx + gz * gz <= kEntityViewRangeSq)) continue;
        const glm::vec3 centre = e.position + glm::vec3(0.0f, 0.95f * e.scale, 0.0f);
        const float radius = std::max(1.45f * e.pick_radius, 0.62f);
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

// Not built yet: a ray hits no player.
HoverId32 ws_pick_remote_player(const WorldState&, const Ray&) { return {}; }
// Not built yet: a ray hits no prop.
PropSpot ws_pick_prop_on_ray(std::span<const PropSpot>, const Ray&) { return {}; }

}  // namespace zo

#include "world_sim/ray_picks.h"

namespace zo {

// The hit tests are not built yet: a ray hits nothing.
EntityRayHit ws_pick_entity_on_ray(std::span<const WorldEntity>, glm::vec2, const Ray&) { return {}; }
HoverId32 ws_pick_remote_player(const WorldState&, const Ray&) { return {}; }
PropSpot ws_pick_prop_on_ray(std::span<const PropSpot>, const Ray&) { return {}; }

}  // namespace zo

// What a ray through the cursor hits among the world's actors and props.
#pragma once

#include <cstdint>
#include <span>

#include <glm/vec2.hpp>

#include "world_sim/camera.h"
#include "world_sim/world_state.h"

namespace zo {

struct EntityRayHit {
    bool found = false;
    int32_t id = 0;
};

// A monster or NPC within 15.5 tiles of the hero hit by the ray.
EntityRayHit ws_pick_entity_on_ray(std::span<const WorldEntity> entities, glm::vec2 hero, const Ray& ray);
HoverId32 ws_pick_remote_player(const WorldState& world, const Ray& ray);
// The prop whose pick box the ray meets within 68 tiles: the nearest seat or orb, unless a pose
// spot lies clearly (0.35 tile) nearer. Kind 255 when no prop is hit.
InteractiveProp ws_pick_prop_on_ray(std::span<const InteractiveProp> props, const Ray& ray);

}  // namespace zo

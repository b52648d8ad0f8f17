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

// The sphere a monster or NPC is clicked by: centred 0.95 x its scale above its feet, its radius
// 1.45 x its pick radius and never under 0.62. The stand-in of a creature without a model fills it.
struct EntityPickSphere {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
};
EntityPickSphere ws_entity_pick_sphere(const WorldEntity& entity);

// A monster or NPC within 15.5 tiles of the hero hit by the ray.
EntityRayHit ws_pick_entity_on_ray(std::span<const WorldEntity> entities, glm::vec2 hero, const Ray& ray);
// The other player within 15.5 tiles of the hero whose body the ray meets first; the earlier in the
// list on a tie.
HoverId32 ws_pick_remote_player(const WorldState& world, const Ray& ray);
// The same over any list of players; the direction need not be of unit length.
HoverId32 ws_pick_on_ray(std::span<const RemotePlayer> players, glm::vec3 hero, glm::vec3 origin, glm::vec3 direction);
// The prop whose pick box the ray meets within 68 tiles: the nearest seat or orb, unless a pose
// spot lies clearly (0.35 tile) nearer. Kind 255 when no prop is hit.
InteractiveProp ws_pick_prop_on_ray(std::span<const InteractiveProp> props, const Ray& ray);

}  // namespace zo

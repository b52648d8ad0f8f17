// What a ray through the cursor hits among the world's actors and props.
#pragma once

#include <optional>
#include <span>

#include "world_sim/camera.h"
#include "world_sim/world_state.h"

namespace zo {

// A monster or NPC within 15.5 tiles of the hero hit by the ray.
HoverId32 ws_pick_entity_on_ray(std::span<const Entity> entities, glm::vec2 hero, const Ray& ray);
HoverId32 ws_pick_remote_player(const WorldState& world, const Ray& ray);
// Kind 255 when no prop is hit.
PropSpot ws_pick_prop_on_ray(std::span<const PropSpot> props, const Ray& ray);

// On the estate map: the facility within 5.2 tiles of the point.
std::optional<uint8_t> ws_estate_hotspot_at(const WorldState& world, uint32_t map_id, glm::vec2 point);

}  // namespace zo

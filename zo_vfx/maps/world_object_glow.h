// The sky map's light for its map objects: the fixed light mask of the ground cells, and the
// lightning flash's glow around its ground point.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/vfx_state.h"

namespace zo {

// The light mask at a ground point, bilinear over the cells, 0..1; 0 beyond the map's edge.
float vfx_mask_grid_sample(float x, float z);

// The flash colour reaching (x, z) at `time` (seconds): full at the flash point, nothing from 2
// units on, and nothing when the glow is inactive or its last tick has passed.
glm::vec3 vfx_world_object_glow(const TimedGlow& glow, float x, float z, float time);

// The light colour a sky-map object's mesh instances get from its mask sample, the flash glow and
// the map-object pass's own near-hero term; each channel at most 1.5, the fourth value -2.
glm::vec4 vfx_sky_object_light(float mask, glm::vec3 glow, float near_hero);

}  // namespace zo

// The 32 trample spheres the terrain, grass and water shaders read each frame: where actors press
// the grass and stir the water, where movement rings lie, and on the snow maps where fire melts the
// snow and where footprints lie. Rebuilt from scratch every frame, without allocating.
#pragma once

#include <array>

#include <glm/vec4.hpp>

namespace zo {

struct WorldState;

inline constexpr size_t kTrampleSphereCount = 32;
// An unused entry; the shaders stop at the first entry whose |w| is 0.05 or less.
inline constexpr glm::vec4 kTrampleUnused{0.0f, -999.0f, 0.0f, 0.0f};

using TrampleSpheres = std::array<glm::vec4, kTrampleSphereCount>;

TrampleSpheres ws_collect_ground_interactors(const WorldState& world);

// Whether the loaded map takes the snow road: fire patches and footprints instead of actors.
bool ws_is_snow_map(const WorldState& world);

}  // namespace zo

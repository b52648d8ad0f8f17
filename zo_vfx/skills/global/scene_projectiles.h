// The scene's homing projectiles (volleys of eight darts that a monster's attack sends at the hero) and
// the ghost wraith's trailing strands.
#pragma once

#include <cstddef>
#include <cstdint>

#include <glm/vec3.hpp>

#include "zo_vfx/vfx_batch.h"

namespace zo {

struct SceneProjectile {
    glm::vec3 origin{0.0f};
    float spawn_time = 0.0f;  // world clock, seconds
    uint32_t seed = 0;
};

inline constexpr size_t kSceneProjectileMax = 32;

// The last step (of 1/25 s after the spawn) at which dart `i` (0 to 7) of the volley is still alive.
uint32_t scene_projectile_dart_life(uint32_t seed, uint32_t i);

// Flies one volley toward `target` for this frame; false once every dart has ended. Least form:
// the darts' flight is not drawn yet, only their lifetime is kept.
bool vfx_projectile_flight(VfxBatch& batch, const SceneProjectile& projectile, const glm::vec3& target,
                           const glm::vec3& eye, float time);

// One camera-facing strand through `count` points: a veil copy, and an additive one when
// `add_alpha` exceeds 0.005.
void vfx_ghost_wraith_trail(VfxBatch& batch, const glm::vec3* points, size_t count, const glm::vec3& eye, float width,
                            float phase, const glm::vec3& colour, float veil_alpha, float add_alpha);

}  // namespace zo

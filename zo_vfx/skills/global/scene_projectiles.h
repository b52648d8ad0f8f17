// The scene's homing projectiles: volleys of eight darts that a monster's attack sends at the hero.
#pragma once

#include <cstddef>
#include <cstdint>

#include <glm/vec3.hpp>

namespace zo {

struct VfxBatch;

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

}  // namespace zo

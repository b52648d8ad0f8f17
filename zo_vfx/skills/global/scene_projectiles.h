// The scene's homing projectiles (volleys of eight bolts that a monster's attack sends at the hero) and
// the ghost wraith's trailing strands.
#pragma once

#include <cstddef>
#include <cstdint>

#include <glm/vec3.hpp>

#include "zo_vfx/vfx_batch.h"

namespace zo {

// One entry of the scene's projectile list (20 bytes).
struct SceneProjectile {
    glm::vec3 origin{0.0f};
    float spawn_time = 0.0f;  // world clock, seconds
    uint32_t key = 0;         // scene_projectile_key of the spawn
};
static_assert(sizeof(SceneProjectile) == 20);

inline constexpr size_t kSceneProjectileMax = 32;

// saturating u32 of spawn_time x 1000, XOR the saturating i32 of origin.x x 131 (as u32) x 0x9E3779B1.
uint32_t scene_projectile_key(float spawn_time, const glm::vec3& origin);

// The fixed values of bolt `i` (0 to 7) of a volley.
struct SceneProjectileBolt {
    uint32_t hash = 0;    // h_i
    uint32_t k = 0;       // h_i mod 10
    uint32_t m = 0;       // (key mod 50) + i; its parity turns the swing
    uint32_t flight = 0;  // steps to reach the hero: 30 + k
    uint32_t life = 0;    // last live step: 40 + k
};
SceneProjectileBolt scene_projectile_bolt(uint32_t key, uint32_t i);
uint32_t scene_projectile_mix(uint32_t x);

// The last step (of 1/25 s after the spawn) at which bolt `i` of the volley is still alive.
uint32_t scene_projectile_dart_life(uint32_t key, uint32_t i);

// Where bolt `i` is at step `sigma` (0 to its flight length) homing on `target`.
glm::vec3 scene_projectile_bolt_position(const SceneProjectile& projectile, uint32_t i, float sigma,
                                         const glm::vec3& target);

// Replays one volley's flight toward `target` for this frame into the add layer; true while the entry
// stays in the list (before its spawn time too), false once every bolt has ended. A NaN clock or spawn
// time gives false: such an entry could never end.
bool vfx_projectile_flight(VfxBatch& batch, const SceneProjectile& projectile, const glm::vec3& target,
                           const glm::vec3& eye, float time);

// One camera-facing strand through `count` points: a veil copy, and an additive one when
// `add_alpha` exceeds 0.005.
void vfx_ghost_wraith_trail(VfxBatch& batch, const glm::vec3* points, size_t count, const glm::vec3& eye, float width,
                            float phase, const glm::vec3& colour, float veil_alpha, float add_alpha);

}  // namespace zo

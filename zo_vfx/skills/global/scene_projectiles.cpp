#include "zo_vfx/skills/global/scene_projectiles.h"

#include <cmath>

namespace zo {
namespace {

uint32_t projectile_mix(uint32_t x) {
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return x;
}

}  // namespace

uint32_t scene_projectile_dart_life(uint32_t seed, uint32_t i) {
    const uint32_t h = projectile_mix((seed * 0x9E3779B1u) ^ (0x27D4EB2Fu + i * 0x85EBCA6Bu));
    return 40u + h % 10u;
}

bool vfx_projectile_flight(VfxBatch& batch, const SceneProjectile& p, const glm::vec3& target, const glm::vec3& eye,
                           float time) {
    (void)batch;
    (void)target;
    (void)eye;
    const float steps = 25.0f * (time - p.spawn_time);
    if (std::isnan(steps)) return false;
    if (steps < 0.0f) return true;
    for (uint32_t i = 0; i < 8; ++i)
        if (steps <= static_cast<float>(scene_projectile_dart_life(p.seed, i))) return true;
    return false;
}

// Least form until the strand's look lands: the wraith draw already calls it every frame.
void vfx_ghost_wraith_trail(VfxBatch&, const glm::vec3*, size_t, const glm::vec3&, float, float, const glm::vec3&,
                            float, float) {}

}  // namespace zo

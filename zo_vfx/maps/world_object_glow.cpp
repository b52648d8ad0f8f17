#include "zo_vfx/maps/world_object_glow.h"

#include <algorithm>
#include <cmath>

#include "zo_vfx/maps/aurvek.h"
#include "zo_vfx/maps/aurvek_tables.h"

namespace zo {

float vfx_mask_grid_sample(float x, float z) {
    // Written so that NaN clamps to 0 as well.
    const float cx = x > 0.0f ? std::min(x, 254.999f) : 0.0f;
    const float cz = z > 0.0f ? std::min(z, 254.999f) : 0.0f;
    const size_t x0 = static_cast<size_t>(cx), z0 = static_cast<size_t>(cz);
    const size_t x1 = std::min<size_t>(x0 + 1, 255), z1 = std::min<size_t>(z0 + 1, 255);
    const float fx = cx - static_cast<float>(x0), fz = cz - static_cast<float>(z0);
    auto cell = [](size_t row, size_t col) {
        return static_cast<float>(kSkyLightMask[row * kSkyLightMaskSide + col]) / 255.0f;
    };
    return (1.0f - fz) * ((1.0f - fx) * cell(z0, x0) + fx * cell(z0, x1)) +
           fz * ((1.0f - fx) * cell(z1, x0) + fx * cell(z1, x1));
}

glm::vec3 vfx_world_object_glow(const TimedGlow& glow, float x, float z, float time) {
    const int64_t tick = aurvek_effect_tick(time);
    if (glow.kind != 1 || tick > glow.end_tick) return glm::vec3(0.0f);
    const float dx = x - glow.x, dz = z - glow.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    const float g = std::min(std::max(1.0f - 0.5f * d, 0.0f), 1.0f);
    return g * glow.color;
}

glm::vec4 vfx_sky_object_light(float mask, glm::vec3 glow, float near_hero) {
    const float m = 0.9f * mask;
    return {std::min(m + glow.r + 0.95f * near_hero, 1.5f), std::min(m + glow.g + 0.98f * near_hero, 1.5f),
            std::min(m + glow.b + 1.12f * near_hero, 1.5f), -2.0f};
}

}  // namespace zo

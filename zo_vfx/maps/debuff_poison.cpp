#include "zo_vfx/maps/debuff_poison.h"

#include <algorithm>
#include <cmath>

#include "zo_vfx/vfx_arrow_pieces.h"
#include "zo_vfx/vfx_primitives_basic.h"

namespace zo {
namespace {

constexpr float kPoisonTwoPi = 6.2831853f;

float poison_fract(float v) { return v - std::trunc(v); }

}  // namespace

void vfx_debuff_poison(VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map, glm::vec3 position,
                       glm::vec3 eye, float t, float strength, float c) {
    // Written so that NaN strength draws nothing.
    const float s = strength > 0.0f ? std::min(strength, 1.0f) : 0.0f;
    if (s < kPoisonMinStrength) return;
    const float ground = ox_map_height_at(map, position.x, position.z);

    for (int k = 0; k < 3; ++k) {
        if (alpha.size() >= kPoisonAlphaLimit) break;
        const float fk = static_cast<float>(k);
        const float a = 0.7f * t + c + fk * kPoisonTwoPi / 3.0f;
        const glm::vec3 p{position.x + 0.44f * std::cos(a), ground + 0.38f + 0.82f * poison_fract(0.42f * t + 0.33f * fk),
                          position.z + 0.44f * std::sin(a)};
        alpha.push_back(VfxInstance{{p, 0.46f}, {0.05f, 0.72f, 0.12f, 0.42f * s}, {20.0f, 0.34f, 1.2f * t + fk, c + fk}});
    }

    for (int i = 0; i < 8; ++i) {
        const float fi = static_cast<float>(i);
        const float r = 0.64f + 0.14f * std::sin(1.95f * fi + 2.6f * t);
        const float f = poison_fract(0.21f * fi + 0.55f * t + 0.31f * c);
        const float b = fi * kPoisonTwoPi / 8.0f + 1.65f * t + c;
        const glm::vec3 p{position.x + r * std::cos(b), ground + 1.68f - 1.28f * f, position.z + r * std::sin(b)};
        const float fade = std::clamp(5.0f * f, 0.0f, 1.0f) * std::clamp(4.5f * (1.0f - f), 0.0f, 1.0f) * s;
        push_3d_venom_droplet(batch.veil, batch.add, p, eye, 0.082f + 0.014f * static_cast<float>(i % 3),
                              0.09f * std::sin(1.5f * fi + 3.2f * t), 2.1f * fi + c, fade);
    }

    for (int j = 0; j < 5; ++j) {
        const float fj = static_cast<float>(j);
        const float g = poison_fract(0.85f * t + 0.2f * fj + 0.3f * c);
        const float e = 1.2f * t + fj * kPoisonTwoPi / 5.0f;
        const glm::vec3 p{position.x + 0.54f * std::cos(e), ground + 0.24f + 1.38f * g, position.z + 0.54f * std::sin(e)};
        push_3d_crossed_spark_streak(batch.add, p, {0.0f, 1.0f, 0.0f}, 0.024f, 0.16f, c + fj,
                                     {0.72f, 1.74f, 0.28f, (1.0f - 0.6f * g) * 0.82f * s});
    }
}

}  // namespace zo

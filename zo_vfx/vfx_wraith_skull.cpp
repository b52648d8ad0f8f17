#include "zo_vfx/vfx_wraith_skull.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/vfx_primitives_basic.h"
#include "zo_vfx/vfx_prim_common.h"

namespace zo {

using vfxp::kPi;
using vfxp::kTau;
using vfxp::normalize_or;

namespace {

struct SkullFrame {
    glm::vec3 position, d, R, U;
    float scale;
    glm::vec3 at(float up, float side, float along) const { return position + scale * (up * U + side * R + along * d); }
};

struct SkullPoint {
    glm::vec3 local;  // (up, side, along)
    glm::vec3 normal_local;  // weights of (U, R, d)
    float u, v, zone;
};

// A ring piece of `stations` x (points + 1), the last point repeating the first's angle, wound by
// the tube rule from the piece's own base.
template <typename PointFn>
void skull_piece(VfxLayer& layer, const SkullFrame& f, uint32_t stations, uint32_t points, float phase,
                 const glm::vec4& colour, PointFn point) {
    const uint32_t base = vfxp::layer_base(layer);
    for (uint32_t i = 0; i < stations; ++i) {
        for (uint32_t k = 0; k <= points; ++k) {
            const float theta = kTau * static_cast<float>(k % points) / static_cast<float>(points);
            const SkullPoint p = point(i, k, std::sin(theta), std::cos(theta));
            const glm::vec3 n = normalize_or(p.normal_local.x * f.U + p.normal_local.y * f.R + p.normal_local.z * f.d, f.U);
            vfxp::push_vertex(layer, f.at(p.local.x, p.local.y, p.local.z), 21, n, phase, p.u, p.v, p.zone, 9.0f, colour);
        }
    }
    vfx_layer_push_grid_indices(layer, base, points + 1, stations);
}

}  // namespace

void push_3d_sculpted_wraith_skull_head_tinted(VfxLayer& veil, VfxLayer& add, const glm::vec3& position,
                                               const glm::vec3& forward, float scale, float jaw_open, float phase,
                                               float alpha, const glm::vec3& tint) {
    if (!vfxp::layer_within(veil, 130732, 392196)) return;
    SkullFrame f;
    f.position = position;
    f.scale = scale;
    f.d = normalize_or(forward, glm::vec3(0.0f, 0.0f, 1.0f));
    f.R = normalize_or(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), f.d), glm::vec3(1.0f, 0.0f, 0.0f));
    f.U = normalize_or(glm::cross(f.d, f.R), glm::vec3(0.0f, 1.0f, 0.0f));
    const float ph = std::abs(phase);
    const float jaw = std::clamp(jaw_open, 0.0f, 1.0f);
    const glm::vec4 bone(glm::clamp(0.24f * tint, glm::vec3(0.02f), glm::vec3(0.36f)), 0.96f * alpha);
    const glm::vec4 eye(tint, 0.96f * alpha);
    const glm::vec4 spark(glm::min(1.15f * tint, glm::vec3(1.45f)), 0.78f * alpha);

    struct CraniumRow { float along, half_width, half_height, below, zone; };
    constexpr CraniumRow kRows[6] = {{-0.66f, 0.24f, 0.19f, -0.06f, 0.22f}, {-0.24f, 0.35f, 0.31f, -0.07f, 0.6f},
                                     {0.08f, 0.32f, 0.26f, -0.07f, 0.76f},  {0.36f, 0.21f, 0.18f, -0.08f, 0.88f},
                                     {0.66f, 0.12f, 0.1f, -0.09f, 1.02f},   {0.92f, 0.03f, 0.025f, -0.03f, 1.15f}};
    skull_piece(veil, f, 6, 10, ph + 1.0f, bone, [&](uint32_t j, uint32_t k, float s, float c) {
        const CraniumRow& row = kRows[j];
        const float theta = kTau * static_cast<float>(k % 10) / 10.0f;
        const float side = c * row.half_width * (1.0f + 0.18f * std::max(std::cos(2.0f * theta), 0.0f));
        const float up = s >= 0.0f ? row.half_height * s * (s > 0.62f ? 1.0f + 0.58f * (s - 0.62f) : 1.0f) : row.below * -s;
        return SkullPoint{{up, side, row.along}, {s, c, 0.4f * (static_cast<float>(j) / 5.0f - 0.35f)},
                          static_cast<float>(j) / 5.0f, static_cast<float>(k) / 10.0f, row.zone};
    });

    const float drop = 0.19f + 0.13f * jaw;
    skull_piece(veil, f, 3, 6, ph + 1.5f, bone, [&](uint32_t ring, uint32_t k, float s, float c) {
        struct JawRing { float up, side, along, u, zone; };
        const JawRing rings[3] = {{0.058f * s - 0.08f, 0.21f * c, -0.14f, 0.0f, 0.2f},
                                  {0.058f * s - 0.56f * drop - 0.11f, 0.14f * c, 0.3f, 0.5f, 0.66f},
                                  {0.058f * s - 0.09f - drop, 0.035f * c, 0.72f, 1.0f, 1.05f}};
        const JawRing& r = rings[ring];
        return SkullPoint{{r.up, r.side, r.along}, {s - 0.35f, c, 0.25f}, r.u, static_cast<float>(k) / 6.0f, r.zone};
    });

    for (float sigma : {-1.0f, 1.0f}) {
        skull_piece(veil, f, 6, 6, ph + 3.0f + sigma, bone, [&](uint32_t i, uint32_t k, float s, float c) {
            const float fr = static_cast<float>(i) / 5.0f;
            const float r = 0.082f * (1.0f - 0.88f * fr);
            const float up = 0.2f + 0.32f * fr + 0.09f * std::sin(0.9f * kPi * fr) + r * s;
            const float side = sigma * (0.21f + 0.24f * std::sin(0.78f * kPi * fr) - 0.06f * fr * fr) + r * c;
            const float along = -0.06f - 0.78f * fr - 0.1f * fr * fr;
            return SkullPoint{{up, side, along}, {s, 0.8f * c + 0.25f * sigma, -0.25f}, 1.0f - 0.75f * fr,
                              static_cast<float>(k) / 6.0f, 0.72f + 0.48f * fr};
        });
        skull_piece(veil, f, 4, 5, ph + 6.0f + sigma, bone, [&](uint32_t i, uint32_t k, float s, float c) {
            const float fr = static_cast<float>(i) / 3.0f;
            const float r = 0.056f * (1.0f - 0.88f * fr);
            return SkullPoint{{0.02f - 0.05f * fr + r * s, sigma * (0.24f + 0.16f * fr) + r * c, -0.1f - 0.62f * fr},
                              {s, 0.85f * c + 0.2f * sigma, -0.25f}, 1.0f - 0.85f * fr, static_cast<float>(k) / 5.0f,
                              0.56f + 0.34f * fr};
        });
        const glm::vec3 eye_point = f.at(0.11f, 0.17f * sigma, 0.26f);
        const float eye_phase = ph + 5.0f + 0.7f * sigma;
        push_3d_faceted_crystal(veil, eye_point, vfxp::turn_up_onto(f.d), 0.072f * scale, 0.105f * scale, 6.0f,
                                    eye_phase, eye);
        push_3d_crossed_spark_streak(add, eye_point, f.d, 0.036f * scale, 0.165f * scale, eye_phase, spark);
    }
}

}  // namespace zo

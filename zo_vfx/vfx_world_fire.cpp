#include "zo_vfx/vfx_world_fire.h"

#include <algorithm>
#include <cmath>

namespace zo {
namespace {

constexpr float kFireTwoPi = 6.28318530718f;
constexpr float kFireGoldenAngle = 2.39996f;

float fire_frac(float v) { return v - std::trunc(v); }
float fire_clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float fire_s(float k) { return k * k * (3.0f - 2.0f * k); }
// Life envelope: fade in over the first `a` of the cycle, out over the last `b`.
float fire_envelope(float x, float a, float b) {
    return fire_s(fire_clamp01(x / a)) * fire_s(fire_clamp01((1.0f - x) / b));
}
float fire_sigma_a(uint32_t j) { return j % 2 == 0 ? 1.0f : -1.0f; }
float fire_sigma_b(uint32_t j) { return -fire_sigma_a(j); }
bool fire_near_scale(float s, float value) { return std::abs(s - value) < 0.015f; }

struct FirePlace {
    glm::vec3 origin;
    float scale;
};

void append_fire(std::vector<WorldFireIn>& list, const FirePlace& at, glm::vec3 offset, float radius, glm::vec4 colour,
                 glm::vec4 params) {
    WorldFireIn r;
    r.pos_size = glm::vec4(at.origin + offset * at.scale, radius * at.scale);
    r.color = colour;
    r.params = params;
    list.push_back(r);
}

}  // namespace

float vfx_pack_kind(uint32_t kind, float hash) {
    return static_cast<float>(kind) + 0.49f * std::clamp(hash, 0.0f, 0.99999f);
}

WorldFirePreset world_fire_preset(float s, float ground_height) {
    if (fire_near_scale(s, 0.52f)) return {12, 1.06f, 0.96f, 1.16f, 1.16f, 4};
    if (fire_near_scale(s, 0.6f)) return {9, 0.38f, 0.78f, 0.98f, 0.82f, 3};
    if (fire_near_scale(s, 0.64f) || (fire_near_scale(s, 0.68f) && ground_height > 2.6f)) return {10, 0.5f, 0.92f, 1.02f, 0.98f, 3};
    return {10, std::clamp(0.64f * s, 0.38f, 0.52f), 1.02f, 1.0f, 1.04f, 3};
}

float world_fire_seed(uint64_t seed) { return fire_frac(static_cast<float>(seed) * 0.618034f + 0.13f); }

void push_world_fire(std::vector<WorldFireIn>& list, glm::vec3 position, float scale, float ground_height, float t,
                     uint64_t seed) {
    if (list.size() > kWorldFireEntryLimit) return;
    const WorldFirePreset p = world_fire_preset(scale, ground_height);
    const float u = p.width, h = p.height, o = p.alpha_gain;
    const float v = world_fire_seed(seed);
    const FirePlace at{position, p.scale};

    // Smoke, first layer.
    for (uint32_t j = 0; j < 4; ++j) {
        const float x = fire_frac((0.32f + 0.08f * static_cast<float>(j % 3)) * t + (static_cast<float>(j) + 0.23f) * 0.25f);
        const float alpha = fire_envelope(x, 0.18f, 0.88f) * 0.46f * o;
        if (alpha < 0.008f) continue;
        const float fj = static_cast<float>(j), sa = fire_sigma_a(j);
        const float a = fire_frac(0.618034f * fj + 0.73f * v + 0.41f);
        const float b = fire_frac(0.381966f * fj + v + 0.19f);
        const float angle = 2.6f * x * sa + kFireTwoPi * b + 0.85f * t * sa;
        const float r = (std::pow(x, 1.15f) * 0.18f + 0.04f) * u;
        append_fire(list, at,
                    {0.136f * x + r * std::cos(angle), ((0.38f * x * x + 0.62f * x) * 1.65f + 0.54f) * h,
                     0.0765f * x + r * std::sin(angle)},
                    (0.22f * a + 0.9f) * (0.36f * x + 0.26f) * std::sqrt(u), {1.0f, 0.38f, 0.08f, alpha},
                    {vfx_pack_kind(1, b), x, 1.4f * (a - 0.5f) + 0.85f * x * sa, 0.16f * x + 0.92f});
    }

    // Flame tongues: core, body and tip roles.
    struct Role {
        float rise, width, slope, base, boost;
    };
    constexpr Role kCore{0.28f, 0.28f, 0.52f, 1.48f, 0.88f};
    constexpr Role kBody{0.5f, 0.25f, 0.65f, 1.8f, 0.24f};
    constexpr Role kTip{0.68f, 0.21f, 0.8f, 2.15f, 0.04f};
    const uint32_t n = p.tongues, c = p.core_tongues;
    const float fn = static_cast<float>(n);
    for (uint32_t i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i);
        const float f = fire_frac(0.371f * fi + v);
        float k = 0.0f, rho = 0.0f;
        Role role = kBody;
        if (i < c) {
            role = kCore;
            k = 1.22f + 0.16f * static_cast<float>(i % 3);
            rho = 0.02f + 0.05f * fi / static_cast<float>(c - 1);
        } else if (i >= n - 3) {
            role = kTip;
            const float m = static_cast<float>(i - (n - 3));
            k = 0.96f + 0.11f * m;
            rho = 0.13f + 0.04f * m;
        } else {
            const uint32_t d = n - 3 - c == 0 ? 1 : n - 3 - c;
            k = 1.06f + 0.32f * static_cast<float>(i % 4) / 3.0f;
            rho = 0.08f + 0.09f * static_cast<float>(i - c) / static_cast<float>(d);
        }
        const float x = fire_frac(k * t + (fi + 0.17f) / fn);
        // The tongue never quite fades out at the top.
        const float e = fire_s(fire_clamp01(x / 0.1f)) * fire_s(fire_clamp01((1.0f - 0.92f * x) / 0.84f));
        if (e < 0.03f) continue;
        const float theta = kFireGoldenAngle * fi + kFireTwoPi * v;
        const float w1 = std::sin(5.0f * x + kFireTwoPi * f + 7.8f * t);
        const float w2 = std::cos(4.5f * x + 4.71f * f + 7.1f * t);
        const float m = 0.42f * e + 0.58f;
        const float r0 = (1.06f - 0.56f * x * x) * role.width * m;
        const float ring = rho * u * (0.78f * x + 0.48f);
        append_fire(list, at,
                    {0.0256f * x + 0.085f * x * w1 + ring * std::cos(theta),
                     h * role.rise * (0.38f * x + 0.62f * x * x) + 0.015f,
                     0.0144f * x + 0.085f * x * w2 + ring * std::sin(theta)},
                    r0, {role.boost, 1.0f, 1.0f, 0.96f * e},
                    {vfx_pack_kind(0, f), 0.5f * x,
                     0.25f * std::cos(theta) + 0.16f * std::sin(kFireTwoPi * (fi + 0.17f) / fn + 6.0f * t),
                     m * role.width * (role.slope * x + role.base) * h / std::max(r0, 0.025f)});
    }

    // Smoke, second layer.
    for (uint32_t j = 0; j < 3; ++j) {
        const float fj = static_cast<float>(j), sb = fire_sigma_b(j);
        const float x = fire_frac((0.28f + 0.07f * fj) * t + (fj + 0.57f) / 3.0f);
        const float alpha = fire_envelope(x, 0.2f, 0.86f) * 0.36f * o;
        if (alpha < 0.008f) continue;
        const float cc = fire_frac(0.723607f * fj + 0.59f * v + 0.29f);
        const float d = fire_frac(0.45129f * fj + v + 0.53f);
        const float angle = 2.4f * x * sb - kFireTwoPi * cc + 0.78f * t * sb;
        const float r = (std::pow(x, 1.15f) * 0.2f + 0.05f) * u;
        append_fire(list, at,
                    {0.152f * x + r * std::cos(angle), ((0.4f * x * x + 0.6f * x) * 1.72f + 0.76f) * h,
                     0.0855f * x + r * std::sin(angle)},
                    (0.24f * d + 0.88f) * (0.38f * x + 0.28f) * std::sqrt(u), {1.0f, 0.34f, 0.06f, alpha},
                    {vfx_pack_kind(1, d), x, 1.3f * (d - 0.5f) + 0.9f * x * sb, 0.18f * x + 0.9f});
    }

    // Ash.
    for (uint32_t m = 0; m < 10; ++m) {
        const float fm = static_cast<float>(m), sa = fire_sigma_a(m);
        const float fn5 = static_cast<float>(m % 5);
        const float x = fire_frac((0.46f + 0.095f * fn5) * t + (fm + 0.13f) / 10.0f);
        const float e = fire_envelope(x, 0.08f, 0.78f);
        if (e < 0.02f) continue;
        const float a = fire_frac(0.618034f * fm + 0.83f * v + 0.47f);
        const float l = fire_frac(0.381966f * fm + v + 0.21f);
        const float theta = kFireGoldenAngle * fm + 0.65f + kFireTwoPi * v;
        const float theta2 = 5.2f * x * sa + kFireTwoPi * a + (2.2f * l + 2.6f) * t * sa;
        const float r1 = (0.05f + 0.0475f * fn5) * u;
        const float r2 = (0.32f * x + 0.06f) * u * (0.45f * l + 0.55f);
        const float lift = static_cast<float>((3 * m) % 7) / 6.0f * 1.1f + 1.25f;
        const float heat =
            std::clamp((1.0f - 0.82f * x) * (0.28f * std::sin(2.7f * fm + (4.5f * l + 7.5f) * t) + 0.72f), 0.1f, 1.0f);
        append_fire(list, at,
                    {r1 * std::cos(theta) + 0.1152f * x + r2 * std::cos(theta2),
                     (0.56f * x + 0.44f * x * x) * lift * h + 0.05f * static_cast<float>(m % 3) + 0.1f,
                     r1 * std::sin(theta) + 0.0648f * x + r2 * std::sin(theta2)},
                    0.038f + 0.008f * static_cast<float>((3 * m) % 5), {heat, 1.0f, 1.0f, 0.94f * e},
                    {vfx_pack_kind(3, l), x, sa * 1.6f * t + (3.8f * a + 5.4f) * x * sa + kFireTwoPi * l,
                     0.64f * std::abs(std::cos(6.0f * x + 1.9f * fm + (3.6f * l + 5.2f) * t)) + 0.36f});
    }

    // Sparks.
    for (uint32_t j = 0; j < 10; ++j) {
        const float fj = static_cast<float>(j);
        const float g = fire_frac(0.293f * fj + v + 0.07f);
        const float x = fire_frac((0.84f + 0.64f * static_cast<float>(j % 4) / 3.0f) * t + (fj + 0.1f) / 10.0f);
        const float flicker = 0.38f * std::sin(31.4f * g + 24.0f * t) + 0.62f;
        const float e = fire_envelope(x, 0.06f, 0.74f) * flicker;
        if (e < 0.015f) continue;
        const float theta1 = kFireGoldenAngle * fj + 1.1f;
        const float theta2 = 6.8f * x + kFireTwoPi * g + (3.4f * g + 4.0f) * t;
        const float r1 = (static_cast<float>(j % 6) / 5.0f * 0.18f + 0.04f) * u;
        const float r2 = (0.55f * std::abs(std::sin(17.3f * g)) + 0.45f) * (0.24f * x + 0.05f);
        const float lift = static_cast<float>((5 * j) % 7) / 6.0f * 1.05f + 1.3f;
        const float heat = std::clamp((1.0f - 0.76f * x) * (0.22f * flicker + 0.78f), 0.15f, 1.0f);
        append_fire(list, at,
                    {r1 * std::cos(theta1) + 0.088f * x + 0.03f * x * std::sin(9.1f * g + 9.4f * t) + r2 * std::cos(theta2),
                     (0.52f * x + 0.48f * x * x) * lift * h + 0.05f * static_cast<float>(j % 3) + 0.08f,
                     r1 * std::sin(theta1) + 0.0495f * x + 0.03f * x * std::cos(7.3f * g + 8.7f * t) + r2 * std::sin(theta2)},
                    0.02f + 0.004f * static_cast<float>((3 * j) % 5), {heat, 1.0f, 1.0f, e},
                    {vfx_pack_kind(2, g), x, -0.42f * std::sin(theta2), 2.55f});
    }
}

}  // namespace zo

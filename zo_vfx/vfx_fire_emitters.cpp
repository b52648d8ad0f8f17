#include "zo_vfx/vfx_fire_emitters.h"

#include <algorithm>
#include <cmath>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_prim_common.h"

namespace zo {

using vfxp::envelope;
using vfxp::frac;
using vfxp::kGoldenAngle;
using vfxp::kPi;
using vfxp::kTau;

namespace {

constexpr float kFlame = 0.0f;
constexpr float kSpark = 2.0f;
constexpr float kAsh = 3.0f;

// One record: `heat_or_core` goes to colour red; green and blue stay 1; the hash rides in the kind's
// fraction below 0.49 so the shader's floor(kind + 0.01) never reaches the next kind.
void fire_record(std::vector<WorldFireIn>& fire, const glm::vec3& pos, float radius, float heat_or_core, float alpha,
                 float kind, float hash, float age, float rotation, float aspect) {
    fire.push_back(WorldFireIn{glm::vec4(pos, radius), glm::vec4(heat_or_core, 1.0f, 1.0f, alpha),
                               glm::vec4(kind + 0.49f * hash, age, rotation, aspect)});
}

glm::vec3 fire_ring_offset(float r, float theta) { return {r * std::cos(theta), 0.0f, r * std::sin(theta)}; }

bool fire_list_below(const std::vector<WorldFireIn>& fire, size_t threshold) { return fire.size() < threshold; }

// Roll that lays a kind-0 quad's long axis along `axis` on screen, from the fire shader's billboard
// frame at `pos` seen from `camera`.
float fire_screen_roll(const glm::vec3& pos, const glm::vec3& camera, const glm::vec3& axis) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec3 to_camera = vfxp::normalize_or(camera - pos, glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::vec3 right = vfxp::normalize_or(glm::cross(up, to_camera), glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::vec3 camera_up = glm::cross(to_camera, right);
    const glm::vec3 up2 = vfxp::normalize_or(0.72f * up + 0.28f * camera_up, up);
    return std::atan2(-glm::dot(axis, right), glm::dot(axis, up2));
}

}  // namespace

void push_fire_tongue_ring(std::vector<WorldFireIn>& fire, const glm::vec3& c, float R, float H, uint64_t count,
                           float t, float sigma, float I) {
    const uint32_t n = static_cast<uint32_t>(std::clamp<uint64_t>(count, 6, 36));
    if (!(I > 0.012f) || fire.size() > kFireListCap - 16 - 2 * n) return;
    const uint32_t m = std::clamp(n / 2, 4u, 16u);
    const uint32_t k = std::clamp(n / 5, 2u, 6u);
    const float nf = static_cast<float>(n);
    for (uint32_t i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i);
        const float x = frac(fi / nf + (1.85f + 0.275f * static_cast<float>(i % 5)) * t);
        const float e = envelope(x, 0.09f, 0.82f) * I;
        if (e < 0.014f) continue;
        const float a = frac(0.754877f * fi + 1.3f * sigma + 0.37f);
        const float b = frac(0.618034f * fi + sigma + 0.19f);
        const float theta = kGoldenAngle * fi + 1.25f * t + kTau * sigma;
        const float r = R * (0.14f + 0.86f * a) * (1.0f - 0.36f * x);
        const float w = 0.06f * std::sin(1.7f * fi + 4.8f * t);
        const glm::vec3 pos = c + glm::vec3(r * std::cos(theta) + w, 0.08f + (0.36f * b + 0.72f) * H * x,
                                            r * std::sin(theta) - w);
        const float rho = std::min(0.52f, std::max(0.14f, R * (0.62f - 0.3f * x)));
        const float core = 3 * i < n ? 0.88f : 0.68f - 0.46f * x;
        fire_record(fire, pos, rho, core, std::min(0.98f, 0.96f * e), kFlame, b, 0.46f * x, 0.36f * (a - 0.5f),
                    (0.7f * b + 2.05f) * rho / std::max(rho, 0.03f));
    }
    for (uint32_t i = 0; i < m; ++i) {
        const float fi = static_cast<float>(i);
        const float x = frac(fi / static_cast<float>(m) + (1.9f + 0.4f * static_cast<float>(i % 4)) * t);
        const float e = envelope(x, 0.06f, 0.78f) * I;
        if (!(e > 0.015f)) continue;
        const float f = frac(0.293f * fi + sigma + 0.11f);
        const float theta = kGoldenAngle * fi + 2.1f * f + 1.4f * t;
        const glm::vec3 pos = c + fire_ring_offset(((0.95f * f + 0.45f) * x + 0.2f) * R, theta) +
                              glm::vec3(0.0f, 0.12f + H * x * (0.55f * f + 0.95f), 0.0f);
        fire_record(fire, pos, 0.022f + 0.008f * static_cast<float>(i % 3), std::clamp(1.0f - 0.62f * x, 0.24f, 1.0f),
                    std::min(0.98f, e), kSpark, f, x, 0.35f * std::cos(theta), 2.75f);
    }
    for (uint32_t i = 0; i < k; ++i) {
        const float fi = static_cast<float>(i);
        const float x = frac(fi / static_cast<float>(k) + 1.35f * t);
        const float e = envelope(x, 0.08f, 0.8f) * I;
        if (!(e > 0.015f)) continue;
        const float f = frac(0.451f * fi + sigma + 0.31f);
        const float theta = kGoldenAngle * fi - 0.95f * t;
        const glm::vec3 pos = c + fire_ring_offset((1.05f * f + 0.3f) * R, theta) + glm::vec3(0.0f, 0.18f + 1.05f * H * x, 0.0f);
        fire_record(fire, pos, 0.036f + 0.028f * f, std::clamp(1.0f - 0.76f * x, 0.15f, 1.0f),
                    std::min(0.94f, 0.9f * e), kAsh, f, x, 5.6f * x + kTau * f,
                    0.62f * std::abs(std::cos(2.1f * fi + 6.2f * t)) + 0.38f);
    }
}

void push_fire_breath(std::vector<WorldFireIn>& fire, const glm::vec3& M, const glm::vec3& T, float g,
                      const glm::vec3& camera, float t, float I, float sigma, float k) {
    if (!(I > 0.01f) || !fire_list_below(fire, 8008)) return;
    // A unit axis: a target closer than 0.4 still spreads the breath over 0.4.
    const float L = std::max(glm::length(T - M), 0.4f);
    const glm::vec3 d = vfxp::normalize_or(T - M, glm::vec3(0.0f, 0.0f, 1.0f));
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    const glm::vec3 u = flat > 1e-6f ? glm::vec3(-d.z, 0.0f, d.x) / flat : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 v = vfxp::normalize_or(glm::cross(d, u), glm::vec3(0.0f, 1.0f, 0.0f));
    auto spread = [&](float theta) { return u * std::cos(theta) + v * std::sin(theta); };

    for (uint32_t i = 0; i < 112; ++i) {
        const float fi = static_cast<float>(i);
        const float x = frac(fi / 112.0f + (2.0f + 0.35f * static_cast<float>(i % 5)) * t);
        const float e = envelope(x, 0.05f, 0.88f) * I;
        if (e < 0.015f) continue;
        const float p = std::pow(x, 0.82f);
        const float a = frac(0.618034f * fi + sigma + 0.11f);
        const float q = frac(0.414214f * fi + 0.73f * sigma + 0.37f);
        const float theta = 4.6f * p + kGoldenAngle * fi - 7.2f * t;
        const float s = (0.6f * p + 0.02f) * k * (0.76f * std::sqrt(q) + 0.24f);
        const float rho = (0.36f * p + 0.22f) * (0.36f * a + 0.82f) * k;
        const float ell = (0.5f * q + 1.9f) * rho;
        const glm::vec3 A = vfxp::normalize_or(d + 0.2f * p * spread(theta) + glm::vec3(0.0f, 0.28f * p * p, 0.0f), d);
        const glm::vec3 pos = M + L * p * d + s * spread(theta) + glm::vec3(0.0f, 0.22f * p * p * k, 0.0f) - 0.68f * ell * A;
        const float roll = fire_screen_roll(pos, camera, A);
        const float g3 = i % 3 == 0 ? 1.0f : 0.78f;
        fire_record(fire, pos, rho, std::clamp((0.98f - 0.6f * p) * g3, 0.12f, 0.98f), std::min(0.99f, 0.98f * e),
                    kFlame, a, 0.34f * x, roll + 0.18f * (a - 0.5f) + 0.08f * std::sin(fi + 8.0f * t),
                    std::clamp(ell / std::max(rho, 0.03f), 1.4f, 2.5f));
    }
    for (uint32_t i = 0; i < 18; ++i) {
        const float fi = static_cast<float>(i);
        const float x = frac(fi / 18.0f + (1.6f + 0.3f * static_cast<float>(i % 4)) * t);
        const float e = envelope(x, 0.1f, 0.82f) * I;
        if (e < 0.015f) continue;
        const float f = frac(0.317f * fi + sigma + 0.43f);
        const float theta = kGoldenAngle * fi + 2.2f * t;
        const glm::vec3 pos = glm::vec3(T.x, g + 0.18f + 1.65f * k * x, T.z) + fire_ring_offset((0.36f * f + 0.14f) * k, theta);
        const float rho = (0.32f - 0.14f * x) * k;
        fire_record(fire, pos, rho, i < 7 ? 0.76f : 0.26f, std::min(0.96f, 0.94f * e), kFlame, f, 0.5f * x,
                    0.22f * std::cos(theta), 1.95f * rho / std::max(rho, 0.03f));
    }
    for (uint32_t i = 0; i < 48; ++i) {
        const float fi = static_cast<float>(i);
        const float x = frac(fi / 48.0f + (2.2f + 0.4f * static_cast<float>(i % 5)) * t);
        const float flicker = 0.32f * std::sin(9.3f * fi + 26.0f * t) + 0.68f;
        const float e = envelope(x, 0.06f, 0.78f) * flicker * I;
        if (e < 0.015f) continue;
        const float w = frac(0.293f * fi + sigma + 0.07f);
        const float theta = kTau * w + kGoldenAngle * fi;
        const glm::vec3 pos = M + (1.22f * x + 0.06f) * L * d + (0.6f * w + 0.4f) * (0.85f * x + 0.06f) * k * spread(theta) +
                              glm::vec3(0.0f, 0.52f * x * x - 0.1f * x, 0.0f);
        const float roll = fire_screen_roll(pos, camera, d);
        fire_record(fire, pos, (0.024f + 0.018f * static_cast<float>(i % 4) / 3.0f) * std::max(k, 0.75f),
                    std::clamp(1.0f - 0.62f * x, 0.24f, 1.0f), std::min(0.98f, e), kSpark, w, x,
                    0.28f * (w - 0.5f) + roll, 3.1f);
    }
    for (uint32_t i = 0; i < 20; ++i) {
        const float fi = static_cast<float>(i);
        const float x = frac(fi / 20.0f + (1.2f + 0.8f * static_cast<float>(i % 4) / 3.0f) * t);
        const float e = envelope(x, 0.08f, 0.8f) * I;
        if (e < 0.015f) continue;
        const float w = frac(0.471f * fi + sigma + 0.29f);
        const float theta = kGoldenAngle * fi - 1.8f * t;
        const glm::vec3 pos = M + (0.92f * x + 0.25f) * L * d + (0.72f * x + 0.14f) * k * spread(theta) +
                              glm::vec3(0.0f, 1.15f * x * k + 0.1f, 0.0f);
        fire_record(fire, pos, (0.032f * w + 0.04f) * std::max(k, 0.8f), std::clamp(1.0f - 0.75f * x, 0.15f, 1.0f),
                    std::min(0.95f, 0.92f * e), kAsh, w, x, kTau * w + 6.4f * x,
                    0.62f * std::abs(std::cos(2.1f * fi + 6.5f * t)) + 0.38f);
    }
}

void push_fire_trail(std::vector<WorldFireIn>& fire, const glm::vec3& P, const glm::vec3& direction, float W, float L,
                     float t, float sigma, float I) {
    if (!(I > 0.012f) || !fire_list_below(fire, 8157)) return;
    const glm::vec3 d = vfxp::normalize_or(direction, glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::vec3 ref = std::abs(d.y) >= 0.92f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 u = vfxp::normalize_or(glm::cross(d, ref), glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::vec3 v = vfxp::normalize_or(glm::cross(u, d), glm::vec3(0.0f, 1.0f, 0.0f));
    for (uint32_t i = 0; i < 14; ++i) {
        const float fi = static_cast<float>(i);
        const float s = fi / 13.0f;
        const float x = frac(0.17f * fi + 3.4f * t);
        const float e = envelope(x, 0.08f, 0.82f) * (1.0f - 0.45f * s) * I;
        if (!(e > 0.014f)) continue;
        const float f = frac(0.618034f * fi + sigma + 0.13f);
        const float theta = kGoldenAngle * fi + 5.5f * t;
        const glm::vec3 pos = P - s * L * d + glm::vec3(0.0f, 0.18f * s + 0.04f, 0.0f) +
                              W * (0.55f * s + 0.35f) * (u * std::cos(theta) + v * std::sin(theta));
        const float rho = (1.18f - 0.62f * s) * W;
        fire_record(fire, pos, rho, 0.9f - 0.6f * s, std::min(0.98f, 0.96f * e), kFlame, f, 0.42f * x,
                    0.55f * (f - 0.5f), 1.95f * rho / std::max(rho, 0.03f));
    }
    for (uint32_t i = 0; i < 12; ++i) {
        const float fi = static_cast<float>(i);
        const float x = frac(fi / 12.0f + 3.2f * t);
        const float e = envelope(x, 0.05f, 0.8f) * I;
        if (!(e > 0.015f)) continue;
        const float f = frac(0.471f * fi + sigma + 0.19f);
        const float theta = kGoldenAngle * fi - 4.2f * t;
        const glm::vec3 pos = P - 1.25f * L * x * d + (0.85f * x + 0.45f) * W * (u * std::cos(theta) + v * std::sin(theta));
        fire_record(fire, pos, 0.028f, std::clamp(1.0f - 0.58f * x, 0.28f, 1.0f), std::min(0.98f, e), kSpark, f, x,
                    0.6f * (f - 0.5f), 2.85f);
    }
}

void push_fire_meteor_tail(std::vector<WorldFireIn>& fire, const glm::vec3& P, const glm::vec3& falling, float W,
                           float L, float t, float sigma, float I) {
    if (!(I > 0.012f) || !fire_list_below(fire, 8097)) return;
    const glm::vec3 d = vfxp::normalize_or(falling, glm::vec3(-0.42f, -0.9f, 0.12f));
    const glm::vec3 u = vfxp::normalize_or(glm::vec3(d.z, 0.0f, -d.x), glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::vec3 v = vfxp::normalize_or(glm::cross(d, u), glm::vec3(0.0f, 0.0f, 1.0f));
    const float roll = 0.85f * std::atan2(d.x, std::max(-d.y, 0.25f));
    for (uint32_t i = 0; i < 42; ++i) {
        const float fi = static_cast<float>(i);
        const float s = std::pow(fi / 41.0f, 0.88f);
        const float x = frac(0.13f * fi + 3.8f * t);
        const float e = envelope(x, 0.06f, 0.86f) * (1.0f - 0.36f * s) * I;
        if (!(e > 0.012f)) continue;
        const float f = frac(0.618034f * fi + sigma + 0.11f);
        const float theta = kGoldenAngle * fi + 6.5f * t;
        const glm::vec3 pos = P - (s * L - 0.22f * W) * d +
                              (0.45f * f + 0.55f) * W * (0.72f * s + 0.42f) * (u * std::cos(theta) + v * std::sin(theta));
        const float rho = W * (1.05f - 0.53f * s);
        fire_record(fire, pos, rho, 0.96f - 0.7f * s, std::min(0.99f, 0.98f * e), kFlame, f,
                    std::min(0.95f, 0.25f * x + 0.55f * s), 0.28f * (f - 0.5f) + roll,
                    (0.6f * s + 2.15f) * rho / std::max(rho, 0.03f));
    }
    for (uint32_t i = 0; i < 32; ++i) {
        const float fi = static_cast<float>(i);
        const bool ash = i % 4 == 0;
        const float x = frac(fi / 32.0f + 3.4f * t);
        const float e = envelope(x, 0.04f, 0.82f) * I;
        if (!(e > 0.015f)) continue;
        const float f = frac(0.471f * fi + sigma + 0.19f);
        const float theta = kGoldenAngle * fi - 4.8f * t;
        const glm::vec3 pos = P - 1.16f * L * x * d + (1.15f * x * f + 0.48f) * W * (u * std::cos(theta) + v * std::sin(theta));
        fire_record(fire, pos, ash ? 0.052f : 0.032f, std::clamp(1.0f - 0.55f * x, 0.28f, 1.0f), std::min(0.98f, e),
                    ash ? kAsh : kSpark, f, x, 0.45f * (f - 0.5f) + roll, ash ? 0.85f : 3.1f);
    }
}

void push_fire_small_flame(std::vector<WorldFireIn>& fire, const glm::vec3& P, float a, float t, uint64_t seed,
                           float I) {
    if (!(I > 0.015f) || !fire_list_below(fire, 8187)) return;
    const float n = static_cast<float>(seed);
    const float w = std::clamp(1.56f * a, 0.056f, 0.114f);
    struct SmallFlameHalf { float x, f, sin_shift, cos_shift, core; };
    const SmallFlameHalf flames[2] = {
        {frac(2.2f * t + 0.23f * n), frac(0.618034f * n + 0.19f), 0.0f, 0.0f, 0.84f},
        {frac(0.23f * n + 2.7f * t + 0.5f), frac(0.618034f * n + 0.56f), 3.1f, 2.7f, 0.34f},
    };
    for (const SmallFlameHalf& s : flames) {
        const float e = envelope(s.x, 0.1f, 0.84f) * I;
        if (!(e > 0.015f)) continue;
        const glm::vec3 pos = P + glm::vec3(0.35f * a * std::sin(4.0f * t + 2.1f * n + s.sin_shift),
                                            2.7f * a * s.x + 0.48f * a,
                                            0.35f * a * std::cos(3.6f * t + 1.7f * n + s.cos_shift));
        const float rho = (1.0f - 0.22f * s.x) * w;
        fire_record(fire, pos, rho, s.core, std::min(0.98f, 0.96f * e), kFlame, s.f, 0.5f * s.x, 0.34f * (s.f - 0.5f),
                    2.15f * rho / std::max(rho, 0.02f));
    }
    // The second spark falls below the flame instead of rising.
    struct SmallFlameSpark { float x, cos_shift, sin_shift, hash; bool falls; };
    const SmallFlameSpark sparks[2] = {
        {frac(1.85f * t + 0.31f * n), 0.0f, 0.0f, frac(0.414214f * n + 0.31f), false},
        {frac(0.31f * n + 2.25f * t + 0.45f), 2.1f, 1.7f, frac(0.414214f * n + 0.84f), true},
    };
    for (const SmallFlameSpark& s : sparks) {
        const float e = envelope(s.x, 0.06f, 0.78f) * I;
        if (!(e > 0.015f)) continue;
        const float y = s.falls ? -0.22f * s.x - 0.55f * a : 0.32f * s.x + 0.65f * a;
        const glm::vec3 pos = P + glm::vec3(0.042f * s.x * std::cos(2.9f * n + 5.2f * t + s.cos_shift), y,
                                            0.042f * s.x * std::sin(2.3f * n + 4.8f * t + s.sin_shift));
        fire_record(fire, pos, 0.022f, std::clamp(1.0f - 0.6f * s.x, 0.28f, 1.0f), std::min(0.98f, e), kSpark, s.hash,
                    s.x, 0.0f, 2.65f);
    }
    if (seed % 2 == 0) {
        const float x = frac(0.17f * n + 1.15f * t);
        const float e = envelope(x, 0.1f, 0.78f) * I;
        if (e > 0.015f) {
            const float f = frac(0.754877f * n + 0.11f);
            fire_record(fire, P + glm::vec3(0.0f, 0.5f * a + 0.24f * x, 0.0f), 0.03f,
                        std::clamp(0.92f - 0.7f * x, 0.16f, 0.95f), std::min(0.92f, 0.88f * e), kAsh, f, x,
                        5.2f * x + kTau * f, 0.65f);
        }
    }
}

void push_fire_ground_ring(std::vector<WorldFireIn>& fire, const OxMap& map, const glm::vec3& c, float R, float t,
                           float I, uint64_t count) {
    const uint32_t n = static_cast<uint32_t>(std::clamp<uint64_t>(count, 12, 36));
    if (!(I > 0.015f) || fire.size() > kFireListCap - 16 - 2 * n) return;
    const float nf = static_cast<float>(n);
    for (uint32_t i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i);
        const float f = frac(0.618034f * fi + 0.17f);
        const float r = (0.1f * f + 0.94f) * R;
        const float theta = 0.14f * f + kTau * fi / nf + 0.85f * t;
        const float ct = std::cos(theta);
        const float st = std::sin(theta);
        const float y0 = ox_map_height_at(map, c.x + r * ct, c.z + r * st);

        const float xf = frac(1.7f * fi / nf + 2.55f * t);
        const float ef = envelope(xf, 0.1f, 0.82f) * I;
        if (ef > 0.015f) {
            const float rho = (1.0f - 0.24f * xf) * (0.1f * f + 0.16f);
            fire_record(fire, {c.x + r * ct, y0 + 0.04f + 0.34f * xf, c.z + r * st}, rho, 0.86f - 0.5f * xf,
                        std::min(0.96f, 0.94f * ef), kFlame, f, 0.38f * xf, 0.44f * (f - 0.5f),
                        2.05f * rho / std::max(rho, 0.02f));
        }
        const float xs = frac(0.29f * fi + 2.95f * t);
        const float es = envelope(xs, 0.06f, 0.78f) * I;
        if (es > 0.015f) {
            const float rs = r + 0.42f * xs;
            fire_record(fire, {c.x + rs * ct, y0 + 0.12f + xs * (0.55f * f + 0.95f), c.z + rs * st}, 0.025f,
                        std::clamp(1.0f - 0.55f * xs, 0.3f, 1.0f), std::min(0.98f, es), kSpark, f, xs,
                        0.5f * (f - 0.5f), 2.75f);
        }
    }
}

namespace {

struct FirePathPoint {
    glm::vec3 pos;
    glm::vec3 dir;
};

// Every segment counts equally, whatever its length.
FirePathPoint fire_path_point(std::span<const glm::vec3> points, float s) {
    const size_t segments = points.size() - 1;
    const float scaled = s * static_cast<float>(segments);
    const size_t j = std::min(static_cast<size_t>(std::max(std::floor(scaled), 0.0f)), segments - 1);
    const float w = scaled - static_cast<float>(j);
    const glm::vec3 a = points[j];
    const glm::vec3 b = points[j + 1];
    return {a + (b - a) * w, vfxp::normalize_or(b - a, glm::vec3(0.0f))};
}

}  // namespace

void push_fire_along_path(std::vector<WorldFireIn>& fire, std::span<const glm::vec3> points, float t, float I,
                          float sigma) {
    if (points.size() < 3 || !(I > 0.015f) || !fire_list_below(fire, 8129)) return;
    for (uint32_t i = 0; i < 28; ++i) {
        const float fi = static_cast<float>(i);
        const float s = std::clamp((fi + 0.5f) / 28.0f, 0.05f, 0.97f);
        const float x = frac(0.13f * fi + 2.9f * t);
        const float e = envelope(x, 0.09f, 0.83f) * std::pow(std::sin(kPi * s), 0.42f) * I;
        if (e < 0.015f) continue;
        const float f = frac(0.618034f * fi + sigma + 0.13f);
        const glm::vec3 pos = fire_path_point(points, s).pos + glm::vec3(0.0f, 0.24f * x + 0.02f, 0.0f);
        const float rho = (0.3f * f + 0.85f) * (0.14f * s + 0.2f);
        fire_record(fire, pos, rho, 0.47f * s + 0.45f, std::min(0.98f, 0.96f * e), kFlame, f, 0.32f * x,
                    0.65f * (f - 0.5f), 1.96f * rho / std::max(rho, 0.02f));
    }
    for (uint32_t i = 0; i < 30; ++i) {
        const float fi = static_cast<float>(i);
        const float x = frac(fi / 30.0f + 3.3f * t);
        const float e = envelope(x, 0.06f, 0.78f) * I;
        if (e < 0.015f) continue;
        const float s = std::clamp(0.88f * frac(0.754877f * fi) + 0.1f, 0.06f, 0.98f);
        const FirePathPoint at = fire_path_point(points, s);
        const glm::vec3 pos = at.pos + 0.46f * x * at.dir +
                              glm::vec3(0.16f * x * std::cos(2.7f * fi), x * (0.3f - 0.46f * x), 0.16f * x * std::sin(3.1f * fi));
        const float g = frac(0.381966f * fi + sigma + 0.29f);
        fire_record(fire, pos, 0.026f, std::clamp(1.0f - 0.58f * x, 0.28f, 1.0f), std::min(0.98f, e), kSpark, g, x,
                    0.6f * (g - 0.5f), 2.85f);
    }
}

void push_fire_ball_core(std::vector<WorldFireIn>& fire, const glm::vec3& c, const glm::vec3& motion, float R, float t,
                         float sigma, float I) {
    if (!(I > 0.012f) || !fire_list_below(fire, 8129)) return;
    const glm::vec3 d = vfxp::normalize_or(motion, glm::vec3(0.0f, 0.0f, 1.0f));
    auto sphere = [](uint32_t j, uint32_t m, float theta) {
        const float v = 1.0f - 2.0f * (static_cast<float>(j) + 0.5f) / static_cast<float>(m);
        const float ring = std::sqrt(std::max(0.0f, 1.0f - v * v));
        return glm::vec3(ring * std::cos(theta), v, ring * std::sin(theta));
    };
    for (uint32_t j = 0; j < 32; ++j) {
        const float fj = static_cast<float>(j);
        const float x = frac(fj / 32.0f + (2.8f + 1.4f * static_cast<float>(j % 4) / 3.0f) * t);
        const float e = envelope(x, 0.08f, 0.84f) * I;
        if (e < 0.014f) continue;
        const float f = frac(0.618034f * fj + sigma + 0.17f);
        const glm::vec3 N = sphere(j, 32, kGoldenAngle * fj + 4.6f * t);
        const float roll = std::atan2(N.x, std::max(N.y, 0.15f));
        const glm::vec3 pos = c + (0.95f * x + 0.72f) * R * N - 0.65f * x * R * d;
        const float rho = (0.76f - 0.38f * x) * R;
        fire_record(fire, pos, rho, 0.94f - 0.6f * x, std::min(0.98f, 0.96f * e), kFlame, f, 0.42f * x,
                    0.5f * (f - 0.5f) + 0.65f * roll, (0.5f * f + 1.55f) * rho / std::max(rho, 0.03f));
    }
    for (uint32_t j = 0; j < 22; ++j) {
        const float fj = static_cast<float>(j);
        const float x = frac(fj / 22.0f + 3.6f * t);
        const float e = envelope(x, 0.05f, 0.8f) * I;
        if (!(e > 0.015f)) continue;
        const float f = frac(0.419f * fj + sigma + 0.23f);
        const glm::vec3 pos = c + (1.85f * x + 0.95f) * R * sphere(j, 22, kGoldenAngle * fj - 5.2f * t) - 0.35f * x * d;
        fire_record(fire, pos, 0.028f, std::clamp(1.0f - 0.52f * x, 0.32f, 1.0f), std::min(0.98f, e), kSpark, f, x,
                    0.9f * (f - 0.5f), 2.65f);
    }
}

void push_fire_cluster(std::vector<WorldFireIn>& fire, const glm::vec3& c, float y0, std::span<const glm::vec3> points,
                       float t, float z, float I) {
    if (!(I > 0.01f) || !fire_list_below(fire, 8043)) return;
    const float r_max = std::min(2.75f, 2.15f * std::pow(std::max(z, 0.0f), 0.65f) + 0.65f);
    for (uint32_t j = 0; j < 46; ++j) {
        const float fj = static_cast<float>(j);
        const float x = frac(fj / 46.0f + (1.75f + 0.25f * static_cast<float>(j % 5)) * t);
        const float e = envelope(x, 0.09f, 0.82f) * I;
        if (e < 0.015f) continue;
        const float a = frac(0.754877f * fj + 0.41f);
        const float b = frac(0.618034f * fj + 0.17f);
        const float alpha = 0.22f * (b - 0.5f) + 0.8975979f * static_cast<float>(j % 7) + 0.25f;
        const bool core = j < 10;
        const float A = core ? 0.36f * a + 0.08f : (r_max - 0.32f) * a + 0.32f;
        const float q = std::clamp(A / 2.8f, 0.0f, 1.0f);
        const glm::vec3 pos(c.x + A * std::cos(alpha) + 0.05f * std::sin(4.2f * t + fj), y0 + 0.14f + x * (1.35f - 0.67f * q),
                            c.z + A * std::sin(alpha) + 0.05f * std::cos(fj + 3.8f * t));
        const float rho = (1.0f - 0.35f * x) * (0.34f - 0.16f * q);
        fire_record(fire, pos, rho, core ? 0.86f : 0.58f - 0.42f * x, std::min(0.96f, 0.94f * e), kFlame, b, 0.5f * x,
                    0.38f * (a - 0.5f), (0.5f * b + 1.75f) * rho / std::max(rho, 0.03f));
    }
    // The point flames stop near the cap, but the sparks and ash after them do not test again, so
    // this emitter can end above the list cap; the upload draws only what the buffer holds.
    for (size_t k = 0; k < points.size(); ++k) {
        if (fire.size() >= 8190) break;
        const float fk = static_cast<float>(k);
        struct Half { float x, f, ox, oz; };
        const Half halves[2] = {
            {frac(0.19f * fk + 2.6f * t), frac(0.414214f * fk + 0.13f), 0.05f * std::cos(1.9f * fk), 0.05f * std::sin(2.3f * fk)},
            {frac(0.19f * fk + 2.6f * t + 0.5f), frac(0.414214f * fk + 0.5f), 0.05f * std::cos(1.9f * fk + 3.1f),
             0.05f * std::sin(2.3f * fk + 2.7f)},
        };
        for (const Half& h : halves) {
            fire_record(fire, points[k] + glm::vec3(h.ox, 0.28f * h.x + 0.06f, h.oz), 0.05f * h.f + 0.13f,
                        0.64f - 0.32f * h.x, std::clamp(0.92f * envelope(h.x, 0.1f, 0.8f) * I, 0.0f, 0.95f), kFlame, h.f,
                        0.5f * h.x, 0.45f * (h.f - 0.5f), 1.9f);
        }
    }
    for (uint32_t k = 0; k < 32; ++k) {
        const float fk = static_cast<float>(k);
        const float x = frac(fk / 32.0f + (1.6f + 0.4f * static_cast<float>(k % 4)) * t);
        const float flicker = 0.35f * std::sin(7.7f * fk + 24.0f * t) + 0.65f;
        const float e = envelope(x, 0.06f, 0.76f) * flicker * I;
        if (e < 0.015f) continue;
        const float f = frac(0.293f * fk + 0.11f);
        const float theta = 1.5f * f + kGoldenAngle * fk;
        const float r = (0.6f * x + 0.4f) * (1.95f * f + 0.65f) + 0.18f;
        fire_record(fire, {c.x + r * std::cos(theta), y0 + 0.12f + x * (0.95f * f + 1.45f), c.z + r * std::sin(theta)},
                    0.022f + 0.008f * static_cast<float>(k % 3), std::clamp(1.0f - 0.68f * x, 0.2f, 1.0f),
                    std::min(0.98f, e), kSpark, f, x, 0.35f * std::cos(theta), 2.65f);
    }
    for (uint32_t l = 0; l < 18; ++l) {
        const float fl = static_cast<float>(l);
        const float x = frac(fl / 18.0f + (0.9f + 0.65f * static_cast<float>(l % 4) / 3.0f) * t);
        const float e = envelope(x, 0.08f, 0.8f) * I;
        if (e < 0.015f) continue;
        const float f = frac(0.451f * fl + 0.31f);
        const float theta = kGoldenAngle * fl - 0.85f * t;
        const glm::vec3 pos = glm::vec3(c.x, y0 + 0.16f + 1.65f * x, c.z) + fire_ring_offset(2.05f * f + 0.28f, theta);
        fire_record(fire, pos, 0.032f * f + 0.042f, std::clamp(1.0f - 0.78f * x, 0.14f, 1.0f), std::min(0.95f, 0.92f * e),
                    kAsh, f, x, kTau * f + 5.8f * x, 0.64f * std::abs(std::cos(2.3f * fl + 6.0f * t)) + 0.36f);
    }
}

void push_fire_inferno_ring(std::vector<WorldFireIn>& fire, const glm::vec3& c, float R, float H, float t, float sigma,
                            float I) {
    if (!(I > 0.012f) || !fire_list_below(fire, 8045)) return;
    for (uint32_t j = 0; j < 48; ++j) {
        const float fj = static_cast<float>(j);
        const float x = frac(fj / 48.0f + (1.9f + 0.3f * static_cast<float>(j % 5)) * t);
        const float e = envelope(x, 0.1f, 0.84f) * I;
        if (!(e > 0.014f)) continue;
        const float a = frac(0.754877f * fj + 1.7f * sigma + 0.29f);
        const float b = frac(0.618034f * fj + sigma + 0.13f);
        const float theta = (4.6f - 2.2f * b) * t + kGoldenAngle * fj;
        const glm::vec3 pos = c + fire_ring_offset((0.76f * b + 0.22f) * R, theta) +
                              glm::vec3(0.0f, 0.2f + 0.42f * x + (0.92f * a + 0.06f) * H, 0.0f);
        fire_record(fire, pos, 0.13f * a + 0.11f, 0.92f - 0.406f * a, std::min(0.94f, 0.9f * e), kFlame, b, 0.45f * x,
                    0.35f * (b - 0.5f) + 0.72f, 1.85f);
    }
    for (uint32_t j = 0; j < 68; ++j) {
        const float fj = static_cast<float>(j);
        const float x = frac(fj / 68.0f + (2.2f + 1.6f * static_cast<float>(j % 4) / 3.0f) * t);
        const float e = envelope(x, 0.06f, 0.82f) * I;
        if (!(e > 0.015f)) continue;
        const float a = frac(0.56984f * fj + 1.3f * sigma + 0.41f);
        const float b = frac(0.419f * fj + sigma + 0.19f);
        const float theta = (5.8f - 2.9f * b) * t + kGoldenAngle * fj;
        const glm::vec3 pos = c + fire_ring_offset((0.88f * b + 0.26f) * R, theta) +
                              glm::vec3(0.0f, 0.16f + a * H + 0.14f * std::sin(2.0f * theta + fj), 0.0f);
        fire_record(fire, pos, 0.022f + 0.01f * static_cast<float>(j % 3), std::clamp(1.0f - 0.45f * a, 0.32f, 1.0f),
                    std::min(0.98f, e), kSpark, b, x, 1.15f, 3.25f);
    }
    for (uint32_t l = 0; l < 28; ++l) {
        const float fl = static_cast<float>(l);
        const float x = frac(fl / 28.0f + 1.85f * t);
        const float e = envelope(x, 0.08f, 0.82f) * I;
        if (!(e > 0.015f)) continue;
        const float C = frac(0.6823f * fl + 0.9f * sigma + 0.17f);
        const float D = frac(0.527f * fl + sigma + 0.31f);
        const float theta = (4.2f - 2.0f * C) * t + kGoldenAngle * fl;
        const glm::vec3 pos = c + fire_ring_offset((0.82f * D + 0.3f) * R, theta) + glm::vec3(0.0f, 0.22f + C * H, 0.0f);
        fire_record(fire, pos, 0.036f * D + 0.042f, std::clamp(0.92f - 0.48f * C, 0.24f, 1.0f),
                    std::min(0.96f, 0.94f * e), kAsh, D, x, 6.2f * x + kTau * D,
                    0.6f * std::abs(std::cos(2.3f * fl + 7.4f * t)) + 0.4f);
    }
}

}  // namespace zo

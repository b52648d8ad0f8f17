#include "render_engine/engine/scene/value_noise.h"

#include <algorithm>
#include <cmath>

namespace zo {
namespace {

float fract(float v) { return v - std::floor(v); }
float poly(float x) { return x * x * (3.0f - 2.0f * x); }
float mix(float a, float b, float u) { return a * (1.0f - u) + b * u; }  // the shader's form
float smoothstep(float e0, float e1, float x) { return poly(std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f)); }

}  // namespace

float ground_hash21(glm::vec2 i) {
    // The order fixes the pattern: the lattice sum, then the sine, then the product.
    const float arg = 127.1f * i.x + 311.7f * i.y;
    return fract(std::sin(arg) * 43758.547f);
}

float ground_noise2(glm::vec2 p) {
    const glm::vec2 i(std::floor(p.x), std::floor(p.y));
    const glm::vec2 f = p - i;
    const float ux = poly(f.x), uy = poly(f.y);
    const float a = ground_hash21(i);
    const float b = ground_hash21(i + glm::vec2(1.0f, 0.0f));
    const float c = ground_hash21(i + glm::vec2(0.0f, 1.0f));
    const float d = ground_hash21(i + glm::vec2(1.0f, 1.0f));
    return mix(mix(a, b, ux), mix(c, d, ux), uy);
}

float magma_fbm(glm::vec2 p) {
    constexpr float kAmplitudes[4] = {0.52f, 0.26f, 0.13f, 0.065f};
    float sum = 0.0f;
    for (const float amplitude : kAmplitudes) {
        sum += amplitude * ground_noise2(p);
        p = glm::vec2(1.62f * p.x - 1.18f * p.y, 1.18f * p.x + 1.62f * p.y) + glm::vec2(3.7f, -2.3f);
    }
    return sum;
}

float volcanic_ridged_tears(glm::vec2 p, float t) {
    const glm::vec2 drift(0.032f * t, -0.024f * t);
    float weight = 1.0f, amplitude = 0.56f, sum = 0.0f;
    for (int k = 1; k <= 4; ++k) {
        const float n = ground_noise2(p + static_cast<float>(k) * drift);
        const float ridge = 1.0f - std::abs(2.0f * n - 1.0f);
        const float signal = ridge * ridge * weight;
        weight = std::clamp(1.85f * signal, 0.15f, 1.0f);
        sum += amplitude * signal;
        p = glm::vec2(1.74f * p.x + 1.19f * p.y, -1.19f * p.x + 1.74f * p.y) + glm::vec2(5.13f, -3.41f);
        amplitude *= 0.5f;
    }
    return std::clamp(sum, 0.0f, 1.0f);
}

float value_noise_fbm(float x, float z, float t) {
    const glm::vec2 w(x, z);
    const glm::vec2 d1(0.026f * t, -0.019f * t);
    const glm::vec2 d2(-0.021f * t, 0.029f * t);
    const glm::vec2 macro(magma_fbm(0.42f * w + d1) - 0.5f, magma_fbm(0.42f * w + glm::vec2(7.3f, -4.8f) + d2) - 0.5f);
    const glm::vec2 fine(magma_fbm(1.35f * w - 1.4f * d2 + glm::vec2(2.9f, 6.1f)) - 0.5f,
                         magma_fbm(1.35f * w + 1.4f * d1 + glm::vec2(-5.4f, 3.2f)) - 0.5f);
    const glm::vec2 q = w + 1.65f * macro + 0.48f * fine;
    const glm::vec2 q_rot(0.819f * q.x - 0.574f * q.y, 0.574f * q.x + 0.819f * q.y);
    const float vent = 0.60f * magma_fbm(0.16f * w + 0.4f * d1) +
                       0.40f * magma_fbm(0.29f * q_rot - 0.5f * d2 + glm::vec2(11.4f, -8.7f));
    const float pocket = smoothstep(0.56f, 0.82f, vent);
    const float swell = magma_fbm(1.15f * q + glm::vec2(-3.4f, 5.8f));
    const float trough = 1.0f - 0.46f * swell;
    const float tears = volcanic_ridged_tears(1.68f * q, t);
    const float core = smoothstep(0.58f, 0.89f, tears * (0.78f + 0.40f * trough + 0.30f * pocket));
    const float deep = smoothstep(0.68f, 0.88f, vent) * smoothstep(0.40f, 0.80f, tears);
    const float heat = 0.80f * core + 0.88f * deep;
    return heat > 0.0f ? std::min(heat, 1.0f) : 0.0f;  // a NaN point reads as cooled crust
}

}  // namespace zo

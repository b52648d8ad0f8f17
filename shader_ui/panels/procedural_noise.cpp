#include "shader_ui/panels/procedural_noise.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"

namespace zo {
namespace {

// Non-negative remainder in 32-bit unsigned arithmetic, as the lattice wraps.
uint32_t noise_wrap_cell(int32_t i, uint32_t q) {
    const int64_t r = static_cast<int64_t>(i) % static_cast<int64_t>(q);
    return static_cast<uint32_t>(r < 0 ? r + q : r);
}

}  // namespace

std::array<uint32_t, 3> ui_value_noise_seed_terms(uint32_t seed) {
    const uint32_t k = seed * 0x9E3779B9u;
    return {k, k - 0x7E50EAB7u, k + 0x93517213u};
}

float ui_value_noise_lattice(uint32_t cx, uint32_t cy, uint32_t k) {
    uint32_t h = (cx * 0x27D4EB2Du) ^ (cy * 0x165667B1u) ^ k;
    h ^= h >> 15;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    return static_cast<float>((h >> 8) ^ (h >> 24)) / 16777216.0f;
}

float ui_value_noise_octave(float x, float y, uint32_t q, uint32_t k) {
    q = std::max(q, 1u);
    const int32_t ix = saturating_cast<int32_t>(std::floor(x));
    const int32_t iy = saturating_cast<int32_t>(std::floor(y));
    const float fx = x - static_cast<float>(ix);
    const float fy = y - static_cast<float>(iy);
    const uint32_t x0 = noise_wrap_cell(ix, q);
    const uint32_t y0 = noise_wrap_cell(iy, q);
    const uint32_t x1 = (x0 + 1) % q;
    const uint32_t y1 = (y0 + 1) % q;
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    const auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    const float top = lerp(ui_value_noise_lattice(x0, y0, k), ui_value_noise_lattice(x1, y0, k), sx);
    const float bottom = lerp(ui_value_noise_lattice(x0, y1, k), ui_value_noise_lattice(x1, y1, k), sx);
    return lerp(top, bottom, sy);
}

float ui_value_noise(float u, float v, int32_t period, uint32_t seed) {
    // Periods outside 1..31 act as the nearest end: 0 would divide by zero, and 4P must stay small.
    const uint32_t p = static_cast<uint32_t>(std::clamp(period, 1, 31));
    const std::array<uint32_t, 3> k = ui_value_noise_seed_terms(seed);
    const float p1 = static_cast<float>(p);
    const float p2 = static_cast<float>(2 * p);
    const float p4 = static_cast<float>(4 * p);
    const float o1 = ui_value_noise_octave(u * p1, v * p1, p, k[0]);
    const float o2 = ui_value_noise_octave((u + 0.17f) * p2, (v - 0.13f) * p2, 2 * p, k[1]);
    const float o3 = ui_value_noise_octave((u - 0.23f) * p4, (v + 0.29f) * p4, 4 * p, k[2]);
    return 0.55f * o1 + 0.30f * o2 + 0.15f * o3;
}

}  // namespace zo

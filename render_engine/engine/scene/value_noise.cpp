#include "render_engine/engine/scene/value_noise.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace zo {
namespace {

float fract(float v) { return v - std::floor(v); }
float poly(float x) { return x * x * (3.0f - 2.0f * x); }
float mix(float a, float b, float u) { return a * (1.0f - u) + b * u; }  // the shader's form
float smoothstep(float e0, float e1, float x) { return poly(std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f)); }

// Two doubles at a time (one SSE2 register), two pairs per call: the noise needs four lattice
// hashes per sample, and the lanes keep independent reductions and polynomials in flight. Every
// lane operation is the same IEEE double operation as its scalar form, so each lane's result is
// that of the scalar formula.
using F64x2 = double __attribute__((vector_size(16)));
using U64x2 = uint64_t __attribute__((vector_size(16)));

// sin of |x| for |x| < 2^26 in each lane, its sign flipped where `negative` has bit 63 set.
[[gnu::always_inline]] inline F64x2 sin2(F64x2 a, U64x2 negative) {
    // Quadrant k = round(a * 2/pi) by adding and removing 1.5 * 2^52, which also leaves k in the
    // low bits of the sum.
    constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
    constexpr double kRound = 0x1.8p52;
    const F64x2 shifted = a * kTwoOverPi + kRound;
    const F64x2 k = shifted - kRound;
    // pi/2 in pieces of at most 25 significant bits, so that k * piece is exact for k < 2^26 and
    // the first two subtractions cancel exactly; the third is kept as a double-double.
    constexpr double kPio2a = 0x1.921fb5p+0;
    constexpr double kPio2b = 0x1.110b46p-26;
    constexpr double kPio2c = 0x1.1a6262p-54;
    constexpr double kPio2d = 0x1.3145c06e0e689p-78;
    const F64x2 r2 = (a - k * kPio2a) - k * kPio2b;
    const F64x2 p3 = -k * kPio2c;
    const F64x2 hi = r2 + p3;
    const F64x2 back = hi - r2;
    const F64x2 lo = ((r2 - (hi - back)) + (p3 - back)) - k * kPio2d;
    // Taylor series on |hi| <= pi/4 (the first omitted terms are below 1e-19), each evaluated
    // in pairs of terms (Estrin's scheme) for a shorter chain of dependent operations.
    const F64x2 z = hi * hi;
    const F64x2 z2 = z * z;
    const F64x2 z4 = z2 * z2;
    const F64x2 sin_poly = ((-1.0 / 6 + z * (1.0 / 120)) + z2 * (-1.0 / 5040 + z * (1.0 / 362880))) +
                           z4 * ((-1.0 / 39916800 + z * (1.0 / 6227020800)) +
                                 z2 * (-1.0 / 1307674368000 + z * (1.0 / 355687428096000)));
    const F64x2 cos_poly = ((-0.5 + z * (1.0 / 24)) + z2 * (-1.0 / 720 + z * (1.0 / 40320))) +
                           z4 * ((-1.0 / 3628800 + z * (1.0 / 479001600)) +
                                 z2 * (-1.0 / 87178291200 + z * (1.0 / 20922789888000))) +
                           z4 * z4 * (-1.0 / 6402373705728000);
    const F64x2 sin_tail = z * sin_poly;
    const F64x2 cos_tail = z * cos_poly;
    const F64x2 s = hi + (hi * sin_tail + lo);
    const F64x2 c = 1.0 + (cos_tail - lo * hi);
    // Quadrant n: sin, cos, -sin, -cos; chosen by masks, not branches, which the varied
    // arguments of the noise would mispredict.
    const U64x2 n = std::bit_cast<U64x2>(shifted);
    const U64x2 odd = (n & 1) != 0;
    const U64x2 bits = (std::bit_cast<U64x2>(s) & ~odd) | (std::bit_cast<U64x2>(c) & odd);
    return std::bit_cast<F64x2>(bits ^ ((n & 2) << 62) ^ negative);
}

// sin of each x, in double precision and rounded to float.
void sin4(const float (&x)[4], float (&out)[4]) {
    // Beyond 2^26 the reduction would lose exactness; such lattice sums are rare.
    if (!(std::fabs(x[0]) < 0x1p26f && std::fabs(x[1]) < 0x1p26f && std::fabs(x[2]) < 0x1p26f &&
          std::fabs(x[3]) < 0x1p26f)) {
        for (int k = 0; k < 4; ++k) out[k] = static_cast<float>(std::sin(static_cast<double>(x[k])));
        return;
    }
    auto magnitude = [&](int k) { return std::fabs(static_cast<double>(x[k])); };
    auto sign = [&](int k) { return static_cast<uint64_t>(std::signbit(x[k])) << 63; };
    const F64x2 v01 = sin2(F64x2{magnitude(0), magnitude(1)}, U64x2{sign(0), sign(1)});
    const F64x2 v23 = sin2(F64x2{magnitude(2), magnitude(3)}, U64x2{sign(2), sign(3)});
    out[0] = static_cast<float>(v01[0]);
    out[1] = static_cast<float>(v01[1]);
    out[2] = static_cast<float>(v23[0]);
    out[3] = static_cast<float>(v23[1]);
}

// The order fixes the pattern: the lattice sum, then the sine, then the product.
float lattice_arg(glm::vec2 i) { return 127.1f * i.x + 311.7f * i.y; }
float hash_of_sine(float s) { return fract(s * 43758.547f); }

}  // namespace

float ground_sin(float x) {
    float out[4];
    sin4({x, x, x, x}, out);
    return out[0];
}

float ground_hash21(glm::vec2 i) { return hash_of_sine(ground_sin(lattice_arg(i))); }

float ground_noise2(glm::vec2 p) {
    const glm::vec2 i(std::floor(p.x), std::floor(p.y));
    const glm::vec2 f = p - i;
    const float ux = poly(f.x), uy = poly(f.y);
    float sines[4];
    sin4({lattice_arg(i), lattice_arg(i + glm::vec2(1.0f, 0.0f)), lattice_arg(i + glm::vec2(0.0f, 1.0f)),
          lattice_arg(i + glm::vec2(1.0f, 1.0f))},
         sines);
    const float a = hash_of_sine(sines[0]), b = hash_of_sine(sines[1]);
    const float c = hash_of_sine(sines[2]), d = hash_of_sine(sines[3]);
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

// The processor's copy of the volcanic ground's molten-heat field.
#include "render_engine/engine/scene/value_noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zo {
namespace {

// Known answers from an evaluation outside this code that rounds every step to 32 bits (Python,
// struct-packed floats, the sine rounded from double). A 64-bit lattice sum gives other values
// altogether.
TEST(ValueNoise, HashIsEvaluatedInSinglePrecision) {
    const struct {
        glm::vec2 i;
        float hash;
    } cases[] = {{{0, 0}, 0.0f},          {{1, 0}, 0.3203125f},      {{0, 1}, 0.404296875f}, {{3, -2}, 0.0458984375f},
                 {{17, 5}, 0.14453125f}, {{-40, 12}, 0.09765625f}, {{123, -77}, 0.91015625f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.i.x << "," << c.i.y);
        EXPECT_EQ(ground_hash21(c.i), c.hash);
        // The noise passes through the hash at lattice points.
        EXPECT_EQ(ground_noise2(c.i), ground_hash21(c.i));
    }
}

uint32_t float_bits(float v) { return std::bit_cast<uint32_t>(v); }
float sin_from_double(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }

TEST(ValueNoise, SineIsTheDoubleSineRoundedToFloat) {
    // The argument reduction is where a fast sine goes wrong: near multiples of pi/2 (tiny
    // results), at every binade up to the 2^26 limit of the exact reduction, and past it. A
    // stride through the bit patterns visits all of them; a sign flip checks the odd symmetry.
    // (Checked once over every float below 2^26 as well: no difference.)
    int checked = 0;
    for (uint32_t u = 0; u < 0x4d000000u; u += 1021u)
        for (const float x : {std::bit_cast<float>(u), -std::bit_cast<float>(u)}) {
            ASSERT_EQ(float_bits(ground_sin(x)), float_bits(sin_from_double(x))) << std::hexfloat << x;
            ++checked;
        }
    EXPECT_GT(checked, 2'500'000);
    // The floats in [1, 2^26) closest to multiples of pi/2 (within 4.2e-9 to 1.7e-8): their
    // reduced argument keeps the fewest bits. Then the limit, past it, and the tiny ones.
    for (const float x : {0x1.f9cbe2p+7f, 0x1.f9cbe2p+8f, 0x1.4665d2p+25f, 0x1.2d97c8p+2f, 0x1.9a48dep+15f,
                          0x1.f9cbe2p+9f, 1.5707964f, 3.1415927f, 0x1.fffffep25f, 0x1p26f, -0x1p26f, 3.4028235e38f,
                          1e-40f, 0.0f, -0.0f})
        EXPECT_EQ(float_bits(ground_sin(x)), float_bits(sin_from_double(x))) << std::hexfloat << x;
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(std::isnan(ground_sin(inf)));
    EXPECT_TRUE(std::isnan(ground_sin(-inf)));
    EXPECT_TRUE(std::isnan(ground_sin(std::numeric_limits<float>::quiet_NaN())));
}

TEST(ValueNoise, HashMatchesTheRoundedSineOverTheLattice) {
    // Every lattice point the field reaches on a map and well around it: the hash is the
    // single-precision lattice sum, the sine rounded from double, the product, the fraction.
    for (int y = -700; y <= 700; ++y)
        for (int x = -700; x <= 700; ++x) {
            const glm::vec2 i(static_cast<float>(x), static_cast<float>(y));
            const float arg = 127.1f * i.x + 311.7f * i.y;
            const float product = sin_from_double(arg) * 43758.547f;
            ASSERT_EQ(float_bits(ground_hash21(i)), float_bits(product - std::floor(product))) << x << "," << y;
        }
}

TEST(ValueNoise, NoiseIsContinuousAcrossLatticeLines) {
    // A wrong corner or blend weight shows as a step where the lattice cell changes.
    const float e = 1e-3f;
    for (int n = -6; n <= 6; ++n)
        for (const float y : {-2.7f, 0.31f, 5.5f}) {
            const float x = static_cast<float>(n);
            SCOPED_TRACE(::testing::Message() << x << "," << y);
            EXPECT_NEAR(ground_noise2({x - e, y}), ground_noise2({x + e, y}), 1e-4f);
            EXPECT_NEAR(ground_noise2({y, x - e}), ground_noise2({y, x + e}), 1e-4f);
        }
}

TEST(ValueNoise, FieldKnownAnswers) {
    // Same evaluation as above. The hash keeps about 8 fractional bits, so where the library's sine
    // differs from the rounded one by an ulp a lattice value moves by 1/256: the field by a little.
    const struct {
        float x, z, t, heat;
    } cases[] = {
        {-20.0f, 3.0f, 0.0f, 0.0f},
        {-19.63f, 3.53f, 1.3f, 0.29307729f},
        {-19.26f, 4.06f, 2.6f, 0.72757423f},
        {-17.41f, 6.71f, 0.0f, 0.80000001f},
        {-13.71f, 12.01f, 3.9f, 0.13036062f},
        {-12.97f, 13.07f, 6.5f, 0.63991326f},
        {-8.16f, 19.96f, 5.2f, 0.69507551f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.z << " t " << c.t);
        EXPECT_NEAR(value_noise_fbm(c.x, c.z, c.t), c.heat, 1e-3f);
    }
}

TEST(ValueNoise, FieldStaysInRangeIsZeroOnThePlatesAndRepeats) {
    int zeros = 0, hot = 0;
    float top = 0.0f;
    for (int i = 0; i < 60; ++i)
        for (int j = 0; j < 60; ++j) {
            const float x = -30.0f + 0.71f * static_cast<float>(i), z = 12.0f + 0.67f * static_cast<float>(j);
            const float t = static_cast<float>((i + j) % 5) * 17.0f;
            const float v = value_noise_fbm(x, z, t);
            ASSERT_GE(v, 0.0f) << x << "," << z;
            ASSERT_LE(v, 1.0f) << x << "," << z;
            ASSERT_EQ(value_noise_fbm(x, z, t), v);  // no hidden state
            zeros += v == 0.0f;
            hot += v > 0.36f;
            top = std::max(top, v);
        }
    // Most ground is cooled crust, exactly 0; veins reach past the spawn thresholds.
    EXPECT_GT(zeros, 3600 / 3);
    EXPECT_GT(hot, 0);
    EXPECT_GT(top, 0.8f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(value_noise_fbm(nan, 1.0f, 0.0f), 0.0f);
}

TEST(ValueNoise, FieldIsContinuousInXAndZ) {
    // Steps of a ten-thousandth of a tile move the heat by little everywhere; a seam would jump.
    const float e = 1e-4f;
    float steepest = 0.0f;
    for (int i = 0; i < 400; ++i) {
        const float x = -12.0f + 0.057f * static_cast<float>(i), z = 4.0f + 0.043f * static_cast<float>(i);
        const float v = value_noise_fbm(x, z, 2.5f);
        steepest = std::max({steepest, std::abs(value_noise_fbm(x + e, z, 2.5f) - v),
                             std::abs(value_noise_fbm(x, z + e, 2.5f) - v)});
    }
    EXPECT_LT(steepest, 0.01f);
}

}  // namespace
}  // namespace zo

#include "shader_ui/panels/procedural_noise.h"

#include <gtest/gtest.h>

#include <limits>

namespace zo {
namespace {

// Expected values computed outside our code by a Python transcription of the noise rules that
// rounds every operation to single precision (struct 'f'), integer hashing in 32-bit wrap.
TEST(ValueNoise, KnownValues) {
    struct Case {
        float u, v;
        int32_t period;
        uint32_t seed;
        float value;
    };
    const Case cases[] = {
#include "procedural_noise_cases.inc"
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui_value_noise(c.u, c.v, c.period, c.seed), c.value) << c.u << "," << c.v << " P" << c.period << " S" << c.seed;
    }
}

TEST(ValueNoise, TilesEveryWholeStepAndStaysBelowOne) {
    // The lattice repeats exactly; the octave offsets (0.17, 0.23, ...) are not binary fractions, so
    // u + 1 + 0.17 may round an ulp away from u + 0.17, hence the small tolerance.
    for (const int32_t period : {3, 4, 7}) {
        for (float u = 0.0f; u < 1.0f; u += 0.125f) {
            for (float v = 0.0f; v < 1.0f; v += 0.25f) {
                const float base = ui_value_noise(u, v, period, 101);
                EXPECT_NEAR(ui_value_noise(u + 1.0f, v, period, 101), base, 1e-5f);
                EXPECT_NEAR(ui_value_noise(u, v + 1.0f, period, 101), base, 1e-5f);
                EXPECT_NEAR(ui_value_noise(u - 1.0f, v - 2.0f, period, 101), base, 1e-5f);
                EXPECT_GE(base, 0.0f);
                EXPECT_LT(base, 1.0f);
            }
        }
    }
    EXPECT_NE(ui_value_noise(0.3f, 0.6f, 3, 0), ui_value_noise(0.3f, 0.6f, 3, 1));
}

TEST(ValueNoise, OctavesHitTheirLatticeValues) {
    // At a lattice point (fx = fy = 0) an octave is exactly the value of that cell, wrapped by its period.
    struct Case {
        float x, y;
        uint32_t q;
        uint32_t cx, cy;
    };
    const Case cases[] = {{0, 0, 3, 0, 0}, {2, 1, 3, 2, 1}, {3, 4, 3, 0, 1}, {-1, -7, 4, 3, 1}, {27, 13, 28, 27, 13}};
    for (const uint32_t k : ui_value_noise_seed_terms(77)) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.x);
            EXPECT_EQ(ui_value_noise_octave(c.x, c.y, c.q, k), ui_value_noise_lattice(c.cx, c.cy, k));
        }
    }
}

TEST(ValueNoise, SeedTermsAndPeriodClamp) {
    // 0 - 0x7E50EAB7 and 0 + 0x93517213 in 32-bit wrap.
    const std::array<uint32_t, 3> zero = ui_value_noise_seed_terms(0);
    EXPECT_EQ(zero[0], 0u);
    EXPECT_EQ(zero[1], 0x81AF1549u);
    EXPECT_EQ(zero[2], 0x93517213u);
    EXPECT_NE(ui_value_noise(0.3f, 0.7f, 3, 5), ui_value_noise(0.3f, 0.7f, 3, 6));
    for (const float u : {0.0f, 0.31f, 0.77f}) {
        EXPECT_EQ(ui_value_noise(u, 0.4f, 0, 9), ui_value_noise(u, 0.4f, 1, 9));
        EXPECT_EQ(ui_value_noise(u, 0.4f, -5, 9), ui_value_noise(u, 0.4f, 1, 9));
        EXPECT_EQ(ui_value_noise(u, 0.4f, 1 << 30, 9), ui_value_noise(u, 0.4f, 31, 9));
        EXPECT_EQ(ui_value_noise(u, 0.4f, INT32_MIN, 9), ui_value_noise(u, 0.4f, 1, 9));
    }
    // Huge and non-finite coordinates stay defined (saturated lattice indices).
    for (const float bad : {1e30f, -1e30f, std::numeric_limits<float>::infinity()}) {
        (void)ui_value_noise(bad, 0.5f, 7, 3);
        (void)ui_value_noise(0.5f, bad, 7, 3);
    }
    (void)ui_value_noise(std::numeric_limits<float>::quiet_NaN(), 0.5f, 7, 3);
}

}  // namespace
}  // namespace zo

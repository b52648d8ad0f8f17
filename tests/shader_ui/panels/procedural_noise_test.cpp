#include "shader_ui/panels/procedural_noise.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zo

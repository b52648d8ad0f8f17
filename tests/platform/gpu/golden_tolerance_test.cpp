// How far a picture may stray from its golden: the tolerances that let two drivers' pictures of
// one look pass must still fail a changed look. Pictures made here on the CPU.
#include <functional>

#include <gtest/gtest.h>

#include "support/golden_image.h"

namespace zo::test {
namespace {

constexpr uint32_t kW = 40, kH = 30;

// A mid-grey picture whose channels are `f(x, y)` away from 100.
Rgba8Image grey_plus(const std::function<int(uint32_t, uint32_t)>& f) {
    Rgba8Image img{kW, kH, std::vector<uint8_t>(size_t{kW} * kH * 4)};
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) {
            uint8_t* p = &img.pixels[(size_t{y} * kW + x) * 4];
            p[0] = p[1] = p[2] = static_cast<uint8_t>(100 + f(x, y)), p[3] = 255;
        }
    return img;
}

// A dither of +-8 that one driver's hash places on other pixels than another's: within every
// 2 x 2 square it sums to nothing.
int dither(uint32_t x, uint32_t y) { return ((x + y) % 2 ? 8 : -8); }
int other_dither(uint32_t x, uint32_t y) { return -dither(x, y); }

TEST(GoldenTolerance, HashedNoisePassesAndAChangedLookFails) {
    const Rgba8Image expected = grey_plus(dither);
    struct Case {
        const char* name;
        std::function<int(uint32_t, uint32_t)> actual;
        GoldenTolerance tolerance;
        bool passes;
    };
    const Case cases[] = {
        {"the other driver's dither, pixel by pixel", other_dither, {3}, false},
        {"the other driver's dither, by 4 x 4 means", other_dither, {1, 0.0, 255, 4}, true},
        {"a patch a little brighter, by means", [](uint32_t x, uint32_t y) { return other_dither(x, y) + (x < 8 && y < 8 ? 4 : 0); },
         {1, 0.0, 255, 4}, false},
        {"the whole picture a level darker, by means", [](uint32_t x, uint32_t y) { return other_dither(x, y) - 2; },
         {1, 0.0, 255, 4}, false},
        // 40 x 30 by 4 x 4: the last row of squares is two pixels high.
        {"the bottom rows cut short still count", [](uint32_t x, uint32_t y) { return other_dither(x, y) + (y >= 28 ? 6 : 0); },
         {1, 0.0, 255, 4}, false},
        {"three sparks elsewhere, a fraction allowed", [](uint32_t x, uint32_t y) { return dither(x, y) + (y < 3 && x == 5 * y + 3 ? 90 : 0); },
         {3, 0.005, 255}, true},
        {"three sparks elsewhere beyond the outliers' level", [](uint32_t x, uint32_t y) { return dither(x, y) + (y < 3 && x == 5 * y + 3 ? 90 : 0); },
         {3, 0.005, 64}, false},
        {"more moved pixels than the fraction", [](uint32_t x, uint32_t y) { return dither(x, y) + (x < 10 && y < 2 ? 20 : 0); },
         {3, 0.005, 255}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bool(matches_image(grey_plus(c.actual), expected, "golden_tolerance", c.tolerance)), c.passes);
    }
}

}  // namespace
}  // namespace zo::test

// Comparing rendered pictures with reviewed expected ones ("goldens": PNG files under tests/).
// A mismatch writes the actual picture and a difference picture beside the test log
// (<build>/Testing/Temporary/golden/) and names both in the failure. Developers rewrite goldens by
// running the tests with ZO_UPDATE_GOLDENS=1; tests never write into the source tree otherwise.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zo::test {

struct Rgba8Image {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows top to bottom, 4 bytes a pixel
    std::array<uint8_t, 4> at(uint32_t x, uint32_t y) const {
        const uint8_t* p = &pixels[(size_t{y} * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// How far a picture may stray from the expected one. A pixel matches when every channel is within
// `level`. Conformant drivers do not draw the same bytes: edges fall on other pixels (sub-pixel
// precision differs), and the sine behind the shaders' hashed noise, sparks and particles differs
// in its last bits, which the hash magnifies into another pattern. A shot that has such pixels
// allows `fraction` of its pixels beyond `level`, none beyond `outlier_level`; a real change of
// look moves more pixels than that, or moves them further.
// A shot whose every pixel carries hashed noise (a dither, a grain) is compared by the means of
// `block` x `block` squares instead (each pixel stands for its square's mean, the squares at the
// right and bottom edges cut short): the noise averages out, while a change of colour, light or
// shape larger than a square still moves the means.
struct GoldenTolerance {
    int level = 0;
    double fraction = 0.0;
    int outlier_level = 255;
    uint32_t block = 1;
};

// `golden` is a path below the tests folder of the source tree, such as
// "platform/gpu/goldens/quad.png". A pixel matches when every channel is within `tolerance`.
// A shot whose look is hashed noise through and through (a lava field, a sea) draws another
// pattern on each driver: such a shot has a golden of its own for a driver in a folder named for
// the driver beside it ("platform/gpu/goldens/swiftshader/quad.png"), used when the tests run on
// that driver; every other shot has one golden for all. ZO_UPDATE_GOLDENS=1 rewrites the golden
// the comparison reads.
::testing::AssertionResult matches_golden(const Rgba8Image& actual, std::string_view golden, int tolerance);
::testing::AssertionResult matches_golden(const Rgba8Image& actual, std::string_view golden, GoldenTolerance tolerance);

// The same comparison against a picture the test made itself (say, a CPU decode); `name` names
// the failure pictures.
::testing::AssertionResult matches_image(const Rgba8Image& actual, const Rgba8Image& expected, std::string_view name,
                                         int tolerance);
::testing::AssertionResult matches_image(const Rgba8Image& actual, const Rgba8Image& expected, std::string_view name,
                                         GoldenTolerance tolerance);

// The driver the GPU tests draw on, as the name of its goldens' folder ("swiftshader"); empty for
// the reference driver (lavapipe), whose goldens are the common ones. The GPU fixture sets it.
void set_golden_driver(std::string driver);

// Where failure pictures go: beside the test log of the build tree.
std::filesystem::path golden_output_dir();

}  // namespace zo::test

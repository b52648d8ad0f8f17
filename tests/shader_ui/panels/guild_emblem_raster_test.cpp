#include "shader_ui/panels/guild_emblem_raster.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zo {
namespace {

RgbaImage solid(uint32_t w, uint32_t h, std::array<uint8_t, 4> px) {
    RgbaImage img{w, h, {}};
    for (uint64_t i = 0; i < uint64_t{w} * h; ++i) img.pixels.insert(img.pixels.end(), px.begin(), px.end());
    return img;
}

std::array<uint8_t, 4> at(const RgbaImage& img, uint32_t x, uint32_t y) {
    const size_t i = (size_t{y} * img.width + x) * 4;
    return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2], img.pixels[i + 3]};
}

// Rows (or columns) that hold any visible pixel.
std::pair<int, int> visible_rows(const RgbaImage& img) {
    int first = -1, last = -1;
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = 0; x < img.width; ++x)
            if (at(img, x, y)[3] != 0) {
                if (first < 0) first = static_cast<int>(y);
                last = static_cast<int>(y);
            }
    return {first, last};
}

TEST(GuildEmblem, ScalesIntoTheCentredSquare) {
    const RgbaImage one = guild_logo_rasterize(solid(1, 1, {200, 40, 10, 255}));
    ASSERT_EQ(one.width, 96u);
    for (uint32_t y = 0; y < 96; y += 19)
        for (uint32_t x = 0; x < 96; x += 19) EXPECT_EQ(at(one, x, y), (std::array<uint8_t, 4>{200, 40, 10, 255}));

    const RgbaImage wide = guild_logo_rasterize(solid(200, 50, {10, 200, 30, 255}));
    EXPECT_EQ(visible_rows(wide), (std::pair<int, int>{36, 59}));  // 96 x 24 at y 36
    EXPECT_EQ(at(wide, 0, 36)[3], 255);
    EXPECT_EQ(at(wide, 48, 48), (std::array<uint8_t, 4>{10, 200, 30, 255}));
    // The bled row above keeps the colour at alpha 0.
    EXPECT_EQ(at(wide, 48, 35), (std::array<uint8_t, 4>{10, 200, 30, 0}));
    EXPECT_EQ(at(wide, 48, 10), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST(GuildEmblem, PremultipliedFilteringKeepsEdgesFreeOfDarkFringes) {
    // Left half opaque red, right half transparent black: straight-alpha filtering would pull the
    // edge towards black; premultiplied filtering keeps it red.
    RgbaImage img = solid(192, 192, {0, 0, 0, 0});
    for (uint32_t y = 0; y < 192; ++y)
        for (uint32_t x = 0; x < 96; ++x) {
            const size_t i = (size_t{y} * 192 + x) * 4;
            img.pixels[i] = 255;
            img.pixels[i + 3] = 255;
        }
    const RgbaImage out = guild_logo_rasterize(img);
    for (uint32_t x = 40; x < 56; ++x) {
        const auto p = at(out, x, 48);
        if (p[3] == 0) continue;
        EXPECT_GE(p[0], 250) << x;
        EXPECT_LE(p[1], 2) << x;
    }
}

TEST(GuildEmblem, HostileSizesNeverDivideByZero) {
    const RgbaImage clear = guild_logo_rasterize(solid(64, 64, {255, 255, 255, 0}));
    EXPECT_EQ(visible_rows(clear), (std::pair<int, int>{-1, -1}));
    EXPECT_EQ(guild_logo_rasterize(RgbaImage{}).pixels.size(), 96u * 96u * 4u);
    EXPECT_EQ(visible_rows(guild_logo_rasterize(RgbaImage{4, 4, {1, 2, 3}})).first, -1);  // short buffer
    const RgbaImage line = guild_logo_rasterize(solid(100'000, 1, {9, 9, 9, 255}));
    EXPECT_EQ(visible_rows(line), (std::pair<int, int>{47, 47}));  // 96 x 1 at y 47
    const RgbaImage tall = guild_logo_rasterize(solid(1, 100'000, {9, 9, 9, 255}));
    EXPECT_EQ(at(tall, 47, 0)[3], 255);
    EXPECT_EQ(at(tall, 46, 0)[3], 0);
}

TEST(GuildEmblem, LanczosKernelKnownAnswer) {
    // A 1-D step 0,0,0,0,255,255,255,255 upscaled 2x. Expected values computed outside our code with
    // Python: centre c = (i + 0.5) / 2, taps j in [floor(c - 3), ceil(c + 3)), weight
    // sinc(x) sinc(x / 3) at x = j + 0.5 - c, normalised: output 7 gives 53.65, output 8 gives 201.35.
    RgbaImage src{8, 1, {}};
    for (int i = 0; i < 8; ++i) {
        const uint8_t v = i < 4 ? 0 : 255;
        src.pixels.insert(src.pixels.end(), {v, v, v, 255});
    }
    const RgbaImage up = resize_lanczos3_rgba(src, 16, 1);
    EXPECT_EQ(at(up, 7, 0)[0], 54);
    EXPECT_EQ(at(up, 8, 0)[0], 201);
    EXPECT_EQ(at(up, 0, 0)[0], 0);
    EXPECT_EQ(at(up, 15, 0)[0], 255);
    EXPECT_EQ(at(up, 7, 0)[3], 255);
}

}  // namespace
}  // namespace zo

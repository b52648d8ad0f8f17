#include "render_engine/capture/frame_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstring>
#include <limits>

#include "platform/file_io.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

// A picture whose every byte says where it came from: byte i of row r is (r * 7 + i) mod 251.
std::vector<uint8_t> numbered_rows(uint32_t width, uint32_t height) {
    std::vector<uint8_t> p(size_t{width} * 4 * height);
    for (uint32_t r = 0; r < height; ++r)
        for (size_t i = 0; i < size_t{width} * 4; ++i) p[r * size_t{width} * 4 + i] = static_cast<uint8_t>((r * 7 + i) % 251);
    return p;
}

// The rows laid out `pitch` bytes apart, the padding filled with a byte the picture never holds
// in that place, and no byte past the last row.
std::vector<uint8_t> padded(const std::vector<uint8_t>& rows, uint32_t width, uint32_t height, uint32_t pitch) {
    std::vector<uint8_t> out(size_t{pitch} * (height - 1) + size_t{width} * 4, 0xEE);
    for (uint32_t r = 0; r < height; ++r)
        std::memcpy(out.data() + size_t{r} * pitch, rows.data() + size_t{r} * width * 4, size_t{width} * 4);
    return out;
}

TEST(FrameCapture, PaddedPitchGathersTheSameBytes) {
    const std::vector<uint8_t> rows = numbered_rows(kCaptureWidth, kCaptureHeight);
    for (uint32_t pitch : {7680u, 8192u}) {
        SCOPED_TRACE(pitch);
        const std::vector<uint8_t> mapped = padded(rows, kCaptureWidth, kCaptureHeight, pitch);
        auto got = gather_pixel_rows(mapped, pitch, kCaptureWidth, kCaptureHeight);
        ASSERT_TRUE(got) << error_text(got.error());
        EXPECT_TRUE(*got == rows);
    }
}

// Each geometry below would read outside the mapped bytes (or wrap a size): refused before any
// byte is read, which ASan holds the exact-size buffer to.
TEST(FrameCapture, GeometryThatDoesNotFitIsRefused) {
    struct Case {
        const char* name;
        size_t mapped;
        uint32_t pitch, width, height;
    };
    const uint32_t u32max = std::numeric_limits<uint32_t>::max();
    const Case cases[] = {
        {"pitch below a row", 64 * 4 * 4, 252, 64, 4},
        {"one row too many", 256 * 3 + 256, 256, 64, 5},
        {"last row one byte short", 256 * 3 + 255, 256, 64, 4},
        {"pitch times height wraps 32 bits", 4096, 1u << 31, 1, 3},
        {"huge sides", 4096, u32max, u32max / 4, u32max},
        {"zero width", 4096, 256, 0, 4},
        {"zero height", 4096, 256, 64, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> mapped(c.mapped, 1);
        EXPECT_FALSE(check_pixel_rows(c.mapped, c.pitch, c.width, c.height));
        auto got = gather_pixel_rows(mapped, c.pitch, c.width, c.height);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error().message, "Invalid pixel buffer size in showcase capture");
    }
    // The exact fit passes: the last row may end at the buffer's end, without its padding.
    EXPECT_TRUE(check_pixel_rows(256 * 3 + 256, 256, 64, 4));
    EXPECT_TRUE(check_pixel_rows(uint64_t{8192} * 1079 + 7680, 8192, 1920, 1080));
}

struct DecodedPng {
    int width = 0, height = 0;
    uint8_t bit_depth = 0, colour_type = 0;
    std::vector<uint8_t> pixels;
};

// IHDR read by hand (signature 8 bytes, chunk length and type 8, then width, height, depth,
// colour type); the pixels by stb's reader, which is not the writer under test.
DecodedPng decode(const std::vector<uint8_t>& png) {
    DecodedPng d;
    if (png.size() < 33) return d;
    d.bit_depth = png[24];
    d.colour_type = png[25];
    int channels = 0;
    stbi_uc* px = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &d.width, &d.height, &channels, 4);
    if (!px) return d;
    d.pixels.assign(px, px + size_t(d.width) * d.height * 4);
    stbi_image_free(px);
    return d;
}

TEST(FrameCapture, PngKeepsTheBytesAsGiven) {
    // Top row opaque red, then transparent texels whose colour stays as it is (no premultiplied
    // alpha), then a half-transparent row.
    const uint32_t w = 5, h = 3;
    std::vector<uint8_t> px;
    for (uint32_t x = 0; x < w; ++x) px.insert(px.end(), {255, 0, 0, 255});
    for (uint32_t x = 0; x < w; ++x) px.insert(px.end(), {200, 100, 50, 0});
    for (uint32_t x = 0; x < w; ++x) px.insert(px.end(), {0, 0, 0, 0});
    px[2 * w * 4 + 0] = 10;
    px[2 * w * 4 + 3] = 128;
    for (int level : {kCapturePngLevel, kPngDefaultLevel, 0, 9}) {
        SCOPED_TRACE(level);
        auto png = encode_png_rgba8(px, w, h, level);
        ASSERT_TRUE(png) << error_text(png.error());
        const DecodedPng d = decode(*png);
        EXPECT_EQ(d.width, 5);
        EXPECT_EQ(d.height, 3);
        EXPECT_EQ(d.bit_depth, 8);
        EXPECT_EQ(d.colour_type, 6) << "RGBA";
        EXPECT_TRUE(d.pixels == px);
    }
}

TEST(FrameCapture, PngEncoderRefusesWhatItCannotWrite) {
    const std::vector<uint8_t> px(16, 0);
    EXPECT_FALSE(encode_png_rgba8(px, 2, 3));  // 24 bytes wanted
    EXPECT_FALSE(encode_png_rgba8(px, 0, 4));
    EXPECT_FALSE(encode_png_rgba8(px, 2, 2, 10));
    EXPECT_TRUE(encode_png_rgba8(px, 2, 2));
}

TEST(FrameCapture, PngFileReplacesAnEarlierOneAndNeedsItsFolder) {
    test::TempDir dir;
    const std::vector<uint8_t> first(4 * 4 * 4, 10), second(4 * 4 * 4, 20);
    ASSERT_TRUE(write_png_rgba8(dir / "shot.png", first, 4, 4));
    ASSERT_TRUE(write_png_rgba8(dir / "shot.png", second, 4, 4));
    auto bytes = read_file_bytes(dir / "shot.png");
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(decode(*bytes).pixels == second);
    // Nothing but the file: no temporary left beside it.
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);

    auto missing = write_png_rgba8(dir / "no_such_folder" / "shot.png", first, 4, 4);
    EXPECT_FALSE(missing);
    EXPECT_FALSE(std::filesystem::exists(dir / "no_such_folder"));
    // A file where the folder should be.
    auto under_file = write_png_rgba8(dir / "shot.png" / "x.png", first, 4, 4);
    EXPECT_FALSE(under_file);
    // A folder where the file should be is left as it is.
    std::filesystem::create_directories(dir / "taken.png" / "inside");
    EXPECT_FALSE(write_png_rgba8(dir / "taken.png", first, 4, 4));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.png" / "inside"));
    // Spaces, non-ASCII letters and a leading dash are just a name.
    const std::filesystem::path odd = dir / "-QA shot \xC3\xA9t\xC3\xA9 #1.png";
    ASSERT_TRUE(write_png_rgba8(odd, first, 4, 4));
    EXPECT_TRUE(std::filesystem::is_regular_file(odd));
}

}  // namespace
}  // namespace zo

#include "ox_formats/image_decode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <functional>

#include "image_fixtures.h"
#include "ox_formats/ox_bc_texture.h"

namespace zo {
namespace {

using test::Bytes;
using ::testing::StartsWith;

// The fixtures are written by each format's library from known pixels: lossless formats must
// give those pixels back exactly, the others within the stated tolerance.
struct FormatCase {
    const char* name;
    Bytes file;
    Bytes expected;  // RGBA8
    int tolerance;
};

constexpr uint32_t kW = 13, kH = 7;  // odd sizes catch row stride mistakes

Bytes opaque(Bytes px) {
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return px;
}

std::vector<FormatCase> format_cases() {
    const Bytes px = test::pattern_rgba(kW, kH);
    std::vector<FormatCase> cases;
    cases.push_back({"png rgba", test::png_file(kW, kH, PNG_FORMAT_RGBA, px.data()), px, 0});

    // 16-bit samples written linear (the file carries gamma 1.0): read as stored, v / 257, with
    // no gamma conversion, so data textures keep their values.
    std::vector<uint16_t> wide(size_t{kW} * kH * 3);
    Bytes wide_expected(size_t{kW} * kH * 4);
    for (size_t i = 0; i < size_t{kW} * kH; ++i) {
        for (int c = 0; c < 3; ++c) {
            wide[i * 3 + c] = static_cast<uint16_t>(px[i * 4 + c] * 257);
            wide_expected[i * 4 + c] = px[i * 4 + c];
        }
        wide_expected[i * 4 + 3] = 255;
    }
    cases.push_back({"png 16-bit linear rgb", test::png_file(kW, kH, PNG_FORMAT_LINEAR_RGB, wide.data()), wide_expected, 0});

    // A palette with transparency (PLTE and tRNS).
    const uint8_t colormap[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255};
    Bytes indices(size_t{kW} * kH), indexed_expected(size_t{kW} * kH * 4);
    for (size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<uint8_t>(i % 4);
        std::memcpy(&indexed_expected[i * 4], &colormap[indices[i] * 4], 4);
    }
    cases.push_back({"png palette with alpha", test::png_file(kW, kH, PNG_FORMAT_RGBA_COLORMAP, indices.data(), colormap, 4),
                     indexed_expected, 0});

    Bytes grey(size_t{kW} * kH), grey_expected(size_t{kW} * kH * 4);
    for (size_t i = 0; i < grey.size(); ++i) {
        grey[i] = static_cast<uint8_t>(i * 5);
        for (int c = 0; c < 3; ++c) grey_expected[i * 4 + c] = grey[i];
        grey_expected[i * 4 + 3] = 255;
    }
    cases.push_back({"png grey", test::png_file(kW, kH, PNG_FORMAT_GRAY, grey.data()), grey_expected, 0});

    // JPEG is lossy: a smooth image at quality 98 comes back within a few steps.
    Bytes smooth(size_t{kW} * kH * 4);
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) {
            uint8_t* p = &smooth[(size_t{y} * kW + x) * 4];
            p[0] = static_cast<uint8_t>(60 + 8 * x), p[1] = static_cast<uint8_t>(90 + 10 * y), p[2] = 140, p[3] = 255;
        }
    cases.push_back({"jpeg 4:4:4", test::jpeg_file(kW, kH, smooth, 98), smooth, 6});
    Bytes smooth_grey(size_t{kW} * kH), smooth_grey_expected(size_t{kW} * kH * 4);
    for (size_t i = 0; i < smooth_grey.size(); ++i) {
        smooth_grey[i] = static_cast<uint8_t>(100 + i % kW * 4);
        for (int c = 0; c < 3; ++c) smooth_grey_expected[i * 4 + c] = smooth_grey[i];
        smooth_grey_expected[i * 4 + 3] = 255;
    }
    cases.push_back({"jpeg grey", test::jpeg_file(kW, kH, smooth_grey, 98, true), smooth_grey_expected, 4});

    cases.push_back({"webp lossless", test::webp_lossless_file(kW, kH, px), px, 0});
    // Premultiplied inside libtiff: one step of rounding.
    cases.push_back({"tiff rgba deflate", test::tiff_file(kW, kH, px), px, 1});
    cases.push_back({"bmp 32-bit", test::bmp_file(kW, kH, px, true), px, 0});
    cases.push_back({"bmp 24-bit", test::bmp_file(kW, kH, px, false), opaque(px), 0});

    // GIF: a 5 x 4 interlaced frame at (6, 2) on the 13 x 7 screen; outside it and at the
    // transparent index the screen stays (0, 0, 0, 0).
    test::GifFrame g;
    g.sw = kW, g.sh = kH, g.left = 6, g.top = 2, g.fw = 5, g.fh = 4;
    g.palette = {{0, 0, 0}, {255, 255, 255}, {200, 10, 20}, {30, 40, 250}};
    g.transparent = 0;
    g.interlaced = true;
    Bytes gif_expected(size_t{kW} * kH * 4, 0);
    for (uint32_t y = 0; y < g.fh; ++y)
        for (uint32_t x = 0; x < g.fw; ++x) {
            const uint8_t index = static_cast<uint8_t>((x + 3 * y) % 4);
            g.indices.push_back(index);
            if (index == 0) continue;
            uint8_t* p = &gif_expected[(size_t{g.top + y} * kW + g.left + x) * 4];
            p[0] = g.palette[index].Red, p[1] = g.palette[index].Green, p[2] = g.palette[index].Blue, p[3] = 255;
        }
    cases.push_back({"gif interlaced frame with transparency", test::gif_file(g), gif_expected, 0});
    return cases;
}

TEST(ImageDecode, EveryFormatGivesItsPixels) {
    for (const auto& c : format_cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty()) << "the fixture could not be written";
        auto image = decode_image_pixels(c.file);
        ASSERT_TRUE(image) << error_text(image.error());
        EXPECT_EQ(image->width, kW);
        EXPECT_EQ(image->height, kH);
        ASSERT_EQ(image->pixels.size(), c.expected.size());
        int worst = 0;
        for (size_t i = 0; i < c.expected.size(); ++i) worst = std::max(worst, std::abs(image->pixels[i] - c.expected[i]));
        EXPECT_LE(worst, c.tolerance);
    }
}

// Every format is checked against the caps from its header alone, and a truncated file is an
// error, never an image with a missing part.
TEST(ImageDecode, SizeCapsAndTruncationFailForEveryFormat) {
    for (const auto& c : format_cases()) {
        SCOPED_TRACE(c.name);
        auto capped = decode_image_pixels(c.file, kW - 1);
        ASSERT_FALSE(capped);
        EXPECT_EQ(capped.error().message, "image of 13 x 7 pixels exceeds the decoder's size limit");
        EXPECT_TRUE(decode_image_pixels(c.file, kW)) << "exactly at the cap";

        const Bytes cut(c.file.begin(), c.file.begin() + static_cast<std::ptrdiff_t>(c.file.size() * 2 / 3));
        auto truncated = decode_image_pixels(cut);
        ASSERT_FALSE(truncated) << "a third of the file missing";
        EXPECT_FALSE(truncated.error().message.empty());
    }
}

void put_be16(Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}
void put_le(Bytes& b, size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
size_t find_marker(const Bytes& b, uint8_t marker) {
    for (size_t i = 2; i + 1 < b.size(); ++i) {
        if (b[i] == 0xFF && b[i + 1] == marker) return i;
    }
    return b.size();
}

// Headers that declare huge images (image bombs) are refused before anything is allocated for
// their pixels; each is a valid file of 13 x 7 with only its declared size changed.
TEST(ImageDecode, DeclaredBombsAreRefusedFromTheHeader) {
    const Bytes px = test::pattern_rgba(kW, kH);
    struct Case {
        const char* name;
        Bytes file;
        std::function<void(Bytes&)> patch;
    };
    const Case cases[] = {
        {"png 100000 x 100000 (CRC kept valid)", test::png_file(kW, kH, PNG_FORMAT_RGBA, px.data()),
         [](Bytes& b) {
             put_be16(b, 16, 1), put_be16(b, 18, 100000 & 0xFFFF);
             put_be16(b, 20, 1), put_be16(b, 22, 100000 & 0xFFFF);
             const uint32_t crc = static_cast<uint32_t>(crc32(0, b.data() + 12, 17));
             put_be16(b, 29, crc >> 16), put_be16(b, 31, crc & 0xFFFF);
         }},
        {"jpeg 65000 x 65000", test::jpeg_file(kW, kH, px, 90),
         [](Bytes& b) {
             const size_t sof = find_marker(b, 0xC0);
             ASSERT_LT(sof, b.size());
             put_be16(b, sof + 5, 65000), put_be16(b, sof + 7, 65000);
         }},
        {"gif 65535 x 65535", test::gif_file({kW, kH, 0, 0, 1, 1, {{0, 0, 0}, {1, 1, 1}}, {1}, -1, false}),
         [](Bytes& b) { put_le(b, 6, 0xFFFF, 2), put_le(b, 8, 0xFFFF, 2); }},
        {"webp 16384 x 16384", test::webp_lossless_file(kW, kH, px),
         [](Bytes& b) {
             // VP8L: 14 bits of width - 1, then 14 bits of height - 1, after the signature byte.
             const uint32_t bits = 16383u | 16383u << 14 | (b[24] & 0xF0u) << 24;
             put_le(b, 21, bits, 4);
         }},
        {"bmp 20000 x 20000", test::bmp_file(kW, kH, px, true),
         [](Bytes& b) { put_le(b, 18, 20000, 4), put_le(b, 22, 20000, 4); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = c.file;
        ASSERT_FALSE(file.empty());
        c.patch(file);
        auto image = decode_image_pixels(file);
        ASSERT_FALSE(image);
        EXPECT_THAT(image.error().message, StartsWith("image of ")) << image.error().message;
    }
}

// The offset of a PNG chunk's type (its data follows 4 bytes on, its CRC after the data).
size_t png_chunk_at(const Bytes& b, const char* type) {
    for (size_t at = 8; at + 12 <= b.size();) {
        const size_t length = size_t{b[at]} << 24 | size_t{b[at + 1]} << 16 | size_t{b[at + 2]} << 8 | b[at + 3];
        if (std::memcmp(&b[at + 4], type, 4) == 0) return at + 4;
        at += 12 + length;
    }
    return b.size();
}
size_t png_chunk_length(const Bytes& b, size_t type_at) {
    return size_t{b[type_at - 4]} << 24 | size_t{b[type_at - 3]} << 16 | size_t{b[type_at - 2]} << 8 | b[type_at - 1];
}

// Bytes a pack's tag has covered skip only the PNG chunks' own CRCs: a wrong CRC over intact data
// decodes to the image, while changed data with a matching CRC still fails on zlib's checks.
TEST(ImageDecode, AuthenticatedPngBytesLeaveOutOnlyTheChunkCrcs) {
    const Bytes px = test::pattern_rgba(kW, kH);
    const Bytes file = test::png_file(kW, kH, PNG_FORMAT_RGBA, px.data());
    ASSERT_LT(png_chunk_at(file, "IDAT"), file.size());
    const auto crc_at = [&](const char* type) { return png_chunk_at(file, type) + 4 + png_chunk_length(file, png_chunk_at(file, type)); };
    struct Case {
        const char* name;
        std::function<void(Bytes&)> patch;
        bool decodes_when_authenticated;
    };
    const Case cases[] = {
        {"the image data's CRC wrong", [&](Bytes& b) { b[crc_at("IDAT")] ^= 0x5A; }, true},
        {"the header's CRC wrong", [&](Bytes& b) { b[crc_at("IHDR")] ^= 0x01; }, true},
        {"the image data's Adler-32 wrong, the CRC matching", [&](Bytes& b) {
             const size_t data = png_chunk_at(b, "IDAT") + 4, n = png_chunk_length(b, data - 4);
             b[data + n - 1] ^= 0x01;  // the stream's last byte: its checksum's
             const uint32_t crc = static_cast<uint32_t>(crc32(0, &b[data - 4], static_cast<uInt>(n + 4)));
             for (int i = 0; i < 4; ++i) b[data + n + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = file;
        c.patch(damaged);
        EXPECT_FALSE(decode_image_pixels(damaged)) << "unchecked bytes keep every check";
        auto image = decode_image_pixels(damaged, kOxBcMaxSide, ImageBytes::Authenticated);
        ASSERT_EQ(static_cast<bool>(image), c.decodes_when_authenticated);
        if (image) {
            EXPECT_EQ(image->pixels, px);
        }
    }
    auto intact = decode_image_rgba8(file, false, ImageBytes::Authenticated);
    ASSERT_TRUE(intact);
    EXPECT_EQ(intact->pixels, px);
}

// A JPEG whose Huffman table declares more than 256 codes overran the old decoder's table; it is
// refused cleanly (under the sanitizers this also shows nothing is written out of bounds).
TEST(ImageDecode, HuffmanTableWithTooManyCodesIsRefused) {
    Bytes jpeg = test::jpeg_file(kW, kH, test::pattern_rgba(kW, kH), 90);
    const size_t dht = find_marker(jpeg, 0xC4);
    ASSERT_LT(dht, jpeg.size());
    // Marker, length (2), class and id (1), then 16 counts: declare 16 x 255 codes.
    for (size_t i = 0; i < 16; ++i) jpeg[dht + 5 + i] = 255;
    auto image = decode_image_rgba8(jpeg, false);
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error().message, kDecodeTextureFailed);
}

TEST(ImageDecode, UnknownSignaturesAreRefused) {
    const Bytes inputs[] = {{}, {'B'}, {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, Bytes(64, 'x'),
                            {'I', 'I', 43, 0, 8, 0, 0, 0}};
    for (const auto& in : inputs) {
        auto image = decode_image_pixels(in);
        ASSERT_FALSE(image);
        EXPECT_EQ(image.error().message, "unrecognised image format");
    }
}

}  // namespace
}  // namespace zo

#include <gtest/gtest.h>

#include <webp/encode.h>

#include <vector>

#include "render_engine/app/client_app/pack_image.h"

namespace zo {
namespace {

std::vector<uint8_t> gradient_rgba(uint32_t w, uint32_t h) {
    std::vector<uint8_t> px(size_t{w} * h * 4);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t{y} * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 16);
            p[1] = static_cast<uint8_t>(y * 16);
            p[2] = 77;
            p[3] = static_cast<uint8_t>(255 - x);
        }
    }
    return px;
}

std::vector<uint8_t> webp_lossless(uint32_t w, uint32_t h, const std::vector<uint8_t>& px) {
    uint8_t* out = nullptr;
    const size_t n = WebPEncodeLosslessRGBA(px.data(), static_cast<int>(w), static_cast<int>(h),
                                            static_cast<int>(w * 4), &out);
    std::vector<uint8_t> bytes(out, out + n);
    WebPFree(out);
    return bytes;
}

// A little-endian baseline TIFF: one strip of uncompressed RGBA with unassociated alpha.
std::vector<uint8_t> tiff_rgba(uint32_t w, uint32_t h, const std::vector<uint8_t>& px) {
    std::vector<uint8_t> b{'I', 'I', 42, 0, 8, 0, 0, 0};
    struct Tag {
        uint16_t tag, type;
        uint32_t count, value;
    };
    const uint32_t entries = 11;
    const uint32_t ifd_size = 2 + entries * 12 + 4;
    const uint32_t bits_at = 8 + ifd_size;
    const uint32_t data_at = bits_at + 8;
    const Tag tags[entries] = {
        {256, 4, 1, w},       {257, 4, 1, h},        {258, 3, 4, bits_at}, {259, 3, 1, 1},
        {262, 3, 1, 2},       {273, 4, 1, data_at},  {277, 3, 1, 4},       {278, 4, 1, h},
        {279, 4, 1, static_cast<uint32_t>(px.size())}, {284, 3, 1, 1},     {338, 3, 1, 2},
    };
    auto put16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put16(entries);
    for (const Tag& t : tags) {
        put16(t.tag);
        put16(t.type);
        put32(t.count);
        if (t.type == 3 && t.count == 1) {
            put16(static_cast<uint16_t>(t.value));
            put16(0);
        } else {
            put32(t.value);
        }
    }
    put32(0);
    for (int i = 0; i < 4; ++i) put16(8);
    b.insert(b.end(), px.begin(), px.end());
    return b;
}

TEST(CursorPackImage, DecodesWebpAndTiffBySignature) {
    const std::vector<uint8_t> px = gradient_rgba(5, 3);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {{"webp", webp_lossless(5, 3, px)}, {"tiff", tiff_rgba(5, 3, px)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = decode_rgba_capped(c.bytes, kMaxPackImageSide);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 5u);
        EXPECT_EQ(image->height, 3u);
        ASSERT_EQ(image->pixels.size(), px.size());
        // TIFF colour passes through premultiplied alpha: a rounding step of slack.
        for (size_t i = 0; i < px.size(); ++i) EXPECT_NEAR(image->pixels[i], px[i], 1) << "byte " << i;
        // Capped from the header alone.
        EXPECT_FALSE(decode_rgba_capped(c.bytes, 4));
        // Truncated files give nothing rather than garbage.
        std::vector<uint8_t> cut(c.bytes.begin(), c.bytes.begin() + static_cast<ptrdiff_t>(c.bytes.size() / 3));
        EXPECT_FALSE(decode_rgba_capped(cut, kMaxPackImageSide));
    }
}

TEST(CursorPackImage, HugeDeclaredTiffIsRefused) {
    std::vector<uint8_t> bytes = tiff_rgba(5, 3, gradient_rgba(5, 3));
    // Width tag value of the first entry: 100000 pixels.
    const uint32_t huge = 100000;
    for (int i = 0; i < 4; ++i) bytes[8 + 2 + 8 + i] = static_cast<uint8_t>(huge >> (8 * i));
    EXPECT_FALSE(decode_rgba_capped(bytes, kMaxPackImageSide));
}

}  // namespace
}  // namespace zo

#include "ox_formats/ox_bc_texture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstring>
#include <random>

namespace zo {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::SizeIs;

OxBcMip make_mip(uint32_t w, uint32_t h, std::mt19937& rng) {
    OxBcMip mip;
    const uint32_t bx = (w + 3) / 4, by = (h + 3) / 4;
    mip.width = w;
    mip.height = h;
    mip.padded_width = 4 * bx;
    mip.padded_height = 4 * by;
    mip.row_bytes = 16 * bx;
    mip.block_rows = by;
    mip.data.resize(size_t{bx} * by * 16);
    const uint32_t salt = rng();
    for (size_t i = 0; i < mip.data.size(); ++i) mip.data[i] = static_cast<uint8_t>((i * 131 + salt) >> 3);
    return mip;
}

// A texture whose mips halve from `w` x `h`, `count` of them.
OxBcTexture make_texture(uint32_t w, uint32_t h, size_t count, uint8_t format = 0) {
    std::mt19937 rng(w * 31 + h + static_cast<uint32_t>(count));
    OxBcTexture t;
    t.width = w;
    t.height = h;
    t.format = format;
    for (size_t i = 0; i < count; ++i) {
        t.mips.push_back(make_mip(w, h, rng));
        w = std::max(w / 2, 1u);
        h = std::max(h / 2, 1u);
    }
    return t;
}

void expect_same(const OxBcTexture& a, const OxBcTexture& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.format, b.format);
    ASSERT_EQ(a.mips.size(), b.mips.size());
    for (size_t i = 0; i < a.mips.size(); ++i) {
        SCOPED_TRACE(i);
        const auto &x = a.mips[i], &y = b.mips[i];
        EXPECT_EQ(x.width, y.width);
        EXPECT_EQ(x.height, y.height);
        EXPECT_EQ(x.padded_width, y.padded_width);
        EXPECT_EQ(x.padded_height, y.padded_height);
        EXPECT_EQ(x.row_bytes, y.row_bytes);
        EXPECT_EQ(x.block_rows, y.block_rows);
        EXPECT_EQ(x.data, y.data);
    }
}

void put_u32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(OxbcContainer, RoundTripsOneToSixteenMips) {
    for (uint8_t format = 0; format <= 2; ++format) {
        for (size_t count = 1; count <= 16; ++count) {
            SCOPED_TRACE(count);
            // 1 x 1 levels repeat past the end of the chain, which the container allows.
            const OxBcTexture t = make_texture(64, 16, count, format);
            const auto bytes = write_ox_bc(t);
            auto back = read_ox_bc(bytes);
            ASSERT_TRUE(back);
            expect_same(t, *back);
        }
    }
}

TEST(OxbcContainer, WritesTheLayoutIntoOneExactBuffer) {
    const OxBcTexture t = make_texture(8, 4, 2, 1);
    const auto bytes = write_ox_bc(t);
    const size_t expected = 16 + (28 + 32) + (28 + 16);
    ASSERT_THAT(bytes, SizeIs(expected));
    EXPECT_EQ(bytes.capacity(), bytes.size());
    EXPECT_THAT(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16),
                ElementsAre('O', 'X', 'B', 'C', 1, 1, 2, 0, 8, 0, 0, 0, 4, 0, 0, 0));
    // First record: 8, 4, 8, 4, 32, 1, data length 32.
    EXPECT_THAT(std::vector<uint8_t>(bytes.begin() + 16, bytes.begin() + 44),
                ElementsAre(8, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 32, 0, 0, 0, 1, 0, 0, 0, 32, 0, 0, 0));
}

TEST(OxbcContainer, RefusesEveryDefect) {
    const auto good = write_ox_bc(make_texture(8, 8, 2));
    ASSERT_TRUE(read_ox_bc(good));
    auto edit = [&](auto fn) {
        auto b = good;
        fn(b);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"15 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 15)},
        {"magic", edit([](auto& b) { b[0] = 'o'; })},
        {"version 2", edit([](auto& b) { b[4] = 2; })},
        {"version 0", edit([](auto& b) { b[4] = 0; })},
        {"format 3", edit([](auto& b) { b[5] = 3; })},
        {"mip count 0", edit([](auto& b) { b[6] = 0; })},
        {"mip count 17", write_ox_bc(make_texture(8, 8, 17))},
        {"mip count 3, two records", edit([](auto& b) { b[6] = 3; })},
        {"one byte more", edit([](auto& b) { b.push_back(0); })},
        {"one byte less", edit([](auto& b) { b.pop_back(); })},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 16)},
        {"short record", std::vector<uint8_t>(good.begin(), good.begin() + 16 + 27)},
        {"data length past the end", edit([](auto& b) { put_u32(b, 16 + 24, 0xFFFFFFF0u); })},
        // Cache files are user-writable: sizes that would blow up a decode are refused.
        {"width above 16384", edit([](auto& b) { put_u32(b, 16, 16385); })},
        {"height 0xFFFFFFFF", edit([](auto& b) { put_u32(b, 16 + 4, 0xFFFFFFFFu); })},
        {"row_bytes disagree", edit([](auto& b) { put_u32(b, 16 + 16, 16); })},
        {"block_rows disagree", edit([](auto& b) { put_u32(b, 16 + 20, 3); })},
        {"data too short for the blocks",  // 8 x 8 needs four blocks; two rows of one block agree
         edit([](auto& b) {
             put_u32(b, 16 + 16, 32);
             put_u32(b, 16 + 20, 1);
             put_u32(b, 16 + 24, 32);
             b.erase(b.begin() + 16 + 28 + 32, b.begin() + 16 + 28 + 64);
         })},
        {"16384 x 16384 with no data",
         edit([](auto& b) {
             put_u32(b, 16, 16384);
             put_u32(b, 16 + 4, 16384);
             put_u32(b, 16 + 16, 0);
             put_u32(b, 16 + 20, 0);
             put_u32(b, 16 + 24, 0);
             b.erase(b.begin() + 16 + 28, b.begin() + 16 + 28 + 64);
         })},
        {"row_bytes x block_rows overflows 32 bits",
         edit([](auto& b) {
             put_u32(b, 16 + 16, 0x80000000u);
             put_u32(b, 16 + 20, 2);
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(read_ox_bc(c.bytes));
    }
}

TEST(OxbcContainer, KeepsFieldsItDoesNotNeedAsStored) {
    // Padding fields are not cross-checked on reading; ox_bc_mip_consistent is the stricter check.
    auto t = make_texture(8, 8, 1);
    t.mips[0].padded_width = 12;
    t.width = 0xFFFFFFFFu;
    auto back = read_ox_bc(write_ox_bc(t));
    ASSERT_TRUE(back);
    expect_same(t, *back);
    EXPECT_FALSE(ox_bc_mip_consistent(back->mips[0]));
}

TEST(OxbcContainer, MipConsistency) {
    std::mt19937 rng(1);
    const OxBcMip good = make_mip(6, 10, rng);
    EXPECT_TRUE(ox_bc_mip_consistent(good));
    EXPECT_TRUE(ox_bc_mip_consistent(make_mip(1, 1, rng)));
    struct Case {
        const char* name;
        void (*edit)(OxBcMip&);
    };
    const Case cases[] = {
        {"width 0", [](OxBcMip& m) { m.width = 0; }},
        {"too wide", [](OxBcMip& m) { m.width = 16388; }},
        {"padded width", [](OxBcMip& m) { m.padded_width = 12; }},
        {"padded height", [](OxBcMip& m) { m.padded_height = 16; }},
        {"row bytes", [](OxBcMip& m) { m.row_bytes = 16; }},
        {"block rows", [](OxBcMip& m) { m.block_rows = 2; }},
        {"short data", [](OxBcMip& m) { m.data.pop_back(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OxBcMip m = good;
        c.edit(m);
        EXPECT_FALSE(ox_bc_mip_consistent(m));
    }
}

std::vector<uint32_t> mip_widths(const OxBcTexture& t) {
    std::vector<uint32_t> out;
    for (const auto& m : t.mips) out.push_back(m.width);
    return out;
}

TEST(OxbcTrim, DropsLargestBlockAlignedMips) {
    {
        auto t = make_texture(2048, 2048, 12);
        ox_bc_trim_mips(t, 1024);
        EXPECT_EQ(t.mips.size(), 11u);
        EXPECT_EQ(t.width, 1024u);
        EXPECT_EQ(t.height, 1024u);
    }
    {
        auto t = make_texture(1024, 1024, 11);
        ox_bc_trim_mips(t, 1024);
        EXPECT_EQ(t.mips.size(), 11u);
    }
    {
        auto t = make_texture(4096, 1024, 13);
        ox_bc_trim_mips(t, 1024);
        EXPECT_EQ(t.width, 1024u);
        EXPECT_EQ(t.height, 256u);
        EXPECT_EQ(t.mips.size(), 11u);
    }
    for (uint32_t wanted = 0; wanted <= 4; ++wanted) {
        SCOPED_TRACE(wanted);
        auto t = make_texture(16, 16, 5);  // 16, 8, 4, 2, 1
        ox_bc_trim_mips(t, wanted);
        EXPECT_THAT(mip_widths(t), ElementsAre(4, 2, 1));
        EXPECT_EQ(t.width, 4u);
    }
}

TEST(OxbcTrim, KeepsALevelWhoseNextIsNotBlockAligned) {
    auto t = make_texture(2048, 500, 3);  // next level 1024 x 250
    ox_bc_trim_mips(t, 1024);
    EXPECT_THAT(mip_widths(t), ElementsAre(2048, 1024, 512));
    EXPECT_EQ(t.width, 2048u);

    auto u = make_texture(4096, 1000, 4);  // 4096x1000, 2048x500, 1024x250
    ox_bc_trim_mips(u, 1024);
    EXPECT_THAT(mip_widths(u), ElementsAre(2048, 1024, 512));
    EXPECT_EQ(u.width, 2048u);
    EXPECT_EQ(u.height, 500u);
}

TEST(OxbcTrim, StopsAtOneMip) {
    auto t = make_texture(2048, 2048, 1);
    ox_bc_trim_mips(t, 1024);
    EXPECT_EQ(t.mips.size(), 1u);
    EXPECT_EQ(t.width, 2048u);

    auto u = make_texture(4096, 4096, 2);
    ox_bc_trim_mips(u, 16);
    EXPECT_THAT(mip_widths(u), ElementsAre(2048));
    EXPECT_EQ(u.width, 2048u);
}

RgbaImage image_of(uint32_t w, uint32_t h, std::vector<uint8_t> px) {
    return RgbaImage{w, h, std::move(px)};
}

TEST(OxbcMipChain, LevelSizesAndSources) {
    // 3 x 3: the 1 x 1 level comes from the top-left four pixels only.
    std::vector<uint8_t> px(3 * 3 * 4, 255);
    const uint8_t reds[9] = {10, 20, 200, 30, 40, 200, 200, 200, 200};
    for (int i = 0; i < 9; ++i) px[4 * i] = reds[i];
    auto chain = build_rgba_mip_chain(image_of(3, 3, px), false);
    ASSERT_THAT(chain.levels, SizeIs(2));
    EXPECT_EQ(chain.width, 3u);
    EXPECT_EQ(chain.levels[1].width, 1u);
    EXPECT_EQ(chain.levels[1].height, 1u);
    EXPECT_EQ(chain.levels[1].pixels[0], 25);  // (10 + 20 + 30 + 40) / 4

    auto row = build_rgba_mip_chain(image_of(4, 1, std::vector<uint8_t>(16, 255)), false);
    ASSERT_THAT(row.levels, SizeIs(3));
    EXPECT_EQ(row.levels[1].width, 2u);
    EXPECT_EQ(row.levels[1].height, 1u);
    EXPECT_EQ(row.levels[2].width, 1u);

    auto one = build_rgba_mip_chain(image_of(1, 1, {1, 2, 3, 4}), true);
    ASSERT_THAT(one.levels, SizeIs(1));
    EXPECT_THAT(one.levels[0].pixels, ElementsAre(1, 2, 3, 4));

    auto big = build_rgba_mip_chain(image_of(2048, 8, std::vector<uint8_t>(2048 * 8 * 4, 7)), false);
    EXPECT_THAT(big.levels, SizeIs(12));
    EXPECT_EQ(big.levels[3].height, 1u);
    EXPECT_EQ(big.levels[3].width, 256u);
}

TEST(OxbcMipChain, TakesOverTheImageWithoutCopying) {
    RgbaImage image = image_of(4, 4, std::vector<uint8_t>(64, 9));
    const uint8_t* storage = image.pixels.data();
    auto chain = build_rgba_mip_chain(std::move(image), false);
    EXPECT_EQ(chain.levels[0].pixels.data(), storage);
}

TEST(OxbcMipChain, AlphaWeightedAverages) {
    struct Case {
        const char* name;
        std::vector<uint8_t> px;  // 2 x 2
        bool cutout;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {"one opaque pixel", {0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, {0, 0, 0, 64}},
        {"one opaque pixel, cut-out", {0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, {0, 0, 0, 124}},
        {"opaque, cut-out clamps", std::vector<uint8_t>(16, 255), true, {255, 255, 255, 255}},
        // Invisible texels barely count: red keeps the colour, green leaks 0.3 %.
        {"colour follows alpha", {255, 0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0}, false, {254, 1, 0, 64}},
        {"fully transparent", {0, 0, 0, 0, 100, 0, 0, 0, 0, 200, 0, 0, 0, 0, 41, 0}, true, {25, 50, 10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto chain = build_rgba_mip_chain(image_of(2, 2, c.px), c.cutout);
        ASSERT_THAT(chain.levels, SizeIs(2));
        EXPECT_THAT(chain.levels[1].pixels, ElementsAreArray(c.expected));
    }
}

// ---- image decoding ----

void append_bytes(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

std::vector<uint8_t> encode_png(uint32_t w, uint32_t h, const std::vector<uint8_t>& px, int comp = 4) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func(append_bytes, &out, static_cast<int>(w), static_cast<int>(h), comp, px.data(),
                           static_cast<int>(w) * comp);
    return out;
}

// A 3 x 3 image of grey (alpha 0) with the given centre-right pixel, and a clear pixel so the fill runs.
struct Px {
    uint8_t r, g, b, a;
};
std::vector<uint8_t> pixels_of(const std::vector<Px>& ps) {
    std::vector<uint8_t> out;
    for (auto p : ps) out.insert(out.end(), {p.r, p.g, p.b, p.a});
    return out;
}

TEST(OxbcDecodeImage, CutoutFill) {
    const Px clear{50, 50, 50, 0};
    struct Case {
        const char* name;
        std::vector<Px> px;  // 3 x 1 unless noted
        uint32_t w, h;
        std::vector<Px> expected;
    };
    const Case cases[] = {
        {"alpha 24 beside alpha 33 takes its colour",
         {{1, 2, 3, 24}, {200, 100, 0, 33}, clear, clear, clear, clear},
         3,
         2,
         {{200, 100, 0, 24}, {200, 100, 0, 33}, {200, 100, 0, 0}, {200, 100, 0, 0}, {200, 100, 0, 0}, {200, 100, 0, 0}}},
        {"alpha 24 beside alpha 32 only keeps its own",
         {{1, 2, 3, 24}, {200, 100, 0, 32}, clear, clear, clear, clear},
         3,
         2,
         {{1, 2, 3, 24}, {200, 100, 0, 32}, clear, clear, clear, clear}},
        {"mean of the sources, rounded down",
         {{0, 0, 0, 255}, {1, 1, 1, 255}, {9, 9, 9, 0}, {0, 0, 0, 0}},
         2,
         2,
         {{0, 0, 0, 255}, {1, 1, 1, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"lowest alpha 16: no fill at all",
         {{1, 2, 3, 16}, {200, 100, 0, 255}, {7, 7, 7, 24}, {9, 9, 9, 255}},
         2,
         2,
         {{1, 2, 3, 16}, {200, 100, 0, 255}, {7, 7, 7, 24}, {9, 9, 9, 255}}},
        {"a single row is never filled", {{1, 2, 3, 0}, {200, 100, 0, 255}}, 2, 1, {{1, 2, 3, 0}, {200, 100, 0, 255}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto png = encode_png(c.w, c.h, pixels_of(c.px));
        auto image = decode_texture_rgba8(png);
        ASSERT_TRUE(image) << error_text(image.error());
        EXPECT_EQ(image->width, c.w);
        EXPECT_EQ(image->height, c.h);
        EXPECT_EQ(image->pixels, pixels_of(c.expected));
        // Without the flag, the pixels come back as stored.
        auto plain = decode_image_rgba8(png, false);
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->pixels, pixels_of(c.px));
    }
}

TEST(OxbcDecodeImage, ConvertsEveryColourTypeToRgba8) {
    const auto grey_alpha = encode_png(2, 1, {10, 20, 30, 40}, 2);
    auto a = decode_image_rgba8(grey_alpha, false);
    ASSERT_TRUE(a);
    EXPECT_THAT(a->pixels, ElementsAre(10, 10, 10, 20, 30, 30, 30, 40));

    const auto rgb = encode_png(1, 1, {1, 2, 3}, 3);
    auto b = decode_image_rgba8(rgb, false);
    ASSERT_TRUE(b);
    EXPECT_THAT(b->pixels, ElementsAre(1, 2, 3, 255));

    std::vector<uint8_t> jpg;
    std::vector<uint8_t> grey(16 * 16 * 3, 128);
    stbi_write_jpg_to_func(append_bytes, &jpg, 16, 16, 3, grey.data(), 95);
    auto c = decode_texture_with_mips(jpg, true);
    ASSERT_TRUE(c) << error_text(c.error());
    EXPECT_EQ(c->width, 16u);
    EXPECT_THAT(c->levels, SizeIs(5));
    EXPECT_NEAR(c->levels[0].pixels[0], 128, 2);
    EXPECT_EQ(c->levels[0].pixels[3], 255);
}

TEST(OxbcDecodeImage, GarbageAndBombsFailWithTheDecodeError) {
    std::vector<uint8_t> png_like = encode_png(4, 4, std::vector<uint8_t>(64, 1));
    png_like.resize(40);
    std::vector<uint8_t> jpeg_like = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint8_t> text(100, 'x');
    // A PNG whose header claims 100000 x 100000 pixels.
    std::vector<uint8_t> bomb = encode_png(1, 1, {0, 0, 0, 0});
    put_u32(bomb, 16, 0);
    bomb[16] = 0x00, bomb[17] = 0x01, bomb[18] = 0x86, bomb[19] = 0xA0;
    bomb[20] = 0x00, bomb[21] = 0x01, bomb[22] = 0x86, bomb[23] = 0xA0;
    const std::vector<uint8_t>* inputs[] = {&png_like, &jpeg_like, &text, &bomb};
    for (const auto* in : inputs) {
        auto r = decode_texture_with_mips(*in, true);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, "Failed to decode native PNG texture");
        ASSERT_THAT(r.error().causes, SizeIs(1));
        EXPECT_FALSE(r.error().causes[0].empty());
    }
}

}  // namespace
}  // namespace zo

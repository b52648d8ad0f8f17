// Glyph blocks against the block rules evaluated here texel by texel, on coverage that FreeType
// renders for the test (the same unhinted outline bitmaps the cache asks for). The cache computes
// the halo from tables and the glow from running maxima; these references take every tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/atlas/ui_fonts.h"

namespace zo {
namespace {

struct Coverage {
    int64_t w = 0, h = 0;
    std::vector<uint8_t> c;
    int64_t at(int64_t x, int64_t y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0 : c[y * w + x]; }
};

Coverage render(std::span<const uint8_t> font, uint32_t codepoint, uint32_t pixel_size) {
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face face;
    EXPECT_EQ(FT_New_Memory_Face(lib, font.data(), static_cast<FT_Long>(font.size()), 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, pixel_size);
    FT_Load_Glyph(face, FT_Get_Char_Index(face, codepoint), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    const FT_Bitmap& bm = face->glyph->bitmap;
    Coverage out{bm.width, bm.rows, {}};
    for (int64_t y = 0; y < out.h; ++y)
        for (int64_t x = 0; x < out.w; ++x) out.c.push_back(bm.buffer[y * bm.pitch + x]);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return out;
}

uint8_t q(float t) { return static_cast<uint8_t>(std::lround(std::clamp(t, 0.0f, 1.0f) * 255.0f)); }

// The plain rules of the two block kinds, texel by texel, as references for the atlas.
// An ordinary block's mask cell: the mean of a 4 x 4 cell of the 4x coverage (0 outside the mask).
float mask_cell(const Coverage& c, int64_t x, int64_t y) {
    const int64_t mw = (c.w + 3) / 4, mh = (c.h + 3) / 4;
    if (x < 0 || y < 0 || x >= mw || y >= mh) return 0.0f;
    int64_t sum = 0;
    for (int64_t dy = 0; dy < 4; ++dy)
        for (int64_t dx = 0; dx < 4; ++dx) sum += c.at(4 * x + dx, 4 * y + dy);
    return static_cast<float>(sum) / 255.0f * 0.0625f;
}

// Texel (X, Y) of an ordinary block: the mask cell, its halo, 255, and their maximum.
std::array<uint8_t, 4> ordinary_texel(const Coverage& c, int64_t X, int64_t Y) {
    const auto v = [&](int64_t x, int64_t y) { return mask_cell(c, x, y); };
    const int64_t x = X - 2, y = Y - 2;
    const float fill = v(x, y);
    const float halo =
        std::max(0.96f * v(x - 1, y - 1), 0.44f * std::max({v(x - 1, y), v(x + 1, y), v(x, y - 1), v(x, y + 1)}));
    return {q(fill), q(halo), 255, std::max(q(fill), q(halo))};
}

// Texel (X, Y) of a combat block: over its 2 x 2 coverage samples the fill, the glow-or-shadow halo
// and the vertical gradient, each averaged, and the larger of fill and halo.
std::array<uint8_t, 4> combat_texel(const Coverage& c, int64_t X, int64_t Y) {
    float fill = 0, halo = 0, gradient = 0;
    for (int64_t sy = 2 * Y - 12; sy <= 2 * Y - 11; ++sy) {
        for (int64_t sx = 2 * X - 12; sx <= 2 * X - 11; ++sx) {
            fill += c.at(sx, sy) / 255.0f;
            float glow = 0;
            for (int64_t dy = -5; dy <= 5; ++dy)
                for (int64_t dx = -5; dx <= 5; ++dx)
                    if (dx * dx + dy * dy <= 20)
                        glow = std::max(glow, std::clamp(4.45f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f) *
                                                  (c.at(sx + dx, sy + dy) / 255.0f));
            const float shadow = 0.88f * (c.at(sx - 2, sy - 3) / 255.0f);
            halo += std::min(1.0f, std::max(glow, shadow));
            gradient += std::clamp((sy + 0.5f) / std::max<float>(c.h, 1), 0.0f, 1.0f);
        }
    }
    const uint8_t f = q(fill / 4), hl = q(halo / 4);
    return {f, hl, q(gradient / 4), std::max(f, hl)};
}

struct Block {
    uint32_t x, y, w, h;
};

Block block_of(const GlyphEntry& g) {
    return {static_cast<uint32_t>(std::lround(g.uv[0] * kAtlasWidth)), static_cast<uint32_t>(std::lround(g.uv[1] * kAtlasHeight)),
            static_cast<uint32_t>(std::lround((g.uv[2] - g.uv[0]) * kAtlasWidth)),
            static_cast<uint32_t>(std::lround((g.uv[3] - g.uv[1]) * kAtlasHeight))};
}

std::array<uint8_t, 4> texel(const TextAtlas& atlas, uint32_t x, uint32_t y) {
    const uint8_t* p = atlas.pixels.data() + size_t{y} * kAtlasRowBytes + size_t{x} * 4;
    return {p[0], p[1], p[2], p[3]};
}

struct GlyphBlocks : ::testing::Test {
    TextAtlas atlas = ui_atlas_blank();
    void SetUp() override { ASSERT_TRUE(ui_text_atlas_load_fonts(atlas, ui_builtin_font_regular(), ui_builtin_font_semibold())); }
};

TEST_F(GlyphBlocks, OrdinaryBlockIsTheBoxFilteredMaskWithItsHalo) {
    for (const uint32_t cp : {uint32_t{'g'}, uint32_t{'W'}, uint32_t{0x2605}}) {
        SCOPED_TRACE(cp);
        const GlyphEntry g = ui_glyph(atlas, 0, 17.0f, cp);
        ASSERT_TRUE(g.has_bitmap);
        const Coverage c = render(ui_builtin_font_regular(), cp, 17 * 4);
        const int64_t mw = (c.w + 3) / 4, mh = (c.h + 3) / 4;
        const Block b = block_of(g);
        ASSERT_EQ(b.w, mw + 4);
        ASSERT_EQ(b.h, mh + 4);
        for (int64_t Y = 0; Y < b.h; ++Y)
            for (int64_t X = 0; X < b.w; ++X)
                ASSERT_EQ(texel(atlas, b.x + X, b.y + Y), ordinary_texel(c, X, Y)) << X << "," << Y;
    }
}

// At the smallest and the largest warm-up size: the largest has the widest grids, whose rows
// end part-way through a group of four cells.
TEST_F(GlyphBlocks, CombatBlockIsTheHalfSizeFillGlowShadowAndGradient) {
    struct Case {
        float size;
        uint32_t cp;
    };
    for (const Case k : {Case{14.0f, '8'}, Case{14.0f, '%'}, Case{24.0f, '8'}, Case{24.0f, 'M'}, Case{24.0f, '!'}}) {
        SCOPED_TRACE(::testing::Message() << k.size << " " << k.cp);
        const GlyphEntry g = ui_glyph(atlas, 3, k.size, k.cp);
        ASSERT_TRUE(g.has_bitmap);
        const Coverage c = render(ui_builtin_font_semibold(), k.cp, static_cast<uint32_t>(k.size) * 4);
        const Block b = block_of(g);
        ASSERT_EQ(b.w, (c.w + 1) / 2 + 12);
        ASSERT_EQ(b.h, (c.h + 1) / 2 + 12);
        for (int64_t Y = 0; Y < b.h; ++Y)
            for (int64_t X = 0; X < b.w; ++X)
                ASSERT_EQ(texel(atlas, b.x + X, b.y + Y), combat_texel(c, X, Y)) << X << "," << Y;
    }
}

// Every glyph the warm-up caches, in its order: each block placed where a plain skyline search
// (lowest top, leftmost among equals) puts it, its texels by the block rules, and its entry's
// offsets, advance and ink centre as the rules compute them. The combat glyphs' texels are
// checked at the first combat size only, their tap-by-tap reference being slow.
struct WarmupGlyph {
    uint8_t style;
    float size;
    uint32_t codepoint;
};

std::vector<WarmupGlyph> warmup_order() {
    static constexpr float kSizes[] = {7.5f, 8.0f, 8.5f, 9.0f, 9.5f, 10.0f, 10.5f, 11.0f, 11.5f,
                                       12.0f, 12.8f, 13.5f, 14.5f, 15.5f, 16.5f, 18.0f, 20.0f};
    static constexpr uint32_t kSymbols[] = {0x2022, 0x2014, 0x2013, 0x2026, 0x2605, 0x26A1, 0x00D7,
                                            0x2192, 0x2190, 0x2191, 0x2193, 0x00B7, 0x00B1, 0x00B0};
    std::vector<WarmupGlyph> out;
    for (const float size : kSizes) {
        for (uint32_t cp = 0x20; cp <= 0x7E; ++cp) out.insert(out.end(), {{0, size, cp}, {1, size, cp}});
        for (const uint32_t cp : kSymbols) out.insert(out.end(), {{0, size, cp}, {1, size, cp}});
    }
    for (const float size : {14.0f, 16.0f, 18.0f, 20.0f, 24.0f})
        for (const char ch : std::string_view("0123456789+-x!%MISCRIT ")) out.push_back({3, size, static_cast<uint8_t>(ch)});
    return out;
}

struct RenderedGlyph {
    Coverage c;
    int32_t left = 0, top = 0;
    float advance = 0.0f;
};

struct Faces {
    FT_Library lib = nullptr;
    FT_Face regular = nullptr, semibold = nullptr;
    Faces() {
        FT_Init_FreeType(&lib);
        const auto r = ui_builtin_font_regular();
        const auto s = ui_builtin_font_semibold();
        FT_New_Memory_Face(lib, r.data(), static_cast<FT_Long>(r.size()), 0, &regular);
        FT_New_Memory_Face(lib, s.data(), static_cast<FT_Long>(s.size()), 0, &semibold);
    }
    ~Faces() {
        FT_Done_Face(regular);
        FT_Done_Face(semibold);
        FT_Done_FreeType(lib);
    }
    RenderedGlyph render(bool bold, uint32_t codepoint, uint32_t pixel_size) const {
        FT_Face face = bold ? semibold : regular;
        FT_Set_Pixel_Sizes(face, 0, pixel_size);
        FT_Load_Glyph(face, FT_Get_Char_Index(face, codepoint), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
        RenderedGlyph out;
        out.advance = static_cast<float>(face->glyph->linearHoriAdvance) / 65536.0f;
        if (face->glyph->outline.n_points == 0) return out;
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        const FT_Bitmap& bm = face->glyph->bitmap;
        out.c = {bm.width, bm.rows, {}};
        for (int64_t y = 0; y < out.c.h; ++y)
            for (int64_t x = 0; x < out.c.w; ++x) out.c.c.push_back(bm.buffer[y * bm.pitch + x]);
        out.left = face->glyph->bitmap_left;
        out.top = face->glyph->bitmap_top;
        return out;
    }
};

// The skyline rule, column by column: 4-texel columns, a 4-texel gutter, the lowest top first and
// the leftmost among equal tops.
std::optional<std::pair<uint32_t, uint32_t>> reference_alloc(std::array<uint32_t, kSkylineColumns>& sky, uint32_t w,
                                                             uint32_t h) {
    const uint32_t c = (w + 4) / 4 + (w % 4 != 0 ? 1 : 0);
    std::optional<uint32_t> best;
    uint32_t best_top = 0;
    for (uint32_t g = 0; g + c <= kSkylineColumns; ++g) {
        uint32_t top = 0;
        for (uint32_t k = g; k < g + c; ++k) top = std::max(top, sky[k]);
        if (top + h + 4 <= kAtlasHeight && (!best || top < best_top)) {
            best = g;
            best_top = top;
        }
    }
    if (!best) return std::nullopt;
    std::fill(sky.begin() + *best, sky.begin() + *best + c, best_top + h + 4);
    return std::pair{4 * *best + 2, best_top + 2};
}

TEST_F(GlyphBlocks, EveryWarmUpGlyphIsPlacedAndDrawnByTheRules) {
    std::array<uint32_t, kSkylineColumns> sky = atlas.skyline;
    ui_glyph_warmup(atlas);
    const Faces faces;
    std::vector<GlyphKey> seen;
    size_t drawn = 0;
    for (const WarmupGlyph& req : warmup_order()) {
        const GlyphKey key{req.codepoint, ui_glyph_key_size(req.size), req.style};
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(key);
        SCOPED_TRACE(::testing::Message() << "style " << int{req.style} << " size " << req.size << " U+" << std::hex
                                          << req.codepoint);
        const auto it = atlas.glyphs.find(key);
        ASSERT_NE(it, atlas.glyphs.end());
        const GlyphEntry& g = it->second;
        const bool combat = req.style == kTextStyleCombat;
        const float s = combat ? std::round(std::clamp(req.size, 9.0f, 48.0f)) : std::round(std::clamp(req.size, 7.0f, 64.0f));
        const RenderedGlyph r = faces.render(req.style != 0, req.codepoint, static_cast<uint32_t>(s) * 4);
        const Coverage& c = r.c;
        if (c.w == 0 || c.h == 0) {
            EXPECT_FALSE(g.has_bitmap);
            continue;
        }
        ASSERT_TRUE(g.has_bitmap);
        const int64_t ymin = r.top - c.h;
        const Block b = block_of(g);
        if (!combat) {
            const int64_t mw = (c.w + 3) / 4, mh = (c.h + 3) / 4;
            const auto place = reference_alloc(sky, static_cast<uint32_t>(mw + 4), static_cast<uint32_t>(mh + 4));
            ASSERT_TRUE(place);
            ASSERT_EQ(b.x, place->first);
            ASSERT_EQ(b.y, place->second);
            ASSERT_EQ(b.w, mw + 4);
            ASSERT_EQ(b.h, mh + 4);
            const auto v = [&](int64_t x, int64_t y) { return mask_cell(c, x, y); };
            float total = 0.0f, sum_x = 0.0f, sum_y = 0.0f;
            for (int64_t y = 0; y < mh; ++y)
                for (int64_t x = 0; x < mw; ++x)
                    if (const float m = v(x, y); m > 0.01f) {
                        total += m;
                        sum_x += m * (static_cast<float>(x) + 0.5f);
                        sum_y += m * (static_cast<float>(y) + 0.5f);
                    }
            const std::array<float, 2> ink = total > 0.0001f ? std::array{sum_x / total + 2.0f, sum_y / total + 2.0f}
                                                             : std::array{b.w / 2.0f, b.h / 2.0f};
            EXPECT_EQ(g.ink_centre, ink);
            EXPECT_EQ(g.x_offset, std::round(static_cast<float>(r.left) / 4.0f) - 2.0f);
            EXPECT_EQ(g.y_offset, std::round(static_cast<float>(ymin) / 4.0f) - 2.0f);
            EXPECT_EQ(g.advance, std::max(std::round(r.advance / 4.0f), 1.0f));
            for (int64_t Y = 0; Y < b.h; ++Y)
                for (int64_t X = 0; X < b.w; ++X)
                    ASSERT_EQ(texel(atlas, b.x + X, b.y + Y), ordinary_texel(c, X, Y)) << X << "," << Y;
            ++drawn;
            continue;
        }
        const int64_t W = (c.w + 1) / 2 + 12, H = (c.h + 1) / 2 + 12;
        const auto place = reference_alloc(sky, static_cast<uint32_t>(W), static_cast<uint32_t>(H));
        ASSERT_TRUE(place);
        ASSERT_EQ(b.x, place->first);
        ASSERT_EQ(b.y, place->second);
        ASSERT_EQ(b.w, W);
        ASSERT_EQ(b.h, H);
        EXPECT_EQ(g.x_offset, static_cast<float>(r.left) / 4.0f - 3.0f);
        EXPECT_EQ(g.y_offset, static_cast<float>(ymin) / 4.0f - 3.0f);
        EXPECT_EQ(g.advance, std::max(r.advance / 4.0f + 0.35f, 1.0f));
        // The ink centre over the half-size cells, each the mean of its 2 x 2 samples.
        float total = 0.0f, sum_x = 0.0f, sum_y = 0.0f;
        for (int64_t row = 0; row < (c.h + 1) / 2; ++row)
            for (int64_t col = 0; col < (c.w + 1) / 2; ++col) {
                const float m = (static_cast<float>(c.at(2 * col, 2 * row)) + c.at(2 * col + 1, 2 * row) +
                                 c.at(2 * col, 2 * row + 1) + c.at(2 * col + 1, 2 * row + 1)) /
                                4.0f / 255.0f;
                if (m > 0.01f) {
                    total += m;
                    sum_x += m * (static_cast<float>(col) + 0.5f);
                    sum_y += m * (static_cast<float>(row) + 0.5f);
                }
            }
        const std::array<float, 2> ink = total > 0.0001f
                                             ? std::array{(sum_x / total + 6.0f) * 0.5f, (sum_y / total + 6.0f) * 0.5f}
                                             : std::array{static_cast<float>(W) * 0.25f, static_cast<float>(H) * 0.25f};
        EXPECT_EQ(g.ink_centre, ink);
        if (req.size != 14.0f) continue;
        for (int64_t Y = 0; Y < b.h; ++Y)
            for (int64_t X = 0; X < b.w; ++X)
                ASSERT_EQ(texel(atlas, b.x + X, b.y + Y), combat_texel(c, X, Y)) << X << "," << Y;
        ++drawn;
    }
    EXPECT_EQ(seen.size(), atlas.glyphs.size());
    EXPECT_GT(drawn, 2500u);
}

}  // namespace
}  // namespace zo

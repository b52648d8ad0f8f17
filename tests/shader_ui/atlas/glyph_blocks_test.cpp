// Glyph blocks against the block rules evaluated here texel by texel, on coverage that FreeType
// renders for the test (the same unhinted outline bitmaps the cache asks for). The cache computes
// the halo from tables and the glow from running maxima; these references take every tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
        const auto v = [&](int64_t x, int64_t y) -> float {
            if (x < 0 || y < 0 || x >= mw || y >= mh) return 0.0f;
            int64_t sum = 0;
            for (int64_t dy = 0; dy < 4; ++dy)
                for (int64_t dx = 0; dx < 4; ++dx) sum += c.at(4 * x + dx, 4 * y + dy);
            return static_cast<float>(sum) / 255.0f * 0.0625f;
        };
        const Block b = block_of(g);
        ASSERT_EQ(b.w, mw + 4);
        ASSERT_EQ(b.h, mh + 4);
        for (int64_t Y = 0; Y < b.h; ++Y) {
            for (int64_t X = 0; X < b.w; ++X) {
                const int64_t x = X - 2, y = Y - 2;
                const float fill = v(x, y);
                const float halo = std::max(0.96f * v(x - 1, y - 1),
                                            0.44f * std::max({v(x - 1, y), v(x + 1, y), v(x, y - 1), v(x, y + 1)}));
                const std::array<uint8_t, 4> want{q(fill), q(halo), 255, std::max(q(fill), q(halo))};
                ASSERT_EQ(texel(atlas, b.x + X, b.y + Y), want) << X << "," << Y;
            }
        }
    }
}

TEST_F(GlyphBlocks, CombatBlockIsTheHalfSizeFillGlowShadowAndGradient) {
    for (const uint32_t cp : {uint32_t{'8'}, uint32_t{'%'}}) {
        SCOPED_TRACE(cp);
        const GlyphEntry g = ui_glyph(atlas, 3, 14.0f, cp);
        ASSERT_TRUE(g.has_bitmap);
        const Coverage c = render(ui_builtin_font_semibold(), cp, 14 * 4);
        const Block b = block_of(g);
        ASSERT_EQ(b.w, (c.w + 1) / 2 + 12);
        ASSERT_EQ(b.h, (c.h + 1) / 2 + 12);
        for (int64_t Y = 0; Y < b.h; ++Y) {
            for (int64_t X = 0; X < b.w; ++X) {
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
                const std::array<uint8_t, 4> want{f, hl, q(gradient / 4), std::max(f, hl)};
                ASSERT_EQ(texel(atlas, b.x + X, b.y + Y), want) << X << "," << Y;
            }
        }
    }
}

}  // namespace
}  // namespace zo

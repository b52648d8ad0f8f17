#include "shader_ui/atlas/glyph_cache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/atlas/ui_fonts.h"

namespace zo {
namespace {

using ::testing::StartsWith;

// The built-in pair (DejaVu Sans, DejaVu Sans Bold). Expected metrics below were read from the font
// files' own tables (cmap, hmtx, kern; 2048 units per em) with a small Python reader, not through
// FreeType: 'A' and 'V' advance 1401 units; the kern pair A-V is -131 units in the Regular face,
// T-o -348.
struct GlyphCache : ::testing::Test {
    TextAtlas atlas;
    void SetUp() override {
        auto a = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
        ASSERT_TRUE(a) << error_text(a.error());
        atlas = std::move(*a);
    }
    std::array<uint8_t, 4> texel(uint32_t x, uint32_t y) const {
        const uint8_t* p = atlas.pixels.data() + size_t{y} * kAtlasRowBytes + size_t{x} * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST(GlyphKeys, StylesFoldAndSizesQuantise) {
    EXPECT_EQ(ui_fold_style(0), 0);
    EXPECT_EQ(ui_fold_style(1), 1);
    EXPECT_EQ(ui_fold_style(2), 1);
    EXPECT_EQ(ui_fold_style(3), 3);
    EXPECT_EQ(ui_fold_style(4), 0);
    EXPECT_EQ(ui_fold_style(5), 1);
    struct Case {
        float size;
        uint16_t px;
    };
    const Case cases[] = {{5.0f, 9}, {8.5f, 9}, {12.0f, 13}, {12.2f, 13}, {20.0f, 22}, {68.0f, 75}, {500.0f, 75},
                          {-3.0f, 9}, {NAN, 9}, {INFINITY, 75}};
    for (const auto& c : cases) EXPECT_EQ(ui_glyph_key_size(c.size), c.px) << c.size;
}

TEST_F(GlyphCache, WarmUpCachesEveryDistinctRequest) {
    // 17 warm-up sizes fall on 12 key sizes; 95 ASCII characters and 14 symbols in two folded
    // styles; the combat sizes fall on 5 key sizes with 22 distinct characters.
    EXPECT_EQ(atlas.glyphs.size(), 12u * 109 * 2 + 5u * 22);
    EXPECT_TRUE(ui_atlas_region(atlas, "ui:item_slot_nebula"));
}

TEST_F(GlyphCache, FoldedStylesShareEntriesAndNearbySizesShareKeys) {
    const size_t cached = atlas.glyphs.size();
    const GlyphEntry semibold = ui_glyph(atlas, 1, 30.0f, 'Q');
    const GlyphEntry regular = ui_glyph(atlas, 0, 30.0f, 'Q');
    const GlyphEntry combat = ui_glyph(atlas, 3, 30.0f, 'Q');
    EXPECT_EQ(atlas.glyphs.size(), cached + 3);
    for (const uint8_t style : {2, 5}) EXPECT_EQ(ui_glyph(atlas, style, 30.0f, 'Q').uv, semibold.uv) << int(style);
    EXPECT_EQ(ui_glyph(atlas, 4, 30.0f, 'Q').uv, regular.uv);
    EXPECT_NE(regular.uv, semibold.uv);
    EXPECT_NE(combat.uv, semibold.uv);
    EXPECT_EQ(ui_glyph(atlas, 1, 30.1f, 'Q').uv, semibold.uv) << "30 and 30.1 both key to 33";
    EXPECT_EQ(atlas.glyphs.size(), cached + 3);
}

TEST_F(GlyphCache, OrdinaryBlocksHaveAFourTexelBorderOfHaloWithBlue255) {
    const GlyphEntry g = ui_glyph(atlas, 0, 40.0f, 'O');
    ASSERT_TRUE(g.has_bitmap);
    const uint32_t x0 = static_cast<uint32_t>(std::lround(g.uv[0] * kAtlasWidth));
    const uint32_t y0 = static_cast<uint32_t>(std::lround(g.uv[1] * kAtlasHeight));
    const uint32_t w = static_cast<uint32_t>(std::lround((g.uv[2] - g.uv[0]) * kAtlasWidth));
    const uint32_t h = static_cast<uint32_t>(std::lround((g.uv[3] - g.uv[1]) * kAtlasHeight));
    EXPECT_EQ(float(w), g.width) << "the quad is the block, one texel a pixel";
    EXPECT_EQ(float(h), g.height);
    bool any_fill = false;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const auto t = texel(x0 + x, y0 + y);
            ASSERT_EQ(t[2], 255) << x << "," << y;
            ASSERT_EQ(t[3], std::max(t[0], t[1]));
            if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) {
                ASSERT_EQ(t[0], 0) << "fill stays inside the border";
            }
            any_fill = any_fill || t[0] > 0;
        }
    }
    EXPECT_TRUE(any_fill);
    EXPECT_GT(g.ink_centre[0], 2.0f);
    EXPECT_LT(g.ink_centre[0], g.width - 2.0f);
}

TEST_F(GlyphCache, CombatEntriesAreHalfTheirBlock) {
    const GlyphEntry g = ui_glyph(atlas, 3, 24.0f, '7');
    ASSERT_TRUE(g.has_bitmap);
    const float block_w = (g.uv[2] - g.uv[0]) * kAtlasWidth;
    const float block_h = (g.uv[3] - g.uv[1]) * kAtlasHeight;
    EXPECT_FLOAT_EQ(g.width * 2.0f, block_w);
    EXPECT_FLOAT_EQ(g.height * 2.0f, block_h);
    // The gradient channel runs from 0 above the glyph to 255 below it.
    const uint32_t x0 = static_cast<uint32_t>(std::lround(g.uv[0] * kAtlasWidth));
    const uint32_t y0 = static_cast<uint32_t>(std::lround(g.uv[1] * kAtlasHeight));
    EXPECT_EQ(texel(x0, y0)[2], 0);
    EXPECT_EQ(texel(x0, y0 + static_cast<uint32_t>(block_h) - 1)[2], 255);
}

TEST_F(GlyphCache, SpacesAdvanceByTheirPath) {
    const GlyphEntry outline = ui_glyph(atlas, 0, 10.0f, ' ');
    EXPECT_FALSE(outline.has_bitmap);
    EXPECT_EQ(outline.advance, 3.0f) << "round(651 x 10 / 2048), no minimum";
    EXPECT_EQ(outline.uv, (std::array<float, 4>{0.5f / 4096, 0.5f / 8192, 2.5f / 4096, 2.5f / 8192}));
    const GlyphEntry combat = ui_glyph(atlas, 3, 10.0f, ' ');
    EXPECT_FALSE(combat.has_bitmap);
    EXPECT_EQ(combat.advance, 3.5f) << "max(10 x 0.28, 3.5)";
}

TEST_F(GlyphCache, KerningAppliesWholeTighteningPixelsOnly) {
    struct Case {
        const char* pair;
        float size;
        float kern;
    };
    // A-V is -131/2048 em: -0.8315 px at 13, -0.8955 px at 14, -1.535 at 24, -4.09 at 64 (sizes
    // above 64 count as 64). A-A is +57 units. T-o is -348: -2.039 px at 12.
    const Case cases[] = {
        {"AV", 13.0f, 0.0f},  {"AV", 14.0f, 0.0f},   {"AV", 24.0f, -1.0f}, {"AV", 64.0f, -4.0f},
        {"AV", 90.0f, -4.0f}, {"AA", 64.0f, 0.0f},   {"To", 12.0f, -2.0f}, {"AV", 13.4f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pair) + " at " + std::to_string(c.size));
        EXPECT_EQ(ui_kerning(atlas, 0, c.size, static_cast<uint8_t>(c.pair[0]), static_cast<uint8_t>(c.pair[1])), c.kern);
    }
    EXPECT_EQ(ui_kerning(atlas, 9, 24.0f, 'A', 'V'), 0.0f) << "no face for the slot";
}

TEST_F(GlyphCache, MeasuringAddsAdvancesAndKerning) {
    const float a = ui_glyph(atlas, 0, 24.0f, 'A').advance;
    const float v = ui_glyph(atlas, 0, 24.0f, 'V').advance;
    EXPECT_EQ(a, 16.0f) << "round(1401 x 24 / 2048)";
    EXPECT_EQ(v, 16.0f);
    EXPECT_EQ(ui_measure_text(atlas, 0, 24.0f, "AV"), a + v - 1.0f);
    EXPECT_EQ(ui_measure_text(atlas, 0, 24.0f, ""), 0.0f);
    EXPECT_EQ(ui_measure_text(atlas, 4, 24.0f, "AV"), ui_measure_text(atlas, 0, 24.0f, "AV"));
}

TEST_F(GlyphCache, InvalidUtf8MeasuresAsReplacementCharacters) {
    const float expected_one = ui_measure_text(atlas, 0, 14.0f, "A\xEF\xBF\xBD");
    const float expected_two = ui_measure_text(atlas, 0, 14.0f, "A\xEF\xBF\xBD\xEF\xBF\xBD");
    const float expected_three = ui_measure_text(atlas, 0, 14.0f, "A\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    struct Case {
        const char* name;
        std::string text;
        float width;
    };
    const Case cases[] = {
        {"stray continuation byte", "A\x80", expected_one},
        {"byte that never starts UTF-8", "A\xFF", expected_one},
        {"overlong encoding", "A\xC0\xAF", expected_two},
        {"truncated at the end", "A\xE2\x82", expected_one},
        // No valid sequence starts at any of its bytes: one replacement each.
        {"encoded surrogate", "A\xED\xA0\x80", expected_three},
        {"valid text after a bad byte", "A\xFF" "AV", ui_measure_text(atlas, 0, 14.0f, "A\xEF\xBF\xBD" "AV")},
        {"two bad bytes", "A\xFF\xFE", expected_two},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui_measure_text(atlas, 0, 14.0f, c.text), c.width);
    }
}

TEST_F(GlyphCache, AFullAtlasGivesAdvanceOnlyAndTriesAgain) {
    const auto skyline = atlas.skyline;
    atlas.skyline.fill(8190);
    const size_t cached = atlas.glyphs.size();
    const GlyphEntry full = ui_glyph(atlas, 0, 24.0f, 0x00E9);  // not warmed up
    EXPECT_FALSE(full.has_bitmap);
    EXPECT_GT(full.advance, 5.0f);
    EXPECT_EQ(full.x_offset, 0.0f);
    EXPECT_EQ(atlas.glyphs.size(), cached) << "not cached";
    const GlyphEntry combat = ui_glyph(atlas, 3, 24.0f, 0x00E9);
    EXPECT_FALSE(combat.has_bitmap);
    EXPECT_EQ(atlas.glyphs.size(), cached);

    atlas.skyline = skyline;
    const GlyphEntry later = ui_glyph(atlas, 0, 24.0f, 0x00E9);
    EXPECT_TRUE(later.has_bitmap);
    EXPECT_EQ(later.advance, full.advance);
    EXPECT_EQ(atlas.glyphs.size(), cached + 1);
}

TEST_F(GlyphCache, AFloodOfDistinctCodepointsDegradesToAdvanceOnly) {
    // Server names and chat can carry any codepoint and the atlas is never freed: leave it 100
    // rows of room and keep asking for new glyphs.
    for (auto& h : atlas.skyline) h = std::max(h, 8092u);
    uint32_t with_bitmap = 0, without_bitmap = 0;
    for (uint32_t cp = 0x0400; cp < 0x0400 + 2000; ++cp) {
        const GlyphEntry g = ui_glyph(atlas, 0, 20.0f, cp);
        (g.has_bitmap ? with_bitmap : without_bitmap) += 1;
        ASSERT_GT(g.advance, 0.0f) << cp;
    }
    EXPECT_GT(with_bitmap, 0u);
    EXPECT_GT(without_bitmap, 0u) << "the atlas filled up";
    EXPECT_TRUE(std::all_of(atlas.skyline.begin(), atlas.skyline.end(), [](uint32_t h) { return h <= kAtlasHeight; }));
    EXPECT_EQ(ui_atlas_region(atlas, "white")->width, 2.0f);
}

TEST(GlyphMask, OnePixelMaskMakesTheHaloByTheRule) {
    TextAtlas atlas = ui_atlas_blank();
    const float one = 1.0f;
    const auto block = ui_atlas_insert_glyph_mask(atlas, 1, 1, std::span<const float>(&one, 1));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->region.width, 5.0f);
    EXPECT_EQ(block->region.height, 5.0f);
    EXPECT_EQ(block->ink_centre, (std::array<float, 2>{2.5f, 2.5f}));
    const uint32_t x0 = static_cast<uint32_t>(std::lround(block->region.u0 * kAtlasWidth));
    const uint32_t y0 = static_cast<uint32_t>(std::lround(block->region.v0 * kAtlasHeight));
    const auto at = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = atlas.pixels.data() + size_t{y0 + y} * kAtlasRowBytes + size_t{x0 + x} * 4;
        return std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]};
    };
    // Halo: 0.96 x the up-left neighbour, or 0.44 x the strongest of the four edge neighbours.
    EXPECT_EQ(at(2, 2), (std::array<uint8_t, 4>{255, 0, 255, 255}));
    EXPECT_EQ(at(3, 3), (std::array<uint8_t, 4>{0, 245, 255, 245}));
    EXPECT_EQ(at(3, 2), (std::array<uint8_t, 4>{0, 112, 255, 112}));
    EXPECT_EQ(at(2, 1), (std::array<uint8_t, 4>{0, 112, 255, 112}));
    EXPECT_EQ(at(1, 1), (std::array<uint8_t, 4>{0, 0, 255, 0}));
    EXPECT_EQ(at(4, 4), (std::array<uint8_t, 4>{0, 0, 255, 0}));

    const auto empty = ui_atlas_insert_glyph_mask(atlas, 3, 2, std::vector<float>(6, 0.0f));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->ink_centre, (std::array<float, 2>{3.5f, 3.0f})) << "no ink: the block's centre";
    EXPECT_FALSE(ui_atlas_insert_glyph_mask(atlas, 3, 3, std::vector<float>(8, 1.0f))) << "short mask";
    EXPECT_FALSE(ui_atlas_insert_glyph_mask(atlas, 0xFFFFFFFFu, 0, {})) << "a width past the atlas";
    EXPECT_FALSE(ui_atlas_insert_glyph_mask(atlas, 4093, 1, std::vector<float>(4093, 0.0f)));
}

TEST(TextAtlasNew, FontsThatDoNotParseNameTheirWeight) {
    const std::vector<uint8_t> garbage(4096, 0x5A);
    const std::vector<uint8_t> truncated(ui_builtin_font_regular().begin(), ui_builtin_font_regular().begin() + 64);
    struct Case {
        const char* name;
        std::span<const uint8_t> regular;
        std::span<const uint8_t> semibold;
        const char* message;
    };
    const Case cases[] = {
        {"garbage Regular", garbage, ui_builtin_font_semibold(), "Failed to load NotoSansCondensed-Regular: "},
        {"empty Regular", {}, ui_builtin_font_semibold(), "Failed to load NotoSansCondensed-Regular: "},
        {"truncated Regular", truncated, ui_builtin_font_semibold(), "Failed to load NotoSansCondensed-Regular: "},
        {"garbage SemiBold", ui_builtin_font_regular(), garbage, "Failed to load NotoSansCondensed-SemiBold: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto atlas = ui_text_atlas_new(c.regular, c.semibold);
        ASSERT_FALSE(atlas);
        EXPECT_THAT(error_text(atlas.error()), StartsWith(c.message));
        EXPECT_GT(error_text(atlas.error()).size(), std::string_view(c.message).size()) << "with the reason";
    }
}

}  // namespace
}  // namespace zo

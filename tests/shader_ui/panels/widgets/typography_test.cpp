#include "shader_ui/panels/widgets/typography.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/support/ui_fixture.h"
#include "shader_ui/text_drawing.h"

namespace zo {
namespace {

using Typography = test::UiFixture;
constexpr glm::vec4 kWhite{1.0f};

TEST_F(Typography, NineSliceCornersNeverPassNineTenthsOfTheRect) {
    struct Case {
        float side, corner, centre;
    };
    for (const Case c : {Case{50, 22.5f, 5}, Case{30, 13.5f, 3}, Case{200, 40, 120}}) {
        SCOPED_TRACE(c.side);
        quads.clear();
        ui_draw_nine_slice(ui, quads, "ui:test_frame", {0, 0, c.side, c.side}, 40, kWhite);
        ASSERT_EQ(quads.size(), 9u);
        EXPECT_FLOAT_EQ(quads[0].rect.z, c.corner);
        EXPECT_FLOAT_EQ(quads[0].rect.w, c.corner);
        EXPECT_FLOAT_EQ(quads[4].rect.z, c.centre);
        EXPECT_FLOAT_EQ(quads[8].rect.x + quads[8].rect.z, c.side);
    }
    quads.clear();
    ui_draw_nine_slice(ui, quads, "ui:panel_recessed_field", {0, 0, 50, 20}, 8, glm::vec4(1.2f, 1, 1, 1));
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].shader_params, glm::vec4(1, 17, 0, 0));
}

TEST_F(Typography, ThreeSliceDropsAMiddleOfATenthOfAPixel) {
    // Caps are at most 0.45 of the width, so the middle is below 0.1 px only in rects under 1 px.
    ui_draw_h_three_slice(ui, quads, "ui:test_bar", {0, 0, 0.5f, 10}, 10, kWhite);
    EXPECT_EQ(quads.size(), 2u);
    quads.clear();
    ui_draw_h_three_slice(ui, quads, "ui:test_bar", {0, 0, 40, 10}, 10, kWhite);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[1].rect, glm::vec4(10, 0, 20, 10));
}

TEST_F(Typography, EllipsisCutsWholeCharactersToTheWidth) {
    const std::string longer = "Excellent Sword of Destruction";
    EXPECT_EQ(ui_ellipsize(ui, 0, 12, 2, longer).view(), longer);  // width 2: unchanged
    EXPECT_EQ(ui_ellipsize(ui, 0, 12, 1000, longer).view(), longer);
    EXPECT_FALSE(ui_ellipsize(ui, 0, 12, 1000, longer).owned);
    EXPECT_EQ(ui_ellipsize(ui, 0, 12, 5, longer).view(), "");  // narrower than the dots
    for (const float width : {40.0f, 80.0f, 120.0f}) {
        const UiFitText t = ui_ellipsize(ui, 0, 12, width, longer);
        const std::string_view s = t.view();
        ASSERT_TRUE(s.ends_with("...")) << s;
        EXPECT_TRUE(longer.starts_with(s.substr(0, s.size() - 3)));
        EXPECT_LE(ui_measure_text(ui.text_atlas, 0, 12, s), width + 0.01f);
    }
}

TEST_F(Typography, LineBreakingPrefersSpacesThenCharacters) {
    const float two_words = ui_measure_text(ui.text_atlas, 0, 12, "Short words");
    auto [first, rest] = ui_break_line(ui, 0, 12, two_words + 1, "  Short words here  ");
    EXPECT_EQ(first, "Short words");
    EXPECT_EQ(rest, "here");
    auto [fits_first, fits_rest] = ui_break_line(ui, 0, 12, 1000, "  fits whole ");
    EXPECT_EQ(fits_first, "fits whole");
    EXPECT_FALSE(fits_rest);
    const std::string word(40, 'W');
    auto [head, tail] = ui_break_line(ui, 0, 12, 60, word);
    EXPECT_LT(head.size(), word.size());
    EXPECT_EQ(std::string(head) + std::string(*tail), word);
    auto [whole, none] = ui_break_line(ui, 0, 12, 2, "Wide");  // not even the first character fits
    EXPECT_EQ(whole, "Wide");
    EXPECT_FALSE(none);
}

TEST_F(Typography, FittingShrinksToItsFloorThenEllipsizes) {
    EXPECT_FLOAT_EQ(ui_fit_text_size(ui, "Short", 200, 1, 12), 12.0f);
    EXPECT_FLOAT_EQ(ui_fit_text_size(ui, std::string(80, 'M'), 60, 1, 12), 6.8f);
    const float wide = ui_measure_text(ui.text_atlas, 1, 12, "Medium label");
    const float size = ui_fit_text_size(ui, "Medium label", wide * 0.85f, 1, 12);
    EXPECT_LT(size, 12.0f);
    EXPECT_GT(size, 6.8f);
    EXPECT_LE(ui_measure_text(ui.text_atlas, 1, size, "Medium label"), wide * 0.85f);
    // Right alignment uses the width of what is finally drawn.
    ui_draw_text_fit_right(ui, quads, std::string(80, 'M'), 300, 50, 60, 1, 12, kWhite);
    ASSERT_FALSE(quads.empty());
    EXPECT_LE(quads.back().rect.x + quads.back().rect.z, 302.0f);
    EXPECT_GE(quads.front().rect.x, 300.0f - 62.0f);
}

// The shrink rule as it was first written: measure the whole text at every half point. The fitter
// must settle on the same size for every text, width, style and size.
float fit_by_whole_steps(UiState& ui, std::string_view text, float width, uint8_t style, float size) {
    if (text.empty() || !(width > 4.0f) || !(size > kFitMinSize)) return size;
    while (ui_measure_text(ui.text_atlas, style, size, text) > width) {
        size = std::max(size - 0.5f, kFitMinSize);
        if (size <= kFitMinSize + 0.01f) break;
    }
    return size;
}

// Each side runs on its own atlas, warmed as the client warms it, so neither sees glyphs the other
// rasterised first.
TEST_F(Typography, FittingFindsTheSizeTheStepLoopFinds) {
    auto atlas = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
    ASSERT_TRUE(atlas);
    UiState reference = ui_state_create(std::move(*atlas));
    const std::string long_text = [] {
        std::string t;
        while (t.size() < 4000) t += "Warrior of the Varneth Vale, AVAToW 1234 \xc3\xa9\xe2\x80\x94 ";
        return t;
    }();
    const std::string_view texts[] = {
        "Short", "Medium label", "AVAVAVAVAV WAWAWA To Ty", "Guardian of the Eastern Gate Lv. 400",
        "\xc3\x89t\xc3\xa9 \xe2\x80\x94 caf\xc3\xa9", "\xff\xfe bad bytes", "iiiiiiiiiiiiiiiiiiiiiiiiiiii",
        "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", long_text,
    };
    const float widths[] = {4.5f, 20.0f, 47.0f, 60.0f, 83.5f, 120.0f, 161.0f, 214.0f, 400.0f};
    const uint8_t styles[] = {kTextStyleRegular, kTextStyleSemiBold, 4, 5, kTextStyleCombat};
    const float sizes[] = {6.9f, 7.3f, 9.4f, 10.6f, 11.8f, 12.6f, 14.2f, 18.0f, 24.0f, 31.7f, 64.0f, 80.0f};
    size_t shrunk = 0;
    for (const std::string_view text : texts) {
        for (const float width : widths) {
            for (const uint8_t style : styles) {
                for (const float size : sizes) {
                    const float want = fit_by_whole_steps(reference, text, width, style, size);
                    ASSERT_EQ(ui_fit_text_size(ui, text, width, style, size), want)
                        << text.substr(0, 40) << " in " << width << " style " << int{style} << " at " << size;
                    shrunk += want < size ? 1 : 0;
                }
            }
        }
    }
    EXPECT_GT(shrunk, 500u);  // most cases step down, many to an interior size
}

TEST_F(Typography, FocusedInputLineShowsTheTailAndTheCaret) {
    const std::string content = "the quick brown fox jumps over the lazy dog";
    const auto [focused, ph1] = ui_label_ellipsized_text(ui, content, "Type here", true, 90, 0, 12);
    const std::string_view s = focused.view();
    ASSERT_TRUE(s.starts_with("...")) << s;
    ASSERT_TRUE(s.ends_with("|"));
    EXPECT_TRUE(content.ends_with(s.substr(3, s.size() - 4)));
    EXPECT_LE(ui_measure_text(ui.text_atlas, 0, 12, s), 88.0f);
    EXPECT_FALSE(ph1);
    // One more character of the tail would not fit.
    const size_t tail = s.size() - 4;
    const std::string longer = "..." + content.substr(content.size() - tail - 1) + "|";
    EXPECT_GT(ui_measure_text(ui.text_atlas, 0, 12, longer), 88.0f);

    EXPECT_EQ(ui_label_ellipsized_text(ui, "ab", "", true, 90, 0, 12).first.view(), "ab|");
    const auto [placeholder, is_placeholder] = ui_label_ellipsized_text(ui, "", "Type here", false, 90, 0, 12);
    EXPECT_EQ(placeholder.view(), "Type here");
    EXPECT_TRUE(is_placeholder);
}

TEST_F(Typography, ArtCoverShowsTheFocalPartOfTheImage) {
    // "ui:art_test" is 2:1; a 4:1 rect shows half the height, centred on focal 0.5.
    ui_draw_art_cover(ui, quads, "ui:art_test", {0, 0, 400, 100}, 0.5f, 0.5f, 1, kWhite, 0, 0);
    ASSERT_EQ(quads.size(), 1u);
    const auto region = ui_atlas_region(ui.text_atlas, "ui:art_test");
    const float dv = region->v1 - region->v0;
    EXPECT_NEAR(quads[0].uv_rect.y, region->v0 + 0.25f * dv, 1e-6f);
    EXPECT_NEAR(quads[0].uv_rect.w, region->v0 + 0.75f * dv, 1e-6f);
    EXPECT_FLOAT_EQ(quads[0].uv_rect.x, region->u0);
    quads.clear();
    ui_draw_art_cover(ui, quads, "ui:art_test", {0, 0, 1, 100}, 0.5f, 0.5f, 1, kWhite, 0, 0);
    EXPECT_TRUE(quads.empty());
}

TEST_F(Typography, SpacedTitleGivesUpSpacingBeforeSize) {
    ui_draw_title_spaced_fit(ui, quads, "WORLD MAP", 100, 50, 1000, 1, 12, 2, kWhite, true);
    std::vector<UiQuad> wide = quads;
    quads.clear();
    const float tight = ui_measure_text_spaced(ui, 1, 12, "WORLD MAP", 0);
    ui_draw_title_spaced_fit(ui, quads, "WORLD MAP", 100, 50, tight + 1, 1, 12, 2, kWhite, false);
    ASSERT_EQ(quads.size(), wide.size());
    EXPECT_EQ(quads[0].rect.w, wide[0].rect.w);  // same size, less spacing
    EXPECT_LT(quads.back().rect.x - quads.front().rect.x, wide.back().rect.x - wide.front().rect.x);
    EXPECT_EQ(wide[0].shader_params, kHaloTitle);
    EXPECT_EQ(quads[0].shader_params, glm::vec4(0));
}

}  // namespace
}  // namespace zo

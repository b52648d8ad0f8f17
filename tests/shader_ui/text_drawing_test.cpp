#include "shader_ui/text_drawing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>

#include "shader_ui/atlas/utf8_codepoints.h"
#include "shader_ui/support/ui_fixture.h"
#include "tests/support/allocation_counter.h"

namespace zo {
namespace {

using test::same_quads;
using TextDrawing = test::UiFixture;

constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kParams{0.25f, 0.5f, 0.75f, 1.0f};

TEST_F(TextDrawing, EmptyAndBlankTextsPushNothing) {
    for (const char* text : {"", " ", "     "}) {
        SCOPED_TRACE(text);
        ui_draw_text(ui, quads, text, 10, 20, 0, 12, kRed, kParams);
        ui_draw_text_centered(ui, quads, text, 10, 20, 1, 12, kRed);
        ui_draw_text_rotated(ui, quads, text, 10, 20, 1, 12, kRed, 0.3f);
        ui_draw_nick_styled_text(ui, quads, text, 10, 20, 1, 12, kRed, 27);
        ui_draw_combat_text(ui, quads, text, 10, 20, 20, 1, {1, 1, 1}, {0, 0, 0}, 1, 0, 0);
        ui_draw_text_in_rect(ui, quads, text, {0, 0, 100, 20}, 0, 12, kRed, 1, true);
    }
    // The blank nick text still pushes its particle overlay: only the empty one is nothing.
    EXPECT_EQ(quads.size(), 2u);
    EXPECT_EQ(ui_measure_text_spaced(ui, 0, 12, "", 3), 0.0f);
}

TEST_F(TextDrawing, GlyphQuadsSnapThePenOriginAndOffsetsButNotTheAdvance) {
    struct Case {
        const char* text;
        float x, y;
    };
    for (const Case c : {Case{"AVA", 10.5f, 20.5f}, Case{"To", -3.4f, 7.6f}, Case{"Hi there", 0.49f, 100.0f}}) {
        SCOPED_TRACE(c.text);
        quads.clear();
        ui_draw_text(ui, quads, c.text, c.x, c.y, 0, 13.0f, kRed, kParams);
        // The expected positions follow the rule by hand: unrounded pen with kerning, each glyph at
        // round(x_offset + pen) + round(x), its top at round(y) - round(height + y_offset).
        std::vector<glm::vec4> expected;
        float pen = 0;
        uint32_t prev = 0;
        for (const char* p = c.text; *p; ++p) {
            const uint32_t cp = static_cast<uint8_t>(*p);
            if (p != c.text) pen += ui_kerning(ui.text_atlas, 0, 13.0f, prev, cp);
            const GlyphEntry g = ui_glyph(ui.text_atlas, 0, 13.0f, cp);
            if (g.has_bitmap)
                expected.push_back({std::round(g.x_offset + pen) + std::round(c.x),
                                    std::round(c.y) - std::round(g.height + g.y_offset), g.width, g.height});
            pen += g.advance;
            prev = cp;
        }
        ASSERT_EQ(quads.size(), expected.size());
        for (size_t i = 0; i < quads.size(); ++i) {
            EXPECT_EQ(quads[i].rect, expected[i]);
            EXPECT_EQ(quads[i].geom_params, glm::vec4(0, 0, 0, 11));
            EXPECT_EQ(quads[i].shader_params, kParams);
            EXPECT_EQ(quads[i].color, kRed);
            EXPECT_EQ(quads[i].border_color, glm::vec4(0));
        }
    }
}

TEST_F(TextDrawing, SpacedMeasureAddsSpacingBetweenCodepointsOnly) {
    const float space = ui_glyph(ui.text_atlas, 1, 12, ' ').advance;
    const float kern = ui_kerning(ui.text_atlas, 1, 12, ' ', ' ');
    EXPECT_FLOAT_EQ(ui_measure_text_spaced(ui, 1, 12, "    ", 2.5f), 4 * space + 3 * (kern + 2.5f));
    EXPECT_FLOAT_EQ(ui_measure_text_spaced(ui, 1, 12, "AV", 0), ui_measure_text(ui.text_atlas, 1, 12, "AV"));
    // The spaced run lays glyphs out at the spaced pen.
    ui_draw_text_spaced(ui, quads, "II", 0, 0, 1, 12, 10, kRed, kParams);
    std::vector<UiQuad> plain;
    ui_draw_text(ui, plain, "II", 0, 0, 1, 12, kRed, kParams);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[1].rect.x - plain[1].rect.x, 10.0f, 1.0f);
}

TEST_F(TextDrawing, TextInRectAlignsAndPicksTheChatHalo) {
    const float w = ui_measure_text(ui.text_atlas, 0, 12, "Hello");
    struct Case {
        uint8_t align;
        float x;
    };
    for (const Case c : {Case{0, 10}, Case{1, 10 + (200 - w) / 2}, Case{2, 210 - w}, Case{7, 210 - w}}) {
        SCOPED_TRACE(int(c.align));
        quads.clear();
        ui_draw_text_in_rect(ui, quads, "Hello", {10, 40, 200, 30}, 0, 12, kRed, c.align, true);
        std::vector<UiQuad> direct;
        ui_draw_text(ui, direct, "Hello", c.x, 40 + 15 + 0.36f * 12, 0, 12, kRed, kHaloChat);
        EXPECT_TRUE(same_quads(quads, direct));
    }
    quads.clear();
    ui_draw_text_in_rect(ui, quads, "Hello", {10, 40, 200, 30}, 0, 12, kRed, 0, false);
    EXPECT_EQ(quads[0].shader_params, glm::vec4(0));
}

TEST_F(TextDrawing, NameEffectsOutsideTheRangeAreThePlainHaloedRun) {
    std::vector<UiQuad> plain;
    ui_draw_text(ui, plain, "Dodiduzer", 12.3f, 40.6f, 1, 13.4f, kRed, kHaloStandard);
    for (const uint8_t effect : {0, 31, 255}) {
        SCOPED_TRACE(int(effect));
        quads.clear();
        ui_draw_nick_styled_text(ui, quads, "Dodiduzer", 12.3f, 40.6f, 1, 13.4f, kRed, effect);
        EXPECT_TRUE(same_quads(quads, plain));
    }
}

TEST_F(TextDrawing, NameEffectsSpanTheNameAndAddTheOverlayFrom26) {
    std::vector<UiQuad> plain;
    ui_draw_text(ui, plain, "Wavy AVAV", 5, 30, 1, 13.4f, kRed, kHaloStandard);
    for (const uint8_t effect : {1, 25, 26, 30}) {
        SCOPED_TRACE(int(effect));
        quads.clear();
        ui_draw_nick_styled_text(ui, quads, "Wavy AVAV", 5, 30, 1, 13.4f, glm::vec4(0.2f, 0.3f, 0.4f, 0.7f), effect);
        ASSERT_EQ(quads.size(), plain.size() + (effect >= 26 ? 1 : 0));
        for (size_t i = 0; i < plain.size(); ++i) {
            EXPECT_EQ(quads[i].rect, plain[i].rect);
            EXPECT_EQ(quads[i].color, glm::vec4(1, 1, 1, 0.7f));
            EXPECT_EQ(quads[i].shader_params, glm::vec4(1.0f, 0.88f, 0, effect));
            const float t0 = quads[i].geom_params.x, t1 = quads[i].geom_params.y;
            EXPECT_LE(0.0f, t0);
            EXPECT_LE(t0, t1);
            EXPECT_LE(t1, 1.0f);
        }
        if (effect >= 26) {
            const UiQuad& o = quads.back();
            EXPECT_EQ(o.shader_params, glm::vec4(2.0f, 0.7f, 0, effect));
            EXPECT_EQ(o.geom_params.x, 13.4f);
            EXPECT_FLOAT_EQ(o.geom_params.y, ui_nick_overlay_phase("Wavy AVAV"));
        }
    }
}

TEST(NickOverlayPhase, IsFnv1a32OfTheNameBytes) {
    // Published FNV-1a 32-bit test vectors (the FNV reference's test suite).
    EXPECT_EQ(ui_fnv1a32(""), 0x811C9DC5u);
    EXPECT_EQ(ui_fnv1a32("a"), 0xE40C292Cu);
    EXPECT_EQ(ui_fnv1a32("foobar"), 0xBF9CF968u);
    EXPECT_FLOAT_EQ(ui_nick_overlay_phase("foobar"), static_cast<float>(0xBF9CF968u % 1000u) * 0.13f);
}

TEST_F(TextDrawing, CombatTextDrawsAboveAlphaFiveThousandthsScaledAroundItsCentre) {
    ui_draw_combat_text(ui, quads, "123", 100, 50, 20, 1.5f, {1, 0.5f, 0}, {0.2f, 0, 0}, 0.005f, 0.3f, 0.1f);
    EXPECT_TRUE(quads.empty());
    ui_draw_combat_text(ui, quads, "123", 100, 50, 20, 1.5f, {1, 0.5f, 0}, {0.2f, 0, 0}, 0.006f, 0.3f, 0.1f);
    ASSERT_EQ(quads.size(), 3u);
    for (const UiQuad& q : quads) {
        EXPECT_EQ(q.geom_params.w, 12.0f);
        EXPECT_EQ(q.color, glm::vec4(1, 0.5f, 0, 0.006f));
        EXPECT_EQ(q.border_color, glm::vec4(0.2f, 0, 0, 0.98f));
        EXPECT_EQ(q.shader_params, glm::vec4(0.3f, 0.1f, 0, 0));
    }
    // Centred on x: the ink spans about the same distance either side.
    const float left = quads.front().rect.x, right = quads.back().rect.x + quads.back().rect.z;
    EXPECT_NEAR((left + right) / 2, 100.0f, 4.0f);
    std::vector<UiQuad> unscaled;
    ui_draw_combat_text(ui, unscaled, "123", 100, 50, 20, 1.0f, {1, 0.5f, 0}, {0.2f, 0, 0}, 1, 0, 0);
    EXPECT_FLOAT_EQ(quads[0].rect.z, unscaled[0].rect.z * 1.5f);
}

TEST_F(TextDrawing, InvalidUtf8DrawsReplacementCharacters) {
    struct Case {
        std::string bad, repaired;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    for (const Case& c : {Case{"A\xFF" "B", "A" + fffd + "B"}, Case{"A\xE2\x82", "A" + fffd},
                          Case{"\xE2\x82" "A", fffd + "A"}, Case{"\xC0\xAF", fffd + fffd}}) {
        std::vector<UiQuad> a, b;
        ui_draw_text(ui, a, c.bad, 3, 30, 0, 14, kRed, kParams);
        ui_draw_text(ui, b, c.repaired, 3, 30, 0, 14, kRed, kParams);
        EXPECT_TRUE(same_quads(a, b));
    }
}

TEST_F(TextDrawing, SpritesPushTheRegionOrNothing) {
    EXPECT_FALSE(ui_push_atlas_quad(ui, quads, "ui:nope", {0, 0, 10, 10}, kRed));
    EXPECT_FALSE(ui_draw_icon_outlined(ui, quads, "ui:nope", {0, 0, 10, 10}, kRed));
    EXPECT_FALSE(ui_draw_sprite_outlined(ui, quads, "ui:nope", 50, 0, 100, 20, 0.2f, 0.1f, kRed));
    EXPECT_TRUE(quads.empty());

    ASSERT_TRUE(ui_push_atlas_quad_rotated(ui, quads, "ui:test_icon", 50, 40, 20, 10, 0.5f, kRed));
    EXPECT_EQ(quads[0].rect, glm::vec4(40, 35, 20, 10));
    EXPECT_EQ(quads[0].shader_params, glm::vec4(1, 0, 0.5f, 0));

    quads.clear();
    ASSERT_TRUE(ui_draw_icon_outlined(ui, quads, "ui:test_icon", {10, 20, 8, 8}, glm::vec4(1, 1, 1, 0.5f)));
    ASSERT_EQ(quads.size(), 6u);
    const glm::vec2 offsets[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, 1}, {0, 0}};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(glm::vec2(quads[i].rect), glm::vec2(10, 20) + offsets[i]);
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.36f);
    EXPECT_FLOAT_EQ(quads[4].color.a, 0.26f);
    EXPECT_EQ(quads[5].color, glm::vec4(1, 1, 1, 0.5f));
}

TEST_F(TextDrawing, FiveSliceBarKeepsItsMinimumWidthCentred) {
    // "ui:test_bar" is 100 x 20: at height 20, cap 0.2 -> 20 px caps, centre 0.1 -> 20 px: min 60.
    ASSERT_TRUE(ui_draw_five_slice_sprite(ui, quads, "ui:test_bar", 100, 5, 30, 20, 0.2f, 0.1f, kRed, 0, 1));
    ASSERT_EQ(quads.size(), 3u);  // no fillers
    EXPECT_EQ(quads.front().rect.x, 70.0f);
    EXPECT_EQ(quads.back().rect.x + quads.back().rect.z, 130.0f);

    quads.clear();
    ui_draw_five_slice_sprite(ui, quads, "ui:test_bar", 100, 5, 60, 20, 0.2f, 0.1f, kRed, 0, 1);
    EXPECT_EQ(quads.size(), 3u);
    quads.clear();
    ui_draw_five_slice_sprite(ui, quads, "ui:test_bar", 100, 5, 160, 20, 0.2f, 0.1f, kRed, 1, 1.7f);
    ASSERT_EQ(quads.size(), 5u);
    float edge = 20.0f;
    for (const UiQuad& q : quads) {
        EXPECT_EQ(q.rect.x, edge);  // pieces abut
        edge += q.rect.z;
        EXPECT_EQ(q.shader_params.x, 2.0f);
        EXPECT_EQ(q.geom_params.z, 1.7f);
        EXPECT_LE(q.geom_params.x, q.geom_params.y);
        EXPECT_LE(q.shader_params.y + 0.03f, q.shader_params.z + 1e-6f);
    }
    EXPECT_EQ(edge, 180.0f);

    quads.clear();
    ASSERT_TRUE(ui_draw_sprite_outlined(ui, quads, "ui:test_bar", 100, 5, 160, 20, 0.2f, 0.1f, kRed));
    EXPECT_EQ(quads.size(), 30u);  // six bars of five pieces
}

TEST_F(TextDrawing, DrawingCachedTextIntoAReservedListAllocatesNothing) {
    const std::string text = "Monster Lv.99  12,345 / 67,890";
    quads.reserve(256);
    ui_draw_text(ui, quads, text, 5, 20, 1, 12.2f, kRed, kHaloStandard);  // warms the glyphs
    quads.clear();
    test::g_allocations = 0;
    test::g_count_allocations = true;
    ui_draw_text(ui, quads, text, 5, 20, 1, 12.2f, kRed, kHaloStandard);
    ui_draw_text(ui, quads, text, 5, 40, 1, 12.2f, kRed, kHaloStandard);
    test::g_count_allocations = false;
    EXPECT_EQ(test::g_allocations.load(), 0u);
    EXPECT_FALSE(quads.empty());
}

}  // namespace
}  // namespace zo

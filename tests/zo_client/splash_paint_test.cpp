#include "zo_client/splash_paint.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "zo_client/stb_png.h"

namespace zo {
namespace {

struct Rgb8 {
    int r, g, b;
    bool operator==(const Rgb8&) const = default;
};

Rgb8 at(const std::vector<uint8_t>& f, int x, int y) {
    const size_t i = (size_t(y) * kSplashWidth + size_t(x)) * 4;
    return {f[i + 2], f[i + 1], f[i + 0]};
}

std::vector<uint8_t> live_background() {
    auto bg = prepare_splash_background(splash_backdrop_png());
    EXPECT_TRUE(bg) << (bg ? "" : error_text(bg.error()));
    return bg ? *bg : std::vector<uint8_t>(kSplashFrameBytes, 0);
}

std::vector<uint8_t> encode_png(int w, int h) {
    std::vector<uint8_t> pixels(size_t(w) * h * 3, 90), out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<std::vector<uint8_t>*>(ctx);
            o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, w, h, 3, pixels.data(), w * 3);
    return out;
}

struct Fonts {
    SplashFonts set;
    SplashFont bold, regular;
    Fonts(int height = kSplashFontHeight) {
        auto s = add_splash_fonts();
        EXPECT_TRUE(s);
        if (!s) return;
        set = std::move(*s);
        if (auto b = create_splash_font(set, height, 700)) bold = std::move(*b);
        if (auto r = create_splash_font(set, height, 400)) regular = std::move(*r);
    }
    ~Fonts() {
        destroy_splash_font(bold);
        destroy_splash_font(regular);
        remove_splash_fonts(set);
    }
};

TEST(SplashBackground, FooterSeparatorAndEdges) {
    const auto f = live_background();
    // Footer band at x = 320: darkest first row, brightest after six rows, bottom edge blended.
    EXPECT_EQ(at(f, 320, 281), (Rgb8{33, 32, 31}));
    EXPECT_EQ(at(f, 320, 287), (Rgb8{37, 36, 35}));
    EXPECT_EQ(at(f, 320, 359), (Rgb8{83, 72, 58}));
    // Side edges in the footer: 0.92 of 0x3D4C58 over the band (row 300: k = 19).
    const float base = -8.0f * 19.0f / 78.0f;
    const int band_r = int(std::round(38.0f + base));
    EXPECT_EQ(at(f, 0, 300).r, int(std::round(88.0f * 0.92f + band_r * 0.08f)));
    EXPECT_EQ(at(f, 639, 300), at(f, 0, 300));
    for (size_t i = 3; i < f.size(); i += 4) ASSERT_EQ(f[i], 255) << "alpha at byte " << i;
}

TEST(SplashBackground, RejectsBadBackdrops) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty", {}, "Backdrop image is empty"},
        {"garbage", std::vector<uint8_t>(300, 0x5A), "Backdrop image cannot be decoded"},
        {"truncated", [] { auto p = encode_png(640, 360); p.resize(p.size() / 2); return p; }(),
         "Backdrop image cannot be decoded"},
        {"wrong size", encode_png(320, 200), "Backdrop image is 320x200, expected 640x360"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bg = prepare_splash_background(c.bytes);
        ASSERT_FALSE(bg);
        EXPECT_THAT(bg.error().message, ::testing::StartsWith(c.message));
    }
    EXPECT_TRUE(prepare_splash_background(encode_png(640, 360)));
}

TEST(SplashBlend, SkipsOffFrameAndTinyAlphaAndKeepsAlpha) {
    std::vector<uint8_t> f(kSplashFrameBytes, 100);
    const auto before = f;
    splash_blend_pixel(f, 10, 360, 0xFFFFFF, 1.0f);
    splash_blend_pixel(f, 10, 10, 0xFFFFFF, 0.002f);
    splash_blend_pixel(f, -1, 10, 0xFFFFFF, 1.0f);
    EXPECT_EQ(f, before);
    splash_blend_pixel(f, 10, 10, 0x0000FF, 5.0f);  // alpha clamps to 1: pure red
    EXPECT_EQ(at(f, 10, 10), (Rgb8{255, 0, 0}));
    EXPECT_EQ(f[(10 * 640 + 10) * 4 + 3], 100);
    splash_blend_pixel(f, 11, 10, 0x00FF00, 0.5f);  // (255 + 100) / 2 = 177.5 rounds up
    EXPECT_EQ(at(f, 11, 10), (Rgb8{50, 178, 50}));
}

std::vector<uint8_t> bar_frame(float p, float t, BarStyle style = {}) {
    std::vector<uint8_t> f(kSplashFrameBytes, 0);
    splash_paint_bar(f, p, t, style);
    return f;
}

TEST(SplashBar, FirstFrameCoverage) {
    const auto f = bar_frame(0.03f, 0.0f);
    const int y = 329 + 3;
    const int track_r = at(f, 18 + 300, y).r;  // far right: empty track, row 3: (8 + 3) * 1
    EXPECT_EQ(track_r, 11);
    for (int i = 1; i <= 18; ++i) EXPECT_GT(at(f, 18 + i, y).r, 120) << "column " << i;
    // Column 19 is covered to 10 %: 0.9 x track 11 + 0.1 x fill 255 (fill clamps at 255 here).
    EXPECT_NEAR(at(f, 18 + 19, y).r, 35, 1);
    EXPECT_EQ(at(f, 18 + 20, y).r, track_r);
    // Border rows and columns.
    EXPECT_EQ(at(f, 18, 329), (Rgb8{107, 87, 59}));
    EXPECT_EQ(at(f, 18 + 603, 336), (Rgb8{78, 63, 43}));
    EXPECT_EQ(at(f, 18 + 603, y), at(f, 18, y));
}

TEST(SplashBar, TicksAtTenthsOnTheEmptyTrack) {
    for (float p : {0.0f, 0.002f}) {
        const auto f = bar_frame(p, 0.0f);
        for (int r = 1; r <= 6; ++r) {
            std::set<int> ticks;
            for (int i = 1; i <= 602; ++i) {
                if (at(f, 18 + i, 329 + r) != at(f, 18 + 1, 329 + r)) ticks.insert(i);
            }
            EXPECT_EQ(ticks, (std::set<int>{60, 121, 181, 242, 302, 362, 423, 483, 544})) << "row " << r;
        }
    }
}

TEST(SplashBar, HighlightOnlyLeftOfTheFillEdge) {
    const auto with = bar_frame(0.5f, 0.0f);
    const auto without = bar_frame(0.5f, 0.0f, BarStyle{329, true, false});
    std::set<int> changed;
    for (int i = 0; i < 604; ++i) {
        for (int r = 0; r < 8; ++r) {
            if (at(with, 18 + i, 329 + r) != at(without, 18 + i, 329 + r)) changed.insert(i);
        }
    }
    EXPECT_EQ(changed, (std::set<int>{300, 301}));
    // At t = 0 the shine sits at -70 and adds nothing.
    EXPECT_EQ(bar_frame(0.5f, 0.0f, BarStyle{329, false, true}), with);
}

TEST(SplashBar, FullBarHidesTicksAndHasNoHighlight) {
    const auto full = bar_frame(1.0f, 0.0f);
    EXPECT_EQ(full, bar_frame(1.0f, 0.0f, BarStyle{329, true, false}));
    const int y = 329 + 3;
    EXPECT_GT(at(full, 18 + 602, y).r, 200);  // last inner column about 95 % covered
    EXPECT_NEAR(at(full, 18 + 60, y).r, at(full, 18 + 59, y).r, 2);
    // Out-of-range progress is clamped, never painted past the bar.
    EXPECT_EQ(bar_frame(7.0f, 0.0f), full);
    EXPECT_EQ(bar_frame(-1.0f, 0.0f), bar_frame(0.0f, 0.0f));
}

TEST(SplashText, GlyphsComeAsGdiGrayLevels) {
    Fonts fonts;
    const GlyphRaster g = rasterize_glyph(fonts.bold.face, U'%');
    ASSERT_EQ(g.status, GlyphStatus::Bitmap);
    EXPECT_EQ(g.pitch % 4, 0u);
    EXPECT_GE(g.pitch, g.width);
    ASSERT_EQ(g.levels.size(), size_t(g.pitch) * g.height);
    uint8_t top = 0;
    for (uint8_t l : g.levels) top = std::max(top, l);
    EXPECT_LE(top, 64);
    EXPECT_GE(top, 48);
    EXPECT_GT(g.cell_inc_x, 0);
    EXPECT_GT(g.origin_y, 0);
    const GlyphRaster space = rasterize_glyph(fonts.regular.face, U' ');
    EXPECT_EQ(space.status, GlyphStatus::Empty);
    EXPECT_GT(space.cell_inc_x, 0);
}

TEST(SplashText, SpacesAdvanceAstralCharactersAreSkipped) {
    Fonts fonts;
    std::vector<uint8_t> frame(kSplashFrameBytes, 0);
    const auto blank = frame;
    splash_draw_text(fonts.regular, frame, "   ", 18, 314, 0xFFFFFF);
    EXPECT_EQ(frame, blank);

    const int32_t a = splash_measure_text(fonts.regular, "A");
    const int32_t space = splash_measure_text(fonts.regular, " ");
    EXPECT_EQ(splash_measure_text(fonts.regular, "A A"), 2 * a + space);
    EXPECT_EQ(splash_measure_text(fonts.regular, "A\xF0\x9F\x98\x80" "A"), 2 * a);

    // Drawing "A😀B" equals drawing "AB": the astral character takes no room.
    std::vector<uint8_t> one(kSplashFrameBytes, 0), two(kSplashFrameBytes, 0);
    splash_draw_text(fonts.regular, one, "A\xF0\x9F\x98\x80" "B", 18, 314, 0xDAE6EC);
    splash_draw_text(fonts.regular, two, "AB", 18, 314, 0xDAE6EC);
    EXPECT_EQ(one, two);
    EXPECT_NE(one, blank);
}

TEST(SplashText, ClipsAtTheFrameEdges) {
    Fonts fonts;
    std::vector<uint8_t> frame(kSplashFrameBytes, 0);
    const std::string wide(200, 'W');
    splash_draw_text(fonts.bold, frame, wide, 600, 314, 0xFFFFFF);
    splash_draw_text(fonts.bold, frame, wide, -3000, 5, 0xFFFFFF);
    splash_draw_text(fonts.bold, frame, "Wg", 10, 359, 0xFFFFFF);
    splash_draw_text(fonts.bold, frame, "Wg", 10, 100000, 0xFFFFFF);
    splash_draw_text(fonts.bold, frame, "Wg", INT32_MAX - 5, 100, 0xFFFFFF);
    bool right_edge = false;
    for (int y = 300; y < 316; ++y) right_edge |= at(frame, 639, y).r > 0;
    EXPECT_TRUE(right_edge);
    for (size_t i = 3; i < frame.size(); i += 4) ASSERT_EQ(frame[i], 0);  // alpha untouched
}

TEST(SplashFrame, PaintsTextRightAlignedAndSkipsWithoutPixels) {
    Fonts fonts;
    SplashCanvas canvas;
    canvas.background = live_background();
    canvas.bold = std::move(fonts.bold);
    canvas.regular = std::move(fonts.regular);
    splash_paint_frame(canvas, 0.5f, "Status", "50%", 0.0f);  // no pixel memory: nothing happens

    std::vector<uint8_t> pixels(kSplashFrameBytes, 0);
    canvas.pixels = pixels.data();
    splash_paint_frame(canvas, 0.5f, "", "100%", 0.0f);
    // The percentage ends at x = 622: some glyph ink lies left of it, none beyond the advance.
    bool ink_left = false, ink_right = false;
    for (int y = 300; y < 316; ++y) {
        for (int x = 560; x < 622; ++x) ink_left |= at(pixels, x, y) != at(canvas.background, x, y);
        for (int x = 624; x < 639; ++x) ink_right |= at(pixels, x, y) != at(canvas.background, x, y);
    }
    EXPECT_TRUE(ink_left);
    EXPECT_FALSE(ink_right);
    fonts.bold = std::move(canvas.bold);
    fonts.regular = std::move(canvas.regular);
}

TEST(SplashFrame, CaptureDiffersFromLiveInBarRowAndText) {
    auto capture = render_capture_frame();
    ASSERT_TRUE(capture) << error_text(capture.error());
    const auto bg = live_background();
    // The capture bar starts one row lower: row 329 is still footer there, row 337 is bar border.
    EXPECT_EQ(at(*capture, 320, 329), at(bg, 320, 329));
    EXPECT_EQ(at(*capture, 18, 330), (Rgb8{107, 87, 59}));
    EXPECT_EQ(at(*capture, 18, 337), (Rgb8{78, 63, 43}));
    // p = 0.58: E = 350.16, so column 349 is filled and column 351 is the empty track.
    EXPECT_GT(at(*capture, 18 + 349, 333).r, 150);
    EXPECT_LT(at(*capture, 18 + 351, 333).r, 40);
    // The bar is the static variant: no shine, no highlight (which would brighten columns 348-349).
    auto plain = bg, highlighted = bg;
    splash_paint_bar(plain, 0.58f, 0.0f, BarStyle{330, false, false});
    splash_paint_bar(highlighted, 0.58f, 0.0f, BarStyle{330, false, true});
    for (int i = 0; i < 604; ++i) {
        for (int y = 330; y <= 337; ++y) ASSERT_EQ(at(*capture, 18 + i, y), at(plain, 18 + i, y)) << i << "," << y;
    }
    EXPECT_NE(at(highlighted, 18 + 349, 333), at(plain, 18 + 349, 333));
}

}  // namespace
}  // namespace zo

#include "shader_ui/panels/center_banner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "shader_ui/panels/auth_realm/auth_screens.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/support/ui_fixture.h"
#include "shader_ui/text_drawing.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kGlyphShader = static_cast<float>(UiShader::Glyph);

struct CenterBanner : test::UiFixture {
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
    }
    void TearDown() override { ui.auth.on_account_screens = false; }
    void banner(float w, float h, std::string_view title, std::string_view subtitle, float alpha = 1.0f) {
        quads.clear();
        ui_draw_center_banner(ui, quads, w, h, title, subtitle, alpha);
    }
    const UiQuad& plate() const { return quads.at(0); }
    const UiQuad& bar() const { return quads.at(1); }
};

TEST(NoticeOpacity, FadesInOverAQuarterSecondAndOutOverTheLastThreeQuarters) {
    // Expected values from the smoothstep of min(elapsed / 0.45, 1, remaining / 0.75), by hand in python.
    struct Case { float remaining, duration, opacity; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {4.2f - 0.225f, 4.2f, 0.5f}, {4.2f, 4.2f, 0.0f},   {3.75f, 4.2f, 1.0f},  {0.75f, 4.2f, 1.0f},
        {0.375f, 4.2f, 0.5f},        {0.0f, 4.2f, 0.0f},   {0.001f, 4.2f, 0.0f}, {-3.0f, 4.2f, 0.0f},
        // Shorter than half a second: it fades as if it lasted 0.5 s.
        {0.2f, 0.2f, 0.1754074f},    {nan, 4.2f, 0.0f},    {0.3f, nan, 0.352f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.remaining << " of " << c.duration);
        EXPECT_NEAR(ui_notice_opacity(c.remaining, c.duration), c.opacity, 1e-5f);
    }
}

TEST_F(CenterBanner, BarAndPlateWidthsFollowTheTitleWithinTheirBounds) {
    struct Case { std::string title, subtitle; float bar, plate, height; };
    const Case cases[] = {
        {"A", "", 360.0f, 500.0f, 94.0f},
        {std::string(200, 'W'), "", 680.0f, 820.0f, 94.0f},
        {"A", std::string(200, 'm'), 680.0f, 820.0f, 126.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.size());
        banner(1920.0f, 1080.0f, c.title, c.subtitle);
        ASSERT_GE(quads.size(), 2u);
        EXPECT_EQ(bar().rect.z, c.bar);
        EXPECT_EQ(plate().rect.z, c.plate);
        EXPECT_EQ(plate().rect.w, c.height);
        EXPECT_EQ(plate().rect.x, std::round(960.0f - c.plate / 2.0f)) << "centred on the screen";
        EXPECT_EQ(bar().rect.w, 11.0f);
    }
    // A middling title: its spaced width plus 116, rounded; the plate 140 wider.
    banner(1920.0f, 1080.0f, "BLOOD MOON RISING", "");
    const float tw = std::ceil(ui_measure_text_spaced(ui, 1, 23.0f, "BLOOD MOON RISING", 1.8f));
    ASSERT_GT(tw + 116.0f, 360.0f);
    ASSERT_LT(tw + 116.0f, 680.0f);
    EXPECT_EQ(bar().rect.z, std::round(tw + 116.0f));
    EXPECT_EQ(plate().rect.z, std::round(tw + 256.0f));
}

TEST_F(CenterBanner, TopScalesWithTheScreenHeight) {
    struct Case { float w, h; bool account; float top; };
    const Case cases[] = {
        {3840, 2160, false, 208}, {1280, 720, false, 102}, {1920, 1080, false, 104},
        {1920, 1080, true, 84},   {1280, 720, true, 80},   {800, 4000, false, 208},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << (c.account ? " account" : ""));
        ui.auth.on_account_screens = c.account;
        banner(c.w, c.h, "LEVEL UP", "Reached level 10");
        // The bar sits at r(cy - 5.5) = cy - 5 for a whole cy, and cy is 54 below the top.
        EXPECT_EQ(bar().rect.y + 5.0f - 54.0f, c.top);
        EXPECT_EQ(plate().rect.y, c.top + 54.0f - 63.0f);
    }
}

TEST_F(CenterBanner, SubtitleOnlyWhenGivenAndNothingWhenTransparent) {
    banner(1920.0f, 1080.0f, "HELLO", "");
    EXPECT_EQ(count_shader(kGlyphShader), 5u);
    banner(1920.0f, 1080.0f, "HELLO", "ok");
    EXPECT_EQ(count_shader(kGlyphShader), 7u);
    for (float alpha : {0.0f, 0.005f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        banner(1920.0f, 1080.0f, "HELLO", "ok", alpha);
        EXPECT_TRUE(quads.empty()) << alpha;
    }
    banner(1920.0f, 1080.0f, "HELLO", "", 0.5f);
    EXPECT_FLOAT_EQ(plate().color.a, 0.22f);
    EXPECT_FLOAT_EQ(bar().color.a, 0.48f);
}

TEST_F(CenterBanner, TheNoticeDriverShowsTheUiNotice) {
    WorldState world;
    std::vector<UiRect> blockers;
    const auto fade = [&] {
        quads.clear();
        ui_auth_fade(ui, quads, regions, blockers, 1920.0f, 1080.0f, world, {0.0f, 0.0f});
    };
    ui_show_notice(ui, "ZONE", "Entering the plains");
    EXPECT_EQ(ui.notice_remaining, 4.2f);
    fade();
    EXPECT_TRUE(quads.empty()) << "the first frame is fully transparent";
    ui.notice_remaining = 4.2f - 0.225f;
    fade();
    ASSERT_GE(quads.size(), 2u);
    EXPECT_NEAR(plate().color.a, 0.44f * 0.5f, 1e-5f);
    EXPECT_EQ(plate().rect.w, 126.0f);
    ui.notice_remaining = 0.0f;
    fade();
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(regions.empty());
}

}  // namespace
}  // namespace zo

#include "shader_ui/panels/widgets/window_chrome.h"

#include <gtest/gtest.h>

#include "shader_ui/support/ui_fixture.h"
#include "shader_ui/text_drawing.h"

namespace zo {
namespace {

using WindowChrome = test::UiFixture;
constexpr glm::vec2 kCursorAway{-1000, -1000};

UiAction act(uint8_t n) { return make_ui_action(UiActionKind::CloseWindow, UiArgU8{n}); }
uint8_t payload(const ClickRegion& r) { return std::get<UiArgU8>(r.action.args).value; }

TEST_F(WindowChrome, FooterLabelsComeFromTheIconKey) {
    EXPECT_EQ(ui_footer_label("ui:picon_sort"), "SORT");
    EXPECT_EQ(ui_footer_label("ui:picon_close"), "CLOSE");
    EXPECT_EQ(ui_footer_label("ui:picon_unknown"), "MENU");
    EXPECT_EQ(ui_footer_label(""), "MENU");
}

TEST_F(WindowChrome, FooterRegistersCloseFirstAndFillsTheRow) {
    struct Case {
        size_t n;
        float width, last;
    };
    for (const Case c : {Case{1, 288, 288}, Case{2, 141, 142}, Case{5, 53, 56}}) {
        SCOPED_TRACE(c.n);
        regions.clear();
        std::vector<UiFooterButton> buttons;
        for (size_t i = 0; i < c.n; ++i) buttons.push_back({act(static_cast<uint8_t>(10 + i)), "ui:picon_sort", i == 0, false});
        ui_window_footer(ui, quads, regions, 100, 50, buttons, act(1), kCursorAway);
        ASSERT_EQ(regions.size(), c.n + 1);
        EXPECT_EQ(payload(regions[0]), 1);
        EXPECT_EQ(regions[0].x, 100 + 320 - 32.0f);
        EXPECT_EQ(regions[1].x, 116.0f);
        EXPECT_EQ(regions[1].y, 792.0f);
        EXPECT_EQ(regions[1].w, c.width);
        EXPECT_EQ(regions.back().w, c.last);
        EXPECT_EQ(regions.back().x + regions.back().w, 100 + 16 + 288.0f);
        for (size_t i = 1; i <= c.n; ++i) EXPECT_EQ(payload(regions[i]), 10 + i - 1);
    }
    regions.clear();
    ui_window_footer_from_specs(ui, quads, regions, 0, 0, {}, act(1), kCursorAway);
    EXPECT_EQ(regions.size(), 1u);
}

TEST_F(WindowChrome, TabBarWithoutTabsIsBackgroundAndHairline) {
    ui_tab_bar(ui, quads, regions, 0, 0, {}, 0, kCursorAway);
    EXPECT_EQ(quads.size(), 2u);
    EXPECT_TRUE(regions.empty());
}

TEST_F(WindowChrome, TabBarGivesEveryLabelOneFittedSize) {
    const UiTab tabs[] = {{"Bag", act(1)}, {"An unusually long tab label", act(2)}, {"Gear", act(3)}};
    ui_tab_bar(ui, quads, regions, 0, 0, tabs, 0, kCursorAway);
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[0].x, 16.0f);
    EXPECT_EQ(regions[0].w, 96.0f);
    // Glyph heights show the shared size: the 'B' of the first tab matches a glyph drawn at the
    // size the long label needed.
    std::vector<UiQuad> full;
    ui_draw_text(ui, full, "B", 0, 0, 1, 10.2f, glm::vec4(1), glm::vec4(0));
    const auto first_glyph = std::find_if(quads.begin(), quads.end(), [](const UiQuad& q) { return q.geom_params.w == 11; });
    ASSERT_NE(first_glyph, quads.end());
    EXPECT_LT(first_glyph->rect.w, full[0].rect.w);
}

TEST_F(WindowChrome, StyledButtonWithoutActionLooksUnselectedAndSwallowsClicks) {
    ui_button_styled(ui, quads, regions, {10.4f, 10.4f, 100, 30}, "Go", 1, true, 8, UiAction{}, {20, 20});
    EXPECT_EQ(quads[0].shader_params, glm::vec4(1, 18, 0, 0));  // graphite rail, hovered
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].action.kind, UiActionKind::NoAction);
    EXPECT_EQ(regions[0].x, 10.0f);
    quads.clear();
    regions.clear();
    ui_button_styled(ui, quads, regions, {10, 10, 100, 30}, "Go", 1, true, 8, act(4), kCursorAway);
    EXPECT_EQ(quads[0].shader_params, glm::vec4(0, 18, 3, 0));  // gold rail
    quads.clear();
    regions.clear();
    ui_button_styled(ui, quads, regions, {10, 10, 100, 30}, "Go", 0, true, 8, UiAction{}, kCursorAway);
    EXPECT_EQ(quads[0].shader_params, glm::vec4(0, 18, 4, 0));  // framed look 9
    EXPECT_TRUE(regions.empty());
}

TEST_F(WindowChrome, ToggleButtonWritesItsLabelColourBack) {
    glm::vec4 color(0.1f, 0.2f, 0.3f, 1);
    ui_toggle_button(ui, quads, regions, {0, 0, 80, 30}, "On", color, false, 10, act(1), kCursorAway);
    EXPECT_EQ(color, glm::vec4(0.1f, 0.2f, 0.3f, 1));
    ui_toggle_button(ui, quads, regions, {0, 0, 80, 30}, "On", color, false, 10, act(1), {5, 5});
    EXPECT_EQ(color, kUiLight);
    ui_toggle_button(ui, quads, regions, {0, 0, 80, 30}, "On", color, true, 10, act(1), kCursorAway);
    EXPECT_EQ(color, kUiGold);
}

TEST_F(WindowChrome, ProgressBarFillAndEndMarker) {
    ui_progress_bar(ui, quads, {0, 0, 102, 16}, 0.5f, {1, 0, 0}, "Half");
    ASSERT_GE(quads.size(), 4u);
    EXPECT_EQ(quads[1].rect.z, 50.0f);
    EXPECT_EQ(quads[3].rect, glm::vec4(51, 1, 1, 14));  // the end marker
    quads.clear();
    ui_progress_bar(ui, quads, {0, 0, 102, 16}, 1.0f, {1, 0, 0}, "Full");
    EXPECT_EQ(quads[1].rect.z, 100.0f);
    EXPECT_NE(quads[3].color, glm::vec4(1, 0.94f, 0.8f, 0.72f));  // no marker: the label follows
    quads.clear();
    ui_progress_bar(ui, quads, {0, 0, 102, 30}, 0.25f, {1, 0, 0}, "");
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].rect.w, 9.0f);
    EXPECT_EQ(quads[0].shader_params, glm::vec4(0.25f, 29, 4, 0));
}

TEST_F(WindowChrome, ModalChromeBlocksSwallowsAndCloses) {
    std::vector<UiRect> blockers;
    ui_draw_window_chrome(ui, quads, regions, blockers, {100, 100, 400, 300}, "GUILD WAR", act(9), kCursorAway);
    ASSERT_EQ(blockers.size(), 1u);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].action.kind, UiActionKind::NoAction);
    EXPECT_EQ(regions[0].w, 400.0f);
    EXPECT_EQ(payload(regions[1]), 9);
    EXPECT_EQ(regions[1].x, 100 + 400 - 32.0f);
    EXPECT_EQ(quads[0].shader_params, glm::vec4(34, 16, 0, 0));
}

TEST_F(WindowChrome, SectionCardNoteSitsRightAligned) {
    ui_section_card(ui, quads, {0, 0, 300, 120}, "Rewards", UiNote{"3 / 5", glm::vec4(1, 0, 0, 1)});
    const auto red = std::find_if(quads.begin(), quads.end(), [](const UiQuad& q) { return q.color == glm::vec4(1, 0, 0, 1); });
    ASSERT_NE(red, quads.end());
    float right = 0;
    for (const UiQuad& q : quads)
        if (q.color == glm::vec4(1, 0, 0, 1)) right = std::max(right, q.rect.x + q.rect.z);
    EXPECT_NEAR(right, 286.0f, 2.0f);
    EXPECT_EQ(quads.back().shader_params.y, 26.0f);  // the divider comes last
}

}  // namespace
}  // namespace zo

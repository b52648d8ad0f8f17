#include "shader_ui/panels/world_content/content_tab_strip.h"

#include <gtest/gtest.h>

#include "shader_ui/support/ui_fixture.h"

namespace zo {
namespace {

constexpr glm::vec4 kStripSelected{0.955f, 0.958f, 0.968f, 1.0f};
constexpr glm::vec4 kStripHovered{0.875f, 0.886f, 0.908f, 1.0f};
constexpr float kGlyphShaderId = static_cast<float>(UiShader::Glyph);

struct TabStrip : test::UiFixture {
    ContentTab tabs[3] = {
        {"ALLEGIANCE & SATCHEL", 1, make_ui_action(UiActionKind::FactionTab, UiArgU8{0})},
        {"WANTED RADAR", 0, make_ui_action(UiActionKind::FactionTab, UiArgU8{1})},
        {"HIT CONTRACTS", 0, make_ui_action(UiActionKind::FactionTab, UiArgU8{2})},
    };
    void draw(float x, float w, glm::vec2 cursor) {
        quads.clear();
        regions.clear();
        ui_draw_content_tab_strip(ui, quads, regions, x, 100.0f, w, 40.0f, tabs, kContentTabGold, cursor);
    }
    // The colours of the glyphs drawn inside a region.
    std::vector<glm::vec4> glyph_colours(const ClickRegion& r) const {
        std::vector<glm::vec4> out;
        for (const UiQuad& q : quads)
            if (q.geom_params.w == kGlyphShaderId && q.rect.x >= r.x && q.rect.x < r.x + r.w) out.push_back(q.color);
        return out;
    }
    size_t highlights() const {
        return static_cast<size_t>(std::count_if(quads.begin(), quads.end(), [](const UiQuad& q) {
            return q.geom_params.w == static_cast<float>(UiShader::Widget) && q.shader_params.y == 27.0f;
        }));
    }
};

TEST_F(TabStrip, CentresTheRowButNeverStartsLeftOfX) {
    draw(200.0f, 2000.0f, {-100.0f, -100.0f});
    ASSERT_EQ(regions.size(), 3u);
    const float total = regions[2].x + regions[2].w - regions[0].x;
    EXPECT_FLOAT_EQ(regions[0].x, std::round(200.0f + (2000.0f - total) / 2.0f));
    for (size_t i = 1; i < 3; ++i) EXPECT_FLOAT_EQ(regions[i].x, regions[i - 1].x + regions[i - 1].w);  // no gaps
    EXPECT_EQ(std::get<UiArgU8>(regions[2].action.args).value, 2);

    draw(200.0f, 120.0f, {-100.0f, -100.0f});  // far narrower than the row
    EXPECT_FLOAT_EQ(regions[0].x, 200.0f);
    EXPECT_GT(regions[2].x + regions[2].w, 320.0f);
}

TEST_F(TabStrip, SelectedWinsOverHoveredAndEdgesCountAsInside) {
    draw(0.0f, 1200.0f, {-100.0f, -100.0f});
    EXPECT_EQ(highlights(), 1u);  // only the selected tab
    const ClickRegion first = regions[0], second = regions[1];

    draw(0.0f, 1200.0f, {first.x + 5.0f, 100.0f});  // on the top edge of the selected tab
    EXPECT_EQ(highlights(), 1u);
    for (const glm::vec4& c : glyph_colours(first)) EXPECT_EQ(c, kStripSelected);

    draw(0.0f, 1200.0f, {second.x + 5.0f, 140.0f});  // on the bottom edge of the second tab
    EXPECT_EQ(highlights(), 2u);
    for (const glm::vec4& c : glyph_colours(second)) EXPECT_EQ(c, kStripHovered);

    draw(0.0f, 1200.0f, {second.x + 5.0f, 140.5f});  // just below the strip
    EXPECT_EQ(highlights(), 1u);
}

}  // namespace
}  // namespace zo

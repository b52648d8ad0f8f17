#include "shader_ui/panels/event_banner.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shader_ui/support/ui_fixture.h"

namespace zo {
namespace {

using test::UiFixture;

struct EventBanner : UiFixture {
    std::vector<const UiQuad*> badges() const {
        std::vector<const UiQuad*> out;
        for (const UiQuad& q : quads)
            if (q.geom_params.w == 16.0f && q.shader_params.w == 5.0f) out.push_back(&q);
        return out;
    }
};

TEST_F(EventBanner, LiveBannerWinsOverNext) {
    ui_draw_event_banner(ui, quads, 300.5f, 200.5f, true, true, "04:59", 0.5f);
    const auto b = badges();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->rect, glm::vec4(std::round(300.5f - 111.0f), std::round(200.5f - 59.0f), 222.0f, 42.0f));
    EXPECT_EQ(b[0]->shader_params.z, 4.0f);
    EXPECT_EQ(b[0]->color, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));
    EXPECT_EQ(b[0]->geom_params, glm::vec4(2.0f, 2.0f, 0.0f, 16.0f));
    EXPECT_GT(quads.size(), 5u) << "the title and countdown glyphs";
}

TEST_F(EventBanner, NextBannerAndNothing) {
    ui_draw_event_banner(ui, quads, 100.0f, 100.0f, false, true, "ignored", 0.0f);
    const auto b = badges();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->rect, glm::vec4(24.0f, std::round(100.0f - 47.5f), 152.0f, 29.0f));
    EXPECT_EQ(b[0]->shader_params.z, 3.0f);
    EXPECT_EQ(b[0]->color.a, 0.0f) << "alpha 0 still pushes the badge";

    quads.clear();
    ui_draw_event_banner(ui, quads, 100.0f, 100.0f, false, false, "01:00", 1.0f);
    EXPECT_TRUE(quads.empty());
}

}  // namespace
}  // namespace zo

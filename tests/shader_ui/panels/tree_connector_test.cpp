#include "shader_ui/panels/tree_connector.h"

#include <gtest/gtest.h>

#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/support/ui_fixture.h"

namespace zo {
namespace {

using TreeConnector = test::UiFixture;

TEST_F(TreeConnector, StemBarAndTip) {
    struct Case {
        const char* name;
        float top, bottom;
        glm::vec4 stem, bar, tip;
    };
    const Case cases[] = {
        {"downward", 100.0f, 140.0f, {49, 100, 2, 37.5f}, {47, 136.5f, 6, 2}, {48.5f, 138.5f, 3, 2}},
        {"bottom above top", 100.0f, 80.0f, {49, 100, 2, 2}, {47, 76.5f, 6, 2}, {48.5f, 78.5f, 3, 2}},
        {"bottom at top", 100.0f, 100.0f, {49, 100, 2, 2}, {47, 96.5f, 6, 2}, {48.5f, 98.5f, 3, 2}},
    };
    const glm::vec4 colour(0.2f, 0.4f, 0.6f, 0.8f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quads.assign(1, UiQuad{});  // appends after what is there
        ui_draw_tree_connector(ui, quads, 50.0f, c.top, c.bottom, colour);
        ASSERT_EQ(quads.size(), 4u);
        EXPECT_EQ(quads[1].rect, c.stem);
        EXPECT_EQ(quads[2].rect, c.bar);
        EXPECT_EQ(quads[3].rect, c.tip);
        for (size_t i = 1; i < 4; ++i) {
            EXPECT_EQ(quads[i].color, colour);
            EXPECT_EQ(quads[i].uv_rect, ui_atlas_white(ui.text_atlas));
            EXPECT_EQ(quads[i].shader_params, glm::vec4(0.0f));
            EXPECT_EQ(quads[i].geom_params.y, 0.0f);  // no border
        }
    }
}

}  // namespace
}  // namespace zo

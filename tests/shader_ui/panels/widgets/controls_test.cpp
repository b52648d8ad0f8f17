#include "shader_ui/panels/widgets/controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/support/ui_fixture.h"

namespace zo {
namespace {

using Controls = test::UiFixture;
constexpr glm::vec2 kAway{-1000, -1000};

const UiQuad& thumb(const std::vector<UiQuad>& quads) { return quads.at(1); }

TEST_F(Controls, ScrollbarsClampLengthsThumbsAndOffsets) {
    struct Case {
        const char* name;
        bool vertical;
        float length;
        uint64_t offset, visible, total;
        float thumb_len, thumb_pos;  // along the track, from its start
        bool region;
        uint64_t max;
    };
    const Case cases[] = {
        {"h nothing to scroll", false, 200, 0, 10, 10, 200, 0, false, 0},
        {"v nothing to scroll", true, 200, 0, 10, 5, 48, 0, true, 0},
        {"v short track", true, 20, 0, 1, 1, 24, 0, true, 0},
        {"h short track", false, 40, 0, 50, 50, 48, 0, false, 0},
        {"h half", false, 200, 5, 10, 20, 100, 50, true, 10},
        {"h past the end", false, 200, 99, 10, 20, 100, 100, true, 10},
        {"v minimum thumb", true, 100, 0, 1, 1000, 24, 0, true, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quads.clear();
        regions.clear();
        if (c.vertical) ui_vscrollbar(ui, quads, regions, 10, 20, c.length, c.offset, c.visible, c.total, 7, kAway);
        else ui_hscrollbar(ui, quads, regions, 10, 20, c.length, c.offset, c.visible, c.total, 7, kAway);
        ASSERT_EQ(quads.size(), 2u);
        const UiQuad& t = thumb(quads);
        EXPECT_EQ(t.geom_params.w, 18.0f);
        EXPECT_EQ(t.shader_params.y, 15.0f);
        EXPECT_EQ(c.vertical ? t.rect.w : t.rect.z, c.thumb_len);
        EXPECT_EQ(c.vertical ? t.rect.y - 20 : t.rect.x - 10, c.thumb_pos);
        ASSERT_EQ(regions.size(), c.region ? 1u : 0u);
        if (!c.region) continue;
        if (c.vertical) {
            ASSERT_EQ(regions[0].action.kind, UiActionKind::DragScrollbarV);
            const auto& a = std::get<UiArgScrollbarV>(regions[0].action.args);
            EXPECT_EQ(a.max_offset, c.max);
            EXPECT_EQ(a.region, 7);
        } else {
            ASSERT_EQ(regions[0].action.kind, UiActionKind::DragScrollbarH);
            const auto& a = std::get<UiArgScrollbarH>(regions[0].action.args);
            EXPECT_EQ(a.max_offset, c.max);
            EXPECT_EQ(a.thumb_width, c.thumb_len);
        }
    }
}

TEST_F(Controls, ScrollbarIsLitByItsOwnDragOrTheCursor) {
    ui.scrollbar_drag.axis = ScrollAxis::Vertical;
    ui.scrollbar_drag.region = 3;
    ui_vscrollbar(ui, quads, regions, 10, 20, 100, 0, 1, 5, 3, kAway);
    ui_vscrollbar(ui, quads, regions, 10, 20, 100, 0, 1, 5, 4, kAway);
    ui_hscrollbar(ui, quads, regions, 10, 20, 100, 0, 1, 5, 3, kAway);
    ui_hscrollbar(ui, quads, regions, 10, 20, 100, 0, 1, 5, 4, {10, 16});  // strip edge
    EXPECT_EQ(quads[1].shader_params.x, 1.0f);
    EXPECT_EQ(quads[3].shader_params.x, 0.0f);
    EXPECT_EQ(quads[5].shader_params.x, 0.0f);
    EXPECT_EQ(quads[7].shader_params.x, 1.0f);
}

TEST_F(Controls, TabButtonsAndCloseButtons) {
    const UiAction act = make_ui_action(UiActionKind::CloseWindow, UiArgU8{2});
    ui_tab_button(ui, quads, regions, {10.4f, 10.6f, 80, 27}, "BAG", false, true, 10, act, {20, 20});
    EXPECT_EQ(quads[0].shader_params, glm::vec4(0, 29, 3, -1));
    EXPECT_EQ(quads[0].rect, glm::vec4(10, 11, 80, 27));
    EXPECT_TRUE(regions.empty());
    quads.clear();
    ui_tab_button(ui, quads, regions, {10, 10, 80, 28}, "BAG", true, false, 10, act, {20, 20});
    EXPECT_EQ(quads[0].shader_params, glm::vec4(1, 29, 3, 1));
    EXPECT_EQ(regions.size(), 1u);

    UiRect low{100, 50, 20, 24};
    UiRect tall{100, 50, 30, 25};
    ui_close_button(ui, quads, regions, low, act, kAway);
    ui_close_button(ui, quads, regions, tall, act, kAway);
    EXPECT_EQ(low.w, 20.0f);
    EXPECT_EQ(low.h, 24.0f);
    EXPECT_EQ(tall.x, 101.0f);
    EXPECT_EQ(tall.y, 46.0f);
    EXPECT_EQ(tall.w, 24.0f);
    EXPECT_EQ(tall.h, 24.0f);
    EXPECT_EQ(regions.back().y, 46.0f);
}

TEST_F(Controls, UnderlinedTabBarSplitsTheWidthAndRegistersEveryTab) {
    const UiTab tabs[] = {{"One", make_ui_action(UiActionKind::CloseWindow, UiArgU8{1})},
                          {"Two", make_ui_action(UiActionKind::CloseWindow, UiArgU8{2})},
                          {"Three", make_ui_action(UiActionKind::CloseWindow, UiArgU8{3})}};
    ui_tab_bar_underlined(ui, quads, regions, 0, 0, 100, tabs, 1, kAway);
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[0].w, 33.0f);
    EXPECT_EQ(regions[1].w, 33.0f);
    EXPECT_EQ(regions[2].w, 34.0f);
    EXPECT_EQ(regions[2].x, 66.0f);
    quads.clear();
    regions.clear();
    ui_tab_bar_underlined(ui, quads, regions, 0, 0, 100, {}, 0, kAway);
    EXPECT_EQ(quads.size(), 1u);
    EXPECT_TRUE(regions.empty());
}

TEST_F(Controls, RewardItemsShowMeshesOnlyForTheirCodes) {
    ui_draw_reward_item(ui, quads, {0, 0, 90, 120}, "Box", "", "ui:test_icon", 4, {1, 1, 1}, 1, 2035, kAway);
    ASSERT_EQ(ui.item_icon_queue.size(), 1u);
    EXPECT_EQ(ui.item_icon_queue[0].mesh_path, "items/event_boxes/BoxOfMorghast5/BoxOfMorghast5.oxmesh");
    EXPECT_EQ(ui.item_icon_queue[0].x, 12.0f);  // box of 72 centred in 90, inset 3
    EXPECT_FLOAT_EQ(ui.item_icon_queue[0].spin_phase, 2035 * 0.37f);
    const auto sprites = [&] {
        return std::count_if(quads.begin(), quads.end(), [](const UiQuad& q) { return q.geom_params.w == 0 && q.shader_params.x == 1; });
    };
    EXPECT_EQ(sprites(), 0);
    for (const auto& [mesh, code] : {std::pair{1, 2005}, std::pair{0, 2035}}) {
        quads.clear();
        ui_draw_reward_item(ui, quads, {0, 0, 90, 120}, "Box", "", "ui:test_icon", 4, {1, 1, 1}, mesh, code, kAway);
        EXPECT_EQ(sprites(), 1);
    }
    EXPECT_EQ(ui.item_icon_queue.size(), 1u);
}

TEST_F(Controls, ItemSlotWindowsFollowTheCellAndTheAspect) {
    ui_draw_item_slot_backdrop(ui, quads, {3, 5, 40, 40}, 0, 0.5f, {1, 0, 0}, false);
    ui_draw_item_slot_backdrop(ui, quads, {15, 15, 40, 40}, 0, 0.5f, {1, 0, 0}, false);   // same 16-px cell
    ui_draw_item_slot_backdrop(ui, quads, {std::numeric_limits<float>::quiet_NaN(), 0, 40, 40}, 0, 0.5f, {1, 0, 0}, false);
    ui_draw_item_slot_backdrop(ui, quads, {200, 5, 400, 40}, 0, 0.5f, {1, 0, 0}, false);  // wide
    ui_draw_item_slot_backdrop(ui, quads, {200, 5, 4, 40}, 0, 0.5f, {1, 0, 0}, false);    // narrow
    EXPECT_EQ(quads[0].uv_rect, quads[1].uv_rect);
    EXPECT_EQ(quads[2].uv_rect, quads[0].uv_rect);  // NaN counts as cell 0
    const glm::vec4 n = ui_item_slot_nebula_uv(ui.text_atlas);
    const auto span = [&](const UiQuad& q) { return std::abs(q.uv_rect.z - q.uv_rect.x) / (n.z - n.x); };
    EXPECT_LE(span(quads[3]), 0.48f + 1e-4f);
    EXPECT_GE(span(quads[4]), 0.2f);
    EXPECT_LE(span(quads[4]), 0.24f + 1e-4f);
    EXPECT_EQ(quads[0].shader_params, glm::vec4(0, 24, 0, 0.5f));
    EXPECT_EQ(quads[0].border_color, glm::vec4(1, 0, 0, 1));
}

// The rarity glow's window is a part of the slot nebula: a window into the rest of the atlas draws
// its other pictures (glyphs, icons) as a coloured patch over the item.
TEST_F(Controls, SparkleWindowsStayInsideTheSlotNebula) {
    if (!ui_atlas_region(ui.text_atlas, "ui:item_slot_nebula")) ui_atlas_make_item_slot_nebula(ui.text_atlas);
    const glm::vec4 n = ui_item_slot_nebula_uv(ui.text_atlas);
    ASSERT_NE(n, ui_atlas_white(ui.text_atlas));
    const UiRect rects[] = {{0, 0, 40, 40}, {1051, 112, 66, 132}, {1365, 31, 66, 66}, {-30, 900, 20, 20}, {4000, 3000, 8, 8}};
    for (const UiRect& r : rects) {
        quads.clear();
        ui_draw_sparkles(ui, quads, r, 0.0f, 0.5f, glm::vec3(0.0f), false);
        ASSERT_EQ(quads.size(), 1u);
        const glm::vec4 uv = quads[0].uv_rect;
        EXPECT_GE(uv.x, n.x) << r.x;
        EXPECT_GE(uv.y, n.y) << r.x;
        EXPECT_LE(uv.z, n.z + 1e-6f) << r.x;
        EXPECT_LE(uv.w, n.w + 1e-6f) << r.x;
        EXPECT_NEAR(uv.z - uv.x, 0.25f * (n.z - n.x), 1e-6f);
    }
}

TEST_F(Controls, ChipIsAtLeast58Wide) {
    EXPECT_EQ(ui_chip(ui, quads, 0, 0, 20, "", {1, 0, 0}, glm::vec4(1)), 58.0f);
    EXPECT_GT(ui_chip(ui, quads, 0, 0, 20, "A MUCH LONGER CHIP TEXT", {1, 0, 0}, glm::vec4(1)), 58.0f);
}

TEST_F(Controls, CardHoverEasesInAndForgetsCardsThatCooled) {
    ui.frame_dt = 0.05f;
    const UiRect r{10, 20, 100, 60};
    const uint64_t key = ui_art_card_key("ui:art_test", r.x, r.y);
    ui_draw_art_card(ui, quads, r, "ui:art_test", false, true, false, false);
    const float first = ui.card_hover.at(key);
    EXPECT_NEAR(first, 1.0f - std::exp(-0.35f), 1e-5f);  // about 30% of the way
    ui_draw_art_card(ui, quads, r, "ui:art_test", false, true, false, false);
    EXPECT_NEAR(ui.card_hover.at(key), first + (1 - first) * (1 - std::exp(-0.35f)), 1e-5f);
    int frames = 0;
    while (ui.card_hover.contains(key) && frames < 100) {
        ui_draw_art_card(ui, quads, r, "ui:art_test", false, false, false, false);
        ++frames;
    }
    EXPECT_FALSE(ui.card_hover.contains(key));
    EXPECT_GT(frames, 5);

    // More than 128 remembered cards empty the map before the next card is stored.
    for (uint64_t k = 0; k < 129; ++k) ui.card_hover[k + 1000] = 0.5f;
    ui_draw_art_card(ui, quads, r, "ui:art_test", false, true, false, false);
    EXPECT_EQ(ui.card_hover.size(), 1u);
    EXPECT_EQ(ui_art_card_key("k", std::numeric_limits<float>::quiet_NaN(), 0), ui_art_card_key("k", 0, 0));
}

TEST_F(Controls, ClashBannerClampsItsSplit) {
    for (const auto& [share, split] : {std::pair{0.99f, 0.92f}, std::pair{0.0f, 0.08f}, std::pair{0.5f, 0.5f}}) {
        quads.clear();
        emit_covenant_clash_banner(ui, quads, {0, 0, 300, 100}, share, 2, true, false);
        EXPECT_EQ(quads.back().shader_params, glm::vec4(split, 29, 4, 1));
        EXPECT_EQ(quads.back().border_color, glm::vec4(2, 0, 0, 1));
    }
}

TEST_F(Controls, DisabledWidgetsRegisterNothing) {
    const UiAction act = make_ui_action(UiActionKind::CloseWindow, UiArgU8{1});
    ui_framed_button(ui, quads, regions, {0, 0, 100, 30}, "Go", 11, 3, false, act, {10, 10});
    ui_checkbox_row(ui, quads, regions, {0, 0, 100, 30}, "Opt", true, true, act, {10, 10});
    EXPECT_TRUE(regions.empty());
    ui_framed_button(ui, quads, regions, {0, 0, 100, 30}, "Go", 11, 1, true, act, {10, 10});
    EXPECT_EQ(quads[quads.size() - 3].shader_params.y, 12.0f);  // look 1 before its label glyphs
    ui_pill_button(ui, quads, regions, {0, 0, 100, 30}, "Pill", false, act, kAway);
    ui_small_button(ui, quads, regions, {0, 0, 100, 30}, "S", 10, 5, 0.5f, glm::vec4(1), act, false);
    EXPECT_EQ(regions.size(), 3u);
}

}  // namespace
}  // namespace zo

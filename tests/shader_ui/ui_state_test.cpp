#include "shader_ui/ui_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <cmath>

#include "shader_ui/atlas/ui_atlas.h"
#include "tests/support/allocation_counter.h"

namespace zo {
namespace {

TEST(UiState, NewHoldsTheBootDefaults) {
    const UiState ui = ui_state_new();
    EXPECT_EQ(ui.right_window, WindowKind::Empty);
    EXPECT_EQ(ui.left_window, WindowKind::Empty);
    EXPECT_EQ(static_cast<uint8_t>(ui.right_window), 255);
    EXPECT_EQ(ui.focused_field, -1);
    EXPECT_EQ(ui.warp_destination, -1);
    EXPECT_EQ(ui.shop_npc_title, "VESPER THE BLACKSMITH");
    EXPECT_EQ(ui.shop_npc_key, "VesperTheBlacksmith");
    EXPECT_EQ(ui.amount_input, "0");
    EXPECT_EQ(ui.quick_number_inputs[4], "5");
    EXPECT_EQ(ui.emblem_file_label, "No file loaded (8x8 Classic)");
    EXPECT_EQ(ui.emblem_style_label, "CLASSIC 8x8");
    EXPECT_EQ(ui.frame_dt, 1.0f / 60.0f);
    EXPECT_EQ(ui.notice_duration, 4.2f);
    EXPECT_EQ(ui.screen_size, glm::vec2(1920.0f, 1080.0f));
    EXPECT_EQ(ui.cursor_pos, glm::vec2(960.0f, 540.0f));
    EXPECT_EQ(ui.hero_stats.stats, (std::array<uint32_t, 4>{28, 20, 25, 10}));
    EXPECT_EQ(ui.hero_stats.points, 0u);
    EXPECT_EQ(ui.server_rates, (std::array<uint32_t, 2>{1500, 1500}));
    EXPECT_EQ(ui.reliquary_duration, 4.35f);
    EXPECT_EQ(ui.reliquary_phase, 4.0f);
    EXPECT_EQ(ui.party_level_range, (std::array<uint32_t, 2>{0, 400}));
    EXPECT_EQ(ui.party_master_range, (std::array<uint32_t, 2>{0, 999}));
    EXPECT_EQ(ui.invasion_option_mirrors, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(ui.scrollbar_drag.axis, ScrollAxis::None);

    // Account screens up, login form.
    EXPECT_TRUE(ui.auth.on_account_screens);
    EXPECT_FALSE(ui.auth.logged_in);
    EXPECT_EQ(ui.auth.status, "Enter your login and password.");
    EXPECT_FALSE(ui.auth.enforcement);

    // The chat view starts with its welcome line; the settings block with its texts.
    ASSERT_EQ(ui.chat_view.lines.size(), 1u);
    EXPECT_EQ(static_cast<int>(ui.chat_view.lines[0].kind), 12);
    EXPECT_EQ(ui.chat_view.lines[0].text,
              "Welcome to VardoZo \u2014 Press [Enter] to chat, [Alt+Click] item to link, [F5] Color Strips.");
    EXPECT_EQ(ui.settings_block.gpu_summary, "Hardware 3D GPU");
    EXPECT_EQ(ui.settings_block.texture_summary, "BC7/BC5 VRAM \u2022 1X TEMPORAL");
    EXPECT_EQ(ui.settings_block.status_text, "ALL CHANGES SAVED AUTOMATICALLY");
    EXPECT_EQ(ui.settings_block.frame_rate_display, 240.0f);
    EXPECT_EQ(ui.settings_block.renderer_status, (std::array<uint8_t, 2>{1, 0}));
    EXPECT_FALSE(ui.settings_block.apply_pending || ui.settings_block.save_pending);

    EXPECT_GE(ui.click_regions.capacity(), 256u);
    EXPECT_GE(ui.top_layer_quads.capacity(), 256u);
    EXPECT_TRUE(ui.text_atlas.pixels.empty()) << "the atlas is a placeholder until boot moves it in";
}

TEST(UiState, CreateMovesTheAtlasIn) {
    TextAtlas atlas = ui_atlas_blank();
    const uint8_t* pixels = atlas.pixels.data();
    const UiState ui = ui_state_create(std::move(atlas));
    EXPECT_EQ(ui.text_atlas.pixels.data(), pixels);
    EXPECT_TRUE(ui_atlas_region(ui.text_atlas, "white"));
    EXPECT_EQ(ui.cursor_pos, glm::vec2(960.0f, 540.0f));
    EXPECT_EQ(ui.bastion_layout, (std::array<bool, 2>{false, false}));
    EXPECT_TRUE(ui.auth.on_account_screens);
}

UiState with_chat_lines(size_t n) {
    UiState ui = ui_state_new();
    ui.chat_view.lines.resize(n);
    return ui;
}

TEST(ScrollRegions, StoreByEachRegionsRule) {
    struct Case {
        const char* name;
        uint8_t region;
        uint64_t current, maximum, requested, stored;
    };
    const Case cases[] = {
        {"plain list keeps any value", 2, 0, 0, 900, 900},
        {"plain list ignores its maximum slot", 25, 0, 3, 900, 900},
        {"capped by its own maximum", 27, 0, 10, 50, 10},
        {"below its maximum", 34, 0, 500, 120, 120},
        {"region 41 never pulled below its offset", 41, 30, 10, 25, 25},
        {"region 41 capped by the larger bound", 41, 30, 10, 80, 30},
        {"region 41 with a larger maximum", 41, 5, 40, 80, 40},
        {"region 45 capped", 45, 0, 2, 7, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiState ui = ui_state_new();
        ui.scroll.offset[c.region] = c.current;
        ui.scroll.maximum[c.region] = c.maximum;
        ui_set_scroll_offset(ui, c.region, c.requested);
        EXPECT_EQ(ui_scroll_offset(ui, c.region), c.stored);
    }
}

// The scrollbar's position counts rows from the top; the chat view's scroll counts back from the
// newest row, bounded by the panel's max_scroll.
TEST(ScrollRegions, ChatLogCountsBackFromTheNewestRow) {
    struct Case {
        uint64_t requested, scroll;
    };
    const Case cases[] = {{0, 100}, {1, 99}, {60, 40}, {99, 1}, {100, 0}, {5000, 0}};
    for (const auto& c : cases) {
        UiState ui = with_chat_lines(3);
        ui.chat_view.max_scroll = 100;
        ui_set_scroll_offset(ui, 35, c.requested);
        EXPECT_EQ(ui.chat_view.scroll, c.scroll) << c.requested;
        EXPECT_EQ(ui_scroll_offset(ui, 35), std::min<uint64_t>(c.requested, 100)) << c.requested;
        EXPECT_EQ(ui.scroll.offset[35], 0u) << "the chat keeps no second copy";
    }
}

TEST(ScrollRegions, RegionsWithoutStorageReadZero) {
    for (const uint8_t region : {0, 13, 46, 255}) {
        UiState ui = ui_state_new();
        ui_set_scroll_offset(ui, region, 7);
        EXPECT_EQ(ui_scroll_offset(ui, region), 0u) << int(region);
        EXPECT_EQ(ui.scroll.offset, ScrollOffsets{}.offset) << "nothing stored anywhere";
    }
}

TEST(ScrollRegions, ScrollByClampsToZeroAndTheMaximum) {
    struct Case {
        const char* name;
        uint64_t current;
        int32_t delta, max;
        uint64_t stored;
    };
    const Case cases[] = {
        {"up at the top stays", 0, -1, 10, 0},
        {"down one", 3, 1, 10, 4},
        {"past the end", 9, 5, 10, 10},
        {"far up", 9, -100, 10, 0},
        {"maximum zero", 4, 1, 0, 0},
        {"extreme delta", 1, INT32_MAX, INT32_MAX, static_cast<uint64_t>(INT32_MAX)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiState ui = ui_state_new();
        ui.scroll.offset[3] = c.current;
        ui_scroll_by(ui, 3, c.delta, c.max);
        EXPECT_EQ(ui_scroll_offset(ui, 3), c.stored);
    }
    // A capped region still applies its own maximum after the step.
    UiState ui = ui_state_new();
    ui.scroll.maximum[30] = 2;
    ui_scroll_by(ui, 30, 5, 10);
    EXPECT_EQ(ui_scroll_offset(ui, 30), 2u);
}

TEST(DrawList, PushesUseTheWhiteRegionAndNamedSubRects) {
    UiState ui = ui_state_create(ui_atlas_blank());
    RgbaImage img{8, 8, std::vector<uint8_t>(8 * 8 * 4, 255)};
    const auto region = ui_atlas_insert_image(ui.text_atlas, "ui:icon", img);
    ASSERT_TRUE(region);
    std::vector<UiQuad> quads;

    ui_push_solid_quad_params(ui, quads, {10, 20, 30, 40}, glm::vec4(1, 0, 0, 1), glm::vec4(0, 1, 0, 1), 2.0f);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].rect, glm::vec4(10, 20, 30, 40));
    EXPECT_EQ(quads[0].uv_rect, ui_atlas_white(ui.text_atlas));
    EXPECT_EQ(quads[0].geom_params, glm::vec4(0, 2, 0, 0));
    EXPECT_EQ(quads[0].shader_params, glm::vec4(0));

    ui_push_atlas_quad_subrect(ui, quads, "UI:ICON", {0, 0, 16, 16}, glm::vec4(0.5f, 0, 1, 0.5f), glm::vec4(1), 3.0f);
    ASSERT_EQ(quads.size(), 2u);
    const float du = region->u1 - region->u0;
    const float dv = region->v1 - region->v0;
    EXPECT_EQ(quads[1].uv_rect, glm::vec4(region->u0 + 0.5f * du, region->v0, region->u1, region->v0 + 0.5f * dv));
    EXPECT_EQ(quads[1].shader_params, glm::vec4(1, 0, 0, 1)) << "desaturation clamped to 1";

    struct Skip {
        const char* name;
        std::string_view key;
        UiRect rect;
    };
    const Skip skips[] = {
        {"0.05 px wide", "ui:icon", {0, 0, 0.05f, 16}},
        {"0.05 px high", "ui:icon", {0, 0, 16, 0.05f}},
        {"NaN wide", "ui:icon", {0, 0, NAN, 16}},
        {"unknown key", "ui:none", {0, 0, 16, 16}},
    };
    for (const auto& s : skips) {
        ui_push_atlas_quad_subrect(ui, quads, s.key, s.rect, glm::vec4(0, 0, 1, 1), glm::vec4(1), 0.0f);
        EXPECT_EQ(quads.size(), 2u) << s.name;
    }
}

// The 3D icons a frame queues reuse the storage of the last frame's paths: a steady frame with
// paths past any short-string buffer allocates nothing, a shorter path reads whole, and icons queued
// without the pool never grow it past a full queue.
TEST(DrawList, ItemIconPathsAreReusedFromFrameToFrame) {
    UiState ui = ui_state_new();
    const std::string long_path = "items/sword/a_blade_with_a_rather_long_model_path.oxmesh";
    const auto frame = [&](std::string_view second) {
        ui_clear_item_icons(ui);
        ui_push_item_icon(ui, long_path).x = 1.0f;
        ui_push_item_icon(ui, second);
    };
    frame(long_path);
    test::g_allocations = 0;
    test::t_count_allocations = true;
    frame(long_path);
    frame("a.oxmesh");
    test::t_count_allocations = false;
    EXPECT_EQ(test::g_allocations.load(), 0u);
    ASSERT_EQ(ui.item_icon_queue.size(), 2u);
    EXPECT_EQ(ui.item_icon_queue[0].mesh_path, long_path);
    EXPECT_EQ(ui.item_icon_queue[0].x, 1.0f);
    EXPECT_EQ(ui.item_icon_queue[1].mesh_path, "a.oxmesh");
    EXPECT_EQ(ui.item_icon_queue[1].x, 0.0f) << "a fresh icon, only its path's storage reused";

    for (int i = 0; i < 3; ++i) {
        ui_clear_item_icons(ui);
        for (size_t k = 0; k < kItemIconQueueCapacity; ++k) ui.item_icon_queue.emplace_back().mesh_path = long_path;
    }
    ui_clear_item_icons(ui);
    EXPECT_TRUE(ui.item_icon_queue.empty());
    EXPECT_EQ(ui.item_icon_paths.size(), kItemIconQueueCapacity);
}

}  // namespace
}  // namespace zo

#include "shader_ui/panels/inline_icons.h"

#include <gtest/gtest.h>

#include <memory>

#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using test::UiFixture;

TEST_F(UiFixture, InlineIconsAreInTheAtlasAtTheirSizes) {
    const auto keys = inline_icon_keys();
    ASSERT_EQ(keys.size(), 28u);
    for (const auto& k : keys) {
        const auto region = ui_atlas_region(ui.text_atlas, k.key);
        ASSERT_TRUE(region) << k.key;
        EXPECT_EQ(region->width, static_cast<float>(k.size)) << k.key;
        EXPECT_EQ(region->height, static_cast<float>(k.size)) << k.key;
    }
    EXPECT_EQ(keys[0].key, "ui:sh_res_stone");
    EXPECT_EQ(keys[9].key, "ui:sh_goblin_4");
    EXPECT_EQ(keys[27].key, "ui:rank_crest_conquest_3");

    // Registering again keeps the first regions.
    const auto before = ui_atlas_region(ui.text_atlas, "ui:rank_crest_vigil_2");
    const size_t count = ui.text_atlas.regions.size();
    catalog_register_resource_icons(ui.text_atlas);
    catalog_register_palette_icons(ui.text_atlas);
    EXPECT_EQ(ui.text_atlas.regions.size(), count);
    const auto after = ui_atlas_region(ui.text_atlas, "ui:rank_crest_vigil_2");
    EXPECT_EQ(before->u0, after->u0);
    EXPECT_EQ(before->v0, after->v0);
}

TEST(InlineIcons, DocumentsCarryTheirPalettes) {
    EXPECT_NE(rank_crest_svg(3, 2).find("#467CB4"), std::string::npos);  // vigil core
    EXPECT_NE(rank_crest_svg(3, 2).find("translate(0 -2.5)"), std::string::npos);
    EXPECT_NE(rank_crest_svg(0, 1).find("#2D2112"), std::string::npos);  // sovereign core from the gold tier
    EXPECT_NE(goblin_badge_svg(3).find("#E39EFF"), std::string::npos);
    EXPECT_EQ(goblin_badge_svg(0).find("#E39EFF"), std::string::npos);
    EXPECT_NE(resource_icon_svg(2).find(R"(stroke-opacity="0.8")"), std::string::npos);
}

struct CursorFixture : UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    void SetUp() override {
        UiFixture::SetUp();
        for (const std::string_view k : {kUiCursorDefault, kUiCursorAttack, kUiCursorTalk, kUiCursorLoot, kUiCursorGetItem, kUiCursorPush})
            ui_setup_insert_atlas_image(ui, k, RgbaImage{32, 32, std::vector<uint8_t>(32 * 32 * 4, 255)});
        ui.click_regions.clear();
        ui.repair_mode = false;
        ui.held_item.reset();
        ui.auth.on_account_screens = false;
        ui.cursor_pos = {960, 540};
    }
    void TearDown() override {
        ui.click_regions.clear();
        ui.repair_mode = false;
        ui.held_item.reset();
    }
    void add_item_cell(float x, float y) {
        ui.click_regions.push_back({make_ui_action(UiActionKind::BagItemClick, UiArgItemCell{"uid", 3}), x, y, 40, 40});
    }
    void add_entity(int32_t id, bool monster) {
        WorldEntity e;
        e.id = id;
        e.is_monster = monster ? 1 : 0;
        world->entities.entities.push_back(e);
    }
};

TEST_F(CursorFixture, ChoiceFollowsModeHeldItemCellsAndHover) {
    EXPECT_EQ(ui_cursor_icon_key(ui, *world), kUiCursorDefault);
    ui.repair_mode = true;
    ui.held_item = HeldItem{};
    EXPECT_EQ(ui_cursor_icon_key(ui, *world), kUiCursorPush);
    ui.auth.on_account_screens = true;  // repair mode has no effect on the account screens
    EXPECT_EQ(ui_cursor_icon_key(ui, *world), kUiCursorLoot);
    ui.auth.on_account_screens = false;
    ui.repair_mode = false;
    ui.held_item.reset();

    add_item_cell(920, 500);  // right and bottom edges at 960, 540: the pointer is on them
    EXPECT_EQ(ui_cursor_icon_key(ui, *world), kUiCursorGetItem);
    world->hover_target = 77;
    EXPECT_EQ(ui_cursor_icon_key(ui, *world), kUiCursorLoot);
    world->hover_target.reset();
    ui.click_regions.clear();

    add_entity(5, true);
    add_entity(6, false);
    world->entities.hover_entity = 5;
    EXPECT_EQ(ui_cursor_icon_key(ui, *world), kUiCursorAttack);
    world->entities.hover_entity = 6;
    EXPECT_EQ(ui_cursor_icon_key(ui, *world), kUiCursorTalk);
    world->entities.hover_entity = 9;  // has left the view
    EXPECT_EQ(ui_cursor_icon_key(ui, *world), kUiCursorDefault);
}

TEST_F(CursorFixture, QuadSitsAtThePointer) {
    ui.cursor_pos = {100, 50};
    quads.clear();
    ui_pick_cursor_icon(ui, quads, *world);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].rect, glm::vec4(98, 48, 32, 32));
    EXPECT_EQ(quads[0].color, glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(quads[0].shader_params, glm::vec4(1, 0, 0, 0));
    EXPECT_EQ(quads[0].geom_params, glm::vec4(0));
    const auto region = ui_atlas_region(ui.text_atlas, kUiCursorDefault);
    EXPECT_EQ(quads[0].uv_rect, glm::vec4(region->u0, region->v0, region->u1, region->v1));

    const auto overlay = ui_build_world_overlay_quads(ui, *world, 0, 0, true);
    EXPECT_GE(overlay.capacity(), 512u);
    ASSERT_FALSE(overlay.empty());
    EXPECT_EQ(overlay.back().rect, glm::vec4(98, 48, 32, 32));
}

}  // namespace
}  // namespace zo

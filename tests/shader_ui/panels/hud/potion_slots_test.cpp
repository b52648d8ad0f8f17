#include "shader_ui/panels/hud/potion_slots.h"

#include <gtest/gtest.h>

#include "shader_ui/panels/hud/action_bar.h"
#include "shader_ui/panels/hud/hud_test_support.h"
#include "shader_ui/support/ui_fixture.h"
#include "shader_ui/ui_state.h"
#include "world_sim/inventory_and_items.h"

namespace zo {
namespace {

TEST(PotionSlots, CountText) {
    struct Case { uint32_t count; std::string_view text; };
    for (const Case c : {Case{1000, "999+"}, Case{999, "999"}, Case{1, "1"}, Case{4000000000u, "999+"}})
        EXPECT_EQ(hud_potion_count_text(c.count), c.text);
}

struct PotionSlotsDraw : test::UiFixture {
    std::unique_ptr<WorldState> world = test::hud_world();
    HudBarFrame frame(float mx, float my) const {
        HudBarFrame f;
        f.screen_w = 1920.0f;
        f.screen_h = 1080.0f;
        f.bar_x = 426.0f;
        f.bar_y = 905.0f;
        f.row_y = 1027.0f;
        f.label_y = 1058.0f;
        f.mx = mx;
        f.my = my;
        f.row_hovered = my >= f.row_y - 20.0f && my <= f.row_y + 20.0f;
        return f;
    }
    ItemRecord potion(int32_t type, std::string mesh, uint16_t count) const {
        ItemRecord i;
        i.uid = "p" + std::to_string(type);
        i.type_id = type;
        i.location = kItemBag;
        i.display_name = "Small Healing Potion";
        i.model_path = std::move(mesh);
        i.count = count;
        i.level = 3;
        return i;
    }
    void SetUp() override {
        test::UiFixture::SetUp();
        ui.item_preview_requests.clear();
        ui.top_layer_quads.clear();
        ui.skill_picker_open = false;
    }
    void TearDown() override {
        ui.item_preview_requests.clear();
        ui.top_layer_quads.clear();
    }
};

TEST_F(PotionSlotsDraw, PreviewOrFlatIconAndCountOnTop) {
    world->quick_slots[0] = {kQuickSlotPinned, 2201};
    world->quick_slots[2] = {kQuickSlotPinned, 2212};
    world->inventory = {potion(2201, "Item/Potion01.ozj", 1000), potion(2212, " \t ", 4)};
    std::optional<HudHoverCard> card;
    hud_potion_row(ui, quads, regions, *world, frame(1175.0f, 1027.0f), card);
    ASSERT_EQ(ui.item_preview_requests.size(), 1u);
    const UiItemPreviewRequest& req = ui.item_preview_requests[0];
    EXPECT_EQ(req.mesh_name, "Item/Potion01.ozj");
    EXPECT_FLOAT_EQ(req.turn, 0.25f);
    EXPECT_EQ(req.hover, 1);
    EXPECT_EQ(req.upgrade_level, 3);
    EXPECT_EQ(req.rect.x, 1175.0f - 18.0f);
    EXPECT_FALSE(ui.top_layer_quads.empty());  // the counts draw over the previews
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, "SMALL HEALING POTION [Q]  \u2022  x1000");
}

TEST_F(PotionSlotsDraw, PinnedSlotWithNothingLeftNamesItsKind) {
    world->quick_slots[1] = {kQuickSlotPinned, 2205};
    std::optional<HudHoverCard> card;
    const float cx = std::round(1014.5f * 0.78299123f + 426.0f);
    hud_potion_row(ui, quads, regions, *world, frame(cx, 1027.0f), card);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, "EMPTY POTION SLOT [W]");
    EXPECT_EQ(card->first_line,
              "Bound item & MANA POTION fallback out of stock  \u2022  Right-Click to clear custom pin");
    EXPECT_TRUE(ui.item_preview_requests.empty());

    card.reset();
    ui.skill_picker_open = true;
    hud_potion_row(ui, quads, regions, *world, frame(cx, 1027.0f), card);
    EXPECT_FALSE(card);
    ui.skill_picker_open = false;
}

}  // namespace
}  // namespace zo

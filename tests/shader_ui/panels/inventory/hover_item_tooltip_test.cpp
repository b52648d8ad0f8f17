#include "shader_ui/panels/inventory/hover_item_tooltip.h"

#include <gtest/gtest.h>

#include <string>

#include "shader_ui/panels/inventory/item_queries.h"
#include "shader_ui/panels/inventory/npc_shop_stock.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

ItemRecord gear(int32_t kind, int16_t equip_slot, uint8_t level) {
    ItemRecord r;
    r.uid = "g";
    r.display_name = "Gear";
    r.type_id = 1;
    r.kind = kind;
    r.equip_slot = equip_slot;
    r.level = level;
    r.width = 1;
    r.height = 1;
    return r;
}

TEST(JewelDropHint, TextsAndColoursByJewelAndItem) {
    struct Case {
        const char* name;
        ItemRecord item;
        int32_t jewel;
        bool vip;
        const char* text;
        glm::vec4 colour;
    };
    auto with = [](ItemRecord r, auto f) {
        f(r);
        return r;
    };
    const ItemRecord sword = gear(1, 0, 0);
    const ItemRecord ring = with(gear(19, 10, 0), [](ItemRecord& r) { r.option_level = 2; });
    const ItemRecord shield = with(gear(11, 1, 0), [](ItemRecord& r) { r.option_level = 2; });
    const Case cases[] = {
        {"soul +0 no luck", sword, 2003, false, "DROP SOUL: +0 -> +1 (50% \u00b7 Safe)", kHintAdvice},
        {"soul +0 luck", with(sword, [](ItemRecord& r) { r.has_luck = true; }), 2003, false,
         "DROP SOUL: +0 -> +1 (75% \u00b7 Safe)", kHintSuccess},
        {"soul vip", sword, 2003, true, "DROP SOUL: +0 -> +1 (55% \u00b7 Safe)", kHintAdvice},
        {"soul +3", gear(1, 0, 3), 2003, false, "DROP SOUL: +3 -> +4 (50% \u00b7 Fail -> +2)", kHintAdvice},
        {"soul +7", gear(1, 0, 7), 2003, false, "DROP SOUL: +7 -> +8 (50% \u00b7 Fail -> +0)", kHintAdvice},
        {"soul +9", gear(1, 0, 9), 2003, false, "Max for Soul (+9) \u2014 Use Chaos Machine for +10..+15", kHintAdvice},
        {"life ring", ring, 2004, false, "DROP LIFE: +2% Rec -> +3% Rec (50%)", kHintSuccess},
        {"life shield", shield, 2004, false, "DROP LIFE: +10 DefRate -> +15 DefRate (50%)", kHintSuccess},
        {"life max", with(sword, [](ItemRecord& r) { r.option_level = 7; }), 2004, false,
         "Max for Jewel of Life reached!", kHintAdvice},
        {"life on arrows", with(sword, [](ItemRecord& r) { r.type_id = 2101; }), 2004, false,
         "Cannot apply Jewel of Life to this item", kHintRefusal},
        {"bless ring", ring, 2002, false, "Cannot apply Jewel of Bless to this item", kHintRefusal},
        {"bless +6", gear(1, 0, 6), 2002, false, "Max for Bless (+6) \u2014 Use Jewel of Soul for +7..+9", kHintAdvice},
        {"bless +2", gear(1, 0, 2), 2002, false, "DROP BLESS: +2 -> +3 (100% Success)", kHintSuccess},
        {"bless companion", with(gear(18, 8, 0), [](ItemRecord& r) { r.durability = 200; }), 2002, false,
         "DROP BLESS: Restore Companion Life (200 -> 255 \u00b7 100%)", kHintSuccess},
        {"bless full companion", with(gear(18, 8, 0), [](ItemRecord& r) { r.durability = 255; }), 2002, false,
         "Cannot apply Bless: Companion Life is already full", kHintNeutral},
        {"refining at the tier limit", with(gear(1, 0, 7), [](ItemRecord& r) { r.harmony = 0x17; }), 2009, false,
         "Max Harmony tier for +7 item \u2014 Upgrade item level first", kHintAdvice},
        {"refining +0 tier 0", with(gear(1, 0, 0), [](ItemRecord& r) { r.harmony = 0x10; }), 2010, false,
         "DROP REFINING: Harmony Tier +0 -> +1", kHintAdvice},
        {"refining without harmony", sword, 2009, false, "Cannot apply Refining Stone: Needs Harmony Option first",
         kHintRefusal},
        {"harmony ancient", with(sword, [](ItemRecord& r) { r.ancient_set = 1; }), 2008, false,
         "Cannot apply Harmony to Ancient Set items", kHintRefusal},
        {"harmony weapon", sword, 2008, false, "DROP HARMONY: Imbue Yellow Harmony Option", kHintAdvice},
        {"luck has luck", with(sword, [](ItemRecord& r) { r.has_luck = true; }), 2039, false, "Item already has +Luck",
         kHintNeutral},
        {"luck", sword, 2039, false, "DROP LUCK: Add +Luck (Soul +25% \u00b7 Crit +5%)", kHintSuccess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hint = jewel_drop_hint(c.item, c.jewel, c.vip);
        ASSERT_TRUE(hint);
        EXPECT_EQ(hint->text, c.text);
        EXPECT_EQ(hint->color, c.colour);
        EXPECT_EQ(hint->semibold, 1);
        EXPECT_FLOAT_EQ(hint->size, 8.8f);
    }
    EXPECT_FALSE(jewel_drop_hint(sword, 2005, false));
}

struct HoverTooltip : test::UiFixture {
    WorldState world;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.right_window = WindowKind::Inventory;
        ui.left_window = WindowKind::AccountVault;
    }
    glm::vec2 bag_cell(uint32_t c, uint32_t r) {
        for (const DockedWindowPlace& p : ui_window_slots_layout(ui, 1920.0f)) {
            if (p.kind == WindowKind::Inventory) return {p.x + 16.0f + 36.0f * c + 18.0f, p.y + 296.0f + 36.0f * r + 18.0f};
        }
        return {};
    }
    glm::vec2 vault_cell() {
        for (const DockedWindowPlace& p : ui_window_slots_layout(ui, 1920.0f)) {
            if (p.kind == WindowKind::AccountVault) return {p.x + 34.0f, p.y + 114.0f};
        }
        return {};
    }
    size_t draw(glm::vec2 cursor) {
        ui.top_layer_quads.clear();
        ui_draw_hover_item_tooltip(ui, 1920.0f, 1080.0f, world, cursor);
        return ui.top_layer_quads.size();
    }
};

TEST_F(HoverTooltip, HeldItemsDecideWhetherATooltipShows) {
    ItemRecord sword = gear(1, 0, 0);
    sword.location = kItemBag;
    sword.slot = 0;
    ItemRecord stored = sword;
    stored.uid = "stored";
    stored.location = kItemVault;
    world.inventory = {sword};
    world.vault_items = {stored};
    EXPECT_GT(draw(bag_cell(0, 0)), 0u);
    EXPECT_GT(draw(vault_cell()), 0u);

    ItemRecord held = gear(1, 0, 0);
    held.uid = "held";
    ui.held_item = HeldItem{held, 0.0f, 0.0f, 5, HeldItemSource::InventoryBag};
    EXPECT_EQ(draw(bag_cell(0, 0)), 0u);  // a held non-jewel hides every tooltip

    held.type_id = 2003;
    held.kind = 12;
    ui.held_item = HeldItem{held, 0.0f, 0.0f, 5, HeldItemSource::InventoryBag};
    EXPECT_GT(draw(bag_cell(0, 0)), 0u);
    EXPECT_EQ(draw(vault_cell()), 0u);  // a held jewel looks only at worn and bag items
}

TEST_F(HoverTooltip, ABagSwordIsComparedWithTheSwordInTheSameHand) {
    ItemRecord worn = gear(1, 0, 3);
    worn.uid = "worn";
    worn.location = kItemEquipped;
    worn.slot = 0;
    ItemRecord bag = gear(1, 0, 0);
    bag.uid = "bag";
    bag.location = kItemBag;
    world.inventory = {worn, bag};
    const auto compare = hover_compare_item(bag, world);
    ASSERT_TRUE(compare);
    EXPECT_EQ(compare->uid, "worn");
    EXPECT_FALSE(hover_compare_item(worn, world));
    const size_t pair = draw(bag_cell(0, 0));
    world.inventory = {bag};
    const size_t single = draw(bag_cell(0, 0));
    EXPECT_GT(pair, single);
}


// The shop's stock and buyback entries show their tooltips where the shop draws them.
TEST_F(HoverTooltip, ShopStockAndBuybackItemsShowTooltips) {
    ui.left_window = WindowKind::NpcShop;
    glm::vec2 origin{};
    for (const DockedWindowPlace& p : ui_window_slots_layout(ui, 1920.0f)) {
        if (p.kind == WindowKind::NpcShop) origin = {p.x, p.y};
    }
    const ShopView view = npc_shop_stock_for_tab(ui, world, 0);
    const auto placed = npc_shop_filter_by_class(false, world, view.items, 0);
    ASSERT_FALSE(placed.empty());
    const ShopPlacement first = placed.front();
    const glm::vec2 over{origin.x + 16.0f + 36.0f * static_cast<float>(first.cell % 8) + 18.0f,
                         origin.y + 128.0f + 36.0f * static_cast<float>(first.cell / 8) + 18.0f};
    EXPECT_GT(draw(over), 0u);
    // Scrolled past its row, the item is not drawn there and has no tooltip.
    const auto list = static_cast<size_t>(ScrollRegion::NpcShop);
    ui.scroll.maximum[list] = 60;
    ui.scroll.offset[list] = first.cell / 8 + 1;
    EXPECT_EQ(draw(over), 0u);
    ui.scroll.offset[list] = 0;
    // A held jewel looks only at worn and bag items.
    ItemRecord jewel = gear(12, -1, 0);
    jewel.uid = "jewel";
    jewel.type_id = 2003;
    ui.held_item = HeldItem{jewel, 0.0f, 0.0f, 5, HeldItemSource::InventoryBag};
    EXPECT_EQ(draw(over), 0u);
    ui.held_item.reset();

    // Buyback rows are 280 wide, 270 from eight entries on (room for the scrollbar).
    ui.actions.shop_tab = 4;
    const glm::vec2 row_end{origin.x + 20.0f + 275.0f, origin.y + 130.0f + 72.0f + 34.0f};
    for (const size_t n : {2u, 7u, 8u, 12u}) {
        SCOPED_TRACE(n);
        world.buyback_items.assign(n, gear(1, 0, 0));
        ui.scroll.maximum[list] = n > 7 ? n - 7 : 0;
        EXPECT_EQ(draw(row_end) > 0u, n < 8);
        EXPECT_GT(draw({origin.x + 40.0f, row_end.y}), 0u);
    }
    world.buyback_items.clear();
    EXPECT_EQ(draw({origin.x + 40.0f, row_end.y}), 0u);
}

}  // namespace
}  // namespace zo

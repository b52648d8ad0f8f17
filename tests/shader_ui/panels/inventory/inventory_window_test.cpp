#include "shader_ui/panels/inventory/inventory_window.h"

#include <gtest/gtest.h>

#include <string>

#include "net_protocol/request_actions.h"
#include "shader_ui/panels/action_dispatcher/inventory_and_craft_actions.h"
#include "shader_ui/panels/input_and_scroll/mouse_input.h"
#include "shader_ui/panels/inventory/item_queries.h"
#include "shader_ui/support/ui_fixture.h"
#include "shader_ui/ui_frame_update.h"
#include "world_sim/support/world_fixtures.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kInvX = 100.0f;
constexpr float kInvY = 50.0f;

ItemRecord bag_item(std::string uid, uint16_t slot, uint8_t w = 1, uint8_t h = 1) {
    ItemRecord r;
    r.uid = std::move(uid);
    r.display_name = "Item " + r.uid;
    r.type_id = 1;
    r.location = kItemBag;
    r.slot = slot;
    r.width = w;
    r.height = h;
    r.count = 1;
    return r;
}

// The window drawn by the root's call, clicked through its own regions and the dispatcher.
struct InventoryWindow : test::UiFixture {
    WorldState world;
    Receiver<ClientPacket> sent;
    std::vector<UiRect> blockers;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.right_window = WindowKind::Inventory;
        sent = test::go_online(world);
        world.net.cached_online = 0;
    }
    void draw(glm::vec2 cursor) {
        quads.clear();
        regions.clear();
        ui.top_layer_quads.clear();
        ui_panel_inventory(ui, quads, regions, blockers, kInvX, kInvY, world, cursor);
    }
    // Draws with the cursor at p, then clicks what lies there.
    UiAction click(glm::vec2 p) {
        draw(p);
        const ClickRegion* hit = ui_hit_test(regions, p.x, p.y);
        if (!hit) return make_ui_action(UiActionKind::NoAction);
        const UiAction action = hit->action;
        if (handles_inventory_and_craft_action(action.kind)) execute_inventory_and_craft_action(ui, action, p.x, p.y, world);
        return action;
    }
    static glm::vec2 cell(uint32_t c, uint32_t r) { return {kInvX + 16.0f + 36.0f * c + 18.0f, kInvY + 296.0f + 36.0f * r + 18.0f}; }
    static glm::vec2 tab(uint32_t j) { return {kInvX + 152.0f + 39.0f * j + 10.0f, kInvY + 267.0f}; }
    static glm::vec2 footer(uint32_t i) { return {kInvX + 16.0f + 58.0f * i + 26.0f, kInvY + 763.0f}; }
    std::string last_notice() const { return world.notices.empty() ? std::string() : world.notices.back().text; }
};

TEST_F(InventoryWindow, ShowsAnUnlockedPageAndOffersTheNextOne) {
    world.bag_pages_unlocked = 1;
    world.bag_page_price = 0;
    ui.bag_page = 3;
    world.inventory = {bag_item("first", 0), bag_item("fourth", 3 * 64), bag_item("far", 300)};
    // The frame's start sets a page the hero does not own back to the first.
    ui_sync_with_world(ui, world);
    EXPECT_EQ(ui.bag_page, 0u);
    draw({0.0f, 0.0f});
    size_t page_items = 0;
    for (const ClickRegion& r : regions) {
        if (const auto* a = std::get_if<UiArgItemCell>(&r.action.args)) {
            EXPECT_EQ(a->uid, "first");
            ++page_items;
        }
    }
    EXPECT_EQ(page_items, 1u);

    EXPECT_EQ(click(tab(0)).kind, UiActionKind::BagPageSelect);
    EXPECT_EQ(ui.bag_page, 0u);
    EXPECT_EQ(click(tab(1)).kind, UiActionKind::BagPageSelect);
    EXPECT_EQ(ui.bag_page, 1u);
    EXPECT_EQ(click(tab(3)).kind, UiActionKind::BagBuy);
    ASSERT_TRUE(ui.purchase_confirm_modal);
    EXPECT_EQ(ui.purchase_confirm_modal->title, "Expanded Inventory Bag III (+64 Slots)");
    EXPECT_EQ(ui.purchase_confirm_modal->price, 250);
    // Hovering the locked tab shows its hint with the same price.
    draw(tab(2));
    EXPECT_FALSE(ui.top_layer_quads.empty());
}

TEST_F(InventoryWindow, ItemsCoverOnlyTheCellsLeftInTheGrid) {
    const UiRect r = inventory_bag_item_rect(kInvX, kInvY, bag_item("big", 6 * 8 + 7, 2, 3));
    EXPECT_FLOAT_EQ(r.x, kInvX + 16.0f + 36.0f * 7 + 1.0f);
    EXPECT_FLOAT_EQ(r.w, 36.0f - 2.0f);
    EXPECT_FLOAT_EQ(r.h, 72.0f - 2.0f);
    const UiRect zero = inventory_bag_item_rect(kInvX, kInvY, bag_item("zero", 0, 0, 0));
    EXPECT_FLOAT_EQ(zero.w, 34.0f);
    EXPECT_EQ(inventory_shown_page(3, 1), 1u);
    EXPECT_EQ(inventory_shown_page(9, 200), 3u);
}

TEST_F(InventoryWindow, PickUpAndDropOnItsOwnCellSendsNothing) {
    world.net.cached_online = 1;
    world.inventory = {bag_item("a", 5)};
    EXPECT_EQ(click(cell(5, 0)).kind, UiActionKind::BagItemClick);
    ASSERT_TRUE(ui.held_item);
    EXPECT_EQ(click(cell(5, 0)).kind, UiActionKind::BagDrop);
    EXPECT_TRUE(test::drain(sent).empty());
    EXPECT_EQ(world.inventory[0].slot, 5);

    // Onto a free cell: moved locally and sent.
    click(cell(5, 0));
    ASSERT_TRUE(ui.held_item);
    EXPECT_EQ(click(cell(2, 3)).kind, UiActionKind::BagDrop);
    const auto moved = test::drain(sent);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].action, kActionItemMove);
    EXPECT_EQ(world.inventory[0].slot, 3 * 8 + 2);
}

TEST_F(InventoryWindow, ADropOverTwoItemsIsSwallowed) {
    world.inventory = {bag_item("held", 0), bag_item("b", 10), bag_item("c", 11)};
    ui.held_item = HeldItem{bag_item("held", 0, 2, 1), 0.0f, 0.0f, 0, HeldItemSource::InventoryBag};
    draw(cell(2, 1));
    const ClickRegion* hit = ui_hit_test(regions, cell(2, 1).x, cell(2, 1).y);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->action.kind, UiActionKind::NoAction);
}

TEST_F(InventoryWindow, FooterAndPaperDollRefusals) {
    // Equipping an item held from the vault.
    ui.held_item = HeldItem{bag_item("v", 0), 0.0f, 0.0f, 0, HeldItemSource::AccountVault};
    const PaperDollSlot first = paperdoll_layout(world).front();
    const glm::vec2 slot{kInvX + first.x + first.w / 2.0f, kInvY + first.y + first.h / 2.0f};
    const UiAction equip = click(slot);
    if (equip.kind == UiActionKind::EquipDrop) {
        EXPECT_EQ(last_notice(), "Move the item into your Inventory before equipping it.");
    } else {
        // Offline showcase gear fills the slot; the filled slot refuses the same way.
        EXPECT_EQ(equip.kind, UiActionKind::EquipSlotClick);
        EXPECT_EQ(last_notice(), "Move the item into your Inventory before equipping it.");
    }

    EXPECT_EQ(click(footer(0)).kind, UiActionKind::RemoteRepairDenied);
    EXPECT_EQ(last_notice(),
              "Remote Field Repair requires VIP Status \u2014 Visit Meskel or any Merchant in Town for Free Repair.");
    EXPECT_EQ(click(footer(2)).kind, UiActionKind::RemoteVaultDenied);

    // At a merchant repair and destroy exclude each other; sorting clears both.
    ui.left_window = WindowKind::NpcShop;
    EXPECT_EQ(click(footer(0)).kind, UiActionKind::RepairModeToggle);
    EXPECT_TRUE(ui.repair_mode);
    EXPECT_EQ(click(footer(4)).kind, UiActionKind::DestroyModeToggle);
    EXPECT_TRUE(ui.destroy_mode);
    EXPECT_FALSE(ui.repair_mode);
    click(footer(0));
    EXPECT_TRUE(ui.repair_mode);
    EXPECT_FALSE(ui.destroy_mode);
    click(footer(4));
    EXPECT_EQ(click(footer(3)).kind, UiActionKind::BagSort);
    EXPECT_FALSE(ui.repair_mode);
    EXPECT_FALSE(ui.destroy_mode);
}

// Two frames with the same inputs draw the same quads, and hostile values draw without fault.
TEST_F(InventoryWindow, DrawsTheSameTwiceAndSurvivesHostileValues) {
    world.local_player.zen = -5;
    world.local_player.qesh = std::numeric_limits<int64_t>::min();
    world.bag_pages_unlocked = 255;
    ui.bag_page = std::numeric_limits<uint64_t>::max();
    world.inventory = {bag_item("w", 63, 255, 255), bag_item("x", 65535)};
    draw(cell(7, 7));
    const auto first = quads;
    draw(cell(7, 7));
    EXPECT_TRUE(test::same_quads(first, quads));
}

}  // namespace
}  // namespace zo

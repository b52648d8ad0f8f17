#include "shader_ui/panels/inventory/account_vault_window.h"

#include <gtest/gtest.h>

#include <string>

#include "shader_ui/panels/action_dispatcher/inventory_and_craft_actions.h"
#include "shader_ui/panels/input_and_scroll/mouse_input.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/support/world_fixtures.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kVaultX = 430.0f;
constexpr float kVaultY = 50.0f;

// The vault drawn beside the inventory and clicked through its own regions and the dispatcher.
struct AccountVaultWindow : test::UiFixture {
    WorldState world;
    Receiver<ClientPacket> sent;
    std::vector<UiRect> blockers;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.right_window = WindowKind::Inventory;
        ui.left_window = WindowKind::AccountVault;
        sent = test::go_online(world);
        world.net.cached_online = 0;
    }
    UiAction click(glm::vec2 p) {
        quads.clear();
        regions.clear();
        ui.top_layer_quads.clear();
        ui_panel_account_vault(ui, quads, regions, blockers, kVaultX, kVaultY, world, p);
        const ClickRegion* hit = ui_hit_test(regions, p.x, p.y);
        if (!hit) return make_ui_action(UiActionKind::NoAction);
        const UiAction action = hit->action;
        if (handles_inventory_and_craft_action(action.kind)) execute_inventory_and_craft_action(ui, action, p.x, p.y, world);
        return action;
    }
    static glm::vec2 tab(uint32_t k) { return {kVaultX + 16.0f + 57.6f * k + 28.0f, kVaultY + 71.0f}; }
    static glm::vec2 cell(uint32_t c, uint32_t r) { return {kVaultX + 16.0f + 36.0f * c + 18.0f, kVaultY + 96.0f + 36.0f * r + 18.0f}; }
    std::string last_notice() const { return world.notices.empty() ? std::string() : world.notices.back().text; }
};

TEST_F(AccountVaultWindow, LockedTabsOfferTheNextTabAtTheFloorPrice) {
    world.vault_page_price = 0;
    ui.vault_page = 4;  // a tab the account lost is pulled back to the last owned one
    for (uint32_t k = 1; k < 5; ++k) {
        SCOPED_TRACE(k);
        ui.purchase_confirm_modal.reset();
        EXPECT_EQ(click(tab(k)).kind, UiActionKind::VaultBuy);
        EXPECT_EQ(ui.vault_page, 0u);
        ASSERT_TRUE(ui.purchase_confirm_modal);
        EXPECT_EQ(ui.purchase_confirm_modal->title, "Shared Account Vault II (+96 Slots)");
        EXPECT_EQ(ui.purchase_confirm_modal->price, 350);
        EXPECT_FALSE(ui.top_layer_quads.empty());  // the locked-tab hint
    }
    world.vault_pages_unlocked = 1;
    EXPECT_EQ(click(tab(1)).kind, UiActionKind::VaultPageSelect);
    EXPECT_EQ(ui.vault_page, 1u);
}

TEST_F(AccountVaultWindow, TheTransferButtonMovesTheTypedAmount) {
    struct Case {
        const char* text;
        int64_t moved;
    };
    const Case cases[] = {{"+1000", 1000}, {"1,000", 0}, {"", 0}, {"123456789012345678901234567890", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        world.local_player.zen = 5000;
        ui.actions.offline_vault_zen = 0;
        ui.amount_input = c.text;
        click({kVaultX + 180.0f, kVaultY + 600.0f});  // DEPOSIT
        EXPECT_EQ(ui.actions.vault_zen_direction, 1);
        EXPECT_EQ(click({kVaultX + 160.0f, kVaultY + 700.0f}).kind, UiActionKind::VaultTransferZen);
        EXPECT_EQ(ui.actions.offline_vault_zen, c.moved);
        EXPECT_EQ(world.local_player.zen, 5000 - c.moved);
    }
}

TEST_F(AccountVaultWindow, EquippedGearIsNotStored) {
    ItemRecord sword;
    sword.uid = "sword";
    sword.location = kItemEquipped;
    sword.width = 1;
    sword.height = 1;
    world.inventory = {sword};
    ui.held_item = HeldItem{sword, 0.0f, 0.0f, 0, HeldItemSource::Equipment};
    EXPECT_EQ(click(cell(3, 4)).kind, UiActionKind::VaultDrop);
    EXPECT_EQ(last_notice(), "Unequip the item into your Inventory before storing it in the Vault.");
    EXPECT_TRUE(world.vault_items.empty());
}

TEST_F(AccountVaultWindow, ItemsPastTheGridAreClippedOrNotDrawn) {
    ItemRecord wide;
    wide.uid = "wide";
    wide.location = kItemVault;
    wide.slot = 11 * 8 + 7;  // the last cell of the first tab
    wide.width = 2;
    wide.height = 255;
    ItemRecord far = wide;
    far.uid = "far";
    far.slot = 480;  // past the fifth tab
    world.vault_items = {wide, far};
    click(cell(7, 11));
    size_t drawn = 0;
    for (const ClickRegion& r : regions) {
        if (r.action.kind != UiActionKind::VaultItemClick) continue;
        ++drawn;
        EXPECT_FLOAT_EQ(r.w, 34.0f);
        EXPECT_FLOAT_EQ(r.h, 34.0f);
    }
    EXPECT_EQ(drawn, 1u);
}

}  // namespace
}  // namespace zo

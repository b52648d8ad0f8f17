#include "shader_ui/panels/item_modal_ops.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net_protocol/request_actions.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/game_panels.h"
#include "shader_ui/panels/input_and_scroll/mouse_input.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/ui_state.h"
#include "world_sim/support/world_fixtures.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kScreenW = 1920.0f;
constexpr float kScreenH = 1080.0f;

struct ItemModalEnv {
    std::unique_ptr<UiState> ui = std::make_unique<UiState>(ui_state_new());
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ManualClock clock;
    Receiver<ClientPacket> sent;
    explicit ItemModalEnv(bool online) {
        ui->auth.on_account_screens = false;
        world->clock = manual_clock(clock);
        // Offline keeps a queue too, so a path that sends when it should not is caught.
        sent = test::go_online(*world);
        world->net.cached_online = online ? 1 : 0;
    }
    std::string last_notice() const { return world->notices.empty() ? std::string() : world->notices.back().text; }
};

ItemRecord bag_item(std::string uid) {
    ItemRecord r;
    r.uid = std::move(uid);
    r.display_name = "Blade";
    r.type_id = 5;
    r.kind = 1;
    r.location = kItemBag;
    r.sell_value = 12345;
    return r;
}

TEST(SellToShop, ValuableItemsAskFirst) {
    struct Case {
        const char* name;
        void (*make)(ItemRecord&);
        const char* reason;  // null: sold at once
    };
    const Case cases[] = {
        {"plain +5 sword", [](ItemRecord& r) { r.level = 5; }, nullptr},
        {"+6 sword", [](ItemRecord& r) { r.level = 6; }, "+6 GEAR"},
        {"excellent ancient +9 wings",
         [](ItemRecord& r) {
             r.level = 9;
             r.excellent_flags = 1;
             r.ancient_set = 2;
             r.kind = 17;
         },
         "ANCIENT \u00b7 EXCELLENT \u00b7 +9 GEAR \u00b7 WINGS / CAPE"},
        {"plain jewel", [](ItemRecord& r) { r.type_id = 2002; r.kind = 0; }, "JEWEL / VALUABLE"},
        {"firework", [](ItemRecord& r) { r.type_id = 2705; }, "JEWEL / VALUABLE"},
        {"companion", [](ItemRecord& r) { r.type_id = 1806; }, "COMPANION"},
        {"harmony", [](ItemRecord& r) { r.harmony = 3; }, "ENHANCED"},
        {"pvp option", [](ItemRecord& r) { r.has_pvp_option = true; }, "ENHANCED"},
        {"empty socket", [](ItemRecord& r) { r.sockets[2] = 254; }, "SOCKETED"},
        {"socket byte 255 is no socket", [](ItemRecord& r) { r.sockets[0] = 255; }, nullptr},
        {"kind 20", [](ItemRecord& r) { r.kind = 20; }, "JEWEL / VALUABLE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemModalEnv e(true);
        ItemRecord item = bag_item("x");
        c.make(item);
        e.ui->focused_field = 7;
        ui_sell_item_or_confirm(*e.ui, *e.world, item);
        const std::vector<ClientPacket> sent = test::drain(e.sent);
        if (!c.reason) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].action, kActionShopSellItem);
            EXPECT_FALSE(e.ui->sale_confirm_modal);
            continue;
        }
        EXPECT_TRUE(sent.empty());
        ASSERT_TRUE(e.ui->sale_confirm_modal);
        EXPECT_EQ(e.ui->sale_confirm_modal->reason, c.reason);
        EXPECT_EQ(e.ui->sale_confirm_modal->item_uid, "x");
        EXPECT_EQ(e.ui->sale_confirm_modal->price, 12345);
        EXPECT_EQ(e.ui->focused_field, -1) << "Enter must reach the modal";
    }
}

// The shop docked on the left, the inventory on the right: a right click on a bag item and a
// drop of a held bag item on the shop both ask first, and the drawn dialog's button sells.
TEST(SellToShop, RightClickAndDropOpenTheDrawnConfirmation) {
    for (const bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "drop on the shop" : "right click on the bag item");
        ItemModalEnv e(true);
        e.ui->left_window = WindowKind::NpcShop;
        e.ui->right_window = WindowKind::Inventory;
        ItemRecord item = bag_item("wing");
        item.kind = 17;
        e.world->inventory = {item};
        const auto layout = ui_window_slots_layout(*e.ui, kScreenW);
        ASSERT_FALSE(layout.empty());
        const DockedWindowPlace& shop = layout.front();
        ASSERT_EQ(shop.kind, WindowKind::NpcShop);
        if (drop) {
            e.ui->held_item = HeldItem{item, 0.0f, 0.0f, item.slot, HeldItemSource::InventoryBag};
            ui_on_left_click(*e.ui, shop.x + 40.0f, shop.y + 40.0f, kScreenW, *e.world);
        } else {
            const DockedWindowPlace& bag = layout.back();
            e.ui->click_regions.push_back(ClickRegion{
                make_ui_action(UiActionKind::BagItemClick, UiArgItemCell{"wing", 0}), bag.x + 10.0f, bag.y + 10.0f,
                40.0f, 40.0f});
            ui_on_right_click(*e.ui, bag.x + 20.0f, bag.y + 20.0f, kScreenW, *e.world);
        }
        EXPECT_TRUE(test::drain(e.sent).empty()) << "nothing is sold before the player confirms";
        ASSERT_TRUE(e.ui->sale_confirm_modal);

        std::vector<UiQuad> quads;
        std::vector<ClickRegion> regions;
        std::vector<UiRect> blockers;
        ui_panel_confirm_sale_modal(*e.ui, quads, regions, blockers, kScreenW, kScreenH, *e.world, {});
        EXPECT_FALSE(quads.empty());
        const ClickRegion* sell = nullptr;
        for (const ClickRegion& r : regions)
            if (r.action.kind == UiActionKind::SaleConfirm) sell = &r;
        ASSERT_NE(sell, nullptr);
        e.ui->click_regions = regions;
        e.ui->blocker_rects = blockers;
        ui_on_left_click(*e.ui, sell->x + sell->w / 2.0f, sell->y + sell->h / 2.0f, kScreenW, *e.world);
        const std::vector<ClientPacket> sent = test::drain(e.sent);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].action, kActionShopSellItem);
        EXPECT_EQ(sent[0].item_uid, "wing");
        EXPECT_FALSE(e.ui->sale_confirm_modal);
    }
}

TEST(PremiumPurchase, ConfirmSendsOnlineAndRefusesVisiblyOtherwise) {
    struct Case {
        const char* name;
        bool online;
        int64_t balance;
        PremiumPurchaseKind kind;
        const char* notice;  // the refusal, or null when a request goes out
        std::string_view action;
        void (*check)(const ClientPacket&);
    };
    PremiumPurchaseKind vip;
    vip.kind = kPurchaseKindVipDays;
    vip.days = 30;
    PremiumPurchaseKind shader;
    shader.kind = kPurchaseKindGearShader;
    shader.id = 3;
    PremiumPurchaseKind listing;
    listing.kind = kPurchaseKindListing;
    listing.listing_id = 77;
    listing.listing_password = "pw";
    PremiumPurchaseKind tier;
    tier.kind = kPurchaseKindBattlePassTier;
    PremiumPurchaseKind bag;
    bag.kind = kPurchaseKindBag;
    const Case cases[] = {
        {"offline", false, 1000, vip, "Premium purchases are not available offline.", {}, nullptr},
        {"short balance", true, 100, vip, "Insufficient VardoCoin! Need 500 VCoin, have 100 VCoin.", {}, nullptr},
        {"negative balance counts as 0", true, -5, vip, "Insufficient VardoCoin! Need 500 VCoin, have 0 VCoin.", {},
         nullptr},
        {"vip days", true, 500, vip, nullptr, kActionAccBuyVipDays,
         [](const ClientPacket& p) { EXPECT_EQ(p.cell_or_id, 30); }},
        {"gear shader for every part", true, 900, shader, nullptr, kActionAccBuyGearShader,
         [](const ClientPacket& p) { EXPECT_EQ(p.cell_or_id, 3 + 255 * 256); }},
        {"market listing", true, 900, listing, nullptr, kActionMarketAction,
         [](const ClientPacket& p) {
             EXPECT_EQ(p.market_command, "BUY");
             EXPECT_EQ(p.listing_id, 77u);
             EXPECT_EQ(p.market_password, "pw");
         }},
        {"battle pass level", true, 900, tier, nullptr, kActionBattlePassAction,
         [](const ClientPacket& p) { EXPECT_EQ(p.battle_pass_command, "BUY_LEVEL"); }},
        {"bag page", true, 900, bag, nullptr, kActionCharUnlockInvTab, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemModalEnv e(c.online);
        e.world->local_player.vcoin = c.balance;
        e.ui->purchase_confirm_modal = PremiumPurchase{"Title", "Body", c.kind, 500};
        dispatch_ui_action(*e.ui, make_ui_action(UiActionKind::PurchaseConfirm), 0.0f, 0.0f, *e.world);
        const std::vector<ClientPacket> sent = test::drain(e.sent);
        EXPECT_FALSE(e.ui->purchase_confirm_modal);
        EXPECT_EQ(e.world->local_player.vcoin, c.balance) << "the server settles the balance";
        EXPECT_FALSE(e.world->ui_events.empty()) << "the click sound";
        if (c.notice) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(e.last_notice(), c.notice);
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].action, c.action);
        if (c.check) c.check(sent[0]);
    }
}

}  // namespace
}  // namespace zo

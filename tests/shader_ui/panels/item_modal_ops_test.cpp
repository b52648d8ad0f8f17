#include "shader_ui/panels/item_modal_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

TEST(PremiumPurchase, ConfirmSendsOnlineAndRefusesVisiblyWhenShort) {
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

TEST(PremiumPurchase, OfflineChargesAndGrantsHere) {
    struct Case {
        const char* name;
        uint8_t kind;
        int64_t balance;
        uint8_t bag_pages;  // unlocked before
        int64_t balance_after;
        uint8_t bag_pages_after;
        const char* notice;  // the last notice, or null for none
    };
    const Case cases[] = {
        {"third bag page", kPurchaseKindBag, 1000, 2, 750, 3, "Expanded Inventory Bag unlocked (+64 Slots)!"},
        {"a fourth page does not exist", kPurchaseKindBag, 1000, 3, 1000, 3, nullptr},
        {"short: nothing changes", kPurchaseKindBag, 100, 1, 100, 1,
         "Insufficient VardoCoin! Need 250 VCoin, have 100 VCoin."},
        {"vip days", kPurchaseKindVipDays, 300, 0, 50, 0, "VIP Membership activated (+30 Days) for 250 VCoin!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemModalEnv e(false);
        e.world->local_player.vcoin = c.balance;
        e.world->bag_pages_unlocked = c.bag_pages;
        PremiumPurchaseKind kind;
        kind.kind = c.kind;
        kind.days = 30;
        ui_execute_premium_purchase(*e.ui, *e.world, PremiumPurchase{"Title", "Body", kind, 250});
        EXPECT_EQ(e.world->local_player.vcoin, c.balance_after);
        EXPECT_EQ(e.world->bag_pages_unlocked, c.bag_pages_after);
        EXPECT_EQ(e.last_notice(), c.notice ? c.notice : "");
        EXPECT_EQ(e.world->ui_events.size(), 1u);
        EXPECT_TRUE(test::drain(e.sent).empty());
        if (c.kind == kPurchaseKindVipDays) {
            EXPECT_TRUE(e.world->local_player.vip);
            EXPECT_EQ(e.world->local_player.aux_text_2, "VIP (30d)");
        }
    }
}

// Offline grants of the cosmetics over each kind's id range: an id outside it charges nothing and
// changes nothing; the names are the shop's and the dance catalog's.
TEST(PremiumPurchase, OfflineCosmeticGrantsOverTheirRanges) {
    using Shaders = std::array<uint8_t, 8>;
    constexpr Shaders kWorn = {9, 9, 9, 9, 9, 9, 9, 9};
    struct Case {
        const char* name;
        uint8_t kind;
        uint8_t id;
        int8_t part_mask;
        const char* notice;  // null: refused, nothing charged
        uint64_t owned;      // the kind's owned set afterwards
        uint8_t equipped;    // style or frame afterwards (kinds 5, 6)
        Shaders shaders;     // the hero's eight part shaders afterwards
    };
    const Case cases[] = {
        {"style 1", kPurchaseKindNickStyle, 1, 0, "Unlocked 'Dodiduzer Gold' account-wide & equipped on hero!", 0x1, 1,
         kWorn},
        {"style 30", kPurchaseKindNickStyle, 30, 0, "Unlocked 'Princess Tiara' account-wide & equipped on hero!",
         1u << 29, 30, kWorn},
        {"style 0", kPurchaseKindNickStyle, 0, 0, nullptr, 0, 4, kWorn},
        {"style 31", kPurchaseKindNickStyle, 31, 0, nullptr, 0, 4, kWorn},
        {"frame 1", kPurchaseKindNameplateFrame, 1, 0,
         "Unlocked 'Obsidian Dodiduzer' Nameplate Divider account-wide & equipped on hero!", 0x1, 1, kWorn},
        {"frame 20", kPurchaseKindNameplateFrame, 20, 0,
         "Unlocked 'Celestial Moonbunny' Nameplate Divider account-wide & equipped on hero!", 1u << 19, 20, kWorn},
        {"frame 0", kPurchaseKindNameplateFrame, 0, 0, nullptr, 0, 4, kWorn},
        {"frame 21", kPurchaseKindNameplateFrame, 21, 0, nullptr, 0, 4, kWorn},
        {"shader 1, mask 0: every part", kPurchaseKindGearShader, 1, 0,
         "Unlocked Mythic Gear Shader 'Kawaii Sakura Wave' account-wide & infused your gear!", 0x1, 0,
         {1, 1, 1, 1, 1, 1, 1, 1}},
        {"shader 16, helm and right hand", kPurchaseKindGearShader, 16, 0x21,
         "Unlocked Mythic Gear Shader 'Living Abyssal Tide' account-wide & infused your gear!", 1u << 15, 0,
         {16, 9, 9, 9, 9, 16, 9, 9}},
        {"shader 12, negative mask: the wings", kPurchaseKindGearShader, 12, -128,
         "Unlocked Mythic Gear Shader 'Starlight Dreamwings' account-wide & infused your gear!", 1u << 11, 0,
         {9, 9, 9, 9, 9, 9, 9, 12}},
        {"shader 5, mask -1: every part", kPurchaseKindGearShader, 5, -1,
         "Unlocked Mythic Gear Shader 'Dodiduzer 24K Bullion' account-wide & infused your gear!", 1u << 4, 0,
         {5, 5, 5, 5, 5, 5, 5, 5}},
        {"shader 0", kPurchaseKindGearShader, 0, 0, nullptr, 0, 0, kWorn},
        {"shader 17", kPurchaseKindGearShader, 17, 0, nullptr, 0, 0, kWorn},
        {"emote 0", kPurchaseKindEmote, 0, 0, "Unlocked 'Running Man' (GROOVE) dance emote account-wide!", 0x1, 0,
         kWorn},
        {"emote 43", kPurchaseKindEmote, 43, 0, "Unlocked 'Take The L' (ICONIC) dance emote account-wide!",
         uint64_t{1} << 43, 0, kWorn},
        {"emote 44", kPurchaseKindEmote, 44, 0, nullptr, 0, 0, kWorn},
        {"emote 255", kPurchaseKindEmote, 255, 0, nullptr, 0, 0, kWorn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemModalEnv e(false);
        WorldState& w = *e.world;
        w.local_player.vcoin = 1000;
        w.local_player.name_style = 4;
        w.hero_frame_style = 4;
        w.hero.gear_shaders = kWorn;
        PremiumPurchaseKind kind;
        kind.kind = c.kind;
        kind.id = c.id;
        kind.part_mask = c.part_mask;
        ui_execute_premium_purchase(*e.ui, w, PremiumPurchase{"Title", "Body", kind, 250});

        EXPECT_EQ(w.local_player.vcoin, c.notice ? 750 : 1000);
        EXPECT_EQ(e.last_notice(), c.notice ? c.notice : "");
        const uint64_t owned = c.kind == kPurchaseKindNickStyle        ? w.owned_nick_styles
                               : c.kind == kPurchaseKindNameplateFrame ? w.owned_nameplate_frames
                               : c.kind == kPurchaseKindGearShader     ? w.owned_gear_shaders
                                                                       : e.ui->actions.dance_unlock_mask;
        EXPECT_EQ(owned, c.owned);
        if (c.kind == kPurchaseKindNickStyle) {
            EXPECT_EQ(w.local_player.name_style, c.equipped);
        }
        if (c.kind == kPurchaseKindNameplateFrame) {
            EXPECT_EQ(w.hero_frame_style, c.equipped);
        }
        EXPECT_EQ(w.hero.gear_shaders, c.shaders);
        EXPECT_EQ(w.ui_events.size(), 1u) << "every attempt ends with the sound cue";
        EXPECT_TRUE(test::drain(e.sent).empty());
    }
}

// The running road of a cosmetic purchase: the dance catalog's click opens the purchase dialog and
// its confirm action grants the dance offline.
TEST(PremiumPurchase, DanceBoughtThroughTheDialogIsOwned) {
    ItemModalEnv e(false);
    e.world->local_player.vcoin = 5000;
    dispatch_ui_action(*e.ui, make_ui_action(UiActionKind::DanceCatalogSelect, UiArgU8{21}), 0.0f, 0.0f, *e.world);
    ASSERT_TRUE(e.ui->purchase_confirm_modal);
    EXPECT_EQ(e.ui->purchase_confirm_modal->kind.kind, kPurchaseKindEmote);
    const int64_t price = e.ui->purchase_confirm_modal->price;
    dispatch_ui_action(*e.ui, make_ui_action(UiActionKind::PurchaseConfirm), 0.0f, 0.0f, *e.world);
    EXPECT_FALSE(e.ui->purchase_confirm_modal);
    EXPECT_EQ(e.ui->actions.dance_unlock_mask, uint64_t{1} << 21);
    EXPECT_EQ(e.world->local_player.vcoin, 5000 - price);
    EXPECT_EQ(e.last_notice(), "Unlocked 'The Floss' (ICONIC) dance emote account-wide!");
}

TEST(SplitOpen, FlagsNameAndHalfQuantity) {
    struct Case {
        const char* name;
        uint32_t type;
        uint16_t count;
        uint16_t quantity;
        bool bundle_jewel;
        bool bundle;
    };
    const Case cases[] = {
        {"stack of 7 opens with 3", 100, 7, 3, false, false},
        {"count 0 counts as 1", 100, 0, 1, false, false},
        {"12 bundle jewels", 2003, 12, 6, true, false},
        {"a single bundle", 2011, 1, 1, false, true},
        {"bundle 2040", 2040, 3, 1, false, true},
        {"guardian jewel packs", 2006, 2, 1, true, false},
        {"2005 does not pack", 2005, 4, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemModalEnv e(true);
        ItemRecord item = bag_item("s");
        item.type_id = static_cast<int32_t>(c.type);
        item.count = c.count;
        item.display_name = "Jewel";
        e.ui->focused_field = 3;
        EXPECT_EQ(ui_open_split_modal(*e.ui, item), c.bundle_jewel);
        ASSERT_TRUE(e.ui->split_modal);
        const SplitModal& m = *e.ui->split_modal;
        EXPECT_EQ(m.count, std::max<uint16_t>(c.count, 1));
        EXPECT_EQ(m.quantity, c.quantity);
        EXPECT_EQ(m.bundle_jewel != 0, c.bundle_jewel);
        EXPECT_EQ(m.bundle != 0, c.bundle);
        EXPECT_EQ(m.display_name, "Jewel") << "the stack suffix is cut";
        EXPECT_EQ(e.ui->focused_field, -1);
    }
}

TEST(Incinerate, ShiftClearsJunkAndAsksForTheRest) {
    struct Case {
        const char* name;
        void (*make)(ItemRecord&);
        bool shift;
        bool asks;
        bool valuable;
    };
    const Case cases[] = {
        {"shift on a +6 plain item", [](ItemRecord& r) { r.level = 6; }, true, false, false},
        {"shift on a +7 item", [](ItemRecord& r) { r.level = 7; }, true, true, true},
        {"no shift on junk", [](ItemRecord& r) { r.level = 0; }, false, true, false},
        {"shift on an excellent item", [](ItemRecord& r) { r.excellent_flags = 2; }, true, true, true},
        {"shift on a pet", [](ItemRecord& r) { r.kind = 18; }, true, true, true},
        {"shift on a bundle 2018", [](ItemRecord& r) { r.type_id = 2018; }, true, true, true},
        {"2019 is junk", [](ItemRecord& r) { r.type_id = 2019; }, true, false, false},
        {"shift on a firework", [](ItemRecord& r) { r.type_id = 2750; }, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemModalEnv e(false);
        ItemRecord item = bag_item("burn");
        c.make(item);
        e.world->inventory = {item};
        ui_incinerate_item_or_confirm(*e.ui, *e.world, item, c.shift);
        EXPECT_EQ(e.ui->incinerate_modal.has_value(), c.asks);
        EXPECT_EQ(e.world->inventory.empty(), !c.asks) << "destroyed locally offline";
        if (c.asks) {
            EXPECT_EQ(e.ui->incinerate_modal->valuable != 0, c.valuable);
        }
    }
}

TEST(JewelRearm, RulesOfTheTarget) {
    struct Case {
        const char* name;
        uint32_t jewel;
        void (*make)(ItemRecord&);
        bool fits;
    };
    const Case cases[] = {
        {"soul on +8", 2003, [](ItemRecord& r) { r.level = 8; }, true},
        {"soul on +9", 2003, [](ItemRecord& r) { r.level = 9; }, false},
        {"bless on +5", 2002, [](ItemRecord& r) { r.level = 5; }, true},
        {"bless on +6", 2002, [](ItemRecord& r) { r.level = 6; }, false},
        {"bless on a worn pet", 2002, [](ItemRecord& r) { r.kind = 18; r.durability = 254; }, true},
        {"bless on a full pet", 2002, [](ItemRecord& r) { r.kind = 18; r.durability = 255; }, false},
        {"soul on a pet", 2003, [](ItemRecord& r) { r.kind = 18; }, false},
        {"life at option 6", 2004, [](ItemRecord& r) { r.option_level = 6; }, true},
        {"life at option 7", 2004, [](ItemRecord& r) { r.option_level = 7; }, false},
        {"harmony on plain gear", 2008, [](ItemRecord& r) { r.kind = 26; }, true},
        {"harmony on ancient gear", 2008, [](ItemRecord& r) { r.ancient_set = 1; }, false},
        {"harmony on a ring", 2008, [](ItemRecord& r) { r.kind = 19; }, false},
        {"refine below the level cap", 2009, [](ItemRecord& r) { r.harmony = 0x34; r.level = 5; }, true},
        {"refine at the level cap", 2010, [](ItemRecord& r) { r.harmony = 0x35; r.level = 5; }, false},
        {"refine a +0 item at 0", 2009, [](ItemRecord& r) { r.harmony = 0x10; }, true},
        {"refine with no harmony", 2009, [](ItemRecord& r) { r.level = 9; }, false},
        {"refine caps at 13", 2009, [](ItemRecord& r) { r.harmony = 0x1D; r.level = 15; }, false},
        {"luck on a ring", 2039, [](ItemRecord& r) { r.kind = 19; }, false},
        {"luck twice", 2039, [](ItemRecord& r) { r.has_luck = true; }, false},
        {"luck on a sword", 2039, [](ItemRecord&) {}, true},
        {"kind 21 takes none", 2003, [](ItemRecord& r) { r.kind = 21; }, false},
        {"type 2101 takes none", 2003, [](ItemRecord& r) { r.type_id = 2101; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemRecord target = bag_item("t");
        c.make(target);
        EXPECT_EQ(jewel_may_go_on(c.jewel, &target), c.fits);
    }
    EXPECT_FALSE(jewel_may_go_on(2003, nullptr));
}

TEST(JewelRearm, NextUnitOrReturnOrEnd) {
    struct Case {
        const char* name;
        bool online;
        uint8_t target_level;
        uint16_t held_count;
        bool bag_has_stack;  // the held stack is still in the bag
        bool other_stack;    // another bag stack of the type
        bool rearmed;
        const char* held_uid;  // null: the cursor is empty
        uint16_t held_count_after;
    };
    const Case cases[] = {
        {"online, stack loses one", true, 8, 5, true, false, true, "soul", 4},
        {"online, last unit takes the next stack", true, 8, 1, true, true, true, "soul2", 7},
        {"online, last unit and no other", true, 8, 1, true, false, false, nullptr, 0},
        {"offline, the bag's copy", false, 8, 5, true, false, true, "soul", 3},
        {"offline, used up: next stack", false, 8, 1, false, true, true, "soul2", 7},
        {"offline, used up and no other", false, 8, 1, false, false, false, nullptr, 0},
        {"target full: returned unchanged", true, 9, 5, true, true, false, "soul", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemModalEnv e(c.online);
        ItemRecord jewel = bag_item("soul");
        jewel.type_id = 2003;
        jewel.count = c.held_count;
        jewel.slot = 4;
        ItemRecord left = jewel;
        left.count = 3;  // what the local application left in the bag
        if (c.bag_has_stack) e.world->inventory.push_back(left);
        if (c.other_stack) {
            ItemRecord other = jewel;
            other.uid = "soul2";
            other.count = 7;
            other.slot = 12;
            e.world->inventory.push_back(other);
        }
        ItemRecord target = bag_item("t");
        target.level = c.target_level;
        e.ui->jewel_rearm = JewelRearm{"t", 1.0f, 2.0f, 0.1f, 0};
        const bool rearmed =
            ui_rearm_jewel_drag(*e.ui, *e.world, HeldItem{jewel, 0.0f, 0.0f, 4, HeldItemSource::InventoryBag}, &target,
                                300.0f, 200.0f);
        EXPECT_EQ(rearmed, c.rearmed);
        if (!c.rearmed) {
            EXPECT_FALSE(e.ui->jewel_rearm);
        }
        if (!c.held_uid) {
            EXPECT_FALSE(e.ui->held_item);
            continue;
        }
        ASSERT_TRUE(e.ui->held_item);
        EXPECT_EQ(e.ui->held_item->item.uid, c.held_uid);
        EXPECT_EQ(e.ui->held_item->item.count, c.held_count_after);
        EXPECT_EQ(e.ui->held_item->grab_x, 300.0f);
        EXPECT_EQ(e.ui->held_item->grab_y, 200.0f);
        if (std::string_view(c.held_uid) == "soul2") {
            EXPECT_EQ(e.ui->held_item->source_cell, 12);
        }
    }
}

}  // namespace
}  // namespace zo

#include "shader_ui/panels/inventory/npc_shop_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shader_ui/panels/inventory/item_tooltip.h"

#include "shader_ui/panels/action_dispatcher/inventory_and_craft_actions.h"
#include "shader_ui/panels/input_and_scroll/mouse_input.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/npc_dialog_router.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/support/world_fixtures.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kShopX = 430.0f;
constexpr float kShopY = 50.0f;

ItemRecord stock_item(std::string uid, uint16_t cell, uint8_t h) {
    ItemRecord r;
    r.uid = std::move(uid);
    r.display_name = "Stock " + r.uid;
    r.type_id = 1;
    r.location = 3;
    r.width = 1;
    r.height = h;
    r.shop_tabs = {cell, 0xFFFF, 0xFFFF, 0xFFFF};
    return r;
}

struct NpcShopWindow : test::UiFixture {
    WorldState world;
    Receiver<ClientPacket> sent;
    std::vector<UiRect> blockers;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.right_window = WindowKind::Inventory;
        ui.left_window = WindowKind::NpcShop;
        sent = test::go_online(world);
        world.net.cached_online = 0;
    }
    UiAction click(glm::vec2 p) {
        draw(p);
        const ClickRegion* hit = ui_hit_test(regions, p.x, p.y);
        if (!hit) return make_ui_action(UiActionKind::NoAction);
        const UiAction action = hit->action;
        if (handles_inventory_and_craft_action(action.kind)) execute_inventory_and_craft_action(ui, action, p.x, p.y, world);
        return action;
    }
    void draw(glm::vec2 p = {0.0f, 0.0f}) {
        quads.clear();
        regions.clear();
        ui.top_layer_quads.clear();
        ui_panel_npc_shop(ui, quads, regions, blockers, kShopX, kShopY, world, p);
    }
    size_t count(UiActionKind kind) const {
        return static_cast<size_t>(std::count_if(regions.begin(), regions.end(),
                                                 [kind](const ClickRegion& r) { return r.action.kind == kind; }));
    }
};

TEST_F(NpcShopWindow, TheQeshShopNamesItsOwnTabs) {
    EXPECT_EQ(npc_shop_tab_labels("PRIESTTOBIAH")[0], "380 GEAR");
    EXPECT_EQ(npc_shop_tab_labels("priestTobiah")[3], "FORGE");
    EXPECT_EQ(npc_shop_tab_labels("ZovivuTobiah")[0], "ALL");
    EXPECT_EQ(npc_shop_tab_labels("")[2], "ARMOR");
}

TEST_F(NpcShopWindow, OnlyWholeItemsInTheVisibleRowsAreDrawn) {
    NpcShopStock shop;
    shop.shop_key = "TestShop";
    shop.text_b = "Test Shop";
    shop.stock = {stock_item("top", 0, 1), stock_item("edge", 13 * 8, 2), stock_item("far", 600, 1)};
    world.npc_shop_stocks = {shop};
    ui.shop_npc_key = "TestShop";
    draw();
    EXPECT_EQ(count(UiActionKind::ShopBuy), 1u);
    EXPECT_EQ(count(UiActionKind::DragScrollbarV), 1u);
    ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::NpcShop), 1);
    draw();
    size_t edge = 0;
    for (const ClickRegion& r : regions) {
        if (const auto* b = std::get_if<UiArgShopBuy>(&r.action.args)) {
            EXPECT_EQ(b->code, "TestShop");
            edge += r.h > 40.0f ? 1 : 0;
        }
    }
    EXPECT_EQ(edge, 1u);
    // A tab change starts the grid at its top again.
    click({kShopX + 100.0f, kShopY + 70.0f});
    EXPECT_EQ(ui_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::NpcShop)), 0u);
}

TEST_F(NpcShopWindow, TheBuybackListNarrowsAndScrollsFromEightEntries) {
    ui.actions.shop_tab = 4;
    for (size_t n : {0u, 7u, 8u, 12u}) {
        SCOPED_TRACE(n);
        world.buyback_items.clear();
        for (size_t i = 0; i < n; ++i) world.buyback_items.push_back(stock_item("b" + std::to_string(i), 0, 1));
        draw();
        EXPECT_EQ(count(UiActionKind::ShopBuyback), std::min<size_t>(n, 7));
        EXPECT_EQ(count(UiActionKind::DragScrollbarV), n >= 8 ? 1u : 0u);
        for (const ClickRegion& r : regions) {
            if (r.action.kind == UiActionKind::ShopBuyback) {
                EXPECT_FLOAT_EQ(r.w, n >= 8 ? 270.0f : 280.0f);
            }
        }
    }
    // Twelve stored, ten shown: the scroll stops at the tenth.
    ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::NpcShop), 50);
    draw();
    EXPECT_EQ(ui_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::NpcShop)), 3u);
    // The buyback button on the buyback list goes back to the first tab.
    EXPECT_EQ(click({kShopX + 100.0f, kShopY + 106.0f}).kind, UiActionKind::ShopTab);
    EXPECT_EQ(ui.actions.shop_tab, 0u);
}

TEST_F(NpcShopWindow, OnlyBagItemsAreSold) {
    ItemRecord sword = stock_item("sword", 0, 1);
    sword.location = kItemEquipped;
    world.inventory = {sword};
    ui.held_item = HeldItem{sword, 0.0f, 0.0f, 0, HeldItemSource::Equipment};
    EXPECT_EQ(click({kShopX + 34.0f, kShopY + 600.0f}).kind, UiActionKind::ShopSellHeld);
    ASSERT_FALSE(world.notices.empty());
    EXPECT_EQ(world.notices.back().text, "Unequip or withdraw the item to your Inventory before selling.");
}

// Offline no shop answers a purchase, so one the carried balance cannot cover is refused with the
// price and the balance, in the currency the item is sold for; one it covers is asked for.
TEST_F(NpcShopWindow, APurchaseTheBalanceCannotCoverSaysWhy) {
    struct Case {
        const char* name;
        int64_t zen, qesh, price_zen, price_qesh;
        const char* notice;  // none: no refusal
    };
    const Case cases[] = {
        {"zen short", 200, 0, 1500, 0, "Insufficient Zen! Need 1500, have 200."},
        {"negative zen counts as none", -5, 0, 1500, 0, "Insufficient Zen! Need 1500, have 0."},
        {"zen exactly enough", 1500, 0, 1500, 0, nullptr},
        {"qesh price reads the qesh balance", 1'000'000, 3, 1500, 40, "Insufficient Qesh (Mastery)! Need 40, have 3."},
        {"free item", 0, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NpcShopStock shop;
        shop.shop_key = "TestShop";
        shop.text_b = "Test Shop";
        ItemRecord item = stock_item("axe", 0, 1);
        item.slot = 7;
        item.price_zen = c.price_zen;
        item.price_qesh = c.price_qesh;
        shop.stock = {item};
        world.npc_shop_stocks = {shop};
        ui.shop_npc_key = "TestShop";
        world.local_player.zen = c.zen;
        world.local_player.qesh = c.qesh;
        world.notices.clear();
        EXPECT_EQ(click({kShopX + 34.0f, kShopY + 150.0f}).kind, UiActionKind::ShopBuy);
        if (c.notice) {
            ASSERT_EQ(world.notices.size(), 1u);
            EXPECT_EQ(world.notices.back().text, c.notice);
        } else {
            EXPECT_TRUE(world.notices.empty());
        }
        EXPECT_EQ(world.local_player.zen, c.zen);
        // A refused purchase asks nothing; a covered one goes out as ever (this client's request
        // channel still takes it).
        EXPECT_EQ(sent.try_recv().has_value(), c.notice == nullptr);
    }
}

// The price line names the button that buys: a left click on the item asks for it, a right click
// (which sells bag items) leaves the stock alone.
TEST_F(NpcShopWindow, ThePriceLineNamesTheClickThatBuys) {
    world.net.cached_online = 1;
    NpcShopStock shop;
    shop.shop_key = "TestShop";
    ItemRecord item = stock_item("axe", 0, 1);
    item.price_zen = 45'000;
    shop.stock = {item};
    world.npc_shop_stocks = {shop};
    ui.shop_npc_key = "TestShop";
    world.local_player.zen = 100'000;
    const glm::vec2 at{kShopX + 34.0f, kShopY + 150.0f};

    const auto price_line = [&](const ItemRecord& it) {
        const auto lines = item_tooltip_lines(it, kTooltipShop, nullptr, world, false);
        const auto l = std::find_if(lines.begin(), lines.end(),
                                    [](const TooltipLine& t) { return t.text.starts_with("Buy Price: "); });
        return l == lines.end() ? std::string() : l->text;
    };
    EXPECT_EQ(price_line(item), "Buy Price: 45,000 Zen (LMB to Buy)");
    ItemRecord qesh = item;
    qesh.price_qesh = 40;
    EXPECT_EQ(price_line(qesh), "Buy Price: 40 Qesh (LMB to Buy)");

    draw(at);
    ui_on_right_click(ui, at.x, at.y, 1920.0f, world);
    EXPECT_FALSE(sent.try_recv().has_value());
    EXPECT_EQ(click(at).kind, UiActionKind::ShopBuy);
    const auto buy = sent.try_recv();
    ASSERT_TRUE(buy.has_value());
}

TEST_F(NpcShopWindow, TheRouterOpensTheShopAtTheTopOfItsFirstTab) {
    ui.actions.shop_tab = 2;
    ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::NpcShop), 4);
    route_npc_dialog(ui, "Kestra", world);
    EXPECT_EQ(ui.actions.shop_tab, 0u);
    EXPECT_EQ(ui_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::NpcShop)), 0u);
    draw();
    EXPECT_GT(count(UiActionKind::ShopSellHeld), 0u);
}


TEST(NpcShopBuyback, RowNameAndTags) {
    ItemRecord plain = stock_item("p", 0, 1);
    plain.display_name = "  ";
    plain.code_name = "ShortSword";
    plain.count = 1;
    ItemRecord rich = stock_item("r", 0, 1);
    rich.display_name = "Kris";
    rich.level = 9;
    rich.count = 3;
    rich.excellent_flags = 0b101;
    rich.has_luck = true;
    rich.option_level = 2;
    rich.has_pvp_option = true;
    ItemRecord stack = plain;
    stack.count = 20;
    const struct {
        const ItemRecord& item;
        std::string_view name, tags;
    } cases[] = {
        {plain, "ShortSword", "Standard Item"},
        {rich, "Kris +9 (x3)", "Exc (2) \u00b7 +Luck \u00b7 +8 Opt \u00b7 380 PvP"},
        {stack, "ShortSword (x20)", "Stack x20"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(npc_shop_buyback_name(c.item), c.name);
        EXPECT_EQ(npc_shop_buyback_tags(c.item), c.tags);
    }
    // Drawn every frame into a stack buffer: cut at its size.
    std::array<char, 6> small{};
    EXPECT_EQ(npc_shop_buyback_name_into(small, rich), "Kris +");
    EXPECT_EQ(npc_shop_buyback_tags_into(small, rich), "Exc (2");
}

}  // namespace
}  // namespace zo

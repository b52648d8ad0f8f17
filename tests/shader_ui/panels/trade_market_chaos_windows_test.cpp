// The trade, market and chaos machine windows as the UI root draws them each frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "net_protocol/request_actions.h"
#include "shader_ui/panels/action_dispatcher/inventory_and_craft_actions.h"
#include "shader_ui/panels/chaos_machine/chaos_grid.h"
#include "shader_ui/panels/input_and_scroll/mouse_input.h"
#include "shader_ui/panels/market/market_window.h"
#include "shader_ui/support/ui_fixture.h"
#include "shader_ui/ui_root.h"
#include "world_sim/support/world_fixtures.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct ItemWindows : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    ManualClock time{1'000'000'000, 1'700'000'000'000, {}};
    Receiver<ClientPacket> sent;
    void SetUp() override {
        UiFixture::SetUp();
        world->clock = manual_clock(time);
        ui.auth.enforcement.reset();
        ui.auth.on_account_screens = false;
        ui.left_window = ui.right_window = WindowKind::Empty;
        sent = test::go_online(*world);
    }
    void offline() { world->net.cached_online = 0; }
    void frame() {
        quads.clear();
        draw_ui_frame(ui, quads, 1920.0f, 1080.0f, *world);
    }
    size_t regions_of(UiActionKind kind) const {
        return static_cast<size_t>(std::count_if(ui.click_regions.begin(), ui.click_regions.end(),
                                                 [&](const ClickRegion& r) { return r.action.kind == kind; }));
    }
    void run(UiActionKind kind) { execute_inventory_and_craft_action(ui, make_ui_action(kind), 0.0f, 0.0f, *world); }
};

ItemRecord bag_item(std::string uid, int32_t type, uint16_t count = 1) {
    ItemRecord r;
    r.uid = std::move(uid);
    r.display_name = "Item " + r.uid;
    r.type_id = type;
    r.kind = 20;
    r.location = kItemBag;
    r.width = 1;
    r.height = 1;
    r.count = count;
    return r;
}

TEST_F(ItemWindows, MarketOpensOnTheOfflineListings) {
    offline();
    frame();
    const size_t closed = quads.size();
    EXPECT_EQ(regions_of(UiActionKind::MarketBuy) + regions_of(UiActionKind::MarketTake), 0u);
    run(UiActionKind::MarketToggle);
    ASSERT_TRUE(ui.market_open);
    ASSERT_FALSE(world->market_listings.empty());
    frame();
    EXPECT_GT(quads.size(), closed);
    // One page of cards, each with BUY or TAKE.
    EXPECT_EQ(regions_of(UiActionKind::MarketBuy) + regions_of(UiActionKind::MarketTake),
              std::min<size_t>(6, world->market_listings.size()));
    EXPECT_EQ(regions_of(UiActionKind::MarketClose), 1u);
    EXPECT_EQ(regions_of(UiActionKind::MarketTab), 3u);
}

TEST_F(ItemWindows, MarketCardsOfferTakeOnTheHerosOwnListings) {
    world->hero.name = "Mira";
    const auto listing = [](uint64_t id, std::string seller, bool own, bool expired) {
        MarketListing l;
        l.listing_id = id;
        l.seller_name = std::move(seller);
        l.is_own = own;
        l.expired = expired;
        l.price = std::numeric_limits<int64_t>::min();
        l.seconds_left = 3600;
        l.item = bag_item("m" + std::to_string(id), 2002);
        return l;
    };
    world->market_listings = {listing(1, "Other", false, false), listing(2, " mIRA ", false, false),
                              listing(3, "Other", true, false), listing(4, "Mira", false, true),
                              listing(std::numeric_limits<uint64_t>::max(), std::string(400, 'x'), false, false)};
    ui.market_open = true;
    frame();
    // The expired listing is not on BUY ITEMS.
    EXPECT_EQ(regions_of(UiActionKind::MarketBuy), 2u);
    EXPECT_EQ(regions_of(UiActionKind::MarketTake), 2u);
    ui.actions.market_tab = 2;
    frame();
    EXPECT_EQ(regions_of(UiActionKind::MarketBuy), 0u);
    EXPECT_EQ(regions_of(UiActionKind::MarketTake), 3u);  // the expired one included
}

// The window keeps its sorted list between frames; each change of the listings shows on the next
// frame, in the order a fresh sort gives.
TEST_F(ItemWindows, MarketCardsFollowEachChangeOfTheListings) {
    offline();
    world->local_player.zen = 1'000;
    for (uint64_t id : {1, 2, 3}) {
        MarketListing l;
        l.listing_id = id;
        l.price = static_cast<int64_t>(10 * id);
        l.seconds_left = 3600;
        l.item = bag_item("m" + std::to_string(id), 2002);
        world->market_listings.push_back(std::move(l));
    }
    ++world->market_listings_version;
    ui.market_open = true;
    const auto shown = [&] {
        std::vector<uint64_t> ids;
        for (const ClickRegion& r : ui.click_regions)
            if (r.action.kind == UiActionKind::MarketBuy) ids.push_back(std::get<UiArgU64>(r.action.args).value);
        return ids;
    };
    frame();
    EXPECT_EQ(shown(), (std::vector<uint64_t>{3, 2, 1}));  // newest first
    frame();
    EXPECT_EQ(shown(), (std::vector<uint64_t>{3, 2, 1}));
    ui.market_filter.sort = 2;
    frame();
    EXPECT_EQ(shown(), (std::vector<uint64_t>{3, 2, 1}));
    // A price changed in place, as a sync of the same list does.
    world->market_listings[0].price = 99;
    ++world->market_listings_version;
    frame();
    EXPECT_EQ(shown(), (std::vector<uint64_t>{1, 3, 2}));
    execute_inventory_and_craft_action(ui, make_ui_action(UiActionKind::MarketBuy, UiArgU64{3}), 0.0f, 0.0f, *world);
    ASSERT_EQ(world->market_listings.size(), 2u);
    frame();
    EXPECT_EQ(shown(), (std::vector<uint64_t>{1, 2}));
}

// Each listing card is its own: its BUY (or TAKE) button is hit where that card draws it, and a
// pointer on the card shows that card's item, in both columns of BUY ITEMS and of MY SALES.
TEST_F(ItemWindows, EachMarketCardsButtonAndTooltipAreItsOwn) {
    for (uint64_t id = 1; id <= 6; ++id) {
        MarketListing l;
        l.listing_id = id;
        l.seller_name = "Seller" + std::to_string(id);
        l.price = 100;
        l.seconds_left = 3600;
        l.item = bag_item("m" + std::to_string(id), 2002);
        world->market_listings.push_back(std::move(l));
    }
    ++world->market_listings_version;
    ui.market_open = true;
    const glm::vec2 window = market_window_position(1920.0f, 1080.0f, 0);
    struct Tab {
        const char* name;
        uint8_t tab;
        bool own;
        UiActionKind button;
        float x0, dx, y0, dy, w, h;  // card j at (x0 + (j mod 2) dx, y0 + (j div 2) dy), w x h
    };
    const Tab tabs[] = {
        {"buy items", 0, false, UiActionKind::MarketBuy, 210, 269, 134, 104, 261, 96},
        {"my sales", 2, true, UiActionKind::MarketTake, 16, 367, 98, 122, 357, 112},
    };
    for (const Tab& t : tabs) {
        SCOPED_TRACE(t.name);
        for (MarketListing& l : world->market_listings) l.is_own = t.own;
        ++world->market_listings_version;
        ui.actions.market_tab = t.tab;
        for (size_t j = 0; j < 6; ++j) {
            SCOPED_TRACE(j);
            const uint64_t id = 6 - j;  // newest first
            const UiRect card{window.x + t.x0 + static_cast<float>(j % 2) * t.dx,
                              window.y + t.y0 + static_cast<float>(j / 2) * t.dy, t.w, t.h};
            // The button: 62 x 21 in the card's bottom-right corner.
            ui.cursor_pos = {card.x + card.w - 39.0f, card.y + card.h - 15.5f};
            frame();
            const ClickRegion* hit = ui_hit_test(ui.click_regions, ui.cursor_pos.x, ui.cursor_pos.y);
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->action.kind, t.button);
            if (const auto* arg = std::get_if<UiArgU64>(&hit->action.args)) EXPECT_EQ(arg->value, id);
            EXPECT_GE(hit->x, card.x);
            EXPECT_LE(hit->x + hit->w, card.x + card.w);
            // The card's icon and its text: the tooltip names this card's seller.
            for (const glm::vec2 at : {glm::vec2{card.x + 30.0f, card.y + 50.0f}, glm::vec2{card.x + card.w - 20.0f, card.y + 40.0f}}) {
                ui.market_window.tip_context.clear();
                ui.cursor_pos = at;
                frame();
                EXPECT_NE(ui.market_window.tip_context.find("Seller: Seller" + std::to_string(id) + " "), std::string::npos)
                    << ui.market_window.tip_context << " at " << at.x << "," << at.y;
            }
        }
    }
}

TEST_F(ItemWindows, MarketPasswordsDoNotOutliveTheWindow) {
    ui.market_open = true;
    ui.text_inputs.market_texts = {"sale-pw", "card-pw"};
    frame();
    EXPECT_EQ(ui.text_inputs.market_texts[0], "sale-pw");
    // Closed by some other window taking the screen, not by the market's own actions.
    ui.market_open = false;
    frame();
    EXPECT_TRUE(ui.text_inputs.market_texts[0].empty());
    EXPECT_TRUE(ui.text_inputs.market_texts[1].empty());
}

TEST_F(ItemWindows, TradeWindowShowsAtMost32CellsOfOffers) {
    world->trade.trade_open = true;
    world->trade.partner_name = "Ana";
    for (int i = 0; i < 40; ++i) {
        ItemRecord item = bag_item("o" + std::to_string(i), 2002);
        item.slot = static_cast<uint16_t>(i % 5);  // clashing preferred slots
        world->trade.own_items.push_back(item);
    }
    ui.right_window = WindowKind::Inventory;
    ui.left_window = WindowKind::Trade;
    frame();
    EXPECT_EQ(regions_of(UiActionKind::TradeRemoveItem), 32u);
    EXPECT_EQ(regions_of(UiActionKind::TradeAccept), 1u);
    EXPECT_EQ(regions_of(UiActionKind::TradeCancel), 2u);  // close button and CANCEL TRADE
    EXPECT_EQ(regions_of(UiActionKind::TradeToggleLock), 0u);
    EXPECT_EQ(regions_of(UiActionKind::TradeOfferHeld), 0u);  // nothing held
}

TEST_F(ItemWindows, ChaosPreviewIsAskedOncePerGridState) {
    world->inventory = {bag_item("bless", 2002, 3), bag_item("soul", 2003)};
    ui.right_window = WindowKind::ChaosMachine;
    ui.chaos_grid_entries = {{"bless", 0, 0}, {"gone", 1, 0}};
    frame();
    // The placement whose item left the bag is dropped for good.
    ASSERT_EQ(ui.chaos_grid_entries.size(), 1u);
    std::vector<ClientPacket> packets = test::drain(sent);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].battle_pass_command, kBattlePassSubChaosPreview);
    EXPECT_EQ(packets[0].mix_item_uids, std::vector<std::string>{"bless"});
    const uint32_t hash = chaos_preview_hash(std::vector{world->inventory[0]}, chaos_current_recipe(ui), false);
    EXPECT_EQ(packets[0].battle_pass_value32, hash);
    EXPECT_EQ(ui.actions.chaos_hint, hash);

    frame();
    EXPECT_TRUE(test::drain(sent).empty());

    world->inventory[0].count = 4;  // a changed stack is a new state
    frame();
    EXPECT_EQ(test::drain(sent).size(), 1u);

    ui.chaos_grid_entries.clear();
    frame();
    EXPECT_EQ(ui.actions.chaos_hint, 0u);
    EXPECT_TRUE(test::drain(sent).empty());
    EXPECT_EQ(regions_of(UiActionKind::ChaosMix), 1u);
    EXPECT_EQ(regions_of(UiActionKind::ChaosSelectRecipe), 5u);
}

TEST_F(ItemWindows, ChaosOfflineStoresNoHash) {
    offline();
    world->inventory = {bag_item("bless", 2002)};
    ui.right_window = WindowKind::ChaosMachine;
    ui.chaos_grid_entries = {{"bless", 0, 0}};
    frame();
    EXPECT_EQ(ui.actions.chaos_hint, 0u);
    EXPECT_EQ(regions_of(UiActionKind::ChaosRemove), 1u);
}

}  // namespace
}  // namespace zo

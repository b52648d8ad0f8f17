#include "shader_ui/panels/market/market_trade_data.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "world_sim/support/world_fixtures.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

ItemRecord named(int32_t kind, std::string name, uint8_t level = 0, uint16_t count = 1) {
    ItemRecord i;
    i.kind = kind;
    i.type_id = kind * 100 + 1;
    i.display_name = std::move(name);
    i.level = level;
    i.count = count;
    return i;
}

MarketListing market_listing(uint64_t id, int64_t price, std::string seller = "Seller", std::string name = "Thing") {
    MarketListing l;
    l.listing_id = id;
    l.price = price;
    l.seller_name = std::move(seller);
    l.item = named(1, std::move(name));
    l.category = 1;
    return l;
}

std::vector<uint64_t> listing_ids(const std::vector<const MarketListing*>& list) {
    std::vector<uint64_t> out;
    for (const MarketListing* l : list) out.push_back(l->listing_id);
    return out;
}

TEST(MarketData, Categories) {
    struct Case {
        int32_t kind;
        const char* name;
        uint8_t category;
    };
    const Case cases[] = {{1, "", 1},  {10, "", 1},  {11, "", 2}, {26, "", 2}, {12, "", 3}, {16, "", 7},
                          {17, "", 8}, {18, "", 9},  {19, "Pendant of Fire", 10}, {19, "Old NECKLACE", 10},
                          {19, "Ring of Ice", 11}, {20, "", 12}, {21, "", 13}, {0, "", 13}, {-5, "", 13}};
    for (const auto& c : cases) EXPECT_EQ(market_item_category(named(c.kind, c.name)), c.category) << c.kind << c.name;
}

TEST(MarketData, TitlesAndColours) {
    const glm::vec4 gold{0.93f, 0.78f, 0.44f, 1.0f}, blue{0.34f, 0.78f, 1.0f, 1.0f},
        pale{0.945f, 0.825f, 0.565f, 1.0f}, white{0.97f, 0.98f, 1.0f, 1.0f};
    auto with = [](ItemRecord i, uint8_t exc, uint8_t anc) {
        i.excellent_flags = exc;
        i.ancient_set = anc;
        return i;
    };
    ItemRecord horn = with(named(18, "Horn of Rediro"), 0x02, 0);
    horn.type_id = 1807;
    struct Case {
        ItemRecord item;
        const char* text;
        glm::vec4 colour;
    };
    const Case cases[] = {
        {with(named(1, "Excellent Blade", 2), 1, 0), "Excellent Blade +2", pale},
        {with(named(1, "Blade"), 1, 0), "Exc. Blade", pale},
        {with(named(13, "Armor", 9), 0, 2), "Anc. Armor +9", blue},
        {with(named(13, "Exc Armor"), 1, 2), "Anc. Exc Armor", gold},
        {with(named(1, "Ex"), 1, 0), "Exc. Ex", pale},
        {named(20, "Jewel of Bless", 0, 20), "Jewel of Bless (x20)", white},
        {named(1, "Blade", 7), "Blade +7", gold},
        {horn, "Exc. Horn of Rediro", blue},
        {with(named(18, "Imp"), 1, 0), "Exc. Imp", white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto t = market_item_title(c.item);
        EXPECT_EQ(t.text, c.text);
        EXPECT_EQ(t.colour, c.colour);
    }
    MarketListing l = market_listing(1, std::numeric_limits<int64_t>::min(), "S", "Axe");
    l.item.level = 3;
    const auto label = market_listing_label(l);
    EXPECT_EQ(label.title, "Axe +3");
    EXPECT_GE(label.price, 1u);
    EXPECT_EQ(market_listing_label(market_listing(2, 0)).price, 1u);
}

TEST(MarketData, BalancesTreatTheTwoBoundTagsDifferently) {
    WorldState world;
    world.local_player.jewel_bank[0] = 7;
    world.local_player.jewel_bank[10] = 2;
    world.local_player.zen = -5;
    world.local_player.qesh = 12;
    auto bless = [](uint16_t count, std::string tag, uint8_t location = kItemBag) {
        ItemRecord i;
        i.type_id = 2002;
        i.kind = 20;
        i.count = count;
        i.location = location;
        i.prestige_key = std::move(tag);
        return i;
    };
    world.inventory = {bless(3, ""), bless(0, "account_bound"), bless(50, "ACCOUNT-BOUND"), bless(9, "x ACCOUNT-BOUND"),
                       bless(4, "", kItemEquipped)};
    EXPECT_EQ(market_currency_balance(world, 4), 7u + 3 + 1);
    EXPECT_EQ(market_currency_balance(world, 10), 2u);
    EXPECT_EQ(market_currency_balance(world, 0), 0u);
    EXPECT_EQ(market_currency_balance(world, 2), 0u);
    EXPECT_EQ(market_currency_balance(world, 3), 12u);
    EXPECT_EQ(market_currency_balance(world, 11), 0u);
    EXPECT_EQ(market_currency_balance(world, 255), 0u);
}

TEST(MarketData, PaymentTakesWhatTheBalanceCounted) {
    // Bless (currency 4): jewel type 2002, bank index 0.
    auto bless = [](std::string uid, uint16_t count, std::string tag = "") {
        ItemRecord i;
        i.uid = std::move(uid);
        i.type_id = 2002;
        i.count = count;
        i.location = kItemBag;
        i.prestige_key = std::move(tag);
        return i;
    };
    ItemRecord soul = bless("soul", 4);
    soul.type_id = 2003;
    struct Case {
        const char* name;
        uint32_t bank;
        uint64_t price;
        uint32_t bank_after;
        std::vector<std::pair<std::string, uint16_t>> bag_after;  // (uid, count) in order
    };
    // The bag before every case: a, bound (ACCOUNT-BOUND), one (count 0 counts as 1), soul, b.
    const Case cases[] = {
        {"the bank alone pays", 5, 5, 0, {{"a", 3}, {"bound", 9}, {"one", 0}, {"soul", 4}, {"b", 6}}},
        {"bank, then part of the first stack", 2, 4, 0, {{"a", 1}, {"bound", 9}, {"one", 0}, {"soul", 4}, {"b", 6}}},
        {"a used-up stack leaves the bag", 0, 3, 0, {{"bound", 9}, {"one", 0}, {"soul", 4}, {"b", 6}}},
        {"a count-0 stack pays one", 1, 5, 0, {{"bound", 9}, {"soul", 4}, {"b", 6}}},
        {"bound and other jewels are never taken", 1, 11, 0, {{"bound", 9}, {"soul", 4}}},
        {"nothing to pay", 3, 0, 3, {{"a", 3}, {"bound", 9}, {"one", 0}, {"soul", 4}, {"b", 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldState world;
        world.local_player.jewel_bank[0] = c.bank;
        world.inventory = {bless("a", 3), bless("bound", 9, "ACCOUNT-BOUND"), bless("one", 0), soul, bless("b", 6)};
        const uint64_t before = market_currency_balance(world, 4);
        market_take_payment(world, 4, c.price);
        EXPECT_EQ(world.local_player.jewel_bank[0], c.bank_after);
        std::vector<std::pair<std::string, uint16_t>> bag;
        for (const ItemRecord& i : world.inventory) bag.emplace_back(i.uid, i.count);
        EXPECT_EQ(bag, c.bag_after);
        EXPECT_EQ(market_currency_balance(world, 4), before - c.price);
    }

    // Coin balances are floored at 0.
    WorldState world;
    world.local_player.zen = 100;
    world.local_player.vcoin = -4;
    world.local_player.qesh = 12;
    market_take_payment(world, 0, 40);
    market_take_payment(world, 1, 1);
    market_take_payment(world, 3, 12);
    market_take_payment(world, 2, 7);
    EXPECT_EQ(world.local_player.zen, 60);
    EXPECT_EQ(world.local_player.vcoin, 0);
    EXPECT_EQ(world.local_player.qesh, 0);
}

TEST(MarketData, BrowseFilterAndSort) {
    std::vector<MarketListing> list{market_listing(7, 100), market_listing(9, 100), market_listing(8, 50, "", "Fire Sword"),
                                    market_listing(10, -1, "Bob", "Ring")};
    list[3].expired = true;
    MarketBrowseFilter f;
    f.sort = 1;
    EXPECT_EQ(listing_ids(market_filter_listings(f, list, 1)), (std::vector<uint64_t>{8, 9, 7}));
    f.sort = 2;
    EXPECT_EQ(listing_ids(market_filter_listings(f, list, 1)), (std::vector<uint64_t>{9, 7, 8}));
    f.sort = 0;
    EXPECT_EQ(listing_ids(market_filter_listings(f, list, 1)), (std::vector<uint64_t>{9, 8, 7}));
    list[3].expired = false;
    f.sort = 1;  // u64 max price sorts last, not first
    EXPECT_EQ(listing_ids(market_filter_listings(f, list, 1)).back(), 10u);

    f = {};
    f.search = "  FIRE ";
    EXPECT_EQ(listing_ids(market_filter_listings(f, list, 1)), (std::vector<uint64_t>{8}));  // an empty seller still matches
    f.search = "bob";
    EXPECT_EQ(listing_ids(market_filter_listings(f, list, 1)), (std::vector<uint64_t>{10}));
    f = {};
    f.currency = 3;
    EXPECT_TRUE(market_filter_listings(f, list, 1).empty());
    f = {};
    f.category = 2;
    EXPECT_TRUE(market_filter_listings(f, list, 1).empty());
    f = {};
    list[0].item.has_luck = true;
    f.luck = true;
    EXPECT_EQ(listing_ids(market_filter_listings(f, list, 1)), (std::vector<uint64_t>{7}));

    f = {};
    f.my_class = true;
    list[0].item.classes = {"DarkKnight"};
    list[1].item.classes = {"Dark Wizard", "FairyElf"};
    list[2].item.type_id = 1805;
    list[3].item.type_id = 2409;
    EXPECT_EQ(listing_ids(market_filter_listings(f, list, 1)), (std::vector<uint64_t>{7}));
    EXPECT_EQ(listing_ids(market_filter_listings(f, list, 2)), (std::vector<uint64_t>{10, 9}));
    EXPECT_EQ(listing_ids(market_filter_listings(f, list, 4)), (std::vector<uint64_t>{8}));
}

TEST(MarketData, OwnListingsKeepExpiredOnes) {
    WorldState world;
    world.hero.name = " Quillon ";
    world.market_listings = {market_listing(3, 1, "quillon"), market_listing(5, 1, "Other"), market_listing(4, 1, "")};
    world.market_listings[0].expired = true;
    world.market_listings[1].is_own = true;
    EXPECT_EQ(listing_ids(market_my_listings(world)), (std::vector<uint64_t>{5, 3}));
    EXPECT_TRUE(market_filtered_listings(MarketBrowseFilter{}, world).size() == 2);
    world.hero.name.clear();
    world.local_player.name.clear();
    EXPECT_EQ(listing_ids(market_my_listings(world)), (std::vector<uint64_t>{5}));  // an unnamed hero owns no unnamed listing
}

TEST(MarketData, OfflineDemoSeedsOnce) {
    WorldState world;
    market_seed_offline_demo(world);
    ASSERT_EQ(world.market_listings.size(), 8u);
    EXPECT_EQ(world.local_player.vcoin, 2450);
    EXPECT_EQ(world.local_player.jewel_bank[0], 45u);
    const MarketListing& imp = world.market_listings.back();
    EXPECT_EQ(imp.listing_id, 101u);
    EXPECT_TRUE(imp.is_own);
    EXPECT_EQ(imp.item.uid, "mkt_demo_101");
    EXPECT_EQ(imp.category, 9);
    const MarketListing& staff = world.market_listings[2];
    EXPECT_EQ(staff.item.code_name, "StaffofMorghast");
    EXPECT_EQ(staff.item.option_level, 7);
    EXPECT_EQ(staff.item.damage_max, 286);
    EXPECT_TRUE(world.market_listings[5].has_password);

    world.market_listings[0].price = 1;
    world.local_player.vcoin = 0;
    market_seed_offline_demo(world);
    EXPECT_EQ(world.market_listings[0].price, 1);  // not seeded again
    EXPECT_EQ(world.local_player.vcoin, 0);

    WorldState online;
    test::go_online(online);
    market_seed_offline_demo(online);
    EXPECT_TRUE(online.market_listings.empty());
}

TEST(TradeData, OfferRowsPlaceInOrderAndClamp) {
    std::vector<ItemRecord> same_cell(5);
    for (auto& i : same_cell) i.slot = 0;
    const auto rows = trade_offer_rows(same_cell);
    ASSERT_EQ(rows.size(), 5u);
    for (uint64_t i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[i].column, i);
        EXPECT_EQ(rows[i].row, 0u);
    }
    ItemRecord big;
    big.width = 5;
    big.height = 5;
    big.slot = 65535;
    ItemRecord placed;
    placed.slot = 8 * 3 + 7;
    ItemRecord wide;
    wide.width = 8;
    wide.height = 1;
    const auto r2 = trade_offer_rows({placed, big, big, wide});
    // The second 4 x 4 finds no room; the 8-wide row is drawn 4 wide and fits beside the first.
    ASSERT_EQ(r2.size(), 3u);
    EXPECT_EQ(r2[0].column, 7u);
    EXPECT_EQ(r2[0].row, 3u);
    EXPECT_EQ(r2[1].width, 4u);
    EXPECT_EQ(r2[1].height, 4u);
    EXPECT_EQ(r2[1].column, 0u);
    EXPECT_EQ(r2[2].column, 4u);
    EXPECT_EQ(r2[2].row, 0u);
    EXPECT_EQ(r2[2].width, 4u);

    // A second 2 x 2 on a taken slot goes to the first free place, row by row.
    ItemRecord square;
    square.width = 2;
    square.height = 2;
    square.slot = 1;
    const auto r3 = trade_offer_rows({square, square});
    ASSERT_EQ(r3.size(), 2u);
    EXPECT_EQ(r3[0].column, 1u);
    EXPECT_EQ(r3[1].column, 3u);
    EXPECT_EQ(r3[1].row, 0u);
}

}  // namespace
}  // namespace zo

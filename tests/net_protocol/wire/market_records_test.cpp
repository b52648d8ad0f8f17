#include "net_protocol/wire/market_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "net_protocol/wire/wire_samples.h"
#include "net_protocol/wire/wire_test_util.h"

namespace zo {
namespace {

std::vector<GroundLoot> sample_loot() {
    GroundLoot zen;
    zen.loot_id = 1ull << 40;
    zen.zone = "PVP";
    zen.map_id = -1;
    zen.tile_x = 130;
    zen.offset_x = -0.5f;
    zen.is_zen = true;
    zen.zen_amount = 5000;
    zen.age_ms = 359;
    GroundLoot item;
    item.loot_id = 2;
    item.item = test::sample_item(9);
    return {zen, item};
}

TEST(MarketRecords, FieldCountsAndRoundTrips) {
    EXPECT_EQ(wire_field_count<GroundLoot>(), 12u);
    EXPECT_EQ(wire_field_count<MarketListing>(), 10u);
    EXPECT_EQ(wire_field_count<RemoteStoreView>(), 6u);
    EXPECT_EQ(wire_field_count<RemoteStoreRow>(), 2u);

    const auto loot = sample_loot();
    const auto loot_bytes = wire_encode(loot);
    WireReader in = wire_reader(loot_bytes);
    EXPECT_EQ(wire_read_ground_loot_list(in).value(), loot);
    test::expect_every_truncation_fails<std::vector<GroundLoot>>(loot_bytes);

    MarketListing listing;
    listing.listing_id = 77;
    listing.seller_name = "Seller";
    listing.item = test::sample_item(1);
    listing.price = -3;
    listing.has_password = true;
    const std::vector<MarketListing> listings = {listing};
    const auto listing_bytes = wire_encode(listings);
    WireReader lin = wire_reader(listing_bytes);
    EXPECT_EQ(wire_read_market_listing_list(lin).value(), listings);

    RemoteStoreView store;
    store.store_key = ~0ull;
    store.rows = {{test::sample_item(2), 1000}, {ItemRecord{}, -1}};
    const auto store_bytes = wire_encode(std::optional(store));
    WireReader sin = wire_reader(store_bytes);
    EXPECT_EQ(wire_read_remote_store(sin).value(), store);
    test::expect_every_truncation_fails<std::optional<RemoteStoreView>>(store_bytes);

    EXPECT_EQ(test::hex_text(wire_encode(std::vector<GroundLoot>{})), "00");
}

TEST(MarketRecords, LootItemTagIsChecked) {
    GroundLoot loot;
    loot.item = ItemRecord{};
    auto bytes = wire_encode(std::vector<GroundLoot>{loot});
    bytes[1 + test::wire_offset_of(loot, 10)] = 2;  // after the list count
    EXPECT_EQ(wire_decode<std::vector<GroundLoot>>(bytes).error(), WireError::BadOptionTag);
}

TEST(MarketRecords, GroundLootRules) {
    GroundLoot loot;
    EXPECT_FALSE(ground_loot_is_zen(loot));
    loot.zen_amount = 1;
    EXPECT_TRUE(ground_loot_is_zen(loot));
    loot.zen_amount = 0;
    loot.is_zen = true;
    EXPECT_TRUE(ground_loot_is_zen(loot));

    loot.zone = "PVP";
    EXPECT_FALSE(ground_loot_zone_accepted(loot, "NON_PVP"));
    EXPECT_TRUE(ground_loot_zone_accepted(loot, "PVP"));
    loot.zone.clear();
    EXPECT_TRUE(ground_loot_zone_accepted(loot, "NON_PVP"));
    EXPECT_TRUE(ground_loot_zone_accepted(loot, "PVP"));

    EXPECT_EQ(ground_loot_drawn_offset(0.1f), 0.1f);
    EXPECT_EQ(ground_loot_drawn_offset(5.0f), 0.38f);
    EXPECT_EQ(ground_loot_drawn_offset(-5.0f), -0.38f);
    EXPECT_EQ(ground_loot_drawn_offset(std::nanf("")), 0.0f);
    EXPECT_EQ(ground_loot_drawn_offset(std::numeric_limits<float>::infinity()), 0.0f);
}

TEST(MarketRecords, ListingTimeAndPrice) {
    struct Case {
        uint32_t seconds;
        bool expired;
        const char* text;
    };
    const Case cases[] = {
        {59, false, "1m"},       {1, false, "1m"},           {119, false, "1m"},     {3599, false, "59m"},
        {3600, false, "1h 0m"},  {11520, false, "3h 12m"},   {86400, false, "1d 0h"}, {190800, false, "2d 5h"},
        {0, false, "EXPIRED"},   {5000, true, "EXPIRED"},
    };
    for (const auto& c : cases) {
        MarketListing l;
        l.seconds_left = c.seconds;
        l.expired = c.expired;
        EXPECT_EQ(market_time_left_text(l), c.text) << c.seconds;
    }
    MarketListing l;
    EXPECT_EQ(market_price_shown(l), 0);
    EXPECT_EQ(market_price_label(l), 1);
    l.price = -9;
    EXPECT_EQ(market_price_shown(l), 0);
    l.price = 20'000'000'000;
    EXPECT_EQ(market_price_shown(l), 20'000'000'000);
    EXPECT_EQ(market_price_label(l), 20'000'000'000);
}

}  // namespace
}  // namespace zo

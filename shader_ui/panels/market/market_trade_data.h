// The data rules of the market and trade windows: an item's market category, the hero's balance in
// each market currency, the title and colour of a listed item, the listing summary of a purchase,
// the filtered and sorted browse list, the hero's own listings, the offline demonstration market
// and the placement of offered items in the trade grid.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/market_records.h"
#include "shader_ui/panels/market/market_filter.h"
#include "shader_ui/panels/market/market_window_state.h"

namespace zo {

struct WorldState;

uint8_t market_item_category(const ItemRecord& item);
uint64_t market_currency_balance(const WorldState& world, uint8_t currency);
// Takes an offline purchase's price from the balance market_currency_balance counts: the coin
// balances are floored at 0; a jewel price comes from the jewel bank first, then from the bag
// stacks that count, in bag order (a stack used up leaves the bag). Takes at most what is there.
void market_take_payment(WorldState& world, uint8_t currency, uint64_t amount);

struct MarketItemTitle {
    std::string text;
    glm::vec4 colour{1.0f};
};
MarketItemTitle market_item_title(const ItemRecord& item);
// The same title written into `text`, whose storage is reused; returns the colour.
glm::vec4 market_item_title_into(std::string& text, const ItemRecord& item);

struct MarketListingLabel {
    std::string title;
    uint64_t price = 1;
    bool has_password = false;
    uint8_t currency = 0;
    std::string seller;
};
MarketListingLabel market_listing_label(const MarketListing& listing);

// The class index the class filter compares with: the hero's class, else the character record's
// class name, else its class byte.
uint8_t market_hero_class_index(const WorldState& world);
// Listings shown on the browse tab, sorted; they point into the world's market list.
std::vector<const MarketListing*> market_filtered_listings(const MarketBrowseFilter& filter, const WorldState& world);
// The same over any listing list, with the class index given.
std::vector<const MarketListing*> market_filter_listings(const MarketBrowseFilter& filter,
                                                         const std::vector<MarketListing>& listings,
                                                         uint8_t class_index);
// The same into storage kept between frames (its list is `out.listings`), sorted afresh.
void market_filter_listings_into(MarketListStorage& out, const MarketBrowseFilter& filter,
                                 const std::vector<MarketListing>& listings, uint8_t class_index);
// The same list kept in `out` across frames: sorted again only when the listings (`version` is the
// world's version of them) or the sort mode changed since the last call, filtered again only when
// those, the filter or the class changed. The list is always the one a fresh sort gives.
void market_browse_list_update(MarketListStorage& out, const MarketBrowseFilter& filter,
                               const std::vector<MarketListing>& listings, uint64_t version, uint8_t class_index);
std::vector<const MarketListing*> market_my_listings(const WorldState& world);
void market_my_listings_into(std::vector<const MarketListing*>& out, const WorldState& world);
// Offline: the eight demonstration listings when the market is empty, and, while the hero has no
// premium coins, demonstration balances lent to the market until market_end_offline_demo.
void market_seed_offline_demo(WorldState& world);
// Gives back what the demonstration lent: each balance returns to what it was, keeping what was
// added to it since (a jewel stored in the bank), while what was spent comes out of the loan.
// Nothing without a loan; online the realm's balances stand and the loan is only dropped.
void market_end_offline_demo(WorldState& world);

struct TradeOfferRow {
    uint64_t column = 0;
    uint64_t row = 0;
    uint64_t width = 1;
    uint64_t height = 1;
    ItemRecord item;
};
inline constexpr uint32_t kTradeColumns = 8;
inline constexpr uint32_t kTradeRows = 4;
// Where each offered item is drawn: at its slot when that place is free, else at the first free
// place; an item without room is left out. `index` is the item's place in the offer list.
struct TradeOfferPlace {
    uint32_t column = 0;
    uint32_t row = 0;
    uint32_t width = 1;
    uint32_t height = 1;
    size_t index = 0;
};
// Each placed item takes a cell at least, so the grid's cell count bounds the list.
struct TradeOfferPlaces {
    std::array<TradeOfferPlace, kTradeColumns * kTradeRows> at;
    size_t count = 0;
};
TradeOfferPlaces trade_offer_places(const std::vector<ItemRecord>& items);
// The same places with a copy of each item.
std::vector<TradeOfferRow> trade_offer_rows(const std::vector<ItemRecord>& items);

}  // namespace zo

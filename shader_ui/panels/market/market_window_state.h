// What the market and trade windows keep between frames: their lists and the texts they build,
// whose storage a steady frame reuses instead of allocating.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "net_protocol/wire/item_record.h"
#include "shader_ui/panels/market/market_filter.h"

namespace zo {

struct MarketListing;

// A listing's sort key beside its pointer: comparing through the pointers misses the cache on
// every step once the list outgrows it. `order` is the listing's place in the list, the last tie
// break, which makes an unstable sort keep the list order of equal keys.
struct MarketSortKey {
    uint64_t price = 0;
    uint64_t id = 0;
    uint64_t order = 0;
    const MarketListing* listing = nullptr;
};

// Which market list a kept view was built from: the world's version of the list (bumped by every
// change), and the list's storage and length, so that a list replaced whole is noticed as well.
struct MarketListingsStamp {
    uint64_t version = 0;
    const MarketListing* data = nullptr;
    size_t size = 0;
    bool operator==(const MarketListingsStamp&) const = default;
};

// The side list's counts of listings that are not expired: by category (0 counts all) and by
// currency code 0..10 (index 11 counts all).
struct MarketSideCounts {
    std::array<uint64_t, 14> categories{};
    std::array<uint64_t, 12> currencies{};
};

// The filtered and sorted list's storage, kept between frames with what it was built from: the
// sort runs again only when the listings or the sort mode change, the filter only when the
// listings, the sort or the filter change, the counts only when the listings change.
struct MarketListStorage {
    std::vector<const MarketListing*> listings;  // shown: filtered, in sorted order
    std::vector<MarketSortKey> keys;             // every listing not expired, sorted
    std::string search;                          // the typed search, trimmed and lower-cased
    std::string name;
    std::string seller;
    bool sorted = false;
    MarketListingsStamp sorted_stamp;
    uint8_t sorted_mode = 0;
    bool filtered = false;
    MarketBrowseFilter filtered_by;  // its search as `search` holds it
    uint8_t filtered_class = 0;
    bool counted = false;
    MarketListingsStamp counted_stamp;
    MarketSideCounts counts;
};

struct MarketWindowState {
    MarketBrowseFilter filter;  // the browse filter with the typed search
    MarketListStorage browse;
    std::vector<const MarketListing*> mine;
    std::vector<const ItemRecord*> bag;  // the SELL ITEM list
    std::vector<ItemRecord> demo_bag;    // the offline demonstration items it points to
    std::string tip_context;             // the hovered item's extra tooltip line
    std::array<std::string, 4> texts;    // lines built this frame
};

struct TradeWindowState {
    std::string partner_label;
};

}  // namespace zo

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

// The filtered and sorted list's storage.
struct MarketListStorage {
    std::vector<const MarketListing*> listings;
    std::vector<MarketSortKey> keys;
    std::string search;
    std::string name;
    std::string seller;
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

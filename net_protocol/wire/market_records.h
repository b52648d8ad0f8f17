// Items the player can see without owning them: ground loot, market listings and other players'
// stores, with the display rules the scene and the market window apply to them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/wire_codec.h"

namespace zo {

struct GroundLoot {
    uint64_t loot_id = 0;
    std::string zone;
    int32_t map_id = 0;
    uint32_t instance = 0;
    int32_t tile_x = 0;
    int32_t tile_y = 0;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    bool is_zen = false;
    int64_t zen_amount = 0;
    std::optional<ItemRecord> item;
    uint32_t age_ms = 0;

    bool operator==(const GroundLoot&) const = default;
};
template <typename V>
void visit_fields(GroundLoot& r, V& v) {
    v(r.loot_id);
    v(r.zone);
    v(r.map_id);
    v(r.instance);
    v(r.tile_x);
    v(r.tile_y);
    v(r.offset_x);
    v(r.offset_y);
    v(r.is_zen);
    v(r.zen_amount);
    v(r.item);
    v(r.age_ms);
}

struct MarketListing {
    uint64_t listing_id = 0;
    std::string seller_name;
    bool is_own = false;
    ItemRecord item;
    uint8_t category = 0;
    uint8_t currency = 0;
    int64_t price = 0;
    bool has_password = false;
    uint32_t seconds_left = 0;
    bool expired = false;

    bool operator==(const MarketListing&) const = default;
};
template <typename V>
void visit_fields(MarketListing& r, V& v) {
    v(r.listing_id);
    v(r.seller_name);
    v(r.is_own);
    v(r.item);
    v(r.category);
    v(r.currency);
    v(r.price);
    v(r.has_password);
    v(r.seconds_left);
    v(r.expired);
}

struct RemoteStoreRow {
    ItemRecord item;
    int64_t price = 0;

    bool operator==(const RemoteStoreRow&) const = default;
};
template <typename V>
void visit_fields(RemoteStoreRow& r, V& v) {
    v(r.item);
    v(r.price);
}

struct RemoteStoreView {
    bool store_flag = false;
    int32_t store_number = 0;
    uint64_t store_key = 0;
    std::string primary_text;
    std::string secondary_text;
    std::vector<RemoteStoreRow> rows;

    bool operator==(const RemoteStoreView&) const = default;
};
template <typename V>
void visit_fields(RemoteStoreView& r, V& v) {
    v(r.store_flag);
    v(r.store_number);
    v(r.store_key);
    v(r.primary_text);
    v(r.secondary_text);
    v(r.rows);
}

WireResult<std::vector<GroundLoot>> wire_read_ground_loot_list(WireReader& in);
WireResult<std::vector<MarketListing>> wire_read_market_listing_list(WireReader& in);
WireResult<std::optional<RemoteStoreView>> wire_read_remote_store(WireReader& in);

// Drawn offsets from the tile centre stay within this many tiles.
inline constexpr float kGroundLootMaxOffset = 0.38f;

// A drop is a zen pile when flagged so or when it holds zen.
bool ground_loot_is_zen(const GroundLoot& loot);
// A drop with a zone tag is accepted only in that zone; an untagged drop everywhere.
bool ground_loot_zone_accepted(const GroundLoot& loot, std::string_view current_zone);
// The offset as drawn: non-finite values give 0, the rest is clamped to +-0.38 tiles.
float ground_loot_drawn_offset(float offset);

inline constexpr std::string_view kMarketExpiredText = "EXPIRED";

// Remaining time of a listing: "2d 5h" from one day on, "3h 12m" from one hour on, else minutes
// (at least "1m"); "EXPIRED" when expired or no seconds are left.
std::string market_time_left_text(const MarketListing& listing);
// Price shown on the card (below 1 shows 0) and carried in the listing label (at least 1).
int64_t market_price_shown(const MarketListing& listing);
int64_t market_price_label(const MarketListing& listing);

}  // namespace zo

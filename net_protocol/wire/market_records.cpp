// Ground loot, market and store records: readers and display rules.
#include "net_protocol/wire/market_records.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace zo {

WireResult<std::vector<GroundLoot>> wire_read_ground_loot_list(WireReader& in) {
    return wire_read<std::vector<GroundLoot>>(in);
}
WireResult<std::vector<MarketListing>> wire_read_market_listing_list(WireReader& in) {
    return wire_read<std::vector<MarketListing>>(in);
}
WireResult<std::optional<RemoteStoreView>> wire_read_remote_store(WireReader& in) {
    return wire_read<std::optional<RemoteStoreView>>(in);
}

bool ground_loot_is_zen(const GroundLoot& loot) { return loot.is_zen || loot.zen_amount > 0; }

bool ground_loot_zone_accepted(const GroundLoot& loot, std::string_view current_zone) {
    return loot.zone.empty() || loot.zone == current_zone;
}

float ground_loot_drawn_offset(float offset) {
    if (!std::isfinite(offset)) return 0.0f;
    return std::clamp(offset, -kGroundLootMaxOffset, kGroundLootMaxOffset);
}

std::string market_time_left_text(const MarketListing& listing) {
    const uint32_t s = listing.seconds_left;
    if (listing.expired || s == 0) return std::string(kMarketExpiredText);
    if (s >= 86400) return fmt::format("{}d {}h", s / 86400, (s % 86400) / 3600);
    if (s >= 3600) return fmt::format("{}h {}m", s / 3600, (s % 3600) / 60);
    return fmt::format("{}m", std::max<uint32_t>(s / 60, 1));
}

int64_t market_price_shown(const MarketListing& listing) { return listing.price < 1 ? 0 : listing.price; }
int64_t market_price_label(const MarketListing& listing) { return std::max<int64_t>(listing.price, 1); }

}  // namespace zo

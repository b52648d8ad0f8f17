// Typed search texts and market rows from the server reach the alias search and the browse
// filter. The input is split at the first NUL: the search text, then market rows of a seller and
// an item name separated by '\n' pairs, with one control byte each for the price, flags and class.
// Checks: no crash, the browse list holds only listings that pass, no listing twice, and the sort
// order holds.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shader_ui/panels/market/market_trade_data.h"
#include "shader_ui/panels/zo_helper/catalog/visual_item_catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\0');
    const std::string_view search = input.substr(0, cut);
    const std::string_view rows = cut == std::string_view::npos ? std::string_view{} : input.substr(cut + 1);

    zo::ItemSearchContext ctx = zo::item_search_context(search, {2019});
    for (const zo::CatalogEntry& e : zo::visual_item_catalog()) zo::item_name_alias_groups(ctx, e.type_id, e.name);
    item_name_alias_groups(ctx, 20191, rows);
    const auto hits = zo::item_search_results(std::move(ctx), 40);
    if (hits.size() > 40) __builtin_trap();
    for (const auto& h : hits)
        if (h.type_id == 2019) __builtin_trap();  // skipped ids never come back

    std::vector<zo::MarketListing> listings;
    size_t pos = 0;
    uint64_t id = 0;
    while (pos < rows.size() && listings.size() < 256) {
        const size_t nl = rows.find('\n', pos);
        const std::string_view line = rows.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? rows.size() : nl + 1;
        zo::MarketListing l;
        l.listing_id = id++ % 7;  // duplicate ids on purpose
        const uint8_t control = line.empty() ? 0 : static_cast<uint8_t>(line[0]);
        const size_t bar = line.find('|');
        l.seller_name = std::string(line.substr(line.empty() ? 0 : 1, bar == std::string_view::npos ? 0 : bar - 1));
        l.item.display_name = std::string(bar == std::string_view::npos ? line : line.substr(bar + 1));
        l.price = control & 1 ? -1 : static_cast<int64_t>(control) * 1'000'003;
        l.expired = (control & 2) != 0;
        l.currency = control & 4 ? 3 : 0;
        l.item.has_luck = (control & 8) != 0;
        l.item.type_id = control & 16 ? 1805 : 101;
        if (control & 32) l.item.classes = {l.seller_name};
        listings.push_back(std::move(l));
    }
    zo::MarketBrowseFilter filter;
    filter.search = std::string(search);
    filter.sort = static_cast<uint8_t>(size % 4);
    filter.my_class = (size & 4) != 0;
    filter.luck = (size & 8) != 0;
    const auto shown = zo::market_filter_listings(filter, listings, static_cast<uint8_t>(size % 8));
    std::set<const zo::MarketListing*> seen;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i]->expired || !seen.insert(shown[i]).second) __builtin_trap();
        if (filter.luck && !shown[i]->item.has_luck) __builtin_trap();
        if (i > 0 && filter.sort == 0 && shown[i - 1]->listing_id < shown[i]->listing_id) __builtin_trap();
        if (i > 0 && filter.sort == 1 && static_cast<uint64_t>(shown[i - 1]->price) > static_cast<uint64_t>(shown[i]->price))
            __builtin_trap();
    }
    for (const auto& l : listings) {
        const auto t = zo::market_item_title(l.item);
        if (t.text.size() < l.item.display_name.size()) __builtin_trap();
        (void)zo::market_listing_label(l);
    }
    return 0;
}

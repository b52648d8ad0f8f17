// Item data on the frame path: filtering 5,000 market listings with a search text (at most 0.5 ms
// and at most 5x the baseline, a plain copy and stable sort of the same pointers by listing id);
// building the item catalog from its embedded document once (at most 15 ms); and finding the drop
// target of a held item over 256 bag items (at most 20 us).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
#include "shader_ui/panels/market/market_trade_data.h"
#include "shader_ui/panels/zo_helper/catalog/visual_item_catalog.h"

namespace zo {
namespace {

std::vector<MarketListing> make_listings() {
    static const char* kNames[] = {"Sword of Destruction", "Wing of Storm", "Dragon Armor", "Jewel of Bless",
                                   "Staff of Morghast", "Horn of Rediro", "Ring of Ice", "Pendant of Fire"};
    static const char* kSellers[] = {"Valkyria", "Aethelgard", "Kaelthas", "Morrigane", "Draven", "Seraphina"};
    std::vector<MarketListing> out(5000);
    for (size_t i = 0; i < out.size(); ++i) {
        MarketListing& l = out[i];
        l.listing_id = (i * 7919) % 100'003;
        l.seller_name = kSellers[i % 6];
        l.item.display_name = kNames[i % 8];
        l.item.kind = static_cast<int32_t>(1 + i % 20);
        l.price = static_cast<int64_t>((i * 104729) % 50'000);
        l.category = static_cast<uint8_t>(1 + i % 13);
        l.currency = static_cast<uint8_t>(i % 6);
    }
    return out;
}

void BM_MarketFilterSearch(benchmark::State& state) {
    const auto listings = make_listings();
    MarketBrowseFilter filter;
    filter.search = "  Of ";
    filter.sort = 1;
    for (auto _ : state) {
        auto shown = market_filter_listings(filter, listings, 1);
        benchmark::DoNotOptimize(shown.data());
    }
}
BENCHMARK(BM_MarketFilterSearch)->Unit(benchmark::kMicrosecond);

// Baseline: copy every pointer and stable-sort them by listing id.
void BM_MarketCopySortBaseline(benchmark::State& state) {
    const auto listings = make_listings();
    for (auto _ : state) {
        std::vector<const MarketListing*> shown;
        shown.reserve(listings.size());
        for (const MarketListing& l : listings) shown.push_back(&l);
        std::stable_sort(shown.begin(), shown.end(),
                         [](const MarketListing* a, const MarketListing* b) { return a->listing_id > b->listing_id; });
        benchmark::DoNotOptimize(shown.data());
    }
}
BENCHMARK(BM_MarketCopySortBaseline)->Unit(benchmark::kMicrosecond);

void BM_CatalogBuild(benchmark::State& state) {
    const std::string_view doc = visual_item_catalog_document();
    for (auto _ : state) {
        auto list = visual_item_catalog_build(doc);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_CatalogBuild)->Unit(benchmark::kMillisecond);

void BM_DropTarget256(benchmark::State& state) {
    std::vector<ItemRecord> items(256);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].uid = "item-" + std::to_string(i);
        items[i].type_id = 2002;
        items[i].kind = 20;
        items[i].count = static_cast<uint16_t>(1 + i % 200);
        items[i].location = kItemBag;
        items[i].slot = static_cast<uint16_t>(i);
        items[i].level = static_cast<uint8_t>(i % 3);
        items[i].aux_flag = (i % 2) != 0;
    }
    ItemRecord held;
    held.uid = "held";
    held.type_id = 2002;
    held.kind = 20;
    held.count = 3;
    held.width = 2;
    held.height = 2;
    for (auto _ : state) {
        auto t = inv_drop_target(held, kItemBag, kItemBag, 3, 8, 0, 0, 100, 120, items);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_DropTarget256)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo

// The market's per-frame BUY ITEMS data work over a synced list: filter, stable sort, the side
// list's counts and the six cards of a page, on a steady frame and on the frame after a change.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "shader_ui/panels/market/market_trade_data.h"
#include "shader_ui/panels/market/market_window.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

void fill(WorldState& world, int64_t n) {
    world.market_listings.clear();
    for (int64_t i = 0; i < n; ++i) {
        MarketListing l;
        l.listing_id = static_cast<uint64_t>(i + 1);
        l.seller_name = fmt::format("Seller{}", i % 97);
        l.item.uid = fmt::format("u{}", i);
        l.item.display_name = fmt::format("Item {}", i % 311);
        l.item.kind = static_cast<int32_t>(i % 21);
        l.category = static_cast<uint8_t>(i % 14);
        l.currency = static_cast<uint8_t>(i % 11);
        l.price = (i * 7919) % 100000;
        l.expired = i % 17 == 0;
        world.market_listings.push_back(std::move(l));
    }
}

// A steady frame: the listings did not change since the last one, so the kept list and counts
// are reused.
void BM_MarketBuyItemsFrame(benchmark::State& state) {
    auto world = std::make_unique<WorldState>();
    fill(*world, state.range(0));
    MarketBrowseFilter filter;
    filter.sort = 1;
    // The window's storage, kept between frames.
    MarketListStorage kept;
    for (auto _ : state) {
        market_browse_update(kept, filter, world->market_listings, world->market_listings_version,
                             market_hero_class_index(*world));
        const std::vector<const MarketListing*>& list = kept.listings;
        for (size_t i = 0; i < std::min<size_t>(6, list.size()); ++i) benchmark::DoNotOptimize(list[i]->price);
        benchmark::DoNotOptimize(kept.counts);
    }
}
BENCHMARK(BM_MarketBuyItemsFrame)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The frame after the listings changed: filter, sort and counts done again.
void BM_MarketBuyItemsFrameAfterAChange(benchmark::State& state) {
    auto world = std::make_unique<WorldState>();
    fill(*world, state.range(0));
    MarketBrowseFilter filter;
    filter.sort = 1;
    MarketListStorage kept;
    for (auto _ : state) {
        ++world->market_listings_version;
        market_browse_update(kept, filter, world->market_listings, world->market_listings_version,
                             market_hero_class_index(*world));
        const std::vector<const MarketListing*>& list = kept.listings;
        for (size_t i = 0; i < std::min<size_t>(6, list.size()); ++i) benchmark::DoNotOptimize(list[i]->price);
        benchmark::DoNotOptimize(kept.counts);
    }
}
BENCHMARK(BM_MarketBuyItemsFrameAfterAChange)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zo

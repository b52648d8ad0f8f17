// The find-party list's per-frame work: filtering and stably sorting the server's listings. The
// budget is 1 ms a frame for 5,000 listings; the 100,000 case shows how a hostile list scales.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "net_protocol/wire/party_records.h"
#include "shader_ui/panels/party_matching_window.h"

namespace zo {
namespace {

std::vector<PartyListing> bench_listings(int64_t n) {
    std::vector<PartyListing> out;
    out.reserve(static_cast<size_t>(n));
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int64_t i = 0; i < n; ++i) {
        PartyListing l;
        l.party_id = static_cast<uint32_t>(i + 1);
        // Shared prefixes make the name comparisons walk a few bytes, as real names do.
        l.party_name = fmt::format("{} Party {}", (next() % 2) ? "Gold" : "gold", next() % 997);
        l.leader_name = fmt::format("Leader{}", next() % 5000);
        l.member_count = static_cast<uint8_t>(next() % 8);
        l.member_limit = 7;
        l.class_flags.fill(true);
        l.level_min = static_cast<int32_t>(next() % 200);
        l.level_max = 400;
        l.reset_max = 9999;
        l.grand_reset_max = 999;
        l.gold_party = next() % 4 == 0;
        l.member_classes = {static_cast<uint8_t>(next() % 7)};
        out.push_back(std::move(l));
    }
    return out;
}

// Arguments: listings, sort mode, show-all flag.
void BM_PartyListRows(benchmark::State& state) {
    const std::vector<PartyListing> listings = bench_listings(state.range(0));
    PartyViewer hero;
    hero.level = 150;
    hero.class_index = 2;
    std::vector<uint32_t> rows;
    for (auto _ : state) {
        party_list_rows(listings, hero, state.range(2) != 0, static_cast<uint8_t>(state.range(1)), rows);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(rows.size());
    state.counters["budget_over_time"] = benchmark::Counter(1e-3, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PartyListRows)
    ->ArgsProduct({{5000}, {0, 1, 2}, {0, 1}})
    ->Args({100000, 0, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo

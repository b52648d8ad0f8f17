// The moves catalog's lookups against their budgets:
// - the first use: the built-in document parsed (budget 5 ms for the first lookup, which also
//   starts the fetch thread and never waits for it);
// - one lookup (read lock, find, copy, unlock; budget 1 us), beside an uncontended std::shared_mutex
//   lock and unlock as the baseline (report the ratio of the two times);
// - the about 60 lookups of one world-map frame;
// - the swap of a fetched catalog (budget 10 us for the write lock's hold; this times the whole
//   replace, the old map's release after the unlock included, so it bounds the hold from above).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <shared_mutex>
#include <string>
#include <vector>

#include "shader_ui/panels/zo_helper/catalog/moves_catalog.h"

namespace zo {
namespace {

// The process-wide catalog without a fetch: no candidates.
MovesCatalogLock& bench_catalog() {
    static MovesCatalogLock& catalog = [] () -> MovesCatalogLock& {
        MovesFetchOptions options;
        options.candidates = std::vector<std::string>{};
        (void)moves_catalog_set_fetch_options(std::move(options));  // false only if built already
        return moves_catalog();
    }();
    return catalog;
}

constexpr std::array<std::string_view, 8> kCodes = {"Arena",      "Varneth",  "LostTower7", "Barracks",
                                                    "Okhar2",     "Quorral3", "Gorvath",    "Unknown"};

void BM_MovesBuiltinParse(benchmark::State& state) {
    const std::string_view doc = moves_catalog_builtin_document();
    for (auto _ : state) {
        auto catalog = moves_catalog_parse(doc);
        if (!catalog || catalog->size() != 43) state.SkipWithError("the built-in document did not parse");
        benchmark::DoNotOptimize(catalog);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_MovesBuiltinParse)->Unit(benchmark::kMicrosecond);

void BM_SharedMutexLockUnlock_Baseline(benchmark::State& state) {
    std::shared_mutex mutex;
    for (auto _ : state) {
        mutex.lock_shared();
        benchmark::ClobberMemory();
        mutex.unlock_shared();
    }
}
BENCHMARK(BM_SharedMutexLockUnlock_Baseline);

void BM_MovesLookup(benchmark::State& state) {
    bench_catalog();
    size_t i = 0;
    for (auto _ : state) {
        auto entry = moves_catalog_lookup(kCodes[i++ % kCodes.size()]);
        benchmark::DoNotOptimize(entry);
    }
}
BENCHMARK(BM_MovesLookup);

void BM_MovesLookupWorldMapFrame60(benchmark::State& state) {
    bench_catalog();
    for (auto _ : state) {
        for (size_t i = 0; i < 60; ++i) {
            auto entry = moves_catalog_lookup(kCodes[i % kCodes.size()]);
            benchmark::DoNotOptimize(entry);
        }
    }
}
BENCHMARK(BM_MovesLookupWorldMapFrame60)->Unit(benchmark::kMicrosecond);

void BM_MovesSwap(benchmark::State& state) {
    MovesCatalogLock catalog;
    const MovesCatalog fetched = moves_catalog_parse(moves_catalog_builtin_document()).value();
    catalog.map = fetched;
    for (auto _ : state) {
        MovesCatalog next = fetched;  // the fetch thread parses this before it takes the lock
        const auto start = std::chrono::steady_clock::now();
        moves_catalog_replace(catalog, std::move(next));
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
}
BENCHMARK(BM_MovesSwap)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo

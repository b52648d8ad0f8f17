// The offline server data at boot. Targets:
// - Parsing at least 50 MB/s. Baseline: BM_SkipMonSpots, the tokenizer alone over the same text
//   (ox_json_skip_value); BM_ParseMonSpots is the record reader.
// - Building 15,000 monsters and 1,000 NPCs from the six texts (parsing included) in at most
//   10 ms, linear in the count: BM_BuildPopulation/1 against /2 (twice everything).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "world_sim/offline_data.h"

namespace zo {
namespace {

// `scale` thousand NPC spots and as many monster spots of 15 each, spread over the map.
OfflineServerData population(int scale) {
    OfflineServerData d;
    const int32_t spots = 1000 * scale;
    for (int32_t i = 0; i < 50; ++i) {
        d.npc_index.npcs.push_back({i, "npc" + std::to_string(i), "Townsfolk " + std::to_string(i), i % 3 == 0, 20, 400});
        d.npc_paths.paths.push_back({i, 1.0f, "characters/Set" + std::to_string(i), std::nullopt, std::nullopt});
        d.mon_stats.stats.push_back({i, "mon" + std::to_string(i), "Beast " + std::to_string(i), 30, 900, 600});
        d.mon_paths.paths.push_back({i, 1.1f, "items/Axe", 33, std::nullopt, 42});
    }
    for (int32_t i = 0; i < spots; ++i) {
        d.npc_spots.spots.push_back({i, i % 50, 8 + i % 240, 8 + (i / 240) % 240, i % 8, 2, "guard"});
        const int32_t x = 10 + (i * 37) % 230;
        const int32_t y = 10 + (i * 91) % 230;
        d.mon_spots.spots.push_back({i, i % 50, 3, x, y, x + 6, y + 4, -1, 15});
    }
    return d;
}

const std::string& mon_spots_text() {
    static const std::string text = write_offline_file(population(1).mon_spots);
    return text;
}

void BM_SkipMonSpots(benchmark::State& state) {
    const std::string& text = mon_spots_text();
    for (auto _ : state) {
        OxJsonReader r = ox_json_reader(text);
        const bool ok = ox_json_skip_value(r);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SkipMonSpots)->Unit(benchmark::kMicrosecond);

void BM_ParseMonSpots(benchmark::State& state) {
    const std::string& text = mon_spots_text();
    for (auto _ : state) {
        auto parsed = parse_offline_mon_spots(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseMonSpots)->Unit(benchmark::kMicrosecond);

void BM_BuildPopulation(benchmark::State& state) {
    const std::vector<std::string> t = write_offline_texts(population(static_cast<int>(state.range(0))));
    size_t entries = 0;
    for (auto _ : state) {
        auto list = build_offline_spawn_list(t[0], t[1], t[2], t[3], t[4], t[5]);
        entries = list ? list->size() : 0;
        benchmark::DoNotOptimize(list);
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_BuildPopulation)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zo

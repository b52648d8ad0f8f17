// The atmosphere step of one frame on a snow map. Target: quality 3 and density 3 (about 2,000
// flakes plus billows) under 0.5 ms a frame on one core, and a cost linear in what it emits: the
// `ns_per_item` counters of BM_SnowFrame at low and top settings should stay within 1.5x of each
// other. BM_CopyBaseline writes the same number of finished records into the list, the floor any
// emitter pays; read BM_SnowFrame/3 against it as a ratio. `allocations` counts heap allocations
// per steady frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/heap_allocations.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/world/atmosphere_and_fauna.h"

namespace zo {
namespace {

const glm::vec3 kSnowCentre{128.5f, 2.0f, 128.5f};

std::unique_ptr<EngineState> snow_engine(uint8_t quality) {
    auto e = std::make_unique<EngineState>();
    OxMap& m = e->world.map;
    m.heights.resize(kOxMapCells);
    for (size_t i = 0; i < kOxMapCells; ++i) m.heights[i] = 0.5f * static_cast<float>((i * 2654435761u) % 7u);
    m.attributes.assign(kOxMapCells, 0);
    m.base_tile_layers.assign(kOxMapCells, 0);
    e->loaded_map_id = 2;
    e->world.local_player.map_id = 2;
    e->render_config.atmosphere_quality = quality;
    e->render_config.vfx_density = quality;
    return e;
}

void BM_SnowFrame(benchmark::State& state) {
    auto e = snow_engine(static_cast<uint8_t>(state.range(0)));
    std::vector<AtmosInstance>& list = e->frame_lists.atmos_blizzard;
    float t = 10.0f;
    size_t items = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        list.clear();
        const uint64_t before = bench::heap_allocations();
        scene_draw_atmosphere_and_fauna(*e, kSnowCentre, t);
        allocations += bench::heap_allocations() - before;
        items += list.size();
        t += 1.0f / 60.0f;
        benchmark::DoNotOptimize(list.data());
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["items"] = static_cast<double>(items) / frames;
    state.counters["allocations"] = static_cast<double>(allocations) / frames;
    state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(items) * 1e-9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SnowFrame)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_CopyBaseline(benchmark::State& state) {
    auto e = snow_engine(3);
    scene_draw_atmosphere_and_fauna(*e, kSnowCentre, 10.0f);
    const std::vector<AtmosInstance> finished = e->frame_lists.atmos_blizzard;
    std::vector<AtmosInstance>& list = e->frame_lists.atmos_blizzard;
    for (auto _ : state) {
        list.clear();
        for (const AtmosInstance& a : finished) list.push_back(a);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["items"] = static_cast<double>(finished.size());
}
BENCHMARK(BM_CopyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo

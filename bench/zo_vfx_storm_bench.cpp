// The storm frame: one veil layer filled with water torrents and tornadoes, as a heavy skill scene
// would. Target: at most 5x the baseline loop that appends the same number of constant vertices,
// and no allocation after warm-up. Read the ratio as BM_StormFrame / BM_ConstantVertexBaseline
// (both per vertex); `allocations` counts heap allocations per frame. BM_StormFrameFourLanes is the
// storm on processors without AVX2.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/heap_allocations.h"
#include "zo_vfx/vfx_layer.h"
#include "zo_vfx/vfx_volumes.h"

namespace zo {
namespace {

constexpr int kStormPairs = 8;  // 8 tornadoes and 8 torrents fill the veil layer's indices

void clear_layer(VfxLayer& layer) {
    layer.vertices.clear();
    layer.velocities.clear();
    layer.indices.clear();
}

void storm_frame(VfxLayer& veil, VfxLayer& add, float time, int pairs = kStormPairs) {
    clear_layer(veil);
    clear_layer(add);
    for (int i = 0; i < pairs; ++i) {
        const float x = static_cast<float>(i) * 3.0f;
        push_3d_twister_tornado(veil, {x, 0.0f, 10.0f}, {1.0f, 0.0f, 0.3f}, 6.0f, 0.5f, 2.0f, time, 0.1f * x, 0.9f);
        push_3d_water_torrent(veil, add, {x, 1.0f, 0.0f}, {x + 4.0f, 1.5f, 2.0f}, 0.45f, time, 0.2f * x,
                              {0.3f, 0.6f, 0.9f, 0.8f}, {0.6f, 0.9f, 1.2f, 0.5f});
    }
}

void BM_StormFrame(benchmark::State& state) {
    VfxLayer veil, add;
    float time = 1.0f;
    const int pairs = static_cast<int>(state.range(0));
    for (int i = 0; i < 3; ++i) storm_frame(veil, add, time += 0.016f, pairs);  // the layers reach their size once
    uint64_t allocations = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = bench::heap_allocations();
        storm_frame(veil, add, time += 0.016f, pairs);
        allocations += bench::heap_allocations() - before;
        ++frames;
        benchmark::DoNotOptimize(veil.vertices.data());
    }
    const double vertices = static_cast<double>(veil.vertices.size());
    state.counters["veil_vertices"] = vertices;
    state.counters["ns_per_vertex"] =
        benchmark::Counter(static_cast<double>(frames) * vertices, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
}

// The storm on the four-lane path that processors without AVX2 take.
void BM_StormFrameFourLanes(benchmark::State& state) {
    vfx_volumes_allow_wide_lanes(false);
    BM_StormFrame(state);
    vfx_volumes_allow_wide_lanes(true);
}

// The same number of veil vertices, each a constant record appended to a kept-capacity list.
void BM_ConstantVertexBaseline(benchmark::State& state) {
    VfxLayer veil, add;
    storm_frame(veil, add, 1.0f, static_cast<int>(state.range(0)));
    const size_t count = veil.vertices.size();
    const VfxVertex proto{{1.0f, 2.0f, 3.0f}, 26, {0.0f, 1.0f, 0.0f, 0.3f}, {0.5f, 0.5f, 0.0f, 1.0f}, {0.38f, 0.48f, 0.62f, 0.9f}};
    uint64_t frames = 0;
    for (auto _ : state) {
        veil.vertices.clear();
        for (size_t i = 0; i < count; ++i) veil.vertices.push_back(proto);
        ++frames;
        benchmark::DoNotOptimize(veil.vertices.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_vertex"] = benchmark::Counter(static_cast<double>(frames * count),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The full storm, and one pair whose lists stay in the caches.
BENCHMARK(BM_StormFrame)->Arg(kStormPairs)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StormFrameFourLanes)->Arg(kStormPairs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConstantVertexBaseline)->Arg(kStormPairs)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo

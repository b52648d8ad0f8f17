// The helper's range ring, drawn every frame while its window is open, on an uneven map.
//   BM_HelperRangeRing: the fullest ring (range 8, PvP ring, running mark: 5 bands and 24 marks).
//     Target: at most 0.05 ms a frame.
//   BM_HelperRingCopyBaseline: appending the same vertices and indices as plain copies; the ratio
//   of the two is what the ground lookups and the trigonometry cost beyond moving the output.
#include <benchmark/benchmark.h>

#include <cmath>

#include "tests/world_sim/support/synthetic_map.h"
#include "zo_vfx/skills/global/helper_range_ring.h"

namespace zo {
namespace {

OxMap helper_ring_bench_map() {
    return test::shaped_map([](int x, int y) { return 2.0f + 0.5f * std::sin(0.3f * float(x)) * std::cos(0.2f * float(y)); });
}

void helper_ring_bench_clear(VfxLayer& l) {
    l.vertices.clear();
    l.velocities.clear();
    l.indices.clear();
}

constexpr glm::vec3 kHelperRingBenchCentre(128.3f, 0.0f, 127.6f);

void BM_HelperRangeRing(benchmark::State& state) {
    const OxMap map = helper_ring_bench_map();
    VfxBatch batch;
    vfx_helper_range_ring(batch, map, kHelperRingBenchCentre, 8, 5, 1, 10, 1.0f, 1);
    float t = 1.0f;
    for (auto _ : state) {
        helper_ring_bench_clear(batch.veil);
        vfx_helper_range_ring(batch, map, kHelperRingBenchCentre, 8, 5, 1, 10, t, 1);
        t += 0.016f;
        benchmark::DoNotOptimize(batch.veil.vertices.data());
    }
    state.counters["veil_vertices"] = double(batch.veil.vertices.size());
}

void BM_HelperRingCopyBaseline(benchmark::State& state) {
    const OxMap map = helper_ring_bench_map();
    VfxBatch frame;
    vfx_helper_range_ring(frame, map, kHelperRingBenchCentre, 8, 5, 1, 10, 1.0f, 1);
    VfxLayer veil;
    for (auto _ : state) {
        helper_ring_bench_clear(veil);
        veil.vertices.insert(veil.vertices.end(), frame.veil.vertices.begin(), frame.veil.vertices.end());
        veil.velocities.insert(veil.velocities.end(), frame.veil.velocities.begin(), frame.veil.velocities.end());
        veil.indices.insert(veil.indices.end(), frame.veil.indices.begin(), frame.veil.indices.end());
        benchmark::DoNotOptimize(veil.vertices.data());
    }
}

BENCHMARK(BM_HelperRangeRing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HelperRingCopyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo

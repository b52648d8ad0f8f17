// The crowded dark knight frame: 12 blade knight combos (one the hero's) and 6 blood storms.
//   BM_KnightCrowdReal: the whole frame with the real primitives (target: at most 1 ms).
//   BM_KnightCrowdCopyBaseline: appending the same number of vertices and indices the frame wrote
//   as plain copies; the ratio of the two is what the shapes cost beyond moving their output.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "tests/world_sim/support/synthetic_map.h"
#include "zo_vfx/skills/classes/dark_knight/slash_and_blow.h"

namespace zo {
namespace {

OxMap knight_bench_map() {
    return test::shaped_map([](int x, int y) { return 2.0f + 0.5f * std::sin(0.3f * float(x)) * std::cos(0.2f * float(y)); });
}

void knight_bench_clear(VfxBatch& b, std::vector<VfxInstance>& alpha) {
    for (VfxLayer* l : {&b.veil, &b.add}) {
        l->vertices.clear();
        l->velocities.clear();
        l->indices.clear();
    }
    alpha.clear();
}

void knight_bench_frame(VfxBatch& b, std::vector<VfxInstance>& alpha, const OxMap& map, float t) {
    const glm::vec3 eye(128.0f, 14.0f, 110.0f);
    for (int i = 0; i < 12; ++i) {
        const float a = 0.5236f * float(i);
        const glm::vec3 at(128.0f + 6.0f * std::cos(a), 0.0f, 128.0f + 6.0f * std::sin(a));
        vfx_skill_blade_knight_combo(b, alpha, map, at, eye, t, 0.1f + 0.06f * float(i), i == 0 ? 1 : 0, 12);
    }
    for (int i = 0; i < 6; ++i) {
        const float a = 1.0472f * float(i) + 0.3f;
        const glm::vec3 at(128.0f + 9.0f * std::cos(a), 2.0f, 128.0f + 9.0f * std::sin(a));
        vfx_skill_blood_storm(b, alpha, map, at, a, 3.5f, eye, t, 0.2f + 0.1f * float(i));
    }
}

void BM_KnightCrowdReal(benchmark::State& state) {
    const OxMap map = knight_bench_map();
    VfxBatch batch;
    std::vector<VfxInstance> alpha;
    knight_bench_frame(batch, alpha, map, 1.0f);
    float t = 1.0f;
    for (auto _ : state) {
        knight_bench_clear(batch, alpha);
        knight_bench_frame(batch, alpha, map, t);
        t += 0.016f;
        benchmark::DoNotOptimize(batch.add.vertices.data());
    }
    state.counters["veil_vertices"] = double(batch.veil.vertices.size());
    state.counters["add_vertices"] = double(batch.add.vertices.size());
}

void BM_KnightCrowdCopyBaseline(benchmark::State& state) {
    const OxMap map = knight_bench_map();
    VfxBatch frame;
    std::vector<VfxInstance> alpha;
    knight_bench_frame(frame, alpha, map, 1.0f);
    VfxBatch batch;
    for (auto _ : state) {
        knight_bench_clear(batch, alpha);
        for (VfxLayer* l : {&batch.veil, &batch.add}) {
            const VfxLayer& src = l == &batch.veil ? frame.veil : frame.add;
            l->vertices.insert(l->vertices.end(), src.vertices.begin(), src.vertices.end());
            l->indices.insert(l->indices.end(), src.indices.begin(), src.indices.end());
        }
        benchmark::DoNotOptimize(batch.add.vertices.data());
    }
}

BENCHMARK(BM_KnightCrowdReal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KnightCrowdCopyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo

// The earth quake, the heaviest of the mount looks: many hashes and up to about 250 fire records.
//   BM_QuakeOne: one quake in the frame both phases overlap (target: at most 0.2 ms).
//   BM_QuakeEight: eight quakes at staggered progress (target: at most 1.5 ms).
//   BM_QuakeEightCopyBaseline: appending the vertices, indices and fire records the eight wrote as
//   plain copies; the ratio is what the quake costs beyond moving its output.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "tests/world_sim/support/synthetic_map.h"
#include "zo_vfx/skills/classes/mount_skills.h"

namespace zo {
namespace {

OxMap quake_bench_map() {
    return test::shaped_map([](int x, int y) { return 2.0f + 0.5f * std::sin(0.3f * float(x)) * std::cos(0.2f * float(y)); });
}

void quake_bench_clear(VfxBatch& b, std::vector<WorldFireIn>& fire) {
    for (VfxLayer* l : {&b.veil, &b.add}) {
        l->vertices.clear();
        l->velocities.clear();
        l->indices.clear();
    }
    fire.clear();
}

void quake_bench_frame(VfxBatch& b, std::vector<WorldFireIn>& fire, const OxMap& map, float t, int count) {
    const glm::vec3 eye(128.0f, 14.0f, 110.0f);
    for (int i = 0; i < count; ++i) {
        const float a = 0.785f * float(i);
        const glm::vec3 at(128.0f + 7.0f * std::cos(a), 2.0f, 128.0f + 7.0f * std::sin(a));
        const float p = count == 1 ? 0.48f : 0.12f + 0.1f * float(i);
        vfx_skill_earth_quake(b, fire, map, at, a, 4.2f, eye, t, p);
    }
}

void quake_bench_run(benchmark::State& state, int count) {
    const OxMap map = quake_bench_map();
    VfxBatch batch;
    std::vector<WorldFireIn> fire;
    quake_bench_frame(batch, fire, map, 1.0f, count);
    float t = 1.0f;
    for (auto _ : state) {
        quake_bench_clear(batch, fire);
        quake_bench_frame(batch, fire, map, t, count);
        t += 0.016f;
        benchmark::DoNotOptimize(fire.data());
        benchmark::DoNotOptimize(batch.add.vertices.data());
    }
    state.counters["fire_records"] = double(fire.size());
    state.counters["vertices"] = double(batch.veil.vertices.size() + batch.add.vertices.size());
}

void BM_QuakeOne(benchmark::State& state) { quake_bench_run(state, 1); }
void BM_QuakeEight(benchmark::State& state) { quake_bench_run(state, 8); }

void BM_QuakeEightCopyBaseline(benchmark::State& state) {
    const OxMap map = quake_bench_map();
    VfxBatch frame;
    std::vector<WorldFireIn> frame_fire;
    quake_bench_frame(frame, frame_fire, map, 1.0f, 8);
    VfxBatch batch;
    std::vector<WorldFireIn> fire;
    for (auto _ : state) {
        quake_bench_clear(batch, fire);
        for (VfxLayer* l : {&batch.veil, &batch.add}) {
            const VfxLayer& src = l == &batch.veil ? frame.veil : frame.add;
            l->vertices.insert(l->vertices.end(), src.vertices.begin(), src.vertices.end());
            l->indices.insert(l->indices.end(), src.indices.begin(), src.indices.end());
        }
        fire.insert(fire.end(), frame_fire.begin(), frame_fire.end());
        benchmark::DoNotOptimize(fire.data());
        benchmark::DoNotOptimize(batch.add.vertices.data());
    }
}

BENCHMARK(BM_QuakeOne)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuakeEight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuakeEightCopyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo

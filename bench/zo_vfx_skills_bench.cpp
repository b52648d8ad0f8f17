// The skill emitters' cost: 100 support casts and 100 weapon strikes into an empty batch with the
// real primitives (target: at most 1.5 ms a frame on one core). Read the emitter-side share as
//   BM_CastsAndStrikesRecorded / BM_CastsAndStrikesReal
// (target: at most 0.25; the recording seam stores each call, so this bounds the share from above),
// and the whole against BM_VertexCopyBaseline, a plain copy of as many vertices as the frame makes.
// BM_CastsAndStrikesReal reports that ratio itself as x_copy: right after its frames it runs the
// baseline's loop on the last frame's vertices, as many times, and divides. It is a guard at the
// figure reached with the Parts' values kept exact: at most 4 times; the run's label says whether
// it held.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <vector>

#include "bench/support/ratio_guard.h"
#include "tests/world_sim/support/synthetic_map.h"
#include "tests/zo_vfx/skills/skill_recorder.h"
#include "zo_vfx/skills/support_cast.h"
#include "zo_vfx/skills/weapons/basic_strikes.h"

namespace zo {
namespace {

constexpr std::string_view kBenchLooks[] = {"Heal", "GreaterFortitude", "IncreaseBlock", "SoulBarrier", "Unlisted"};
constexpr std::string_view kBenchStrikes[] = {"Slash", "Lunge", "Uppercut", "FallingSlash"};

void casts_and_strikes(VfxBatch& b, std::vector<WorldFireIn>& fire, const OxMap& map, float t) {
    for (VfxLayer* l : {&b.veil, &b.add}) {
        l->vertices.clear();
        l->velocities.clear();
        l->indices.clear();
    }
    fire.clear();
    for (int i = 0; i < 100; ++i) {
        const glm::vec3 at(40.0f + float(i % 10) * 3.0f, 0.0f, 40.0f + float(i / 10) * 3.0f);
        const glm::vec3 eye = at + glm::vec3(0, 9, -8);
        vfx_skill_support_cast(b, fire, map, at, eye, t + 0.01f * float(i), 0.45f, 1.0f, kBenchLooks[i % 5],
                               {0.3f, 0.6f, 1.0f}, 0.0f);
        vfx_skill_weapon_strike(b, fire, map, kBenchStrikes[i % 4], at, at + glm::vec3(2, 0, 1), 0.3f, eye,
                                t + 0.02f * float(i), 0.35f);
    }
}

void copy_vertices(std::vector<VfxVertex>& out, const std::vector<VfxVertex>& veil, const std::vector<VfxVertex>& add) {
    out.clear();
    out.insert(out.end(), veil.begin(), veil.end());
    out.insert(out.end(), add.begin(), add.end());
    benchmark::DoNotOptimize(out.data());
}

// The baseline's loop, `runs` times after one untimed copy that brings the lists in; seconds a copy.
double vertex_copy_seconds(const std::vector<VfxVertex>& veil, const std::vector<VfxVertex>& add, uint64_t runs) {
    std::vector<VfxVertex> out;
    out.reserve(veil.size() + add.size());
    copy_vertices(out, veil, add);
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t r = 0; r < runs; ++r) copy_vertices(out, veil, add);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(runs);
}

void BM_CastsAndStrikesReal(benchmark::State& state) {
    const OxMap map = test::flat_map(1.0f);
    VfxBatch batch;
    std::vector<WorldFireIn> fire;
    casts_and_strikes(batch, fire, map, 1.0f);
    float t = 1.0f;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        casts_and_strikes(batch, fire, map, t);
        t += 0.016f;
        benchmark::DoNotOptimize(batch.veil.vertices.data());
    }
    const double frames = double(state.iterations());
    const double frame_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
    const std::vector<VfxVertex> veil = batch.veil.vertices, add = batch.add.vertices;
    const uint64_t runs = std::max<uint64_t>(state.iterations(), 8);
    state.counters["veil_vertices"] = double(veil.size());
    state.counters["add_vertices"] = double(add.size());
    bench::report_ratio_guard(state, "x_copy", frame_seconds / vertex_copy_seconds(veil, add, runs), 4.0);
}

void BM_CastsAndStrikesRecorded(benchmark::State& state) {
    const OxMap map = test::flat_map(1.0f);
    VfxBatch batch;
    std::vector<WorldFireIn> fire;
    test::SkillRecorder rec{&batch, {}};
    test::ScopedSkillRecorder scope(rec);
    float t = 1.0f;
    for (auto _ : state) {
        rec.calls.clear();
        casts_and_strikes(batch, fire, map, t);
        t += 0.016f;
        benchmark::DoNotOptimize(rec.calls.data());
    }
    state.counters["calls"] = double(rec.calls.size());
}

void BM_VertexCopyBaseline(benchmark::State& state) {
    const OxMap map = test::flat_map(1.0f);
    VfxBatch batch;
    std::vector<WorldFireIn> fire;
    casts_and_strikes(batch, fire, map, 1.0f);
    const std::vector<VfxVertex> veil = batch.veil.vertices, add = batch.add.vertices;
    std::vector<VfxVertex> out;
    out.reserve(veil.size() + add.size());
    for (auto _ : state) copy_vertices(out, veil, add);
}

BENCHMARK(BM_CastsAndStrikesReal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CastsAndStrikesRecorded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VertexCopyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo

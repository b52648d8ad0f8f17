// The replayed flights: EvilSpirit casts re-simulated from their spawn every frame, and the scene's
// projectile list replayed from its spawn times. Targets: at least 6 million steering steps a second
// (one worst-case cast of 10 x 155 steps within 0.25 ms), eight casts within 2 ms, a full projectile
// list (32 volleys of 8 bolts) within 0.1 ms, and no allocation after warm-up. The baseline is the
// least work a step must do: one sine and one cosine of a moving heading and a position update;
// read the ratio as ns_per_step of BM_EvilSpiritCast over BM_HeadingStepBaseline. The drawn
// projectile list reports its ratio to BM_ProjectileListCopyBaseline itself as x_copy: right after
// its frames it runs the baseline's loop on the last frame's output, as many times, and divides. It
// is a guard at the figure reached with the flights' exact values: at most 7.5 times; the run's
// label says whether it held.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/support/heap_allocations.h"
#include "bench/support/ratio_guard.h"
#include "zo_vfx/skills/classes/storm_and_spirits.h"
#include "zo_vfx/skills/global/scene_projectiles.h"
#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kSpiritBenchElapsed = 3.0f;  // past the cap: every wraith flies 155 steps
constexpr uint64_t kSpiritBenchSteps = 10 * 155;

OxMap spirit_bench_map() {
    OxMap m;
    m.map_name = "Plain";
    m.water_level_y = -100.0f;
    m.heights.assign(256 * 256, 1.0f);
    m.attributes.assign(256 * 256, 0);
    return m;
}

void BM_EvilSpiritCast(benchmark::State& state) {
    const OxMap map = spirit_bench_map();
    const int casts = static_cast<int>(state.range(0));
    VfxBatch batch;
    std::vector<VfxInstance> alpha;
    std::vector<EvilSpiritOutput> outs(static_cast<size_t>(casts));
    const auto frame = [&] {
        batch.veil.vertices.clear();
        batch.veil.velocities.clear();
        batch.veil.indices.clear();
        for (int c = 0; c < casts; ++c)
            vfx_skill_evil_spirit(outs[size_t(c)], batch, alpha, map, {100.0f + float(c), 0.0f, 100.0f}, 0.3f, {},
                                  5.0f, kSpiritBenchElapsed, 1.0f, 17u + uint32_t(c), 10, false);
    };
    for (int i = 0; i < 3; ++i) frame();
    uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const uint64_t before = bench::heap_allocations();
        frame();
        allocations += bench::heap_allocations() - before;
        ++frames;
        benchmark::DoNotOptimize(outs.data());
    }
    const double steps = static_cast<double>(frames) * static_cast<double>(casts) * kSpiritBenchSteps;
    state.counters["ns_per_step"] = benchmark::Counter(steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
}

// One heading turn and one position update a step, nothing else.
void BM_HeadingStepBaseline(benchmark::State& state) {
    uint64_t frames = 0;
    for (auto _ : state) {
        float x = 0.0f, z = 0.0f, heading = 0.3f;
        for (uint64_t s = 0; s < kSpiritBenchSteps; ++s) {
            heading += 0.01f * static_cast<float>(s & 7u);
            x += 0.1f * std::sin(heading);
            z += 0.1f * std::cos(heading);
        }
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(z);
        ++frames;
    }
    state.counters["ns_per_step"] = benchmark::Counter(static_cast<double>(frames * kSpiritBenchSteps),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Only the steering steps of one worst-case cast, without the shadows and the output.
void BM_EvilSpiritSteer(benchmark::State& state) {
    const OxMap map = spirit_bench_map();
    EvilSpiritSteerParams w;
    w.map = &map;
    w.origin = {100.0f, 0.0f, 100.0f};
    w.phase = 12.3f;
    w.w1 = 0.1f;
    w.w2 = 0.2f;
    w.orbit_radius = 4.0f;
    w.climb = 0.4f;
    w.speed = 7.0f;
    uint64_t frames = 0;
    for (auto _ : state) {
        glm::vec3 pos(101.0f, 2.0f, 100.0f), dir;
        float heading = 0.2f, turn = 0.5f;
        for (uint32_t k = 0; k < 10; ++k)
            for (uint32_t s = 1; s <= 155; ++s) vfx_evil_spirit_steer(dir, w, float(s), 0.016f, pos, heading, turn);
        benchmark::DoNotOptimize(pos);
        ++frames;
    }
    state.counters["ns_per_step"] = benchmark::Counter(static_cast<double>(frames * kSpiritBenchSteps),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A full list: every volley a step apart, spawned 0.02 s apart.
std::vector<SceneProjectile> full_projectile_list() {
    std::vector<SceneProjectile> list;
    for (uint32_t i = 0; i < kSceneProjectileMax; ++i) {
        const glm::vec3 at(40.0f + float(i), 2.0f, 50.0f);
        const float spawn = 100.0f + 0.02f * float(i);
        list.push_back({at, spawn, scene_projectile_key(spawn, at)});
    }
    return list;
}

void copy_layer(VfxLayer& out, const VfxLayer& made) {
    out.vertices.clear();
    out.velocities.clear();
    out.indices.clear();
    out.vertices.insert(out.vertices.end(), made.vertices.begin(), made.vertices.end());
    out.velocities.insert(out.velocities.end(), made.velocities.begin(), made.velocities.end());
    out.indices.insert(out.indices.end(), made.indices.begin(), made.indices.end());
    benchmark::DoNotOptimize(out.vertices.data());
    benchmark::DoNotOptimize(out.indices.data());
}

// The baseline's loop, `runs` times after one untimed copy that brings the lists in; seconds a copy.
double layer_copy_seconds(const VfxLayer& made, uint64_t runs) {
    VfxLayer out = made;
    copy_layer(out, made);
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t r = 0; r < runs; ++r) copy_layer(out, made);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / static_cast<double>(runs);
}

// `draw` false replays the flights with primitives that draw nothing: the flight's own cost.
void BM_ProjectileList(benchmark::State& state) {
    SkillPrimitives quiet;
    quiet.ribbon = [](VfxLayer&, std::span<const glm::vec3>, glm::vec3, float, float, float, glm::vec4) {};
    quiet.spark_streak = [](VfxLayer&, glm::vec3, glm::vec3, float, float, float, glm::vec4) {};
    const SkillPrimitives* before = state.range(0) ? nullptr : skill_primitives_install(&quiet);
    const std::vector<SceneProjectile> list = full_projectile_list();
    VfxBatch batch;
    const float time = 100.0f + 0.9f;  // every volley mid-flight with full trails
    const auto frame = [&] {
        batch.add.vertices.clear();
        batch.add.velocities.clear();
        batch.add.indices.clear();
        bool live = true;
        for (const SceneProjectile& p : list) live = vfx_projectile_flight(batch, p, {60.0f, 1.0f, 60.0f}, {50.0f, 8.0f, 30.0f}, time) && live;
        return live;
    };
    for (int i = 0; i < 3; ++i) frame();
    uint64_t allocations = 0, frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const uint64_t before = bench::heap_allocations();
        benchmark::DoNotOptimize(frame());
        allocations += bench::heap_allocations() - before;
        ++frames;
    }
    const double frame_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / static_cast<double>(frames);
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    state.counters["vertices"] = static_cast<double>(batch.add.vertices.size());
    state.counters["indices"] = static_cast<double>(batch.add.indices.size());
    if (state.range(0))
        bench::report_ratio_guard(state, "x_copy",
                                  frame_seconds / layer_copy_seconds(batch.add, std::max<uint64_t>(frames, 8)), 7.5);
    if (before) skill_primitives_install(before);
}

// A plain copy of one drawn frame's output (vertices, velocities, indices): the floor under the
// list's time on this machine, since the list must at least write that much.
void BM_ProjectileListCopyBaseline(benchmark::State& state) {
    const std::vector<SceneProjectile> list = full_projectile_list();
    VfxBatch batch;
    for (const SceneProjectile& p : list) vfx_projectile_flight(batch, p, {60.0f, 1.0f, 60.0f}, {50.0f, 8.0f, 30.0f}, 100.9f);
    const VfxLayer made = batch.add;
    VfxLayer out = made;
    for (auto _ : state) copy_layer(out, made);
    state.counters["vertices"] = static_cast<double>(made.vertices.size());
}

BENCHMARK(BM_EvilSpiritCast)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadingStepBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EvilSpiritSteer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProjectileList)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProjectileListCopyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo

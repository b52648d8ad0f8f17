// The sky map's effects at quality 3 with every list full (40 sparks with 26-point trails, 64
// strikes, 4 bolts, 10 flitters, 10 arches) plus 24 phoenix-wave monster entries: one frame's
// emission and monster tick, and one simulation step. The budget is 0.4 ms a frame, about 100 ns
// an instance. The baseline writes the same number of instances with constant values, the least
// work a frame of them can cost. `instances` is the frame's instance count, `allocations` the heap
// allocations per iteration.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/heap_allocations.h"
#include "zo_vfx/maps/aurvek.h"
#include "zo_vfx/maps/aurvek_monster_fx.h"
#include "zo_vfx/maps/aurvek_tables.h"

namespace zo {
namespace {

constexpr glm::vec3 kBenchHero{57.5f, 1.35f, 79.5f};
constexpr int64_t kBenchTick = 10000;
constexpr float kBenchTime = float(kBenchTick) / 25.0f + 0.01f;

AurvekFxState full_sky() {
    AurvekFxState s = aurvek_fx_state_new();
    s.last_tick = kBenchTick;
    for (int i = 0; i < 40; ++i) {
        SkySpark sp;
        sp.birth_tick = kBenchTick - 30;
        for (int p = 0; p < 26; ++p) sp.trail.push(kBenchHero + glm::vec3(0.3f * float(i % 7), -5.0f + 0.2f * float(p), 0.2f * float(i / 7)));
        sp.pos = sp.trail.back();
        s.sparks.push_back(sp);
    }
    for (uint32_t i = 0; i < 64; ++i) {
        const SkySpot& spot = kSkySpots[(i * 5) % kSkySpotCount];
        s.strikes.push_back(SkyStrike{kBenchTick - 1, {spot.x, spot.y, spot.z}, aurvek_hash(i + 1), 0.2f, 0.6f});
    }
    for (uint32_t i = 0; i < 4; ++i)
        s.bolts.push_back(SkyBolt{kBenchTick - 2, kBenchHero + glm::vec3(-4, -3, -10), kBenchHero + glm::vec3(3, -3, 2), i * 977u});
    for (size_t f = 0; f < s.flitters.size(); ++f) {
        s.flitters[f].active = 1;
        for (int p = 0; p < 14; ++p) s.flitters[f].trail.push(kBenchHero + glm::vec3(0.02f * float(p), 0.3f, 0.1f * float(f)));
    }
    for (int i = 0; i < 24; ++i)
        s.monster_fx.push_back(AurvekMonsterFx{kBenchHero + glm::vec3(float(i % 5), 0, 2), kBenchHero + glm::vec3(-3, 0, 4),
                                               kBenchTime - 0.6f, aurvek_hash(uint32_t(i) + 7), 5});
    return s;
}

std::vector<glm::vec3> bench_arches() {
    std::vector<glm::vec3> a;
    for (int i = 0; i < 10; ++i) a.push_back(kBenchHero + glm::vec3(float(i) * 2.0f - 9.0f, 5.0f, 6.0f));
    return a;
}

size_t frame_instances() {
    AurvekFxState s = full_sky();
    std::vector<VfxInstance> add, clouds;
    add.reserve(kAurvekAdditiveLimit);
    const auto arches = bench_arches();
    vfx_map_aurvek(s, add, clouds, kBenchHero, kBenchTime, arches, 3);
    vfx_aurvek_monster_fx_tick(s, add, kBenchTime);
    return add.size();
}

void BM_Baseline_WriteInstances(benchmark::State& state) {
    const size_t n = frame_instances();
    std::vector<VfxInstance> add;
    add.reserve(kAurvekAdditiveLimit);
    for (auto _ : state) {
        add.clear();
        for (size_t i = 0; i < n; ++i)
            add.push_back(VfxInstance{{1.0f, 2.0f, 3.0f, 0.5f}, {1.0f, 1.0f, 1.0f, 1.0f}, {26.0f, 2.0f, 0.0f, 1.0f}});
        benchmark::DoNotOptimize(add.data());
    }
    state.counters["instances"] = static_cast<double>(n);
}
BENCHMARK(BM_Baseline_WriteInstances)->Unit(benchmark::kMicrosecond);

void BM_SkyMap_FullFrame(benchmark::State& state) {
    AurvekFxState s = full_sky();
    std::vector<VfxInstance> add, clouds;
    add.reserve(kAurvekAdditiveLimit);
    clouds.reserve(16);
    const auto arches = bench_arches();
    const uint64_t before = bench::heap_allocations();
    for (auto _ : state) {
        add.clear();
        clouds.clear();
        vfx_map_aurvek(s, add, clouds, kBenchHero, kBenchTime, arches, 3);  // no step: the tick is current
        vfx_aurvek_monster_fx_tick(s, add, kBenchTime);
        benchmark::DoNotOptimize(add.data());
    }
    state.counters["instances"] = static_cast<double>(add.size());
    state.counters["allocations"] =
        static_cast<double>(bench::heap_allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SkyMap_FullFrame)->Unit(benchmark::kMicrosecond);

void BM_SkyMap_OneStep(benchmark::State& state) {
    const AurvekFxState full = full_sky();
    AurvekFxState s = full;
    std::vector<VfxInstance> add, clouds;
    add.reserve(kAurvekAdditiveLimit);
    clouds.reserve(16);
    const std::vector<glm::vec3> none;
    int64_t tick = kBenchTick;
    for (auto _ : state) {
        add.clear();
        clouds.clear();
        ++tick;
        vfx_map_aurvek(s, add, clouds, kBenchHero, float(tick) / 25.0f + 0.01f, none, 0);
        benchmark::DoNotOptimize(s.rng);
    }
}
BENCHMARK(BM_SkyMap_OneStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo

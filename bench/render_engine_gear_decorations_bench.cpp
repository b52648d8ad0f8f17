// The gear particles of 100 characters wearing a gear shader in all eight slots, against a baseline
// loop that writes the same number of constant particle records. Target: the gear particles take at
// most twice the baseline, and `allocations` (heap allocations per frame) stays 0. A second baseline
// writes as many records that each take only what every mote needs whatever its pattern: its two
// hashes (a sine each) and its place on a circle (a sine and a cosine). Target: the gear particles
// take at most 2.5 times that baseline; BM_GearParticles100 reports the ratio itself as x_hashed,
// writing the second baseline's records untimed after each frame so the two share whatever else the
// machine is doing.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>

#include "bench/support/heap_allocations.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/gear_decorations.h"

namespace zo {
namespace {

constexpr int kGearBenchCharacters = 100;
constexpr std::array<uint8_t, 8> kGearBenchIds{1, 2, 3, 7, 9, 13, 15, 16};

glm::vec3 gear_bench_position(int c) { return {static_cast<float>(c % 10) * 3.0f, 0.0f, static_cast<float>(c / 10) * 3.0f}; }

// The second baseline's frame: per record two hashed sines and a point on a circle, from the same
// inputs as the gear particles.
void gear_bench_hashed_records(std::vector<VfxInstance>& add, size_t per_character, float t) {
    const auto fract = [](float x) { return x - std::trunc(x); };
    add.clear();
    for (int c = 0; c < kGearBenchCharacters; ++c) {
        const float seed = 0.41f * static_cast<float>(c);
        const glm::vec3 p = gear_bench_position(c);
        for (size_t idx = 0; idx < per_character; ++idx) {
            const float i = static_cast<float>(idx);
            const float h1 = std::fabs(fract(std::sin(12.9898f * i + 78.233f * seed) * 43758.55f));
            const float h2 = std::fabs(fract(std::sin(39.346f * i + 11.135f * seed) * 24634.63f));
            const float theta = 2.39996f * i + 0.55f * t + seed;
            const float r = 0.42f + 0.52f * h1;
            add.push_back(VfxInstance{glm::vec4(p.x + r * std::cos(theta), p.y + 1.0f + h2, p.z + r * std::sin(theta), 0.08f),
                                      glm::vec4(1.7f, 0.4f, 0.9f, 0.9f), glm::vec4(36.0f, i, 0.0f, 1.0f)});
        }
    }
}

void BM_GearParticles100(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto engine = std::make_unique<EngineState>();
    std::vector<VfxInstance>& add = engine->frame_lists.additive_particles;
    for (int c = 0; c < kGearBenchCharacters; ++c)
        draw_gear_particles(*engine, kGearBenchIds, 0xFF, gear_bench_position(c), 1.0f, 0.41f * static_cast<float>(c));
    const size_t per_character = add.size() / kGearBenchCharacters;
    std::vector<VfxInstance> hashed;
    gear_bench_hashed_records(hashed, per_character, 1.0f);
    float t = 1.0f;
    uint64_t allocations = 0;
    size_t records = 0;
    Clock::duration frame_time{}, hashed_time{};
    for (auto _ : state) {
        const uint64_t before = bench::heap_allocations();
        const Clock::time_point t0 = Clock::now();
        add.clear();
        for (int c = 0; c < kGearBenchCharacters; ++c)
            draw_gear_particles(*engine, kGearBenchIds, 0xFF, gear_bench_position(c), t, 0.41f * static_cast<float>(c));
        const Clock::time_point t1 = Clock::now();
        allocations += bench::heap_allocations() - before;
        records = add.size();
        benchmark::DoNotOptimize(add.data());
        state.PauseTiming();
        const Clock::time_point h0 = Clock::now();
        gear_bench_hashed_records(hashed, per_character, t);
        benchmark::DoNotOptimize(hashed.data());
        const Clock::time_point h1 = Clock::now();
        state.ResumeTiming();
        frame_time += t1 - t0;
        hashed_time += h1 - h0;
        t += 1.0f / 60.0f;
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["allocations"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["x_hashed"] =
        hashed_time.count() > 0 ? static_cast<double>(frame_time.count()) / static_cast<double>(hashed_time.count()) : 0.0;
}

// The baseline: as many constant records as the gear particles write, appended one by one.
void BM_GearParticlesBaselineConstantRecords(benchmark::State& state) {
    auto engine = std::make_unique<EngineState>();
    std::vector<VfxInstance>& add = engine->frame_lists.additive_particles;
    for (int c = 0; c < kGearBenchCharacters; ++c)
        draw_gear_particles(*engine, kGearBenchIds, 0xFF, gear_bench_position(c), 1.0f, 0.41f * static_cast<float>(c));
    const size_t records = add.size();
    const VfxInstance constant{glm::vec4(1, 2, 3, 0.1f), glm::vec4(1, 1, 1, 0.5f), glm::vec4(38, 0, 0, 1)};
    for (auto _ : state) {
        add.clear();
        for (size_t i = 0; i < records; ++i) add.push_back(constant);
        benchmark::DoNotOptimize(add.data());
    }
    state.counters["records"] = static_cast<double>(records);
}

// The second baseline: per record two hashed sines and a point on a circle, from the same inputs.
void BM_GearParticlesBaselineHashedRecords(benchmark::State& state) {
    auto engine = std::make_unique<EngineState>();
    std::vector<VfxInstance>& add = engine->frame_lists.additive_particles;
    for (int c = 0; c < kGearBenchCharacters; ++c)
        draw_gear_particles(*engine, kGearBenchIds, 0xFF, gear_bench_position(c), 1.0f, 0.41f * static_cast<float>(c));
    const size_t per_character = add.size() / kGearBenchCharacters;
    float t = 1.0f;
    for (auto _ : state) {
        gear_bench_hashed_records(add, per_character, t);
        benchmark::DoNotOptimize(add.data());
        t += 1.0f / 60.0f;
    }
    state.counters["records"] = static_cast<double>(add.size());
}

BENCHMARK(BM_GearParticlesBaselineConstantRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GearParticlesBaselineHashedRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GearParticles100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo

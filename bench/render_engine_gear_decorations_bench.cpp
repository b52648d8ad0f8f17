// The gear particles of 100 characters wearing a gear shader in all eight slots, against a baseline
// loop that writes the same number of constant particle records. Target: the gear particles take at
// most twice the baseline, and `allocations` (heap allocations per frame) stays 0. A second baseline
// writes as many records that each take only what every mote needs whatever its pattern: its two
// hashes (a sine each) and its place on a circle (a sine and a cosine); against it the ratio is a
// guard at the figure reached with the Parts' values exact: at most 2.5 times. BM_GearParticles100
// reports that ratio itself as x_hashed, with a label saying whether the guard held: right after its
// frames it runs the second baseline's loop as many times and divides.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include "bench/support/heap_allocations.h"
#include "bench/support/ratio_guard.h"
#include "render_engine/engine/frame_lists.h"
#include "render_engine/engine/scene/gear_decorations.h"

namespace zo {
namespace {

constexpr int kGearBenchCharacters = 100;
constexpr std::array<uint8_t, 8> kGearBenchIds{1, 2, 3, 7, 9, 13, 15, 16};

glm::vec3 gear_bench_position(int c) { return {static_cast<float>(c % 10) * 3.0f, 0.0f, static_cast<float>(c / 10) * 3.0f}; }

// One frame of the second baseline: per record two hashed sines and a point on a circle, from the
// same inputs as the gear particles.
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
    benchmark::DoNotOptimize(add.data());
}

void BM_GearParticles100(benchmark::State& state) {
    FrameLists lists = frame_lists_with_reserved_capacity();
    std::vector<VfxInstance>& add = lists.additive_particles;
    float t = 1.0f;
    uint64_t allocations = 0;
    size_t records = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const uint64_t before = bench::heap_allocations();
        add.clear();
        for (int c = 0; c < kGearBenchCharacters; ++c)
            draw_gear_particles(add, kGearBenchIds, 0xFF, gear_bench_position(c), t, 0.41f * static_cast<float>(c));
        allocations += bench::heap_allocations() - before;
        records = add.size();
        benchmark::DoNotOptimize(add.data());
        t += 1.0f / 60.0f;
    }
    const double frames = static_cast<double>(state.iterations());
    const double frame_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
    state.counters["records"] = static_cast<double>(records);
    state.counters["allocations"] = static_cast<double>(allocations) / frames;
    // The second baseline's loop with its records a character (those of a frame at 1 s), after one
    // untimed frame.
    add.clear();
    for (int c = 0; c < kGearBenchCharacters; ++c)
        draw_gear_particles(add, kGearBenchIds, 0xFF, gear_bench_position(c), 1.0f, 0.41f * static_cast<float>(c));
    const size_t per_character = add.size() / kGearBenchCharacters;
    std::vector<VfxInstance> hashed;
    gear_bench_hashed_records(hashed, per_character, 1.0f);
    const uint64_t runs = std::max<uint64_t>(state.iterations(), 8);
    const auto hashed_start = std::chrono::steady_clock::now();
    for (uint64_t r = 0; r < runs; ++r) gear_bench_hashed_records(hashed, per_character, 1.0f + static_cast<float>(r) / 60.0f);
    const double hashed_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - hashed_start).count() / static_cast<double>(runs);
    bench::report_ratio_guard(state, "x_hashed", frame_seconds / hashed_seconds, 2.5);
}

// The baseline: as many constant records as the gear particles write, appended one by one.
void BM_GearParticlesBaselineConstantRecords(benchmark::State& state) {
    FrameLists lists = frame_lists_with_reserved_capacity();
    std::vector<VfxInstance>& add = lists.additive_particles;
    for (int c = 0; c < kGearBenchCharacters; ++c)
        draw_gear_particles(add, kGearBenchIds, 0xFF, gear_bench_position(c), 1.0f, 0.41f * static_cast<float>(c));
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
    FrameLists lists = frame_lists_with_reserved_capacity();
    std::vector<VfxInstance>& add = lists.additive_particles;
    for (int c = 0; c < kGearBenchCharacters; ++c)
        draw_gear_particles(add, kGearBenchIds, 0xFF, gear_bench_position(c), 1.0f, 0.41f * static_cast<float>(c));
    const size_t per_character = add.size() / kGearBenchCharacters;
    float t = 1.0f;
    for (auto _ : state) {
        gear_bench_hashed_records(add, per_character, t);
        t += 1.0f / 60.0f;
    }
    state.counters["records"] = static_cast<double>(add.size());
}

BENCHMARK(BM_GearParticlesBaselineConstantRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GearParticlesBaselineHashedRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GearParticles100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zo

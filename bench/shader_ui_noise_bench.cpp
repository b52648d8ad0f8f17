// The atlas's procedural noise, 1M calls on one thread, against its baseline: a single octave of
// the same bilinear lattice lookup. The target is at most 4x the baseline.
#include <benchmark/benchmark.h>

#include "shader_ui/panels/procedural_noise.h"

namespace {

constexpr int kNoiseCalls = 1 << 20;

void BM_SingleOctaveBaseline(benchmark::State& state) {
    const uint32_t k = zo::ui_value_noise_seed_terms(17)[0];
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kNoiseCalls; ++i) {
            const float u = static_cast<float>(i & 1023) / 1024.0f;
            const float v = static_cast<float>(i >> 10) / 1024.0f;
            sum += zo::ui_value_noise_octave(u * 7.0f, v * 7.0f, 7, k);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNoiseCalls);
}
BENCHMARK(BM_SingleOctaveBaseline)->Unit(benchmark::kMillisecond);

void BM_UiValueNoise(benchmark::State& state) {
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kNoiseCalls; ++i) {
            const float u = static_cast<float>(i & 1023) / 1024.0f;
            const float v = static_cast<float>(i >> 10) / 1024.0f;
            sum += zo::ui_value_noise(u, v, 7, 17);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNoiseCalls);
}
BENCHMARK(BM_UiValueNoise)->Unit(benchmark::kMillisecond);

}  // namespace

// The molten-heat field against its building block: one value_noise_fbm call should cost at most
// 40 ground_noise2 calls (it makes 32). Compare the two lines' times.
#include <benchmark/benchmark.h>

#include "render_engine/engine/scene/value_noise.h"

namespace zo {
namespace {

void BM_GroundNoise2(benchmark::State& state) {
    float x = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ground_noise2({x, 0.61f * x + 3.0f}));
        x += 0.173f;
        if (x > 500.0f) x = 0.0f;
    }
}
BENCHMARK(BM_GroundNoise2);

void BM_ValueNoiseFbm(benchmark::State& state) {
    float x = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value_noise_fbm(x, 0.61f * x + 3.0f, 12.5f));
        x += 0.173f;
        if (x > 500.0f) x = 0.0f;
    }
}
BENCHMARK(BM_ValueNoiseFbm);

}  // namespace
}  // namespace zo

// Background priority: how much of the machine the drawing threads keep while lowered compile
// threads want every core. One foreground thread per usable core does fixed slices of work, as the
// drawing thread and the software rasteriser's threads do on the account screens; three background
// threads (the world pipeline build and its two compile workers) spin beside them. The figure
// `foreground_share` is the foreground's rate against the same threads alone (the baseline, 1.0):
// run it on two cores (taskset -c 13,14) to see what the account screens keep there.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/thread.h"

namespace {

// About a millisecond of arithmetic, the grain of one rasteriser task.
uint64_t work_slice(uint64_t seed) {
    uint64_t x = seed | 1;
    for (int i = 0; i < 200'000; ++i) x = x * 6364136223846793005ull + 1442695040888963407ull;
    return x;
}

// Slices a second done by `threads` foreground threads over `seconds`.
double foreground_rate(unsigned threads, double seconds) {
    std::atomic<uint64_t> slices{0};
    std::atomic<bool> stop{false};
    std::vector<std::jthread> fg;
    for (unsigned t = 0; t < threads; ++t)
        fg.emplace_back([&, t] {
            uint64_t sink = t;
            while (!stop.load(std::memory_order_relaxed)) {
                sink = work_slice(sink);
                slices.fetch_add(1, std::memory_order_relaxed);
            }
            benchmark::DoNotOptimize(sink);
        });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    fg.clear();
    return static_cast<double>(slices.load()) / seconds;
}

void BM_ForegroundShareBesideLoweredThreads(benchmark::State& state) {
    const unsigned cores = zo::usable_processor_count().value_or(2);
    const int64_t how = state.range(0);
    for (auto _ : state) {
        const double alone = foreground_rate(cores, 1.0);
        std::atomic<bool> stop{false};
        std::vector<std::jthread> bg;
        for (int t = 0; t < 3; ++t)
            bg.emplace_back([&, t] {
                if (how == 1) (void)zo::lower_current_thread_priority();
                uint64_t sink = static_cast<uint64_t>(t);
                while (!stop.load(std::memory_order_relaxed)) sink = work_slice(sink);
                benchmark::DoNotOptimize(sink);
            });
        const double beside = foreground_rate(cores, 1.0);
        stop = true;
        bg.clear();
        state.counters["foreground_share"] = alone > 0.0 ? beside / alone : 0.0;
    }
}
// 0: the background at the drawing threads' priority (the baseline of what lowering buys); 1: a
// higher nice value, as the pipeline compile workers run.
BENCHMARK(BM_ForegroundShareBesideLoweredThreads)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Frame pacing quality on the real timer: 600 frames at a fixed cap; reports how late each frame
// starts against its deadline and the CPU the pacer burns per frame (spin plus oversleep).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "platform/clock.h"
#include "render_engine/app/win32_platform/frame_pacer.h"

namespace {

uint64_t thread_cpu_ns() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000ull + static_cast<uint64_t>(ts.tv_nsec);
}

void BM_PaceFrame(benchmark::State& state) {
    const auto fps = static_cast<uint32_t>(state.range(0));
    constexpr int kFrames = 600;
    std::vector<double> lateness_us;
    uint64_t cpu_ns = 0;
    for (auto _ : state) {
        auto pacer = zo::make_frame_pacer();
        zo::pace_frame(pacer, fps);  // starts the grid
        lateness_us.clear();
        cpu_ns = 0;
        for (int i = 0; i < kFrames; ++i) {
            const uint64_t deadline = pacer.next_deadline_ns;
            const uint64_t cpu0 = thread_cpu_ns();
            zo::pace_frame(pacer, fps);
            const uint64_t now = zo::monotonic_now_ns();
            cpu_ns += thread_cpu_ns() - cpu0;
            lateness_us.push_back(now > deadline ? static_cast<double>(now - deadline) / 1000.0 : 0.0);
        }
    }
    std::sort(lateness_us.begin(), lateness_us.end());
    state.counters["median_late_us"] = lateness_us[lateness_us.size() / 2];
    state.counters["p99_late_us"] = lateness_us[lateness_us.size() * 99 / 100];
    state.counters["cpu_per_frame_us"] = static_cast<double>(cpu_ns) / kFrames / 1000.0;
}
BENCHMARK(BM_PaceFrame)->Arg(60)->Arg(144)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

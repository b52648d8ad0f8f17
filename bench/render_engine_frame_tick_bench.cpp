// One game tick of the frame tick on the null GPU with the engine state as the boot leaves it
// (world, UI and frame rendering in their present forms), against the frame pacer's 0.45 ms wake
// margin: the share of a paced frame's early wake the tick itself would take. Also counts the
// heap allocations per tick.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/support/frame_tick_rig.h"
#include "bench/support/heap_allocations.h"

namespace {

using namespace zo;
using bench::TickRig;

void BM_GameTick(benchmark::State& state) {
    TickRig rig;
    for (int i = 0; i < 16; ++i) frame_tick(rig.app, rig.loop);  // first-frame work out of the way
    gpu::clear_null_backend_record(rig.device);
    const uint64_t allocations_before = bench::heap_allocations();
    uint64_t ticks = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        frame_tick(rig.app, rig.loop);
        ++ticks;
        // The null device keeps a record of everything; it is emptied outside the measurement.
        if (ticks % 256 == 0) {
            state.PauseTiming();
            gpu::clear_null_backend_record(rig.device);
            state.ResumeTiming();
        }
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - started).count();
    const double per_tick = ns / static_cast<double>(ticks);
    state.counters["tick_us"] = per_tick / 1000.0;
    state.counters["ratio_to_wake_margin"] = per_tick / static_cast<double>(kPacerWakeMarginNs);
    state.counters["allocations_per_tick"] =
        static_cast<double>(bench::heap_allocations() - allocations_before) / static_cast<double>(ticks);
}
BENCHMARK(BM_GameTick)->Unit(benchmark::kMicrosecond);

// The same tick with the surface timing out: everything but the GPU work (world, UI, audio, the
// tick's own steps), to tell the GPU layer's allocations from the rest.
void BM_GameTickWithoutGpuWork(benchmark::State& state) {
    TickRig rig;
    for (int i = 0; i < 16; ++i) frame_tick(rig.app, rig.loop);
    gpu::clear_null_backend_record(rig.device);
    gpu::null_surface_queue_status(*rig.app.surface, gpu::SurfaceStatus::Timeout);
    frame_tick(rig.app, rig.loop);  // the status queue's storage is in place from here on
    const uint64_t allocations_before = bench::heap_allocations();
    uint64_t ticks = 0;
    for (auto _ : state) {
        gpu::null_surface_queue_status(*rig.app.surface, gpu::SurfaceStatus::Timeout);
        frame_tick(rig.app, rig.loop);
        ++ticks;
    }
    state.counters["allocations_per_tick"] =
        static_cast<double>(bench::heap_allocations() - allocations_before) / static_cast<double>(ticks);
}
BENCHMARK(BM_GameTickWithoutGpuWork)->Unit(benchmark::kMicrosecond);

// The baseline the ratio names: one unpaced pace_frame call, so the two can be read side by side.
void BM_PaceFrameUnpaced(benchmark::State& state) {
    FramePacer pacer = make_frame_pacer();
    for (auto _ : state) pace_frame(pacer, 0);
}
BENCHMARK(BM_PaceFrameUnpaced);

}  // namespace

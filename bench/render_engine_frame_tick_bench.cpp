// One game tick of the frame tick on the null GPU with the engine state as the boot leaves it
// (world, UI and frame rendering in their present forms), against the frame pacer's 0.45 ms wake
// margin: the share of a paced frame's early wake the tick itself would take. Also counts the
// heap allocations per tick.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/support/heap_allocations.h"
#include "platform/gpu/gpu.h"
#include "render_engine/app/client_app/frame_tick.h"
#include "render_engine/app/win32_platform/frame_pacer.h"

namespace {

using namespace zo;

struct TickRig {
    gpu::Instance instance;
    gpu::Device device;
    gpu::Queue queue;
    EventLoop loop = create_fake_event_loop(FakeDisplay{});
    ClientApp app;

    TickRig() {
        gpu::InstanceDescriptor desc;
        desc.backends = gpu::backend_bit(gpu::Backend::Null);
        gpu::NullAdapterDesc adapter_desc;
        adapter_desc.info = {"Null Adapter", 0x10DE, 1, gpu::DeviceType::DiscreteGpu, "null", "", gpu::Backend::Null};
        desc.null_adapters = {adapter_desc};
        instance = *gpu::create_instance(desc);
        gpu::Adapter adapter = gpu::enumerate_adapters(instance, gpu::backend_bit(gpu::Backend::Null)).front();
        auto pair = gpu::request_device(adapter, {"bench", 0, gpu::adapter_limits(adapter), gpu::MemoryHints::Performance});
        device = pair->first;
        queue = pair->second;
        gpu::Surface surface = *gpu::create_null_surface(instance);
        gpu::SurfaceConfiguration config;
        config.format = gpu::TextureFormat::Bgra8UnormSrgb;
        config.width = 1280;
        config.height = 720;
        config.alpha_mode = gpu::CompositeAlphaMode::Opaque;
        (void)gpu::configure_surface(surface, device, config);
        app.window = *create_window(loop, WindowAttributes{});
        fake_window_state(*app.window).inner = PixelSize{1280, 720};
        fake_window_state(*app.window).focused = true;
        app.adapter = adapter;
        app.device = device;
        app.queue = queue;
        app.surface = surface;
        app.surface_config = config;
        app.applied_window_mode = 1;
        app.applied_low_latency = true;
        // Never waits (a clock a second further on at every reading): the pacer's wait is what the
        // tick is measured against, not part of it.
        app.pacer = make_frame_pacer_with_ops(FramePacerOps{[t = uint64_t{0}]() mutable { return t += 1'000'000'000; },
                                                            nullptr, nullptr, [](uint64_t) {}, [] {}},
                                              false);
        app.engine = std::make_unique<EngineState>();
        EngineState& e = *app.engine;
        e.device = device;
        e.queue = queue;
        e.world_ready = true;
        e.ui.auth.logged_in = true;  // the game picture
        e.render_targets.output_width = 1280;
        e.render_targets.output_height = 720;
        e.render_config.fps_cap = 0;
        e.render_config.bg_fps_cap = 0;
        e.render_config.window_mode = 1;
    }
};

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

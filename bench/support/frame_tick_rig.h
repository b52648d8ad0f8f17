// The frame tick on the null GPU with the engine state as the boot leaves it (world, UI and frame
// rendering in their present forms): a 1280x720 surface, a focused fake window and a pacer that
// never waits, for the benchmarks that time whole ticks.
#pragma once

#include <cstdint>
#include <memory>

#include "bench/support/gpu_bench.h"
#include "platform/gpu/gpu.h"
#include "render_engine/app/client_app/frame_tick.h"
#include "render_engine/app/win32_platform/frame_pacer.h"
#include "render_engine/engine/engine_state.h"

namespace zo::bench {

struct TickRig {
    gpu::Instance instance;
    gpu::Device device;
    gpu::Queue queue;
    EventLoop loop = create_fake_event_loop(FakeDisplay{});
    ClientApp app;

    TickRig() {
        NullDevice null = open_null_device();
        instance = null.instance;
        device = null.device;
        queue = null.queue;
        const gpu::Adapter adapter = null.adapter;
        gpu::keep_null_backend_record(device, false);  // the ticks time the engine, not the record
        gpu::Surface surface = must(gpu::create_null_surface(instance), "null surface");
        gpu::SurfaceConfiguration config;
        config.format = gpu::TextureFormat::Bgra8UnormSrgb;
        config.width = 1280;
        config.height = 720;
        config.alpha_mode = gpu::CompositeAlphaMode::Opaque;
        must_ok(gpu::configure_surface(surface, device, config), "surface configuration");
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

}  // namespace zo::bench

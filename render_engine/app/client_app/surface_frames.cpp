#include "render_engine/app/client_app/surface_frames.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_targets.h"

namespace zo {
namespace {

std::string_view present_mode_name(gpu::PresentMode mode) {
    switch (mode) {
        case gpu::PresentMode::Fifo: return "fifo";
        case gpu::PresentMode::FifoRelaxed: return "fifo-relaxed";
        case gpu::PresentMode::Immediate: return "immediate";
        case gpu::PresentMode::Mailbox: return "mailbox";
    }
    return "fifo";
}

Error frame_error(std::string_view what, Error cause) { return error_with_context(std::string(what), std::move(cause)); }

}  // namespace

std::string describe_surface(const gpu::SurfaceConfiguration& c) {
    std::string views;
    for (auto f : c.view_formats) {
        if (!views.empty()) views += ", ";
        views += gpu::format_name(f);
    }
    return fmt::format("{} {}x{}, present mode {}, frame latency {}, view formats [{}]", gpu::format_name(c.format),
                       c.width, c.height, present_mode_name(c.present_mode), c.desired_maximum_frame_latency, views);
}

bool window_has_no_area(const ClientApp& app) {
    if (!app.window) return true;
    const PixelSize size = inner_size(*app.window);
    return size.width == 0 || size.height == 0 || is_minimized(*app.window);
}

Status configure_window_surface(const gpu::Surface& surface, const gpu::Device& device,
                                gpu::SurfaceConfiguration& config) {
    if (auto st = gpu::configure_surface(surface, device, config); !st) return st;
    const gpu::Extent3d made = gpu::surface_extent(surface);
    std::string asked;
    if (made.width != 0 && made.height != 0 && (made.width != config.width || made.height != config.height)) {
        asked = fmt::format(" (asked {}x{})", config.width, config.height);
        config.width = made.width;
        config.height = made.height;
    }
    log_line("ClientApp", "surface configured: " + describe_surface(config) + asked);
    return {};
}

void fit_render_targets_to_surface(ClientApp& app) {
    if (!app.engine || !app.surface_config) return;
    EngineState& engine = *app.engine;
    const uint32_t w = std::max(app.surface_config->width, kMinWindowSide);
    const uint32_t h = std::max(app.surface_config->height, kMinWindowSide);
    if (w == engine.render_targets.output_width && h == engine.render_targets.output_height) return;
    engine.world.camera.aspect = static_cast<float>(w) / static_cast<float>(h);
    replace_render_targets(engine, engine.gpu_ops.create_render_targets(engine, w, h));
    engine.reset_temporal_history = true;
}

Status configure_surface_to_window(ClientApp& app) {
    if (!app.surface || !app.device || !app.surface_config) return {};
    if (auto st = settle_pending_present(app); !st) return st;
    if (window_has_no_area(app)) {
        app.surface_needs_configure = true;
        return {};
    }
    const PixelSize size = inner_size(*app.window);
    app.surface_config->width = size.width;
    app.surface_config->height = size.height;
    if (auto st = configure_window_surface(*app.surface, *app.device, *app.surface_config); !st) {
        // A window minimised meanwhile is no failure: the surface waits for it to come back.
        if (window_has_no_area(app)) {
            app.surface_needs_configure = true;
            return {};
        }
        return forward_error(frame_error(
            fmt::format("Configuring the window surface ({}) failed", describe_surface(*app.surface_config)),
            std::move(st.error())));
    }
    app.surface_needs_configure = false;
    fit_render_targets_to_surface(app);
    return {};
}

Result<FrameOutcome> present_frame(ClientApp& app, const std::string& label, const FrameRecorder& record) {
    if (!app.surface || !app.device || !app.queue || !app.surface_config) return FrameOutcome::Skipped;
    // One frame at a time: the next is recorded once the last is shown.
    if (app.pending_present) {
        auto last = finish_pending_present(app, std::chrono::nanoseconds::zero());
        if (!last || *last == FrameOutcome::Drawing) return last;
    }
    if (window_has_no_area(app)) return FrameOutcome::Skipped;
    if (app.surface_needs_configure) {
        if (auto st = configure_surface_to_window(app); !st) return forward_error(std::move(st.error()));
        if (app.surface_needs_configure) return FrameOutcome::Skipped;
    }

    auto frame = gpu::get_current_texture(*app.surface);
    if (!frame) return forward_error(frame_error("Acquiring the window's next image failed", std::move(frame.error())));
    switch (frame->status) {
        case gpu::SurfaceStatus::Good:
        case gpu::SurfaceStatus::Suboptimal: break;
        case gpu::SurfaceStatus::Timeout: return FrameOutcome::Skipped;
        case gpu::SurfaceStatus::Outdated:
        case gpu::SurfaceStatus::Lost:
            // This frame is skipped; the next one finds a surface that fits the window again.
            if (auto st = configure_surface_to_window(app); !st) return forward_error(std::move(st.error()));
            return app.surface_needs_configure ? FrameOutcome::Skipped : FrameOutcome::Reconfigured;
    }

    auto view = gpu::create_texture_view(*app.device, frame->texture);
    if (!view) return forward_error(frame_error("Creating the view of the window's image failed", std::move(view.error())));
    gpu::CommandEncoder encoder = gpu::create_command_encoder(*app.device, label);
    record(encoder, *view, frame->texture, app.surface_config->width, app.surface_config->height);
    auto commands = gpu::finish(std::move(encoder));
    if (!commands) {
        gpu::release(*app.device, *view);
        return forward_error(frame_error(fmt::format("Recording {} failed", label), std::move(commands.error())));
    }
    auto submitted = gpu::queue_submit(*app.queue, std::move(*commands));
    // Released views live until the work that uses them has finished.
    gpu::release(*app.device, *view);
    if (!submitted)
        return forward_error(frame_error(fmt::format("Submitting {} failed", label), std::move(submitted.error())));
    app.pending_present = ClientApp::PendingPresent{gpu::queue_submission_serial(*app.queue), frame->status};
    return finish_pending_present(app, std::chrono::nanoseconds::zero());
}

namespace {

// The character screens' frames, timed as they are presented: a frame the device held for long is
// a screen that did not change.
void note_character_screen_frame(ClientApp& app) {
    ClientApp::CharacterScreenFrames& frames = app.character_screen_frames;
    const bool there = app.engine && app.engine->ui.auth.on_account_screens && app.engine->ui.auth.logged_in;
    const bool after_one = std::exchange(frames.last_there, there);
    if (!there) return;
    const auto now = std::chrono::steady_clock::now();
    ++frames.frames;
    if (after_one) {
        const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(now - frames.last).count();
        frames.longest_gap_ms = std::max<uint64_t>(frames.longest_gap_ms, static_cast<uint64_t>(gap));
    }
    frames.last = now;
}

}  // namespace

Status settle_pending_present(ClientApp& app) {
    if (!app.pending_present) return {};
    auto last = finish_pending_present(app, std::chrono::hours(1));
    if (!last) return forward_error(std::move(last.error()));
    // Still drawing after all that: the frame is dropped with the swapchain it was drawn for.
    app.pending_present.reset();
    return {};
}

Result<FrameOutcome> finish_pending_present(ClientApp& app, std::chrono::nanoseconds wait) {
    if (!app.pending_present) return FrameOutcome::Skipped;
    if (!app.surface || !app.queue) {
        app.pending_present.reset();
        return FrameOutcome::Skipped;
    }
    if (!gpu::queue_wait_serial(*app.queue, app.pending_present->serial, wait)) return FrameOutcome::Drawing;
    const gpu::SurfaceStatus acquired = app.pending_present->acquired;
    app.pending_present.reset();
    auto presented = gpu::present_surface(*app.surface);
    if (!presented) return forward_error(frame_error("Presenting the window's image failed", std::move(presented.error())));

    const bool shown = *presented == gpu::SurfaceStatus::Good || *presented == gpu::SurfaceStatus::Suboptimal;
    if (shown) {
        note_character_screen_frame(app);
        std::swap(app.drawn_scene, app.shown_scene);
        app.drawn_scene.valid = false;  // a frame that records none shows no world
    }
    // Frames count from the first one the player can see.
    if (shown && app.window && is_visible(*app.window) && app.frames_presented++ == 0) {
        app.first_frame_at = std::chrono::steady_clock::now();
        log_line("ClientApp", fmt::format("first frame presented ({}x{})", app.surface_config->width,
                                          app.surface_config->height));
    }
    // The next image needs a surface that fits the window again.
    if (acquired == gpu::SurfaceStatus::Suboptimal || *presented != gpu::SurfaceStatus::Good) {
        if (auto st = configure_surface_to_window(app); !st) return forward_error(std::move(st.error()));
    }
    return shown ? FrameOutcome::Presented : FrameOutcome::Reconfigured;
}

std::optional<uint64_t> loading_screen_rest_ns(const LoadingFrameCase& frame) {
    if (!frame.cpu_adapter) return std::nullopt;
    if (frame.first_frame || frame.last_step) return uint64_t{0};
    const uint64_t cost = frame.cost_ns;
    const uint64_t interval = frame.cap_fps != 0 ? pacer_period_ns(frame.cap_fps) : 0;
    const uint64_t by_cap = interval > cost ? interval - cost : 0;
    const uint64_t by_cost = cost > std::numeric_limits<uint64_t>::max() / kLoadingRestPerCost
                                 ? std::numeric_limits<uint64_t>::max()
                                 : cost * kLoadingRestPerCost;
    const uint64_t longest = kLoadingLongestFrameGapNs > cost ? kLoadingLongestFrameGapNs - cost : 0;
    return std::min(std::max(by_cap, by_cost), longest);
}

void log_frame_summary(const ClientApp& app) {
    if (app.frames_presented == 0) {
        log_line("ClientApp", "no frame was presented");
        return;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - app.first_frame_at).count();
    // The first frame starts the clock, so the rate counts the frames after it.
    const double fps = seconds > 0.0 ? static_cast<double>(app.frames_presented - 1) / seconds : 0.0;
    log_line("ClientApp", fmt::format("{} frames presented in {:.1f} s ({:.1f} fps)", app.frames_presented, seconds, fps));
}

void end_run_with_error(ClientApp& app, EventLoop& loop, Error error) {
    if (!app.fatal_error) app.fatal_error = std::move(error);
    if (app.boot_progress) request_boot_shutdown(*app.boot_progress);
    exit_event_loop(loop);
}

}  // namespace zo

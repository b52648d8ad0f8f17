#include "render_engine/app/client_app/client_app.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "render_engine/app/client_app/display_mode.h"
#include "render_engine/app/client_app/guild_crest_dialog.h"
#include "render_engine/app/client_app/surface_config.h"
#include "render_engine/app/client_app/surface_frames.h"
#include "platform/log.h"
#include "platform/process_start.h"
#include "platform/stop_request.h"
#include "render_engine/engine/engine_state.h"
#include "shader_ui/panels/guild/guild_logo_upload.h"
#include "render_engine/app/settings/settings_store.h"

namespace zo {
namespace {

constexpr uint8_t kFirstFrameStage = 4;
constexpr uint32_t kFirstFramePermille = 20;
constexpr float kFirstFrameProgress = 0.02f;
constexpr float kFirstFrameDt = 1.0f / 60.0f;

PixelSize at_least_min(PixelSize s) {
    return PixelSize{std::max(s.width, kMinWindowSide), std::max(s.height, kMinWindowSide)};
}

// A stop request leaves as a window close does: the boot is told to stop, the loop ends, and
// teardown follows. Bring-up looks between its slow steps too, so the request is obeyed promptly.
bool leave_on_stop_request(ClientApp& app, EventLoop& loop) {
    if (!app.services.stop_requested || !app.services.stop_requested()) return false;
    const int signal = stop_request_signal();
    log_line("ClientApp", signal ? fmt::format("stop requested by signal {}", signal) : "stop requested");
    if (app.boot_progress) request_boot_shutdown(*app.boot_progress);
    exit_event_loop(loop);
    return true;
}

// Shows the first loading-screen frame and waits until the device has finished it. Drawn before the
// window is shown, so its pipelines are ready, and again once it is shown.
Status draw_first_frame(ClientApp& app) {
    auto shown = present_frame(app, std::string(kFirstFrameLabel),
                               [&](gpu::CommandEncoder& encoder, gpu::TextureView view, gpu::Texture texture, uint32_t w,
                                   uint32_t h) {
                                   draw_boot_splash(*app.boot_splash, encoder, *app.queue, view, texture, w, h,
                                                    kFirstFrameProgress, kFirstFrameStage, 1.0f, 0.0f, kFirstFrameDt);
                               });
    if (!shown) return forward_error(std::move(shown.error()));
    if (*shown == FrameOutcome::Drawing) {
        if (auto last = finish_pending_present(app, std::chrono::hours(1)); !last)
            return forward_error(std::move(last.error()));
    }
    gpu::device_wait_idle(*app.device);
    return {};
}

}  // namespace

StartMonitor choose_start_monitor(const EventLoop& loop) {
    std::optional<Monitor> m = primary_monitor(loop);
    if (!m) {
        auto all = available_monitors(loop);
        if (!all.empty()) m = std::move(all.front());
    }
    StartMonitor out;
    if (!m) return out;
    out.position = m->position.value_or(PixelPoint{});
    // A monitor the library cannot measure counts as the fallback desktop size.
    if (m->size.width > 0 && m->size.height > 0) out.size = m->size;
    return out;
}

uint32_t choose_loading_screen_fps_cap(gpu::DeviceType type, uint32_t configured_cap) {
    if (configured_cap != 0) return configured_cap;
    return type == gpu::DeviceType::Cpu ? kCpuLoadingScreenFpsCap : 0;
}

ClientAppServices default_client_app_services() {
    ClientAppServices s;
    s.load_settings = [] { return load_client_settings(); };
    s.make_pacer = [] { return make_frame_pacer(); };
    s.create_gpu_device = [](const gpu::Instance& instance, const gpu::Surface* surface) {
        return create_gpu_device(instance, surface);
    };
    s.boot = default_boot_services();
    s.stop_requested = [] { return poll_stop_request(); };
    s.start_own_executable = [](std::span<const std::string> arguments) { return start_own_executable(arguments); };
    s.pick_crest_file = [] { return pick_guild_crest_file(); };
    s.guild_logo_upload = guild_logo_upload;
    return s;
}

ClientApp::~ClientApp() {
    // GPU objects go before the window they present to; the audio driver goes last.
    if (device) release_stage_warmup(stage_warmup, *device);
    boot_splash.reset();
    surface_config.reset();
    surface.reset();
    queue.reset();
    device.reset();
    adapter.reset();
    window.reset();
    sdr_view_formats.clear();
    pacer = FramePacer{};
    boot_progress.reset();
    boot_results.reset();
    engine.reset();
    packs.reset();
    cursor_set.reset();
    crest_answer.reset();
    audio = AudioDriver{};
}

ClientApp client_app_new(std::string realm_address, ClientAppServices services) {
    ClientApp app;
    app.pacer = services.make_pacer ? services.make_pacer() : make_frame_pacer();
    app.boot_progress = std::make_shared<BootProgress>();
    app.last_frame_at = std::chrono::steady_clock::now();
    app.engine_started_at = app.last_frame_at;
    // Missing or unreadable settings are not worth a word here: the defaults serve.
    std::optional<ClientSettingsConfig> settings = services.load_settings ? services.load_settings() : std::nullopt;
    app.audio = audio_driver_new(settings.value_or(ClientSettingsConfig{}));
    app.realm_address = std::move(realm_address);
    app.services = std::move(services);
    return app;
}

void handle_resume(ClientApp& app, EventLoop& loop) {
    if (app.window) return;
    // A request that came while the engine loaded ends the run before any window opens.
    if (leave_on_stop_request(app, loop)) return;
    enable_timer_resolution();

    const StartMonitor monitor = choose_start_monitor(loop);

    std::optional<RgbaImage> icon = decode_rgba_capped(window_icon_png(), kMaxPackImageSide);
    WindowAttributes attributes;
    attributes.title = std::string(kWindowTitle);
    if (icon) attributes.icon = RgbaView{icon->width, icon->height, icon->pixels};
    attributes.inner_size = at_least_min(monitor.size);
    attributes.position = monitor.position;
    attributes.visible = false;
    attributes.decorations = false;
    attributes.prefer_dark_theme = true;
    auto created = create_window(loop, attributes);
    if (!created) {
        // A GPU window needs a Vulkan driver: without one, say that rather than the window library's
        // view of it.
        if (auto instance = build_instance_descriptor(); !instance) {
            std::fputs(fmt::format(fmt::runtime(kGpuDeviceInitError), error_text(instance.error())).c_str(), stderr);
            std::fputc('\n', stderr);
            end_run_with_error(app, loop, std::move(instance.error()));
            return;
        }
        end_run_with_error(app, loop, error_with_context("Cannot open the game window", std::move(created.error())));
        return;
    }
    Window window = std::move(*created);
    if (leave_on_stop_request(app, loop)) return;

    if (auto cursor = make_builtin_cursor(loop)) set_cursor(window, *cursor);
    set_cursor_visible(window, true);

    const PixelSize window_size = inner_size(window);
    // The swapchain must match the window's current extent (X11 refuses anything else), so the
    // larger-of-monitor-and-window size is kept within the window's own size.
    const PixelSize first_size = first_surface_size(monitor.size, window_size, at_least_min(window_size));

    // Every failure from here on is the machine's (no driver, no surface): it ends the run with its
    // cause, through the engine's fatal report.
    auto instance = build_instance_descriptor();
    if (!instance) {
        std::fputs(fmt::format(fmt::runtime(kGpuDeviceInitError), error_text(instance.error())).c_str(), stderr);
        std::fputc('\n', stderr);
        end_run_with_error(app, loop, std::move(instance.error()));
        return;
    }
    if (leave_on_stop_request(app, loop)) return;
    void* native = native_window_handle(window);
    if (!native) {
        end_run_with_error(app, loop, Error{"The game window has no native handle for a GPU surface", {}});
        return;
    }
    auto surface = gpu::create_surface(*instance, native);
    if (!surface) {
        end_run_with_error(app, loop,
                           error_with_context("Cannot make a GPU surface for the game window", std::move(surface.error())));
        return;
    }
    auto gpu_context = app.services.create_gpu_device(*instance, &*surface);
    if (!gpu_context) {
        std::fputs(fmt::format(fmt::runtime(kGpuDeviceInitError), error_text(gpu_context.error())).c_str(), stderr);
        std::fputc('\n', stderr);
        end_run_with_error(app, loop, std::move(gpu_context.error()));
        return;
    }
    GpuContext& ctx = *gpu_context;
    const RenderConfig& rc = ctx.render_config;
    if (leave_on_stop_request(app, loop)) return;

    const gpu::SurfaceCapabilities caps = gpu::surface_capabilities(*surface, ctx.adapter);
    const bool view_formats_allowed =
        (gpu::adapter_downlevel_capabilities(ctx.adapter).flags & gpu::DownlevelFlagSurfaceViewFormats) != 0;
    SurfaceChoice choice =
        choose_surface_configuration(caps, view_formats_allowed, rc.vsync_mode, rc.low_latency_mode, first_size);
    if (auto st = configure_window_surface(*surface, ctx.device, choice.config); !st) {
        end_run_with_error(app, loop,
                           error_with_context(fmt::format("Configuring the window surface ({}) failed",
                                                          describe_surface(choice.config)),
                                              std::move(st.error())));
        return;
    }

    app.adapter = ctx.adapter;
    app.device = ctx.device;
    app.queue = ctx.queue;
    app.surface = std::move(*surface);
    app.surface_config = choice.config;
    app.window = window;
    app.boot_render_config = rc;
    const gpu::DeviceType device_type = gpu::adapter_info(ctx.adapter).device_type;
    app.loading_screen_fps_cap = choose_loading_screen_fps_cap(device_type, app.services.boot_frame_fps_cap);
    app.loading_pace.by_cost = device_type == gpu::DeviceType::Cpu;
    auto splash = create_boot_splash(ctx.device, ctx.queue, choice.config.format, nullptr);
    if (!splash) {
        end_run_with_error(app, loop, error_with_context("Creating the loading screen failed", std::move(splash.error())));
        return;
    }
    app.boot_splash = std::move(*splash);
    app.boot_splash->video_half_rate = device_type == gpu::DeviceType::Cpu;
    set_boot_stage(*app.boot_progress, kFirstFrameStage, kFirstFramePermille);
    if (auto st = draw_first_frame(app); !st) {
        end_run_with_error(app, loop, std::move(st.error()));
        return;
    }
    if (leave_on_stop_request(app, loop)) return;

    const uint8_t mode = std::min<uint8_t>(rc.window_mode, 2);
    apply_window_mode(window, static_cast<WindowMode>(mode), rc.resolution_idx);
    set_visible(window, true);
    if (is_visible(window) && !is_minimized(window) && !has_focus(window)) focus_window(window);

    auto [results_tx, results_rx] = make_channel<BootResult>();

    // Showing the window (and the display mode) may have changed its size.
    const PixelSize shown = at_least_min(inner_size(window));
    if (shown.width != app.surface_config->width || shown.height != app.surface_config->height) {
        if (auto st = configure_surface_to_window(app); !st) {
            end_run_with_error(app, loop, std::move(st.error()));
            return;
        }
    }
    // A window system need not keep what was presented to a window before it was shown (X11 does
    // not): the loading screen goes up again, before the boot takes the cores, so the window never
    // sits empty while a software device draws the next frame.
    if (auto st = draw_first_frame(app); !st) {
        end_run_with_error(app, loop, std::move(st.error()));
        return;
    }
    if (leave_on_stop_request(app, loop)) return;

    BootThreadInputs inputs;
    inputs.results = std::move(results_tx);
    inputs.server_address = app.realm_address;
    inputs.adapter_name = ctx.adapter_label;
    inputs.render_config = rc;
    inputs.progress = app.boot_progress;
    inputs.device = ctx.device;
    inputs.queue = ctx.queue;
    inputs.surface_format = choice.config.format;
    inputs.surface_format_linear = choice.view_format;
    inputs.surface_width = app.surface_config->width;
    inputs.surface_height = app.surface_config->height;
    // A thread that cannot start drops the only sender: the frame tick then finds the channel
    // closed and reports it, so the error itself (logged by the starter) needs no handling here.
    (void)start_boot_thread(std::move(inputs), app.services.boot);

    app.surface_format = choice.config.format;
    app.view_format = choice.view_format;
    app.sdr_surface_format = choice.config.format;
    app.sdr_view_format = choice.view_format;
    app.sdr_view_formats = app.surface_config->view_formats;
    app.applied_window_mode = mode;
    app.applied_resolution_idx = rc.resolution_idx;
    app.applied_vsync_mode = rc.vsync_mode;
    app.applied_low_latency = rc.low_latency_mode;
    app.applied_hdr = false;
    app.boot_results = std::move(results_rx);
    app.splash_fade = 1.0f;
    app.last_frame_at = std::chrono::steady_clock::now();
}

void handle_events_drained(ClientApp& app, EventLoop& loop) {
    if (leave_on_stop_request(app, loop)) return;
    set_control_flow(loop, ControlFlow::Poll);
    if (app.window) request_redraw(*app.window);
}

}  // namespace zo

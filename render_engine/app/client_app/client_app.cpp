#include "render_engine/app/client_app/client_app.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "render_engine/app/client_app/display_mode.h"
#include "render_engine/app/client_app/surface_config.h"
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

// Shows one loading-screen frame; a surface without a texture skips it.
void draw_first_frame(ClientApp& app, const gpu::SurfaceConfiguration& config) {
    auto frame = gpu::get_current_texture(*app.surface);
    if (!frame) return;
    auto view = gpu::create_texture_view(*app.device, frame->texture);
    if (!view) return;
    gpu::CommandEncoder encoder = gpu::create_command_encoder(*app.device, std::string(kFirstFrameLabel));
    draw_boot_splash(*app.boot_splash, encoder, *app.queue, *view, config.width, config.height, kFirstFrameProgress,
                     kFirstFrameStage, 1.0f, 0.0f, kFirstFrameDt);
    auto commands = gpu::finish(std::move(encoder));
    if (commands) {
        std::vector<gpu::CommandBuffer> buffers;
        buffers.push_back(std::move(*commands));
        (void)gpu::queue_submit(*app.queue, std::move(buffers));
    }
    (void)gpu::present_surface(*app.surface);
    gpu::release(*app.device, *view);
    gpu::device_wait_idle(*app.device);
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

ClientAppServices default_client_app_services() {
    ClientAppServices s;
    s.load_settings = [] { return load_client_settings(); };
    s.make_pacer = [] { return make_frame_pacer(); };
    s.create_gpu_device = [](const gpu::Instance& instance, const gpu::Surface* surface) {
        return create_gpu_device(instance, surface);
    };
    s.boot = default_boot_services();
    return s;
}

ClientApp::~ClientApp() {
    // GPU objects go before the window they present to; the audio driver goes last.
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
    // Missing or unreadable settings are not worth a word here: the defaults serve.
    std::optional<ClientSettingsConfig> settings = services.load_settings ? services.load_settings() : std::nullopt;
    app.audio = audio_driver_new(settings.value_or(ClientSettingsConfig{}));
    app.realm_address = std::move(realm_address);
    app.services = std::move(services);
    return app;
}

void handle_resume(ClientApp& app, EventLoop& loop) {
    if (app.window) return;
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
        exit_event_loop(loop);
        return;
    }
    Window window = std::move(*created);

    if (auto cursor = make_builtin_cursor(loop)) set_cursor(window, *cursor);
    set_cursor_visible(window, true);

    const PixelSize window_size = inner_size(window);
    // The swapchain must match the window's current extent (X11 refuses anything else), so the
    // larger-of-monitor-and-window size is kept within the window's own size.
    const PixelSize first_size = first_surface_size(monitor.size, window_size, at_least_min(window_size));

    auto instance = build_instance_descriptor();
    if (!instance) {
        exit_event_loop(loop);
        return;
    }
    void* native = native_window_handle(window);
    if (!native) {
        exit_event_loop(loop);
        return;
    }
    auto surface = gpu::create_surface(*instance, native);
    if (!surface) {
        exit_event_loop(loop);
        return;
    }
    auto gpu_context = app.services.create_gpu_device(*instance, &*surface);
    if (!gpu_context) {
        std::fputs(fmt::format(fmt::runtime(kGpuDeviceInitError), error_text(gpu_context.error())).c_str(), stderr);
        std::fputc('\n', stderr);
        exit_event_loop(loop);
        return;
    }
    GpuContext& ctx = *gpu_context;
    const RenderConfig& rc = ctx.render_config;

    const gpu::SurfaceCapabilities caps = gpu::surface_capabilities(*surface, ctx.adapter);
    const bool view_formats_allowed =
        (gpu::adapter_downlevel_capabilities(ctx.adapter).flags & gpu::DownlevelFlagViewFormats) != 0;
    SurfaceChoice choice =
        choose_surface_configuration(caps, view_formats_allowed, rc.vsync_mode, rc.low_latency_mode, first_size);
    (void)gpu::configure_surface(*surface, ctx.device, choice.config);

    app.adapter = ctx.adapter;
    app.device = ctx.device;
    app.queue = ctx.queue;
    app.surface = std::move(*surface);
    app.boot_splash = create_boot_splash(ctx.device, ctx.queue, choice.config.format, nullptr);
    set_boot_stage(*app.boot_progress, kFirstFrameStage, kFirstFramePermille);
    draw_first_frame(app, choice.config);

    const uint8_t mode = std::min<uint8_t>(rc.window_mode, 2);
    apply_window_mode(window, static_cast<WindowMode>(mode), rc.resolution_idx);
    set_visible(window, true);
    if (is_visible(window) && !is_minimized(window) && !has_focus(window)) focus_window(window);

    auto [results_tx, results_rx] = make_channel<BootResult>();

    const PixelSize shown = at_least_min(inner_size(window));
    if (shown.width != choice.config.width || shown.height != choice.config.height) {
        choice.config.width = shown.width;
        choice.config.height = shown.height;
        (void)gpu::configure_surface(*app.surface, ctx.device, choice.config);
    }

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
    inputs.surface_width = choice.config.width;
    inputs.surface_height = choice.config.height;
    // A thread that cannot start drops the only sender: the frame tick then finds the channel closed.
    (void)start_boot_thread(std::move(inputs), app.services.boot);

    app.surface_format = choice.config.format;
    app.view_format = choice.view_format;
    app.sdr_surface_format = choice.config.format;
    app.sdr_view_format = choice.view_format;
    app.sdr_view_formats = choice.config.view_formats;
    app.applied_window_mode = mode;
    app.applied_resolution_idx = rc.resolution_idx;
    app.applied_vsync_mode = rc.vsync_mode;
    app.applied_low_latency = rc.low_latency_mode;
    app.applied_hdr = false;
    app.boot_results = std::move(results_rx);
    app.splash_fade = 1.0f;
    app.surface_config = std::move(choice.config);
    app.window = std::move(window);
    app.last_frame_at = std::chrono::steady_clock::now();
}

void handle_events_drained(ClientApp& app, EventLoop& loop) {
    set_control_flow(loop, ControlFlow::Poll);
    if (app.window) request_redraw(*app.window);
}

}  // namespace zo

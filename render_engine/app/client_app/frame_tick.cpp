#include "render_engine/app/client_app/frame_tick.h"

#include <algorithm>
#include <string>
#include <utility>

#include "render_engine/app/client_app/crash_hook.h"

namespace zo {
namespace {

void report_boot_failure(ClientApp& app, EventLoop& loop, std::string_view caption, const std::string& text) {
    write_crash_report(text);  // also echoes the text to the standard error stream
    show_error_box(caption, text);
    app.boot_failure_reported = true;
    exit_event_loop(loop);
}

void draw_loading_screen(ClientApp& app, float dt) {
    if (!app.boot_splash || !app.surface || !app.device || !app.queue || !app.surface_config) return;
    auto frame = gpu::get_current_texture(*app.surface);
    if (!frame) return;
    auto view = gpu::create_texture_view(*app.device, frame->texture);
    if (!view) return;
    sync_boot_texts(*app.boot_splash, *app.boot_progress);
    gpu::CommandEncoder encoder = gpu::create_command_encoder(*app.device);
    const float progress = static_cast<float>(app.boot_progress->progress_permille.load()) / 1000.0f;
    draw_boot_splash(*app.boot_splash, encoder, *app.queue, *view, app.surface_config->width,
                     app.surface_config->height, progress, app.boot_progress->stage.load(), app.splash_fade,
                     app.gateway_reveal, dt);
    if (auto commands = gpu::finish(std::move(encoder))) {
        std::vector<gpu::CommandBuffer> buffers;
        buffers.push_back(std::move(*commands));
        (void)gpu::queue_submit(*app.queue, std::move(buffers));
    }
    (void)gpu::present_surface(*app.surface);
    gpu::release(*app.device, *view);
}

}  // namespace

BootPoll take_boot_result(ClientApp& app, EventLoop& loop) {
    if (app.engine || !app.boot_results) return BootPoll::NotWaiting;
    BootResult result;
    const RecvStatus status = app.boot_results->try_recv(result);
    if (status == RecvStatus::Empty) return BootPoll::Pending;
    app.boot_results.reset();
    if (status != RecvStatus::Value) {
        report_boot_failure(app, loop, kBootThreadPanicCaption, std::string(kBootThreadGoneText));
        return BootPoll::Disconnected;
    }
    if (!result) {
        report_boot_failure(app, loop, kEngineInitErrorCaption,
                            std::string(kEngineInitErrorHead) + error_text(result.error()));
        return BootPoll::Failed;
    }
    if (!*result || !(*result)->engine) {
        exit_event_loop(loop);
        return BootPoll::Stopped;
    }
    app.engine = std::move((*result)->engine);
    app.packs = std::move((*result)->packs);
    if (!app.cursor_set && app.packs && app.window) {
        app.cursor_set = load_cursor_set(loop, *app.packs);
        if (app.cursor_set) set_cursor(*app.window, app.cursor_set->default_cursor);
    }
    return BootPoll::Ready;
}

void frame_tick(ClientApp& app, EventLoop& loop) {
    const auto now = std::chrono::steady_clock::now();
    const float dt = std::chrono::duration<float>(now - app.last_frame_at).count();
    app.last_frame_at = now;
    if (dt > 0.0f) app.smoothed_fps += (std::min(1.0f / dt, 1000.0f) - app.smoothed_fps) * 0.1f;
    const BootPoll poll = take_boot_result(app, loop);
    if (poll != BootPoll::Pending && poll != BootPoll::Ready && poll != BootPoll::NotWaiting) return;
    draw_loading_screen(app, dt);
}

}  // namespace zo

#include "render_engine/app/client_app/frame_tick.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/log.h"
#include "render_engine/app/client_app/crash_hook.h"
#include "render_engine/app/client_app/surface_frames.h"

namespace zo {
namespace {

// The smoothed frame rate's weight of the newest sample, and the shortest frame time it counts.
constexpr float kFpsSampleWeight = 0.08f;
constexpr float kMinFrameSeconds = 0.00005f;

void report_boot_failure(ClientApp& app, EventLoop& loop, std::string_view caption, const std::string& text) {
    write_crash_report(text);  // also echoes the text to the standard error stream
    show_error_box(caption, text);
    app.boot_failure_reported = true;
    exit_event_loop(loop);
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
    if (!result && result.error().code == kBootErrorAlreadyShown) {
        // The boot thread showed its own box; the run still ends as a failure.
        log_line("Boot", "boot stopped: " + error_text(result.error()));
        app.boot_failure_reported = true;
        exit_event_loop(loop);
        return BootPoll::Failed;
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
    const float dt = now > app.last_frame_at ? std::chrono::duration<float>(now - app.last_frame_at).count() : 0.0f;
    app.last_frame_at = now;
    app.smoothed_fps = kFpsSampleWeight * (1.0f / std::max(dt, kMinFrameSeconds)) + (1.0f - kFpsSampleWeight) * app.smoothed_fps;

    const BootPoll poll = take_boot_result(app, loop);
    if (poll != BootPoll::Pending && poll != BootPoll::Ready && poll != BootPoll::NotWaiting) return;
    if (!app.boot_splash || !app.surface || !app.surface_config || !app.queue || !app.device) return;

    // Only the loading screen exists so far, before and after the engine state arrives.
    auto shown = present_frame(app, std::string(kBootSplashFrameLabel),
                                     [&](gpu::CommandEncoder& encoder, gpu::TextureView view, uint32_t w, uint32_t h) {
                                         sync_boot_texts(*app.boot_splash, *app.boot_progress);
                                         const uint32_t permille =
                                             std::min<uint32_t>(app.boot_progress->progress_permille.load(), 1000);
                                         const uint8_t stage = std::min<uint8_t>(app.boot_progress->stage.load(), 7);
                                         draw_boot_splash(*app.boot_splash, encoder, *app.queue, view, w, h,
                                                          static_cast<float>(permille) * 0.001f, stage, 1.0f, 0.0f, dt);
                                     });
    if (!shown) {
        end_run_with_error(app, loop, std::move(shown.error()));
        return;
    }
    // A surface configured again skips its frame unpaced: the next one follows at once.
    if (*shown == FrameOutcome::Reconfigured) return;
    const RenderConfig& rc = app.engine ? app.engine->render_config : app.boot_render_config;
    const bool focused = app.window && has_focus(*app.window);
    // A frame that could not be shown still waits, at the lowest pace, so a minimised window
    // costs next to nothing.
    const uint32_t target = *shown == FrameOutcome::Presented
                                ? loading_screen_fps_target(rc.fps_cap, rc.bg_fps_cap, focused)
                                : kPacerLowestRate;
    pace_frame(app.pacer, target);
}

}  // namespace zo

#include "render_engine/app/client_app/loading_screen_residency.h"

#include <utility>

#include "platform/process_memory.h"
#include "render_engine/app/client_app/client_app.h"
#include "render_engine/assets/boot_splash.h"
#include "render_engine/assets/ui_backdrops.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/gpu_memory_report.h"
#include "render_engine/pipelines/engine_pipelines.h"

namespace zo {

bool loading_screen_drawn(const ClientApp& app, bool on_account_screens, bool world_sets) {
    // A settings change's warm-up in the world shows it from its first frame, long after it went.
    const bool settings_warmup = !on_account_screens && app.stage_warmup.for_settings;
    return on_account_screens || !world_sets || settings_warmup || app.splash_fade > kLoadingScreenVisibleAlpha;
}

Status fit_loading_screen(ClientApp& app, bool drawn) {
    EngineState* engine = app.engine.get();
    if (!drawn) {
        if (!app.boot_splash || !app.boot_splash->gpu || !app.device) return {};
        if (++app.loading_screen_idle_frames < kLoadingScreenIdleFrames) return {};
        const uint64_t before = process_memory().resident;
        app.loading_screen_released = app.boot_splash->gpu->format;
        app.boot_splash.reset();
        // The class-creation and character-stage backdrops go too, pipelines and videos: only the
        // account screens draw them.
        if (engine) release_account_backdrops(engine->backdrops);
        give_memory_back(*app.device, "with the loading screen released in the world", before);
        // What the world holds from here on, by kind and by set.
        if (engine)
            log_gpu_memory(*app.device, "in the world without the loading screen",
                           describe_pipeline_sets(pipeline_set_counts(engine->pipelines)));
        return {};
    }
    app.loading_screen_idle_frames = 0;
    if (!app.device || !app.queue) return {};
    // The account screens' backdrops come back with those screens only: the world's frames that draw
    // the loading screen (a wait for the world's sets, a settings change's warm-up) draw no stage.
    if (engine && engine->ui.auth.on_account_screens && engine->backdrops.account_videos_released)
        if (auto st = make_account_backdrops(engine->backdrops, app.packs.get(), engine->surface_format,
                                             engine->render_config.msaa_samples);
            !st)
            return forward_error(error_with_context("Making the account screens' backdrops again failed",
                                                    std::move(st.error())));
    if (app.boot_splash || !app.loading_screen_released) return {};
    auto splash = create_boot_splash(*app.device, *app.queue, *app.loading_screen_released, nullptr);
    if (!splash)
        return forward_error(error_with_context("Creating the loading screen again failed", std::move(splash.error())));
    app.loading_screen_released.reset();
    app.boot_splash = std::move(*splash);
    app.boot_splash->video_half_rate = gpu::device_adapter_info(*app.device).device_type == gpu::DeviceType::Cpu;
    // The bar was full when it went; the world's wait sets its own.
    app.boot_splash->displayed_progress = 1.0f;
    return {};
}

}  // namespace zo

#include "render_engine/app/client_app/stage_warmup.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/log.h"
#include "render_engine/engine/engine_state.h"

namespace zo {

namespace {

// The target matches the screen's format and size: the compiled code is keyed by the target's
// format, and the passes are sized to the screen.
Status fit_warmup_target(StageWarmup& warmup, const gpu::Device& device, gpu::Texture surface_texture, uint32_t width,
                         uint32_t height) {
    if (warmup.view && warmup.width == width && warmup.height == height) return {};
    release_stage_warmup(warmup, device);
    const gpu::TextureFormat format = gpu::texture_descriptor(device, surface_texture).format;
    auto texture = gpu::create_texture(device, {"stage_warmup", {width, height, 1}, 1, 1, gpu::TextureDimension::D2,
                                                format, gpu::TextureUsageRenderAttachment, {}});
    if (!texture) return forward_error(std::move(texture.error()));
    auto view = gpu::create_texture_view(device, *texture);
    if (!view) {
        gpu::release(device, *texture);
        return forward_error(std::move(view.error()));
    }
    warmup.texture = *texture;
    warmup.view = *view;
    warmup.width = width;
    warmup.height = height;
    return {};
}

std::string_view warmed_what(const StageWarmup& warmup) {
    if (warmup.for_settings) return "the world's frame after a settings change";
    return warmup.in_world ? "the world's first frame" : "the character stage";
}

uint64_t ms_since(const StageWarmup& warmup) {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(warmup.now() - warmup.began).count());
}

}  // namespace

bool held_by_compiles(std::chrono::steady_clock::duration took,
                      std::optional<std::chrono::steady_clock::duration> quickest) {
    return took >= kStageWarmupFrameBudget && (!quickest || took >= *quickest + kStageWarmupFrameBudget);
}

uint32_t next_first_draws(uint32_t last, bool held) {
    if (held) return 1;
    return std::min(std::max(last, 1u) * 2, kStageWarmupFirstDrawsCap);
}

bool stage_warmup_applies(const StageWarmup& warmup, const EngineState& engine) {
    if (!engine.render_config.cpu_adapter || !engine.world_ready) return false;
    const AuthScreenState& auth = engine.ui.auth;
    if (!auth.on_account_screens) return !warmup.world_shown;
    return auth.logged_in && !auth.create_form_open;
}

bool record_stage_frame(StageWarmup& warmup, EngineState& engine, gpu::CommandEncoder& encoder,
                        gpu::TextureView surface_view, gpu::Texture surface_texture, uint32_t width, uint32_t height,
                        float frame_value, bool software_cursor) {
    // The last warm-up frame, which drew into it, has been submitted.
    if (!warmup.warming) {
        release_stage_warmup(warmup, engine.device);
        warmup.for_settings = false;
    }
    // From the stage into the world (or back) with no other screen between: that frame warms too.
    const bool in_world = !engine.ui.auth.on_account_screens;
    if (in_world != warmup.in_world) {
        warmup.in_world = in_world;
        warmup.warming = true;
        warmup.frames = 0;
    }
    if (warmup.warming && warmup.frames == 0 && in_world && warmup.compiles_cheap && !warmup.for_settings)
        warmup.warming = false;
    gpu::TextureView target = surface_view;
    if (warmup.warming) {
        if (auto st = fit_warmup_target(warmup, engine.device, surface_texture, width, height); !st) {
            log_line("Render", fmt::format("{} draws without its warm-up: {}", warmed_what(warmup), error_text(st.error())));
            warmup.warming = false;
            warmup.world_shown = in_world;
        } else {
            target = warmup.view;
        }
    }
    const auto now = warmup.now();
    if (!warmup.warming) {
        warmup.first_draws = in_world ? kStageWarmupFirstDrawsCap : 1;
    } else if (warmup.frames == 0) {
        warmup.first_draws = 1;
        warmup.over_budget = false;
        warmup.quickest.reset();
    } else {
        // One frame is drawn at a time: the last one cost what passed since it was recorded.
        const auto took = now - warmup.last_frame_at;
        const bool held = held_by_compiles(took, warmup.quickest);
        // The first frame has no quickest to be told from: alone it says nothing of the cache.
        warmup.over_budget = warmup.over_budget || (held && warmup.quickest);
        warmup.quickest = warmup.quickest ? std::min(*warmup.quickest, took) : took;
        warmup.first_draws = next_first_draws(warmup.first_draws, held);
    }
    warmup.last_frame_at = now;
    const uint32_t deferred_before = gpu::first_draws_deferred(encoder);
    gpu::limit_first_draws(encoder, warmup.first_draws);
    engine.gpu_ops.render_frame(engine, encoder, target, frame_value, software_cursor);
    gpu::limit_first_draws(encoder, std::nullopt);
    const bool complete = gpu::first_draws_deferred(encoder) == deferred_before;
    if (!warmup.warming) {
        // Drawn on the screen with something new to it (a hero just made): once, then the warm-up
        // takes the rest.
        if (!complete) {
            warmup.warming = true;
            warmup.frames = 0;
        } else if (in_world) {
            warmup.world_shown = true;
        }
        return true;
    }
    if (warmup.frames++ == 0) warmup.began = now;
    if (complete) {
        warmup.warming = false;
        warmup.world_shown = in_world;
        if (warmup.frames > 1) warmup.compiles_cheap = !warmup.over_budget;
        log_line("Render", fmt::format("{} warmed: its frame let in its new pipelines a few a frame over {} frames "
                                       "in {} ms; it is shown from the next frame",
                                       warmed_what(warmup), warmup.frames, ms_since(warmup)));
    }
    return false;
}

void stage_warmup_not_drawn(StageWarmup& warmup, const EngineState& engine) {
    if (warmup.warming && warmup.frames > 0)
        log_line("Render", fmt::format("{} left while it warmed ({} frames in {} ms): what it had not drawn is "
                                       "compiled where it is first drawn",
                                       warmed_what(warmup), warmup.frames, ms_since(warmup)));
    release_stage_warmup(warmup, engine.device);
    warmup.warming = true;
    warmup.frames = 0;
    warmup.for_settings = false;
    if (engine.ui.auth.on_account_screens) warmup.world_shown = false;
}

void stage_warmup_after_settings(StageWarmup& warmup, const EngineState& engine) {
    if (!engine.render_config.cpu_adapter || engine.ui.auth.on_account_screens) return;
    warmup.world_shown = false;
    warmup.warming = true;
    warmup.frames = 0;
    warmup.for_settings = true;
}

void release_stage_warmup(StageWarmup& warmup, const gpu::Device& device) {
    if (warmup.view) gpu::release(device, warmup.view);
    if (warmup.texture) gpu::release(device, warmup.texture);
    warmup.view = {};
    warmup.texture = {};
    warmup.width = warmup.height = 0;
}

}  // namespace zo

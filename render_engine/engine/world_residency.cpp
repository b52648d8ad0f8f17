#include "render_engine/engine/world_residency.h"

#include <bit>
#include <chrono>
#include <string_view>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/process_memory.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/gpu_memory_report.h"

namespace zo {

namespace {

int64_t ms_since(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
}

// Makes or releases one resource so that it is there exactly in the world. Queued frames may still
// sample what is released: the GPU layer waits for them before it goes.
template <typename Make, typename Release>
Status follow(bool in_world, bool made, std::string_view what, Make make, Release release) {
    if (in_world == made) return {};
    if (!in_world) {
        release();
        log_line("Render", fmt::format("{} released with the world", what));
        return {};
    }
    const auto started = std::chrono::steady_clock::now();
    if (auto st = make(); !st) return std::unexpected(error_with_context("Entering the world", std::move(st.error())));
    log_line("Render", fmt::format("{} made for the world in {} ms", what, ms_since(started)));
    return {};
}

}  // namespace

Status follow_world_residency(EngineState& engine, const PackSet* packs) {
    if (!engine.device) return {};
    const bool in_world = !engine.ui.auth.on_account_screens;
    const BindGroupLayouts& layouts = engine.pipelines.bind_group_layouts;
    // Without the skill layout there are no skill pipelines either: nothing would draw the array.
    if (layouts.skill_tex_bgl) {
        VfxBatch& batch = engine.vfx_batch;
        if (!in_world) {
            if (batch.skill_textures.texture) {
                vfx_batch_release_skill_textures(engine.device, batch);
                log_line("Render", "skill effect textures released with the world");
            }
            batch.skill_layers_read = 0;  // what the account screens drew does not count
        } else {
            // A painted layer (5.3 MiB) only while something in the world draws effects shaded from
            // it: a walk through town never needs one, the helper's range ring only its runes.
            const auto started = std::chrono::steady_clock::now();
            const uint64_t resident_before = process_memory().resident;
            const bool painted_before = batch.skill_textures.texture && !batch.skill_placeholder;
            auto step = vfx_batch_follow_skill_textures(engine.device, engine.queue, packs, layouts.skill_tex_bgl, batch,
                                                        engine.world.clock.monotonic_ns());
            if (!step) return std::unexpected(error_with_context("In the world", std::move(step.error())));
            if (*step == SkillTextureStep::LoadStarted)
                log_line("Render", kSkillTexturesLoadingText);
            else if (*step == SkillTextureStep::Painted)
                log_line("Render", fmt::format("skill effect textures made: {} of {} layers held (upload {} ms)",
                                               std::popcount(batch.skill_textures.layers), kSkillLayerCount,
                                               ms_since(started)));
            else if (*step == SkillTextureStep::Idle)
                log_line("Render", fmt::format("skill effect textures released: no drawn effect read them for {} s",
                                               kSkillLayersIdleNs / 1'000'000'000));
            if (*step == SkillTextureStep::Painted || *step == SkillTextureStep::Idle) {
                // An array replaced or released: on a software device its texels were the process's.
                if (painted_before)
                    give_memory_back(engine.device, "with skill effect textures replaced", resident_before);
                log_gpu_memory(engine.device, "with the skill effect textures changed",
                               describe_pipeline_sets(pipeline_set_counts(engine.pipelines)));
            }
        }
    }
    // The wardrobe and the shop's preview draw their hero into the studio; the account screens
    // have neither. Its bind group reads the post chain's buffer: without one nothing reads it.
    if (layouts.post_bgl && engine.gpu.post_ubuf) {
        EngineGpuGlobals& g = engine.gpu;
        if (auto st = follow(
                in_world, static_cast<bool>(g.wardrobe_studio_hdr_tex), "wardrobe studio targets",
                [&] { return create_wardrobe_studio(engine.device, layouts, g); },
                [&] { release_wardrobe_studio(engine.device, g); });
            !st)
            return st;
    }
    return {};
}

// No screen waits for the world's sets as they build behind the account screens: the login and
// server screens draw without them, the character screen draws its list over the login backdrop
// until they are in, and the world's first frame shows the loading screen with the build's count
// meanwhile (the build then no longer yields to the frames). They are taken as soon as made; the
// variants build on behind. A build that ended is taken at once, so its fault is not kept.
Status follow_world_sets(EngineState& engine, uint32_t& heap_give_back_in) {
    const AuthScreenState& auth = engine.ui.auth;
    EnginePipelines& pipelines = engine.pipelines;
    // Back at the login form (a log out, a refused sign-in): what only the world draws goes until
    // the next sign-in, and the driver's share of it with it.
    if (auth.on_account_screens && !auth.logged_in && auth.pending_login == kPendingLoginNone &&
        !world_pipelines_held(pipelines)) {
        const uint64_t before = process_memory().resident;
        release_world_sets(engine);
        if (world_pipelines_held(pipelines))
            give_memory_back(engine.device, "with the world pipelines released at the login form", before);
    }
    if (heap_give_back_in > 0 && --heap_give_back_in == 0) {
        give_memory_back(engine.device, fmt::format("after the world's pipeline build ({} frames after it was joined)",
                                                    kHeapGiveBackAfterJoinFrames));
    }
    if (!world_pipelines_pending(pipelines)) return {};
    const bool entering = !auth.on_account_screens;
    // Held behind the login form, which draws none of it: begun as the sign-in is sent (or the
    // offline flow signs in), so the character list gives it its time before ENTER WORLD.
    if (entering || auth.logged_in || auth.pending_login != kPendingLoginNone) start_world_pipelines(pipelines);
    // Until the world's sets are in, the entry waits for them; after that only variants are left,
    // and on a software device a compile in flight holds back the frame being drawn, so they go on
    // yielding to the world's first frames.
    if (entering && !world_sets_ready(pipelines)) hurry_world_pipelines(pipelines);
    const Status taken = world_pipelines_built(pipelines)   ? join_world_pipelines(pipelines)
                         : entering || auth.logged_in ? take_world_sets(pipelines, false)
                                                      : Status{};
    if (!taken) return taken;
    // The compiler's state for the world's sets was freed in the build threads' arenas, and a
    // software driver compiles what the join adopted at its first draws: given back once, a few
    // frames after the frame that joined the build (not on every frame it still runs).
    if (!world_pipelines_pending(pipelines)) heap_give_back_in = kHeapGiveBackAfterJoinFrames;
    return {};
}

}  // namespace zo

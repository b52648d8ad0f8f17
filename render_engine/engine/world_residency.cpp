#include "render_engine/engine/world_residency.h"

#include <chrono>
#include <string_view>

#include <fmt/format.h>

#include "platform/log.h"
#include "render_engine/engine/engine_state.h"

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
            batch.skill_triangles_seen = false;  // what the account screens drew does not count
        } else {
            // The painted layers (149 MiB) only once something in the world draws skill effects:
            // a walk through town never needs them.
            const auto started = std::chrono::steady_clock::now();
            auto step = vfx_batch_follow_skill_textures(engine.device, engine.queue, packs, layouts.skill_tex_bgl, batch);
            if (!step) return std::unexpected(error_with_context("In the world", std::move(step.error())));
            if (*step == SkillTextureStep::LoadStarted)
                log_line("Render", "skill effect textures loading on first use");
            else if (*step == SkillTextureStep::Painted)
                log_line("Render", fmt::format("skill effect textures made on first use (upload {} ms)", ms_since(started)));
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

}  // namespace zo

#include "render_engine/engine/world_residency.h"

#include <chrono>

#include <fmt/format.h>

#include "platform/log.h"
#include "render_engine/engine/engine_state.h"

namespace zo {

Status follow_world_residency(EngineState& engine, const PackSet* packs) {
    // Without the skill layout there are no skill pipelines either: nothing would draw the array.
    if (!engine.device || !engine.pipelines.bind_group_layouts.skill_tex_bgl) return {};
    VfxBatch& batch = engine.vfx_batch;
    const bool in_world = !engine.ui.auth.on_account_screens;
    const bool made = static_cast<bool>(batch.skill_textures.texture);
    if (in_world == made) return {};
    if (!in_world) {
        // Queued frames may still sample the array: the GPU layer waits for them before it goes.
        vfx_batch_release_skill_textures(engine.device, batch);
        log_line("Render", "skill effect textures released with the world");
        return {};
    }
    const auto started = std::chrono::steady_clock::now();
    if (auto st = vfx_batch_make_skill_textures(engine.device, engine.queue, packs,
                                                engine.pipelines.bind_group_layouts.skill_tex_bgl, batch);
        !st)
        return std::unexpected(error_with_context("Entering the world", std::move(st.error())));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    log_line("Render", fmt::format("skill effect textures made for the world in {} ms", ms));
    return {};
}

}  // namespace zo

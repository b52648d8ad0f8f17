#include "render_engine/engine/gpu_rebuild_ops.h"

#include "render_engine/assets/ui_backdrops.h"
#include "render_engine/hud/minimap/minimap_resources.h"
#include "render_engine/pipelines/gpu_adapter.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "render_engine/pipelines/engine_pipelines.h"

namespace zo {

GpuRebuildOps default_gpu_rebuild_ops() {
    GpuRebuildOps ops;
    ops.render_frame = render_frame;
    ops.create_render_targets = [](const EngineState& engine, uint32_t width, uint32_t height) {
        return create_render_targets(engine, width, height);
    };
    ops.create_global_bind_groups = create_global_bind_groups;
    ops.rebuild_for_msaa_change = rebuild_for_msaa_change;
    ops.rebuild_pipelines_for_msaa = [](EngineState& engine, uint32_t samples) {
        rebuild_pipelines_for_msaa(engine, samples);
    };
    ops.rebuild_pipelines_for_format = [](EngineState& engine, gpu::TextureFormat format, uint32_t samples) {
        rebuild_pipelines_for_format(engine, format, samples);
    };
    ops.rebuild_class_backdrop_pipelines = rebuild_class_backdrop_pipelines;
    ops.create_sanctum_backdrop_pipeline = [](EngineState& engine, uint32_t samples) {
        create_sanctum_backdrop_pipeline(engine, samples);
    };
    ops.minimap_create_resources = [](const EngineState& engine, gpu::TextureFormat swapchain_format) {
        return minimap_create_resources(engine.device, engine.queue, engine.assets.packs.get(), engine.clock,
                                        swapchain_format);
    };
    ops.upscaler_status_labels = upscaler_status_labels;
    ops.is_low_end_gpu = is_low_end_gpu;
    return ops;
}

}  // namespace zo

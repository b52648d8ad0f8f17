// The GPU operations that settings changes and surface-format changes call, behind a table so
// the engine state can carry them and tests can count what was rebuilt.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/gpu/gpu.h"
#include "platform/gpu/texture_format.h"
#include "render_engine/engine/render_targets.h"
#include "render_engine/hud/minimap/minimap_state.h"
#include "render_engine/pipelines/upscaler_sdk.h"

namespace zo {

struct EngineState;

struct GpuRebuildOps {
    std::function<RenderTargets(const EngineState&, uint32_t output_width, uint32_t output_height)>
        create_render_targets;
    std::function<void(EngineState&, uint16_t anisotropy)> create_global_bind_groups;
    std::function<void(EngineState&, uint32_t requested_samples)> rebuild_for_msaa_change;
    std::function<void(EngineState&, uint32_t sample_count)> rebuild_pipelines_for_msaa;
    std::function<void(EngineState&, gpu::TextureFormat swapchain_format, uint32_t msaa_samples)>
        rebuild_pipelines_for_format;
    std::function<void(EngineState&, gpu::TextureFormat swapchain_format)> rebuild_class_backdrop_pipelines;
    std::function<void(EngineState&, uint32_t sample_count)> create_sanctum_backdrop_pipeline;
    std::function<MinimapState(const EngineState&, gpu::TextureFormat swapchain_format)> minimap_create_resources;
    std::function<std::array<std::string, 2>(const UpscalerSdkState&)> upscaler_status_labels;
    std::function<bool(std::string_view adapter_name)> is_low_end_gpu;
    // The frame renderer: an engine state built without pipelines (the frame tick's tests) swaps
    // it for one that records nothing.
    std::function<void(EngineState&, gpu::CommandEncoder&, const gpu::TextureView&, float frame_value,
                       bool software_cursor)>
        render_frame;
};

// The operations of the modules that own them.
GpuRebuildOps default_gpu_rebuild_ops();

}  // namespace zo

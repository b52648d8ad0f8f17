// The engine's one state record, built by the boot sequence and owned by the main thread. Only the
// fields the application shell reads or writes are declared so far.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/gpu/texture_format.h"
#include "render_engine/app/client_app/render_config.h"
#include "render_engine/app/settings/settings_store.h"
#include "render_engine/assets/ui_backdrops.h"
#include "render_engine/engine/engine_gpu_globals.h"
#include "render_engine/engine/gpu_rebuild_ops.h"
#include "render_engine/engine/render_targets.h"
#include "render_engine/engine/scene/cape_cloth.h"
#include "render_engine/hud/minimap/minimap_state.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "render_engine/pipelines/upscaler_sdk.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

struct EngineState {
    WorldState world;
    CapeClothSlots cape_slots{};  // 22 for the scene's characters, 1 for the preview
    RenderConfig render_config;
    UpscalerSdkState upscaler;
    RenderTargets render_targets;
    EnginePipelines pipelines;  // empty until the boot sequence builds it
    UiState ui;
    EngineGpuGlobals gpu;
    gpu::Device device;
    gpu::Queue queue;
    std::string adapter_name;
    MinimapState minimap;
    UiBackdrops backdrops;  // empty (no GPU objects) until the boot sequence builds them
    gpu::TextureFormat surface_format{gpu::TextureFormatKind::Bgra8UnormSrgb};
    gpu::TextureFormat surface_view_format{gpu::TextureFormatKind::Bgra8Unorm};
    uint32_t loaded_map_id = 0;
    float frame_dt = 0.0f;  // seconds, stored by the frame tick
    uint64_t frame_index = 0;
    float drs_countdown = 0.0f;  // seconds before dynamic resolution may step again
    bool reset_temporal_history = true;
    bool shadow_map_cleared = false;
    bool world_ready = false;  // the boot delivered a world to show

    // Services the settings path calls out to; tests replace them.
    GpuRebuildOps gpu_ops = default_gpu_rebuild_ops();
    Clock clock = system_clock_source();
    SettingsHost settings_host = system_settings_host();
};

}  // namespace zo

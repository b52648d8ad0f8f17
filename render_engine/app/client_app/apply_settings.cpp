#include "render_engine/app/client_app/apply_settings.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/fault.h"
#include "platform/log.h"
#include "platform/numeric.h"
#include "render_engine/app/settings/settings_sanitize.h"
#include "render_engine/assets/low_detail_mode.h"
#include "render_engine/engine/engine_gpu_globals.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/gpu_memory_report.h"
#include "render_engine/engine/render_passes/geometry_passes.h"
#include "render_engine/engine/render_targets.h"
#include "render_engine/hud/minimap/markers.h"
#include "render_engine/hud/minimap/minimap_resources.h"
#include "render_engine/pipelines/engine_pipelines.h"

namespace zo {

namespace {

constexpr uint8_t kBackendLowVram = 3;
constexpr float kDrsMinFps = 8.0f;
constexpr float kDrsLowerBelow = 0.9f;   // of the target
constexpr float kDrsRaiseAbove = 1.14f;  // of the target
constexpr float kDrsLowerFloor = 0.56f;
constexpr float kDrsRaiseCeiling = 0.99f;
constexpr float kDrsMinChange = 0.01f;
// A hitch must not release the controller at once.
constexpr float kDrsMaxCountdownStep = 0.25f;
constexpr uint64_t kStatusRefreshFrames = 16;

constexpr std::string_view kUpscalerDlss = "NVIDIA DLSS 5 SL";
constexpr std::string_view kUpscalerTsr = "ENGINE TSR ULTRA";
constexpr std::string_view kUpscalerFsr = "AMD FSR 3.1/4 SDK";
constexpr std::string_view kUpscalerEasu = "FSR EASU + RCAS";
constexpr std::string_view kUpscalerDlaa = "NVIDIA DLAA SL";
constexpr std::string_view kUpscalerTaauMsaa = "TAAU 4X MSAA";
constexpr std::string_view kUpscalerNativeTaau = "NATIVE TAAU";
constexpr std::string_view kUpscalerSmaa = "SMAA T2X CINEMA";
constexpr std::string_view kUpscalerXess = "INTEL XESS 2 DX12";
constexpr std::string_view kUpscalerXessFallback = "XESS 2 -> TSR ULTRA";
constexpr std::string_view kUpscalerRaw = "RAW NATIVE 100% + RCAS";
constexpr std::string_view kMemoryBc = "BC7/BC5 VRAM";
constexpr std::string_view kMemoryRgba8 = "RGBA8 VRAM";
constexpr std::string_view kMsaaTemporal = "1X TEMPORAL";
constexpr std::string_view kFrameGen2x = " \u2022 FG 2X";
constexpr std::string_view kFrameGenAuto = " \u2022 AUTO FG";
constexpr std::string_view kLabelSeparator = " \u2022 ";

// New targets at the current output size (each side at least 64); their history is stale.
void rebuild_render_targets(EngineState& engine) {
    const uint32_t width = std::max(engine.render_targets.output_width, kMinRenderTargetSize);
    const uint32_t height = std::max(engine.render_targets.output_height, kMinRenderTargetSize);
    replace_render_targets(engine, engine.gpu_ops.create_render_targets(engine, width, height));
    engine.reset_temporal_history = true;
}

bool settings_window_up(const UiState& ui) {
    return ui.settings_open || ui.right_window == WindowKind::Settings || ui.left_window == WindowKind::Settings;
}

std::string_view upscaler_label(const EngineState& engine) {
    const RenderConfig& config = engine.render_config;
    const bool nvidia = upscaler_nvidia_active(engine.upscaler);
    switch (config.aa_mode) {
        case 0: return nvidia ? kUpscalerDlss : kUpscalerTsr;
        case 1: return engine.upscaler.fsr_state == kUpscalerUnavailable ? kUpscalerEasu : kUpscalerFsr;
        case 2:
            if (nvidia) return kUpscalerDlaa;
            return config.msaa_samples >= 4 ? kUpscalerTaauMsaa : kUpscalerNativeTaau;
        case 3: return kUpscalerSmaa;
        case 4: return engine.upscaler.xess_state == kUpscalerUnavailable ? kUpscalerXessFallback : kUpscalerXess;
        default: return kUpscalerRaw;
    }
}

// The sun's shadow map at the side the settings draw it (1x1 with shadows off), with the global
// bind groups that hold it made again at the anisotropy in force; true when it changed, and the
// render targets' groups, which hold it too, are then made again by the caller. Done here, never
// during a frame.
bool fit_shadow_map_to_settings(EngineState& engine) {
    EngineGpuGlobals& g = engine.gpu;
    const uint32_t side = held_shadow_map_side(g.shadow_map_size, sun_shadows_drawn(engine.render_config));
    auto replaced = fit_sun_shadow_map(engine.device, side, g);
    if (!replaced) raise_fault("sun shadow map: " + error_text(replaced.error()));
    if (!*replaced) return false;
    if (auto st = create_global_bind_group_set(engine.device, engine.pipelines.bind_group_layouts,
                                               engine.render_config.anisotropy, g);
        !st)
        raise_fault("global bind groups: " + error_text(st.error()));
    // The new map is cleared by the next frame's shadow pass, drawn or not.
    engine.shadow_map_cleared = false;
    gpu::release(engine.device, (*replaced)->view);
    gpu::release(engine.device, (*replaced)->texture);
    return true;
}

void apply_changed_settings(EngineState& engine, float fps) {
    RenderConfig& config = engine.render_config;
    ClientSettingsConfig s = engine.ui.settings_block.settings;
    settings_sanitize(s);

    const uint8_t old_aa_mode = config.aa_mode;
    const float old_scale = effective_render_scale(config);
    const uint8_t old_water = config.water_quality;
    const uint8_t old_ao = config.ao_quality;
    const bool old_ssrtgi = config.ssrtgi_enabled;
    const uint16_t old_anisotropy = config.anisotropy;
    const uint16_t new_anisotropy = anisotropy_for_index(s.anisotropy_idx);

    apply_settings_to_render_config(config, s);
    if (config.shadow_quality != 0) engine.shadow_map_cleared = false;
    low_detail_mode.store(config.graphics_backend == kBackendLowVram || config.world_lod_quality == 0 ||
                              engine.gpu_ops.is_low_end_gpu(engine.adapter_name),
                          std::memory_order_relaxed);

    // The bind-group builder compares against the level in force, so it gets the old one back.
    config.anisotropy = old_anisotropy;
    const bool shadow_map_changed = fit_shadow_map_to_settings(engine);
    engine.gpu_ops.create_global_bind_groups(engine, new_anisotropy);

    const uint32_t samples = usable_msaa_samples(msaa_request_for_mode(s.msaa_mode), config.supported_msaa);
    if (samples == config.msaa_samples) {
        const bool scale_changed = std::fabs(effective_render_scale(config) - old_scale) > 0.001f;
        // Planar reflections exist from water level 2; the AO targets with AO or screen-space GI.
        const bool water_targets_changed = (old_water >= 2) != (config.water_quality >= 2);
        const bool ao_targets_changed =
            (old_ao != 0 || old_ssrtgi) != (config.ao_quality != 0 || config.ssrtgi_enabled);
        if (scale_changed || water_targets_changed || ao_targets_changed || shadow_map_changed) {
            rebuild_render_targets(engine);
        } else if (old_aa_mode != config.aa_mode || old_ao != config.ao_quality ||
                   old_ssrtgi != config.ssrtgi_enabled) {
            engine.reset_temporal_history = true;
        }
    } else {
        engine.gpu_ops.rebuild_for_msaa_change(engine, samples);
    }

    // The post chain's and the ground's variants follow the effects and levels now on (built here,
    // never during a frame).
    refresh_post_variants(engine);
    refresh_terrain_variants(engine);
    // The sets' members the new levels can draw (the reflection's from water level 2), and no others.
    refresh_drawable_pipelines(engine);
    release_undrawable_members(engine.pipelines);
    // The UI looks follow the glass the settings ask for (built again only when that changed).
    refresh_hud_looks(engine);

    apply_day_phase(engine.world, s.time_of_day_override, engine.clock);
    engine.ui.settings_block.settings = std::move(s);
    refresh_render_status_labels(engine, fps);
}

// The configuration the settings window's copy asks for, with its sample count.
RenderConfig wanted_render_config(const EngineState& engine) {
    ClientSettingsConfig s = engine.ui.settings_block.settings;
    settings_sanitize(s);
    RenderConfig next = engine.render_config;
    apply_settings_to_render_config(next, s);
    next.msaa_samples = usable_msaa_samples(msaa_request_for_mode(s.msaa_mode), next.supported_msaa);
    return next;
}

// A change of the settings window: in the world its new pipelines build behind the frames (a newer
// change stops a build still running, and is built for once it has ended); else applied here.
void take_settings_change(EngineState& engine, float fps) {
    EngineState::SettingsChangeBehind& behind = engine.settings_behind;
    if (behind.waiting) {
        cancel_settings_pipelines(engine.pipelines);
        behind.superseded = true;
        return;
    }
    // In the world while its own build still runs, the change would build on this thread: it
    // waits for that build (on the account screens it is applied here, as there nothing waits).
    if (world_pipelines_pending(engine.pipelines) && !engine.ui.auth.on_account_screens) {
        behind.after_world_build = true;
        return;
    }
    behind.after_world_build = false;
    behind.waiting = start_settings_pipelines(engine, wanted_render_config(engine));
    if (!behind.waiting) apply_changed_settings(engine, fps);
}

// One step of the dynamic-resolution controller, on frames without a settings change.
void drs_update(EngineState& engine, float fps) {
    // NaN counts as no time at all; infinity as the largest step.
    float dt = engine.frame_dt;
    dt = std::isnan(dt) ? 0.0f : std::clamp(dt, 0.0f, kDrsMaxCountdownStep);
    engine.drs_countdown = std::max(0.0f, engine.drs_countdown - dt);

    RenderConfig& config = engine.render_config;
    // A NaN fps fails the "> 8" test, so it never moves the scale.
    if (config.drs_target_fps == 0 || render_scale_locked(config.aa_mode) || engine.ui.auth.on_account_screens ||
        !(fps > kDrsMinFps) || engine.drs_countdown > 0.0f) {
        return;
    }
    const float target = static_cast<float>(config.drs_target_fps);
    const float s0 = config.drs_scale;
    float s1 = s0;
    if (fps < kDrsLowerBelow * target && s0 > kDrsLowerFloor) {
        s1 = std::round((s0 - kDrsStep) * 20.0f) / 20.0f;
    } else if (fps > kDrsRaiseAbove * target && s0 < kDrsRaiseCeiling) {
        s1 = std::round((s0 + kDrsStep) * 20.0f) / 20.0f;
    }
    s1 = std::clamp(s1, kDrsScaleMin, kDrsScaleMax);
    if (std::fabs(s1 - s0) > kDrsMinChange) {
        config.drs_scale = s1;
        engine.drs_countdown = kDrsHoldSeconds;
        rebuild_render_targets(engine);
        refresh_render_status_labels(engine, fps);
    }
}

}  // namespace

uint8_t day_phase_for_hour(int hour) {
    if (hour >= 5 && hour <= 7) return kDayPhaseDawn;
    if (hour >= 8 && hour <= 17) return kDayPhaseDay;
    if (hour >= 18 && hour <= 20) return kDayPhaseDusk;
    return kDayPhaseNight;
}

void apply_day_phase(WorldState& world, uint8_t time_of_day_override, const Clock& clock) {
    if (time_of_day_override >= 1 && time_of_day_override <= 4) {
        world.day_phase = static_cast<uint8_t>(time_of_day_override - 1);
        world.day_phase_override = world.day_phase;
        return;
    }
    world.day_phase_override = kDayPhaseFollowClock;
    world.day_phase = day_phase_for_hour(clock.local_time().hour);
}

void apply_settings_changes(EngineState& engine, float fps) {
    UiState& ui = engine.ui;
    SettingsPanelState& block = ui.settings_block;
    const bool dirty = block.apply_pending;
    const bool save_requested = block.save_pending;
    block.apply_pending = false;
    block.save_pending = false;

    // A change whose build was dropped, or that waited for the world's own build, goes on here. A
    // build in the block is taken only between frames (the frame loop's follow_settings_change): in
    // a frame the switch would draw the new pipelines at once, before the loop could warm them.
    if (!settings_pipelines_pending(engine.pipelines)) (void)follow_settings_change(engine, fps);
    if (dirty) {
        take_settings_change(engine, fps);
    } else {
        drs_update(engine, fps);
        block.renderer_status[kRendererStatusHdr] = engine.render_config.hdr10_scrgb ? 1 : 0;
        block.frame_rate_display = fps;
        if (settings_window_up(ui) && engine.frame_index % kStatusRefreshFrames == 0) {
            refresh_render_status_labels(engine, fps);
        }
    }

    if (save_requested) {
        const ClientSettingsConfig copy = block.settings;
        const bool saved = save_client_settings(copy, engine.settings_host);
        block.status_text = saved ? kSettingsStatusSaved : kSaveStatusFailed;
    }
}

bool follow_settings_change(EngineState& engine, float fps) {
    EngineState::SettingsChangeBehind& behind = engine.settings_behind;
    EnginePipelines& block = engine.pipelines;
    if (behind.after_world_build && (!world_pipelines_pending(block) || engine.ui.auth.on_account_screens)) {
        take_settings_change(engine, fps);
        return !behind.waiting;
    }
    if (!behind.waiting || (settings_pipelines_pending(block) && !settings_pipelines_built(block))) return false;
    const bool newer = std::exchange(behind.superseded, false);
    const uint64_t resident_before = process_memory().resident;
    // A build that failed leaves the change to build what it lacks here, as before.
    if (auto st = take_settings_pipelines(block, !newer); !st)
        log_line("Render", "settings change's pipelines: " + error_text(st.error()) + "; built at once instead");
    behind.waiting = false;
    if (newer) {
        behind.waiting = start_settings_pipelines(engine, wanted_render_config(engine));
        if (behind.waiting) return false;
    }
    apply_changed_settings(engine, fps);
    block.members_prebuilt_for_samples = 0;
    // What the change replaced is released: its memory goes back to the system.
    give_memory_back(engine.device, "after a settings change", resident_before);
    return true;
}

void refresh_render_status_labels(EngineState& engine, float fps) {
    const RenderConfig& config = engine.render_config;
    SettingsPanelState& block = engine.ui.settings_block;
    auto integration = engine.gpu_ops.upscaler_status_labels(engine.upscaler);
    block.streamline_probe_summary = std::move(integration[0]);
    block.fsr_xess_probe_summary = std::move(integration[1]);

    const uint32_t percent = round_saturating<uint32_t>(effective_render_scale(config) * 100.0f);
    const std::string msaa = config.msaa_samples <= 1 ? std::string(kMsaaTemporal)
                                                      : fmt::format("{}X MSAA", config.msaa_samples);
    std::string_view frame_gen;
    if (config.frame_gen_mode == 1) frame_gen = kFrameGen2x;
    else if (config.frame_gen_mode == 2) frame_gen = kFrameGenAuto;

    const RenderTargets& size = engine.render_targets;
    block.frame_rate_display = fps;
    block.renderer_status[kRendererStatusBackend] = config.backend_in_use;
    block.gpu_summary = engine.adapter_name;
    block.resolution_summary = fmt::format("{}x{} -> {}x{} ({}%)", size.internal_width, size.internal_height,
                                       size.output_width, size.output_height, percent);
    block.upscaler_summary = fmt::format("{}{}", upscaler_label(engine), frame_gen);
    block.texture_summary = fmt::format("{}{}{}", config.bc_textures ? kMemoryBc : kMemoryRgba8, kLabelSeparator, msaa);
}

int on_surface_format_changed(EngineState& engine, gpu::TextureFormat swapchain_format,
                              gpu::TextureFormat view_format) {
    if (swapchain_format == engine.surface_format && view_format == engine.surface_view_format) return 0;

    engine.gpu_ops.rebuild_pipelines_for_format(engine, swapchain_format, engine.render_config.msaa_samples);
    engine.surface_format = swapchain_format;
    engine.surface_view_format = view_format;

    MinimapState minimap = engine.gpu_ops.minimap_create_resources(engine, swapchain_format);
    minimap_load_dev_markers(minimap);
    if (minimap.map_id != engine.loaded_map_id) {
        minimap.map_id = engine.loaded_map_id;
        minimap.marker = {};
        minimap.route.clear();
        minimap_select_map_markers(minimap);
    }
    engine.minimap = std::move(minimap);

    engine.gpu_ops.rebuild_class_backdrop_pipelines(engine, swapchain_format);
    rebuild_render_targets(engine);
    return 0;
}

}  // namespace zo

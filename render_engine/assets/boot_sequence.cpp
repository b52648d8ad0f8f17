// The boot sequence: builds the complete engine state on the boot thread (inline in the tool runs).
#include "render_engine/assets/boot_report.h"
#include "render_engine/assets/boot_sequence.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include <glm/trigonometric.hpp>
#include <glm/geometric.hpp>

#include "platform/log.h"
#include "platform/tcp_socket.h"
#include "render_engine/app/client_app/apply_settings.h"
#include "render_engine/app/settings/settings_sanitize.h"
#include "render_engine/assets/boot_thread.h"
#include "render_engine/assets/low_detail_mode.h"
#include "render_engine/assets/packs_dir.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/geometry_passes.h"
#include "render_engine/hud/minimap/minimap_resources.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "render_engine/pipelines/gpu_adapter.h"
#include "shader_ui/panels/input_and_scroll/keyboard_input.h"
#include "world_sim/camera.h"
#include "world_sim/offline_data.h"

namespace zo {
namespace {

// The forward direction of the camera's two angles (yaw 0 looks along +z; pitch below the horizon).
glm::vec3 camera_forward(const CameraState& camera) {
    const float yaw = glm::radians(camera.yaw), pitch = glm::radians(camera.pitch);
    return glm::normalize(glm::vec3(std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)));
}

}  // namespace

uint32_t boot_shadow_map_size(const RenderConfig& config, bool tool_run, bool low_end_gpu) {
    uint32_t size = std::min(config.shadow_map_size, kShadowMapMaxSize);
    if (!tool_run && low_end_gpu) size = std::min(size, kShadowMapLowEndSize);
    return std::max<uint32_t>(size, 1);
}

bool realm_configured(std::string_view address) {
    if (address.empty()) return false;
    const std::optional<SocketAddress> numeric = parse_numeric_socket_address(address);
    return !numeric || socket_address_port(*numeric) != 0;
}

NetClient collect_realm_client(Result<RealmConnect>& connect, const std::string& address) {
    if (connect) {
        auto client = join_realm_connect(*connect);
        if (client) return std::move(*client);
        log_line("Boot", "realm connection thread gave no client; connecting here: " + error_text(client.error()));
    }
    return net_client_connect(address);
}

void apply_boot_settings(EngineState& engine, const std::optional<ClientSettingsConfig>& loaded,
                         const std::filesystem::path& secret_dir) {
    UiState& ui = engine.ui;
    if (loaded) {
        // The settings window shows, and a save keeps, the tier the device was started with.
        const ClientSettingsConfig s = engine.render_config.cpu_adapter ? cpu_adapter_tier(*loaded) : *loaded;
        apply_day_phase(engine.world, s.time_of_day_override, engine.clock);
        ui.quest_tracker_hidden = s.quest_tracker_collapsed;
        ui.quest_tracker_this_map_only = s.quest_tracker_this_map_only;
        ui.quest_tracker.visible_cards = std::clamp<uint64_t>(s.quest_tracker_visible_cards, 1, 14);
        if (s.tracked_quest_ids) {
            ui.tracked_quest_ids = *s.tracked_quest_ids;
            ui.tracked_quests_set = true;
        }
        ui.settings_block.settings = s;
        ui_load_chat_prefs(ui);
        ui.settings_block.status_text = std::string(kSettingsLoadedStatus);
    } else {
        // The settings window then shows what is actually running.
        const ClientSettingsConfig& base = ui.settings_block.settings;
        ui.settings_block.settings =
            boot_sequence_helper(engine.render_config, engine.render_config.cpu_adapter ? cpu_adapter_tier(base) : base);
    }
    const ClientSettingsConfig& s = ui.settings_block.settings;
    ui.invasion_option_mirrors = {s.invasion_show_btn_timer, s.invasion_pin_active_hud, s.invasion_pre_alert,
                                  s.invasion_sound_alert};
    ui.settings_block.renderer_status[kRendererStatusBackend] = engine.render_config.backend_in_use;
    if (s.remember_login) {
        ui.auth.login = s.remembered_login;
        ui.auth.password = settings_remembered_password(s, secret_dir);
    }
}

Result<std::unique_ptr<EngineState>> run_boot_sequence(BootSequenceInputs in) {
    BootProgress* progress = in.progress;
    report(progress, 0, 35, "Initializing graphics pipelines...");
    // The connection overlaps the two long steps; a thread that cannot start is no error.
    Result<RealmConnect> realm = start_realm_connect(in.server_address);
    if (!realm) log_line("Boot", "realm connection thread not started: " + error_text(realm.error()));

    auto engine = std::make_unique<EngineState>();
    EngineState& e = *engine;
    e.device = in.device;
    e.queue = in.queue;
    e.adapter_name = in.adapter_name;
    e.render_config = in.render_config;
    e.surface_format = in.surface_format;
    e.surface_view_format = in.surface_format_linear;
    if (in.settings_host) e.settings_host = *in.settings_host;
    // An error return below leaves the connection thread to finish alone.
    auto give_up = [&](Error error) -> Result<std::unique_ptr<EngineState>> {
        if (realm) detach_thread(realm->thread);
        return forward_error(std::move(error));
    };
    // The window closed or the process was asked to stop: end between the long steps.
    auto stop_requested = [&] { return progress && progress->shutdown_requested.load() != 0; };
    auto stopped = [&] { return give_up(Error{"The boot was stopped", {}, 0}); };

    if (stop_requested()) return stopped();
    // The UI looks draw the account screens: they are made beside the UI pipeline, not after the assets.
    const AlongsideFirstSet ui_looks = [&e](EnginePipelines& block) {
        refresh_hud_looks(block, e.surface_format, cpu_tier_glass_without_blur(e.render_config));
    };
    e.pipelines = in.world_pipelines_in_background
                      ? build_account_pipelines(e.device, e.surface_format, e.render_config.msaa_samples, progress,
                                                std::move(in.world_pipelines_gate), ui_looks,
                                                /*hold_until_sign_in=*/true)
                      : build_boot_pipelines(e.device, e.surface_format, e.render_config.msaa_samples, progress);
    if (stop_requested()) return stopped();
    report(progress, 1, 525, "Loading character & creature skeletons...");

    std::shared_ptr<const PackSet> packs = in.packs;
    const bool low_end = is_low_end_gpu(in.adapter_name);
    if (in.tool_run) {
        low_detail_mode = false;
        auto dir = locate_packs_dir();
        if (!dir) return give_up(std::move(dir.error()));
        auto own = open_pack_set(*dir);
        if (!own) return give_up(std::move(own.error()));
        packs = std::make_shared<const PackSet>(std::move(*own));
    } else {
        low_detail_mode = e.render_config.graphics_backend == 3 || e.render_config.world_lod_quality == 0 || low_end;
    }
    auto assets = load_boot_assets(e.device, e.queue, e.pipelines, packs, in.tool_run, in.tool_run ? nullptr : progress,
                                   in.offline_data);
    if (!assets) return give_up(std::move(assets.error()));
    e.assets = std::move(*assets);
    // The engine state keeps the UI state beside the assets, where every panel reaches it.
    e.ui = std::move(e.assets.ui);
    e.frame_setup.map_tables = e.assets.terrain.tables;
    if (stop_requested()) return stopped();

    // Offline there is no realm to wait for: the screen says what the world is made from instead.
    report(progress, 3, 980, realm_configured(in.server_address) ? kConnectingRealmText : kOfflineWorldText);
    NetClient net = collect_realm_client(realm, in.server_address);

    e.world = ws_world_state_new(e.assets.boot_map, e.assets.character_catalog, e.assets.skills, std::move(net),
                                 e.assets.offline_spawns);
    e.world.day_phase = day_phase_for_hour(e.clock.local_time().hour);

    // Global objects. The device reports its errors as values; a failure here is the device's.
    e.gpu.assets = e.assets.views;
    const uint16_t anisotropy = std::min<uint16_t>(std::max<uint16_t>(e.render_config.anisotropy, 1), 16);
    if (auto st = create_engine_gpu_globals(e.device, e.queue, e.pipelines.bind_group_layouts, anisotropy,
                                            boot_shadow_map_size(e.render_config, in.tool_run, low_end), e.gpu,
                                            !in.world_resources_at_entry, sun_shadows_drawn(e.render_config));
        !st)
        return give_up(std::move(st.error()));
    const BindGroupLayouts& layouts = e.pipelines.bind_group_layouts;
    auto vfx_batch = vfx_batch_new(e.device);
    if (!vfx_batch) return give_up(std::move(vfx_batch.error()));
    e.vfx_batch = std::move(*vfx_batch);
    if (!in.world_resources_at_entry)
        if (auto st = vfx_batch_make_skill_textures(e.device, e.queue, packs.get(), layouts.skill_tex_bgl, e.vfx_batch);
            !st)
            return give_up(std::move(st.error()));
    auto marker = move_target_new(e.device, e.queue, packs.get(), layouts.move_target_bgl, e.gpu.sampler_linear_clamp,
                                  e.assets.views.fallback);
    if (!marker) return give_up(std::move(marker.error()));
    e.move_target = std::move(*marker);

    if (stop_requested()) return stopped();
    report(progress, 3, 990, "Initializing 3D render targets & minimap...");
    const uint32_t width = std::max(in.width, kMinBootTargetSide), height = std::max(in.height, kMinBootTargetSide);
    const RenderTargetInputs target_inputs{e.gpu.sampler_linear_clamp, e.gpu.sun_shadow_map, e.gpu.post_ubuf,
                                           e.gpu.ui_uniform_buf,       e.assets.views.water_caustics,
                                           e.assets.views.water_foam,  e.assets.views.water_normal,
                                           e.assets.views.fallback,    e.assets.views.ui_atlas};
    auto targets = create_render_targets(e.device, layouts, target_inputs, width, height, e.surface_format,
                                         e.render_config);
    if (!targets) return give_up(std::move(targets.error()));
    e.render_targets = std::move(*targets);
    if (!in.world_resources_at_entry)
        if (auto st = create_wardrobe_post_bind_group(e.device, layouts, e.gpu); !st)
            return give_up(std::move(st.error()));
    UpscalerProbe probe;
    probe.adapter_name = in.adapter_name;
    probe.gpu_vendor = static_cast<uint32_t>(e.render_config.gpu_vendor);
    probe.pci_vendor_id = e.render_config.pci_vendor_id;
    e.upscaler = init_upscaler_sdks(e.device, probe);
    e.minimap = minimap_create_resources(e.device, e.queue, e.assets.packs.get(), e.clock, e.surface_format);
    minimap_load_dev_markers(e.minimap);
    if (stop_requested()) return stopped();
    auto backdrops = create_ui_backdrops(e.device, e.queue, packs.get(), e.surface_format, e.render_config.msaa_samples);
    if (!backdrops) return give_up(std::move(backdrops.error()));
    e.backdrops = std::move(*backdrops);

    CameraState& camera = e.world.camera;
    e.initial_view_projection = ws_camera_view_projection(camera);
    e.initial_eye = ws_camera_eye(camera);
    e.camera_forward = camera_forward(camera);
    for (auto& pool : e.particle_pools) pool = vfx_particle_pool_new();
    e.aurvek_fx = aurvek_fx_state_new();
    camera.aspect = static_cast<float>(std::max(in.width, 1u)) / static_cast<float>(std::max(in.height, 1u));
    e.world_ready = true;
    e.reset_temporal_history = true;

    apply_boot_settings(e, load_client_settings(e.settings_host), settings_secret_dir(e.settings_host));
    refresh_render_status_labels(e, 60.0f);
    // The UI looks draw the account screens (made already beside the UI pipeline in the client's
    // boot); the post and ground variants only world frames.
    refresh_hud_looks(e);
    build_world_variants(e);
    report(progress, 3, 1000, "Entering VardoZo...");
    return engine;
}

namespace {

// 1-based position of `v` in `table`, 0 when absent.
template <size_t N>
uint8_t index_of(const std::array<uint32_t, N>& table, uint32_t v) {
    for (size_t i = 0; i < N; ++i)
        if (table[i] == v) return static_cast<uint8_t>(i + 1);
    return 0;
}

// Four-step strength modes: at most `off` gives 0, then below each bound 1 and 2, else 3.
uint8_t strength_mode(float v, float off, float one, float two) {
    if (v <= off) return 0;
    if (v < one) return 1;
    if (v < two) return 2;
    return 3;
}

template <typename T>
T rounded_clamp(float v, int lo, int hi) {
    const long r = std::lround(v);
    return static_cast<T>(std::clamp<long>(r, lo, hi));
}

uint8_t peak_nits_index(float peak_scale) {
    const long nits = std::lround(peak_scale * 80.0f);
    if (std::labs(nits - 800) <= 50) return 0;
    if (std::labs(nits - 1000) <= 50) return 1;
    if (std::labs(nits - 1500) <= 50) return 2;
    return 1;
}

}  // namespace

ClientSettingsConfig boot_sequence_helper(const RenderConfig& c, const ClientSettingsConfig& base) {
    ClientSettingsConfig s = base;
    s.fps_limit_idx = index_of(std::array<uint32_t, 6>{60, 120, 144, 165, 240, 360}, c.fps_cap);
    s.drs_target_idx = index_of(std::array<uint32_t, 3>{60, 120, 165}, c.drs_target_fps);
    s.hdr_peak_nits_idx = peak_nits_index(c.hdr_peak_scale);
    s.bg_fps_saver = index_of(std::array<uint32_t, 3>{60, 30, 15}, c.bg_fps_cap);
    s.bloom_mode = strength_mode(c.bloom_strength, 0.01f, 0.18f, 0.31f);
    s.motion_blur_mode = strength_mode(c.motion_blur_strength, 0.05f, 0.75f, 1.15f);
    s.dof_bokeh_mode = strength_mode(c.dof_strength, 0.05f, 0.7f, 1.3f);
    s.vignette_mode = strength_mode(c.vignette_strength, 0.01f, 0.29f, 0.54f);
    s.brightness_ev_steps = rounded_clamp<int8_t>(c.exposure_ev * 20.0f, -10, 10);
    s.contrast_pct = rounded_clamp<uint8_t>(c.contrast * 100.0f, 80, 125);
    s.gamma_x100 = rounded_clamp<uint16_t>(c.gamma * 100.0f, 180, 260);
    s.rcas_sharpness_pct = rounded_clamp<uint8_t>(c.sharpness * 100.0f, 0, 100);
    s.anisotropy_idx = static_cast<uint8_t>(std::countr_zero(static_cast<unsigned>(c.anisotropy | 16u)));
    s.scale_idx = static_cast<uint8_t>(std::min<size_t>(c.scale_idx, 5));
    s.lens_distortion = c.lens_distortion_strength > 0.005f;

    s.graphics_backend = c.graphics_backend;
    s.vfx_density = c.vfx_density;
    s.atmosphere_quality = c.atmosphere_quality;
    s.window_mode = c.window_mode;
    s.resolution_idx = c.resolution_idx;
    s.vsync_mode = c.vsync_mode;
    s.aa_mode = c.aa_mode;
    s.msaa_mode = c.msaa_mode;
    s.frame_gen_mode = c.frame_gen_mode;
    s.world_lod_quality = c.world_lod_quality;
    s.foliage_quality = c.foliage_quality;
    s.water_quality = c.water_quality;
    s.skin_sss_quality = c.skin_sss_quality;
    s.shadow_quality = c.shadow_quality;
    s.ao_quality = c.ao_quality;
    s.ssr_quality = c.ssr_quality;
    s.volumetric_fog_quality = c.volumetric_fog_quality;
    s.contact_shadows = c.contact_shadows;
    s.tonemap_mode = c.tonemap_mode;
    s.chromatic_aberration = c.chromatic_aberration;
    s.film_grain = c.film_grain;
    s.camera_shake = c.camera_shake;
    s.ssrtgi_enabled = c.ssrtgi_enabled;
    s.low_latency_mode = c.low_latency_mode;
    s.hdr10_scrgb = c.hdr10_scrgb;
    s.cpu_bilinear_upscale = c.cpu_bilinear_upscale;
    s.cpu_bounce_without_scene_read = c.cpu_bounce_without_scene_read;
    s.cpu_glass_without_blur = c.cpu_glass_without_blur;
    s.cpu_mastering_at_internal_size = c.cpu_mastering_at_internal_size;
    s.cpu_crowd_look = c.cpu_crowd_look;
    s.low_preset_v2_migrated = true;
    return s;
}

}  // namespace zo

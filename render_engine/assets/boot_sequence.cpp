// The boot sequence so far: it only carries the configuration into the engine state.
#include "render_engine/assets/boot_sequence.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace zo {

Result<std::unique_ptr<EngineState>> run_boot_sequence(BootSequenceInputs in) {
    auto state = std::make_unique<EngineState>();
    state->render_config = in.render_config;
    state->adapter_name = in.adapter_name;
    state->surface_format = in.surface_format;
    state->surface_view_format = in.surface_format_linear;
    return state;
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
    s.low_preset_v2_migrated = true;
    return s;
}

}  // namespace zo

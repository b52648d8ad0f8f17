#include "render_engine/app/client_app/render_config.h"
#include "platform/ascii.h"

#include <algorithm>
#include <string>

namespace zo {

namespace {

constexpr std::array<uint32_t, 7> kFpsCaps{0, 60, 120, 144, 165, 240, 360};
constexpr std::array<uint32_t, 4> kDrsTargets{0, 60, 120, 165};
constexpr std::array<float, 3> kHdrPeakNits{800.0f, 1000.0f, 1500.0f};
// Scene-referred white is 80 nits, so the peak is expressed in multiples of it.
constexpr float kHdrReferenceWhiteNits = 80.0f;
constexpr std::array<float, 4> kBloomStrengths{0.0f, 0.12f, 0.24f, 0.38f};
constexpr std::array<float, 4> kMotionBlurStrengths{0.0f, 0.578f, 0.926f, 1.389f};
constexpr std::array<float, 4> kDofStrengths{0.0f, 0.45f, 0.9f, 1.35f};
constexpr std::array<float, 4> kVignetteStrengths{0.0f, 0.18f, 0.40f, 0.68f};
constexpr float kLensDistortionStrength = 0.038f;
constexpr std::array<uint16_t, 5> kAnisotropyLevels{1, 2, 4, 8, 16};

constexpr uint8_t kTonemapAces = 1;

// Indexes past a table's end take its last entry.
template <typename T, size_t N>
T table_at(const std::array<T, N>& table, size_t index) {
    return table[std::min(index, N - 1)];
}

uint32_t bg_fps_cap_for(uint8_t bg_fps_saver) {
    switch (bg_fps_saver) {
        case 1: return 60;
        case 2: return 30;
        case 3: return 15;
        default: return 0;
    }
}

}  // namespace

uint16_t anisotropy_for_index(uint8_t anisotropy_idx) { return table_at(kAnisotropyLevels, anisotropy_idx); }

void apply_settings_to_render_config(RenderConfig& c, const ClientSettingsConfig& s) {
    c.graphics_backend = std::min<uint8_t>(s.graphics_backend, 3);
    c.window_mode = std::min<uint8_t>(s.window_mode, 2);
    c.resolution_idx = s.resolution_idx;
    c.vsync_mode = std::min<uint8_t>(s.vsync_mode, 2);
    c.vfx_density = std::min<uint8_t>(s.vfx_density, 3);
    c.atmosphere_quality = std::min<uint8_t>(s.atmosphere_quality, 3);
    c.aa_mode = std::min<uint8_t>(s.aa_mode, 5);
    c.scale_idx = std::min<size_t>(s.scale_idx, kRenderScaleTable.size() - 1);
    c.msaa_mode = std::min<uint8_t>(s.msaa_mode, 3);
    c.frame_gen_mode = std::min<uint8_t>(s.frame_gen_mode, 2);
    c.world_lod_quality = std::min<uint8_t>(s.world_lod_quality, 2);
    c.foliage_quality = std::min<uint8_t>(s.foliage_quality, 3);
    c.water_quality = std::min<uint8_t>(s.water_quality, 2);
    c.skin_sss_quality = std::min<uint8_t>(s.skin_sss_quality, 2);
    c.shadow_quality = std::min<uint8_t>(s.shadow_quality, 2);
    c.ao_quality = std::min<uint8_t>(s.ao_quality, 2);
    c.ssr_quality = std::min<uint8_t>(s.ssr_quality, 2);
    c.volumetric_fog_quality = std::min<uint8_t>(s.volumetric_fog_quality, 2);
    c.tonemap_mode = std::min<uint8_t>(s.tonemap_mode, 2);
    c.tonemap_agx = c.tonemap_mode != kTonemapAces;
    c.low_latency_mode = s.low_latency_mode;
    c.hdr10_scrgb = s.hdr10_scrgb;
    c.ssrtgi_enabled = s.ssrtgi_enabled;
    c.contact_shadows = s.contact_shadows;
    c.chromatic_aberration = s.chromatic_aberration;
    c.film_grain = s.film_grain;
    c.camera_shake = s.camera_shake;
    c.cpu_bilinear_upscale = s.cpu_bilinear_upscale;
    c.cpu_bounce_without_scene_read = s.cpu_bounce_without_scene_read;
    c.cpu_glass_without_blur = s.cpu_glass_without_blur;
    c.cpu_mastering_at_internal_size = s.cpu_mastering_at_internal_size;
    c.cpu_crowd_look = s.cpu_crowd_look;
    c.fps_cap = table_at(kFpsCaps, s.fps_limit_idx);
    c.bg_fps_cap = bg_fps_cap_for(s.bg_fps_saver);
    c.drs_target_fps = table_at(kDrsTargets, s.drs_target_idx);
    if (s.drs_target_idx == 0) c.drs_scale = 1.0f;
    c.hdr_peak_scale = table_at(kHdrPeakNits, s.hdr_peak_nits_idx) / kHdrReferenceWhiteNits;
    c.exposure_ev = static_cast<float>(s.brightness_ev_steps) * 0.05f;
    c.contrast = static_cast<float>(s.contrast_pct) * 0.01f;
    c.gamma = static_cast<float>(s.gamma_x100) * 0.01f;
    c.sharpness = static_cast<float>(s.rcas_sharpness_pct) * 0.01f;
    c.bloom_strength = table_at(kBloomStrengths, s.bloom_mode);
    c.motion_blur_strength = table_at(kMotionBlurStrengths, s.motion_blur_mode);
    c.dof_strength = table_at(kDofStrengths, s.dof_bokeh_mode);
    c.vignette_strength = table_at(kVignetteStrengths, s.vignette_mode);
    c.lens_distortion_strength = s.lens_distortion ? kLensDistortionStrength : 0.0f;
    c.anisotropy = anisotropy_for_index(s.anisotropy_idx);
}

std::string cpu_tier_looks_line(const RenderConfig& c) {
    const auto state = [](bool on) { return on ? std::string("on") : std::string("off"); };
    return "CPU adapter looks: bilinear upscale " + state(cpu_tier_bilinear_upscale(c)) +
           ", multi-bounce without the opaque-scene read " + state(cpu_tier_bounce_without_scene_read(c)) +
           " (while ambient occlusion, contact shadows, indirect light and reflections are off), glass without "
           "the blurred backdrop " +
           state(cpu_tier_glass_without_blur(c)) + ", mastering at the internal size " +
           state(cpu_tier_mastering_at_internal_size(c)) + ", the crowd past the nearest monsters plain " +
           state(cpu_tier_crowd_look(c)) +
           " (settings keys cpu_bilinear_upscale, cpu_bounce_without_scene_read, cpu_glass_without_blur, "
           "cpu_mastering_at_internal_size, cpu_crowd_look)";
}

ClientSettingsConfig cpu_adapter_tier(const ClientSettingsConfig& s) {
    const ClientSettingsConfig d{};
    ClientSettingsConfig t = s;
    // A software rasteriser pays per pixel and per pass: the scale saves pixels, the levels passes,
    // and the spatial upscale without sharpening is a third of the temporal resolve's and the
    // sharpened mastering's cost. The ACES curve is a rational fit where AgX takes a logarithm and
    // two powers a channel: about a tenth of the mastering on such a device.
    const auto lower = [](auto& member, auto default_value, auto tier_value) {
        if (member == default_value) member = tier_value;
    };
    lower(t.scale_idx, d.scale_idx, uint8_t{0});
    lower(t.bloom_mode, d.bloom_mode, uint8_t{0});
    lower(t.aa_mode, d.aa_mode, uint8_t{1});
    lower(t.rcas_sharpness_pct, d.rcas_sharpness_pct, uint8_t{0});
    lower(t.tonemap_mode, d.tonemap_mode, uint8_t{1});
    lower(t.vfx_density, d.vfx_density, uint8_t{1});
    lower(t.atmosphere_quality, d.atmosphere_quality, uint8_t{0});
    lower(t.world_lod_quality, d.world_lod_quality, uint8_t{0});
    lower(t.foliage_quality, d.foliage_quality, uint8_t{0});
    lower(t.water_quality, d.water_quality, uint8_t{0});
    lower(t.skin_sss_quality, d.skin_sss_quality, uint8_t{0});
    lower(t.shadow_quality, d.shadow_quality, uint8_t{0});
    lower(t.anisotropy_idx, d.anisotropy_idx, uint8_t{2});
    return t;
}

float effective_render_scale(const RenderConfig& c) {
    if (render_scale_locked(c.aa_mode)) return 1.0f;
    const float factor = table_at(kRenderScaleTable, c.scale_idx);
    if (c.drs_target_fps == 0) return factor;
    return std::clamp(factor * c.drs_scale, kRenderScaleMin, kRenderScaleMax);
}

uint32_t msaa_request_for_mode(uint8_t msaa_mode) {
    switch (msaa_mode) {
        case 3: return 8;
        case 2: return 4;
        case 1: return 2;
        default: return 1;
    }
}

uint32_t usable_msaa_samples(uint32_t requested, uint8_t supported_msaa) {
    for (uint32_t count : {8u, 4u, 2u}) {
        if (count <= requested && (supported_msaa & count) != 0) return count;
    }
    return 1;
}

GpuVendor gpu_vendor_from_adapter_name(std::string_view adapter_name, uint32_t pci_vendor_id) {
    switch (pci_vendor_id) {
        case 0x10DE: return GpuVendor::Nvidia;
        case 0x1002:
        case 0x1022: return GpuVendor::Amd;
        case 0x8086: return GpuVendor::Intel;
        default: break;
    }
    const std::string name = to_ascii_lower(adapter_name);
    const auto has = [&](std::string_view word) { return name.find(word) != std::string::npos; };
    // Checked in this order: a name holding both "rtx" and "intel" reads as NVIDIA.
    if (has("nvidia") || has("geforce") || has("rtx")) return GpuVendor::Nvidia;
    if (has("amd") || has("radeon")) return GpuVendor::Amd;
    if (has("intel") || has("arc")) return GpuVendor::Intel;
    return GpuVendor::Other;
}

}  // namespace zo

// The renderer's configuration: the settings in the form the render passes use, next to the
// device facts filled at device creation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "render_engine/app/settings/settings_options.h"
#include "render_engine/app/settings/settings_record.h"

namespace zo {

// Render-scale index to the factor between internal and output size.
inline constexpr std::array<float, 6> kRenderScaleTable{0.5f, 0.67f, 0.77f, 0.85f, 1.0f, 1.25f};
inline constexpr float kRenderScaleMin = 0.5f;
inline constexpr float kRenderScaleMax = 1.25f;

// Bits of RenderConfig::supported_msaa.
inline constexpr uint8_t kMsaaBit2x = 2;
inline constexpr uint8_t kMsaaBit4x = 4;
inline constexpr uint8_t kMsaaBit8x = 8;

enum class GpuVendor : uint8_t { Nvidia = 0, Amd = 1, Intel = 2, Other = 3 };

struct RenderConfig {
    // Derived from the settings.
    uint8_t graphics_backend = 0;  // 0 automatic, 1 DirectX 12, 2 Vulkan, 3 low-VRAM profile
    uint8_t window_mode = 1;
    uint8_t resolution_idx = 0;
    uint8_t vsync_mode = 0;
    uint8_t vfx_density = 2;
    uint8_t atmosphere_quality = 2;
    uint8_t aa_mode = 0;
    size_t scale_idx = 3;
    uint8_t msaa_mode = 0;
    uint8_t frame_gen_mode = 0;
    uint8_t world_lod_quality = 1;
    uint8_t foliage_quality = 1;
    uint8_t water_quality = 1;
    uint8_t skin_sss_quality = 1;
    uint8_t shadow_quality = 1;
    uint8_t ao_quality = 0;
    uint8_t ssr_quality = 0;
    uint8_t volumetric_fog_quality = 0;
    uint8_t tonemap_mode = 0;  // 0 AgX punchy, 1 ACES 1.3 filmic, 2 AgX golden
    bool tonemap_agx = true;
    bool low_latency_mode = true;
    bool hdr10_scrgb = false;
    bool ssrtgi_enabled = false;
    bool contact_shadows = false;
    bool chromatic_aberration = false;
    bool film_grain = false;
    bool camera_shake = true;
    uint32_t fps_cap = 0;         // 0 = no cap
    uint32_t bg_fps_cap = 60;     // 0 = no cap
    uint32_t drs_target_fps = 0;  // 0 = dynamic resolution off
    float drs_scale = 1.0f;       // kept across applies while dynamic resolution is on
    float hdr_peak_scale = 12.5f;
    float exposure_ev = 0.0f;
    float contrast = 1.0f;
    float gamma = 2.2f;
    float sharpness = 0.85f;
    float bloom_strength = 0.24f;
    float motion_blur_strength = 0.0f;
    float dof_strength = 0.0f;
    float vignette_strength = 0.18f;
    float lens_distortion_strength = 0.0f;
    uint16_t anisotropy = 8;
    uint32_t shadow_map_size = 4096;  // sun shadow map side; the boot caps it at 4096
    // The CPU tier's own looks the settings allow; drawn only on a CPU adapter (cpu_tier_* below).
    bool cpu_bilinear_upscale = true;
    bool cpu_bounce_without_scene_read = true;
    bool cpu_glass_without_blur = true;
    bool cpu_mastering_at_internal_size = true;
    bool cpu_crowd_look = true;

    // Device facts, filled at device creation.
    GpuVendor gpu_vendor = GpuVendor::Other;
    uint32_t pci_vendor_id = 0;
    uint32_t msaa_samples = 1;
    uint32_t max_msaa_samples = 1;
    uint32_t max_texture_size = 2048;   // at least 2048
    bool view_formats = false;          // textures may be viewed in their sRGB twin format
    bool bc_textures = false;
    bool storage_texture_path = false;  // Direct3D 12 only
    bool streamline_usable = false;
    bool reflex_marker = false;
    bool fidelityfx_found = false;
    bool xess_found = false;
    uint8_t supported_msaa = 0;  // bits kMsaaBit2x, kMsaaBit4x, kMsaaBit8x (device creation also sets bit 1)
    uint8_t backend_in_use = 0;  // numbered as graphics_backend: 1 Direct3D 12, 2 Vulkan, 0 other
    bool cpu_adapter = false;    // a software rasteriser: the CPU quality tier applies
};

// The quality tier of a CPU adapter: half the output size inside, no bloom, the spatial upscale
// without sharpening, the ACES tone curve, the low effect levels. Only members that still hold
// their default change, so what a user chose wins.
ClientSettingsConfig cpu_adapter_tier(const ClientSettingsConfig& settings);

// The looks a CPU adapter draws in place of the full ones, each where its settings key allows:
// the half-size image upscaled with one bilinear tap instead of the 12-tap directional filter;
// the occlusion's multi-bounce term without its read of the opaque scene (whose albedo estimate it
// needs only where the occlusion is not 1: the tier's post variants fold it only with ambient
// occlusion, contact shadows, indirect light and reflections off, where the factor is 1); glass
// panels over the scene itself, without the blurred backdrop behind them; the final mastering at the
// internal size, its result upscaled with one bilinear tap to the output (where the mastering may
// upscale for itself: post_mastering_can_upscale); in a crowd, the monsters past the nearest
// kCrowdFullLookMonsters without the model shader's surface relief, normal map and highlights, and
// their plates with a bar of two solid boxes and without the life figures (entities_and_npcs.h,
// world_nameplates.h). A GPU draws the full looks.
inline bool cpu_tier_bilinear_upscale(const RenderConfig& c) { return c.cpu_adapter && c.cpu_bilinear_upscale; }
inline bool cpu_tier_bounce_without_scene_read(const RenderConfig& c) {
    return c.cpu_adapter && c.cpu_bounce_without_scene_read;
}
inline bool cpu_tier_glass_without_blur(const RenderConfig& c) { return c.cpu_adapter && c.cpu_glass_without_blur; }
inline bool cpu_tier_mastering_at_internal_size(const RenderConfig& c) {
    return c.cpu_adapter && c.cpu_mastering_at_internal_size;
}
inline bool cpu_tier_crowd_look(const RenderConfig& c) { return c.cpu_adapter && c.cpu_crowd_look; }

// The one boot log line naming which of the CPU tier's own looks are in force.
std::string cpu_tier_looks_line(const RenderConfig& config);

// Writes every settings-derived field, folding out-of-range values, and nothing else.
void apply_settings_to_render_config(RenderConfig& config, const ClientSettingsConfig& settings);

// Whether the renderer runs at the lowest detail levels: no shadows, the low world detail and no
// ambient occlusion (the frame word's fast-low bit).
inline bool low_detail_levels(const RenderConfig& c) {
    return c.shadow_quality == 0 && c.world_lod_quality == 0 && c.ao_quality == 0;
}

// The factor between the output size and the internal render size.
float effective_render_scale(const RenderConfig& config);

// The anisotropy level of an `anisotropy_idx`: 1, 2, 4, 8, 16.
uint16_t anisotropy_for_index(uint8_t anisotropy_idx);

// The sample count an `msaa_mode` asks for: 1, 2, 4, 8.
uint32_t msaa_request_for_mode(uint8_t msaa_mode);
// The highest of 8, 4, 2 not above the request whose bit is set in `supported_msaa`, else 1.
uint32_t usable_msaa_samples(uint32_t requested, uint8_t supported_msaa);

// The vendor by PCI id, else by the adapter's name.
GpuVendor gpu_vendor_from_adapter_name(std::string_view adapter_name, uint32_t pci_vendor_id);

}  // namespace zo

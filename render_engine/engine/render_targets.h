// The offscreen render-target set (every texture the frame renders into, with the bind groups that
// feed the post, water, atmosphere and UI passes from them) and the two smaller builders the
// settings path uses: the global bind groups (anisotropic sampler) and the MSAA rebuild.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/result.h"

namespace zo {

struct EngineState;
struct RenderConfig;
struct BindGroupLayouts;

// The largest texture side assumed until the device reports its own limit.
inline constexpr uint32_t kDefaultMaxTextureSize = 8192;
inline constexpr uint32_t kMinRenderTargetSize = 64;

// Every size the set is built at, from one output size and one configuration.
struct RenderTargetSizes {
    uint32_t largest = 0;  // L: max(512, the configuration's largest texture size)
    float scale = 1.0f;
    uint32_t render_width = 0, render_height = 0;
    uint32_t half_width = 0, half_height = 0;
    uint32_t quarter_width = 0, quarter_height = 0;
    uint32_t eighth_width = 0, eighth_height = 0;
    uint32_t sixteenth_width = 0, sixteenth_height = 0;
    uint32_t half_output_width = 0, half_output_height = 0;
    uint32_t clamped_output_width = 0, clamped_output_height = 0;
    uint32_t planar_refl_width = 0, planar_refl_height = 0;  // 4 x 4 below water quality 2
    uint32_t ao_width = 0, ao_height = 0;                    // 4 x 4 with AO and screen-space GI off
    uint32_t mb_tile = 0;                                    // motion-blur tile side in pixels
    uint32_t mb_tiles_x = 0, mb_tiles_y = 0;
};
RenderTargetSizes render_target_sizes(const RenderConfig& config, uint32_t output_width, uint32_t output_height);

// A texture kept whole: the frame copies between these and hands four to the vendor upscalers.
struct RenderTargetTexture {
    gpu::Texture texture;
    gpu::TextureView view;
};

inline constexpr size_t kRenderTargetBindGroupCount = 30;

// What the set reads from the engine's global objects and loaded assets.
struct RenderTargetInputs {
    gpu::Sampler sampler_linear_clamp;
    gpu::TextureView sun_shadow_map;
    gpu::Buffer post_ubuf;
    gpu::Buffer ui_uniform_buf;
    gpu::TextureView water_caustics;
    gpu::TextureView water_foam;
    gpu::TextureView water_normal;
    gpu::TextureView placeholder;  // for post inputs a pass leaves unused
    gpu::TextureView ui_atlas;
};

struct RenderTargets {
    RenderTargetTexture hdr_resolved_1x;
    RenderTargetTexture gbuf_resolved_1x;
    RenderTargetTexture vel_mat_resolved_1x;
    RenderTargetTexture refraction_scene_1x;
    RenderTargetTexture tsr_history_a;
    RenderTargetTexture tsr_history_b;

    gpu::TextureView main_depth_msaa;
    gpu::TextureView planar_refl_color;
    gpu::TextureView planar_refl_depth;
    gpu::TextureView ssao_gi_raw_half;
    gpu::TextureView ssao_gi_history_a_half;
    gpu::TextureView ssao_gi_history_b_half;
    gpu::TextureView ssao_gi_filtered_half;
    std::array<gpu::TextureView, 4> bloom_down_mip;
    gpu::TextureView bloom_up_mip0_final;
    gpu::TextureView bloom_up_mip1;
    gpu::TextureView bloom_up_mip2;
    gpu::TextureView ui_kawase_backdrop_half;
    gpu::TextureView ui_kawase_backdrop_half_b;  // the same view held twice (blur source and target)
    gpu::TextureView ui_scene_composite_srgb;
    // A CPU adapter's mastering at the internal size (in the surface's format), upscaled from here;
    // 4 x 4 on other adapters, which never draw into it.
    gpu::TextureView mastered_internal;
    bool mastered_internal_sized = false;  // it is at the internal size
    // Under the TAB map, for a CPU adapter's mastering that upscales: the backdrop blur at a
    // quarter of the output's size, and the map dimming's taps of it, which the mastering reads
    // with one tap (4 x 4 on other adapters, which never draw into them).
    gpu::TextureView map_backdrop_quarter;
    gpu::TextureView map_dimming_quarter;
    gpu::TextureView ui_item_depth_1x;
    gpu::TextureView mb_tile_max_h;
    gpu::TextureView mb_tile_max_v;
    gpu::TextureView mb_neighbor_max;

    gpu::BindGroup water_bg;
    gpu::BindGroup atmos_depth_bg;
    gpu::BindGroup post_gtao_bg;
    gpu::BindGroup post_ao_temporal_ping0_bg;
    gpu::BindGroup post_ao_temporal_ping1_bg;
    gpu::BindGroup post_denoise_ping0_bg;
    gpu::BindGroup post_denoise_ping1_bg;
    std::array<gpu::BindGroup, 4> post_bloom_down_bg;
    std::array<gpu::BindGroup, 3> post_bloom_up_bg;
    gpu::BindGroup post_tsr_ping0_bg;
    gpu::BindGroup post_tsr_ping1_bg;
    gpu::BindGroup post_backdrop_ping0_bg;
    gpu::BindGroup post_backdrop_ping1_bg;
    gpu::BindGroup post_backdrop_direct_bg;
    gpu::BindGroup post_composite_blit_bg;
    gpu::BindGroup post_mb_tile_max_h_bg;
    gpu::BindGroup post_mb_tile_max_v_bg;
    gpu::BindGroup post_mb_neighbor_max_bg;
    gpu::BindGroup post_final_ping0_bg;
    gpu::BindGroup post_final_ping1_bg;
    gpu::BindGroup post_final_direct_bg;
    gpu::BindGroup post_final_upscale_bg;  // the mastering that upscales: the resolve's inputs at 0, 2 and 4
    gpu::BindGroup post_mastered_blit_bg;  // the internal-size mastering's result, for its upscale
    gpu::BindGroup post_map_dimming_bg;    // the quarter-size backdrop, for the map dimming's taps
    gpu::BindGroup ui_bg;

    // Present only with 2 or more MSAA samples.
    std::optional<gpu::TextureView> hdr_msaa;
    std::optional<gpu::TextureView> gbuf_msaa;
    std::optional<gpu::TextureView> vel_mat_msaa;

    // Read by the settings path and the shell (names kept: "internal" is the render size).
    uint32_t output_width = 0;
    uint32_t output_height = 0;
    uint32_t internal_width = 0;
    uint32_t internal_height = 0;
    uint32_t history_width = 0;  // the clamped output size of the temporal history
    uint32_t history_height = 0;

    // Everything created, for the release; empty for a set made without a device.
    gpu::Device device;
    std::vector<gpu::Texture> owned_textures;
    std::vector<gpu::TextureView> owned_views;
    std::vector<gpu::BindGroup> owned_bind_groups;
};

// Builds the whole set for one output size (callers pass each side at least 64).
Result<RenderTargets> create_render_targets(const gpu::Device& device, const BindGroupLayouts& layouts,
                                            const RenderTargetInputs& inputs, uint32_t output_width,
                                            uint32_t output_height, gpu::TextureFormat ui_composite_format,
                                            const RenderConfig& config);
void release_render_targets(RenderTargets& targets);
// The 27 bind groups of a set whose views exist, in creation order (the golden table).
std::vector<gpu::BindGroupDescriptor> render_target_bind_group_table(const RenderTargets& targets,
                                                                     const BindGroupLayouts& layouts,
                                                                     const RenderTargetInputs& inputs);

// The engine form the boot, resize and settings paths call. Without a device (the shell's tests)
// only the sizes are set. A device error here is an internal fault: the frame cannot go on
// without its targets.
RenderTargets create_render_targets(const EngineState& engine, uint32_t output_width, uint32_t output_height);
// Replaces the engine's set, releasing the old one.
void replace_render_targets(EngineState& engine, RenderTargets targets);

// Makes the UI atlas texture taller once the atlas has reached rows past it (called before its
// rows are uploaded): the engine's handles and the UI bind group move to the new texture, and the
// old one is released (the GPU layer keeps it until queued frames are done with it).
Status fit_ui_atlas_texture(EngineState& engine);

// The anisotropy level of a request: 1, 2, 4, 8 or 16.
uint16_t fold_anisotropy(uint16_t requested);

// Folds the level; when it differs from the level in use, records it and replaces the anisotropic
// sampler and the four global bind groups.
void create_global_bind_groups(EngineState& engine, uint16_t anisotropy);

// Moves to the highest usable sample count not above `requested`; on a change records it (and
// the matching msaa_mode), rebuilds the MSAA pipelines, the sanctum backdrop pipeline and the
// render targets, and asks for a temporal-history reset.
void rebuild_for_msaa_change(EngineState& engine, uint32_t requested);

}  // namespace zo

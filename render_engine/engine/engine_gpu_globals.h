// The engine's global GPU objects: samplers, shadow maps, the per-view uniform buffers and bind
// groups, the model, skin-palette, effect and UI buffers, created once at boot at their largest
// size. They read the texture views the boot asset load provides (boot_texture_views.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "render_engine/engine/boot_texture_views.h"

namespace zo {

struct BindGroupLayouts;

inline constexpr uint64_t kModelInstanceBytes = 524'288;
inline constexpr uint32_t kSkinPaletteIdentityBones = 192;
inline constexpr uint64_t kVfxAlphaBytes = 98'304;            // 2,048 instances of 48 bytes
inline constexpr uint64_t kVfxAdditiveBytes = 393'216;        // 8,192
inline constexpr uint64_t kFireParticlesBytes = 393'216;      // 8,192
inline constexpr uint64_t kSwimWakeBytes = 49'152;            // 1,024
inline constexpr uint64_t kAtmosInstanceBytes = 122'880;      // 2,560 each
inline constexpr uint64_t kUiUniformBytes = 16;
inline constexpr uint64_t kUiInstanceBytes = 1'572'864;       // 16,384 quads of 96 bytes
inline constexpr uint64_t kUiItemDrawBytes = 131'072;
inline constexpr uint64_t kUiItemDrawBinding = 176;           // one preview's constants
inline constexpr uint64_t kPostUniformBytes = 512;
inline constexpr uint64_t kTerrainLightSlotsBytes = 257 * 256;  // every chunk's slot and slot 0
inline constexpr uint32_t kWardrobeStudioSize = 1024;
inline constexpr uint32_t kShadowMapMaxSize = 4096;
inline constexpr uint32_t kShadowMapLowEndSize = 2048;

struct EngineGpuGlobals {
    gpu::Sampler sampler_aniso;
    gpu::Sampler sampler_linear_clamp;
    gpu::Sampler sampler_shadow_pcf;
    gpu::Texture sun_shadow_map_tex;
    gpu::TextureView sun_shadow_map;
    gpu::Texture dummy_shadow_tex;
    gpu::TextureView dummy_shadow_1x1;
    gpu::Buffer shadow_global_ub;
    gpu::Buffer refl_global_ub;
    gpu::Buffer main_global_ub;
    gpu::Buffer wardrobe_global_ub;
    gpu::BindGroup shadow_global_bg;
    gpu::BindGroup refl_global_bg;
    gpu::BindGroup main_global_bg;
    gpu::BindGroup wardrobe_global_bg;
    gpu::Texture wardrobe_studio_hdr_tex;
    gpu::TextureView wardrobe_studio_hdr;
    gpu::Texture wardrobe_studio_depth_tex;
    gpu::TextureView wardrobe_studio_depth;
    gpu::Texture model_draw_slots_tex;  // model_draw_textures.h
    gpu::TextureView model_draw_slots;
    gpu::Buffer model_inst_ibuf;
    std::array<gpu::Texture, 2> skin_palette_tex;  // model_draw_textures.h
    std::array<gpu::TextureView, 2> skin_palette;
    gpu::BindGroup model_draw_ping0_bg;
    gpu::BindGroup model_draw_ping1_bg;
    gpu::Buffer vfx_alpha_ibuf;
    gpu::Buffer vfx_additive_ibuf;
    gpu::Buffer fire_particles_ibuf;
    gpu::Buffer swim_wake_ibuf;
    gpu::Buffer atmos_sandstorm_ibuf;
    gpu::Buffer atmos_blizzard_ibuf;
    gpu::Buffer atmos_clouds_ibuf;
    gpu::Buffer atmos_fog_ibuf;
    gpu::BindGroup vfx_tex_bg;
    gpu::Buffer ui_uniform_buf;
    gpu::Buffer ui_inst_buf;
    gpu::Buffer ui_item_draw_buf;
    gpu::BindGroup ui_item_draw_bg;
    gpu::Buffer post_ubuf;
    gpu::BindGroup wardrobe_post_bg;
    gpu::Buffer terrain_lights_ubuf;  // the terrain draws' light masks; slot 0 (every light) from creation
    gpu::BindGroup terrain_lights_bg;
    uint32_t shadow_map_size = 0;  // the side shadows are drawn at
    uint32_t shadow_map_held = 0;  // the side sun_shadow_map_tex is made at (see held_shadow_map_side)

    BootTextureViews assets;
};

// The boot's global objects in creation order: samplers, shadow maps, global uniform buffers and
// bind groups, wardrobe-studio textures, model and skin-palette buffers (palettes start as 192
// identity bones), their bind groups, effect instance buffers, `vfx_tex_bg`, UI buffers,
// `ui_item_draw_bg`, `post_ubuf` and the terrain light slots with their bind group. `globals.assets` must be filled first.
// Without `wardrobe_studio` the studio's textures are left to create_wardrobe_studio.
// Without `shadows` the sun's shadow map is held at 1x1 until the settings turn them on.
Status create_engine_gpu_globals(const gpu::Device& device, const gpu::Queue& queue, const BindGroupLayouts& layouts,
                                 uint16_t anisotropy, uint32_t shadow_map_size, EngineGpuGlobals& globals,
                                 bool wardrobe_studio = true, bool shadows = true);
// The side the sun's shadow map is held at: its full side while shadows are drawn; with them off
// 1x1 of the same format, as the bind groups that hold it need a view and the passes only clear it
// (a cleared map reads the same at any size).
inline uint32_t held_shadow_map_side(uint32_t shadow_map_size, bool shadows) { return shadows ? shadow_map_size : 1; }
// The shadow map made again at `side` when it is held at another. The one it replaces comes back
// for the caller to release once the bind groups that hold it are made again; none when nothing
// changed. On failure nothing changes.
struct ReplacedShadowMap {
    gpu::Texture texture;
    gpu::TextureView view;
};
Result<std::optional<ReplacedShadowMap>> fit_sun_shadow_map(const gpu::Device& device, uint32_t side,
                                                            EngineGpuGlobals& globals);
// A new anisotropic sampler and the four global bind groups; the old ones are released only once
// the new set is whole (on failure nothing changes).
Status create_global_bind_group_set(const gpu::Device& device, const BindGroupLayouts& layouts, uint16_t level,
                                    EngineGpuGlobals& globals);
// The wardrobe studio's post bind group (after the render targets at boot).
Status create_wardrobe_post_bind_group(const gpu::Device& device, const BindGroupLayouts& layouts,
                                       EngineGpuGlobals& globals);
// The wardrobe studio's textures and post bind group, which only the world's wardrobe and shop
// previews draw with: made when the world is entered, released when the account screens return
// (on failure nothing is left made).
Status create_wardrobe_studio(const gpu::Device& device, const BindGroupLayouts& layouts, EngineGpuGlobals& globals);
void release_wardrobe_studio(const gpu::Device& device, EngineGpuGlobals& globals);
// Releases every object above (not the asset views, which their loader owns).
void release_engine_gpu_globals(const gpu::Device& device, EngineGpuGlobals& globals);

}  // namespace zo

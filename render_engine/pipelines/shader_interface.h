// The uniform records the engine's shaders declare, as the CPU writes them: the per-pass frame
// block every scene shader reads (GlobalFrameUniforms), the post-processing parameters and the
// smaller per-material and per-preview records. Their sizes are the bind group layouts' minimum
// binding sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "render_engine/pipelines/pipeline_layouts.h"

namespace zo {

struct PointLightGpu {
    glm::vec4 pos_range{0.0f};        // xyz position; w signed radius (> 0 torch, < 0 steady; |w| <= 0.05 empty)
    glm::vec4 color_intensity{0.0f};  // rgb colour; w intensity
};
static_assert(sizeof(PointLightGpu) == 32);

struct GlobalFrameUniforms {
    glm::mat4 view_proj{1.0f};
    glm::mat4 light_view_proj{1.0f};
    glm::vec4 camera_pos_time{0.0f};
    glm::vec4 sun_dir_water_y{0.0f};
    glm::vec4 sun_color_clip_sign{0.0f};
    glm::vec4 sky_ambient_point_count{0.0f};
    glm::vec4 ground_ambient_torch{0.0f};
    glm::vec4 fog_color_viewport_w{0.0f};
    glm::vec4 viewport_h_pad{0.0f};
    PointLightGpu point_lights[64]{};
    glm::vec4 trample_spheres[32]{};
    glm::vec4 fish_count_daylight{0.0f};  // x packed word, y daylight, z hero height, w focus distance
    glm::vec4 fish_wakes[16]{};
    glm::vec4 blood_meta{0.0f};
    glm::vec4 blood_splats[32]{};
    glm::mat4 unjittered_vp{1.0f};
    glm::mat4 prev_unjittered_vp{1.0f};
    glm::vec4 render_params{0.0f};
    glm::vec4 royale_zone{0.0f};
};
static_assert(sizeof(GlobalFrameUniforms) == kGlobalFrameUniformsSize && std::is_standard_layout_v<GlobalFrameUniforms>);
static_assert(offsetof(GlobalFrameUniforms, point_lights) == 240 && offsetof(GlobalFrameUniforms, trample_spheres) == 2288 &&
              offsetof(GlobalFrameUniforms, fish_count_daylight) == 2800 && offsetof(GlobalFrameUniforms, fish_wakes) == 2816 &&
              offsetof(GlobalFrameUniforms, blood_meta) == 3072 && offsetof(GlobalFrameUniforms, blood_splats) == 3088 &&
              offsetof(GlobalFrameUniforms, unjittered_vp) == 3600 &&
              offsetof(GlobalFrameUniforms, prev_unjittered_vp) == 3664 &&
              offsetof(GlobalFrameUniforms, render_params) == 3728 && offsetof(GlobalFrameUniforms, royale_zone) == 3744);

// The packed word in x of fish_count_daylight: fish wakes (6 bits), water quality (2), map id (8),
// fast-low quality (1).
constexpr uint32_t pack_frame_word(uint32_t fish_count, uint32_t water_quality, uint32_t map_id, bool fast_low) {
    return (fish_count & 63u) | ((water_quality & 3u) << 6) | ((map_id & 255u) << 8) | (fast_low ? 1u << 16 : 0u);
}

struct PostUniforms {
    glm::mat4 unjittered_vp{1.0f};
    glm::mat4 inv_unjittered_vp{1.0f};
    glm::mat4 prev_unjittered_vp{1.0f};
    glm::mat4 view_mat{1.0f};
    glm::mat4 light_view_proj{1.0f};
    glm::vec4 texel_and_sharpness{0.0f};
    glm::vec4 blur_params{0.0f};
    glm::vec4 cam_pos_and_reset{0.0f};
    glm::vec4 cam_fwd_and_focus{0.0f};
    glm::vec4 proj_tan_and_flags{0.0f};
    glm::vec4 sun_dir_and_daylight{0.0f};
    glm::vec4 fog_and_extra{0.0f};
    glm::vec4 jitter_and_out_inv{0.0f};
    glm::vec4 sun_color_and_water_y{0.0f};
    glm::vec4 calibration_params{0.0f};
    glm::vec4 lens_fx_params{0.0f};
    glm::vec4 extra_optics{0.0f};
};
static_assert(sizeof(PostUniforms) == kPostUniformsSize && std::is_standard_layout_v<PostUniforms>);
// The atmosphere shaders read the same record at their depth binding.
using AtmosDepthUniforms = PostUniforms;
static_assert(sizeof(AtmosDepthUniforms) == kAtmosDepthUniformsSize);

struct TerrainLayerUniforms {
    glm::vec4 pbr_params{0.0f};   // parallax strength, bump scale, smoothness multiplier, AO strength
    glm::vec4 layer_flags{0.0f};  // blend layer, break-up flag, metallic multiplier, surface kind
};
static_assert(sizeof(TerrainLayerUniforms) == kTerrainLayerUniformsSize);

struct ModelMaterialUniforms {
    glm::vec4 base_color{1.0f};
    glm::vec4 params0{0.0f};  // alpha cutoff, metallic, smoothness, bump scale
    glm::vec4 params1{0.0f};  // AO strength, wind sway, UV scroll per second
    uint32_t flags[4]{};      // render mode, wing kind, chasm exemption, unused
    glm::vec4 body_light_blend{1.0f};
    glm::vec4 uv_frames{0.0f};
    glm::vec4 special_chrome_col{0.0f};
    glm::vec4 extra_mat{0.0f};
};
static_assert(sizeof(ModelMaterialUniforms) == kModelMaterialUniformsSize);

struct UiItem3dUniforms {
    glm::mat4 mvp{1.0f};
    glm::mat4 model_rot{1.0f};
    glm::vec4 item_params{0.0f};  // upgrade level, rarity, hover glow, time
    glm::vec4 part_color1{0.0f};
    glm::vec4 part_color2{0.0f};
};
static_assert(sizeof(UiItem3dUniforms) == kUiItem3dUniformsSize);

struct UiUniforms {
    glm::vec4 screen_time{0.0f};  // viewport width and height in pixels, time in seconds, 8192 / atlas rows
};
static_assert(sizeof(UiUniforms) == kUiUniformsSize);

}  // namespace zo

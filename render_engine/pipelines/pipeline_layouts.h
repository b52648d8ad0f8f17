// The engine's 14 bind group layouts (created once, kept for the engine's life so every bind group
// made against them survives pipeline rebuilds) and the 11 pipeline layouts built from them for
// each build or rebuild.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/gpu/gpu.h"
#include "platform/result.h"

namespace zo {

// Minimum binding sizes: the sizes of the structs the shaders declare there.
inline constexpr uint64_t kGlobalFrameUniformsSize = 3760;
inline constexpr uint64_t kTerrainLayerUniformsSize = 32;
inline constexpr uint64_t kModelMaterialUniformsSize = 128;
inline constexpr uint64_t kUiItem3dUniformsSize = 176;
inline constexpr uint64_t kPostUniformsSize = 512;
inline constexpr uint64_t kAtmosDepthUniformsSize = 512;
inline constexpr uint64_t kUiUniformsSize = 16;
inline constexpr uint64_t kTerrainDrawLightsSize = 16;

struct BindGroupLayouts {
    gpu::BindGroupLayout global_bgl;
    gpu::BindGroupLayout terrain_layer_bgl;
    gpu::BindGroupLayout model_mat_bgl;
    gpu::BindGroupLayout model_draw_bgl;
    gpu::BindGroupLayout grass_mat_bgl;
    gpu::BindGroupLayout water_bgl;
    gpu::BindGroupLayout vfx_tex_bgl;
    gpu::BindGroupLayout skill_tex_bgl;
    gpu::BindGroupLayout move_target_bgl;
    gpu::BindGroupLayout post_bgl;
    gpu::BindGroupLayout ui_bgl;
    gpu::BindGroupLayout ui_item_draw_bgl;
    gpu::BindGroupLayout atmos_depth_bgl;
    gpu::BindGroupLayout terrain_lights_bgl;  // which point lights a terrain draw reads (dynamic offset)
};
inline constexpr size_t kBindGroupLayoutCount = 14;

struct PipelineLayouts {
    gpu::PipelineLayout terrain_pl;
    gpu::PipelineLayout model_pl;
    gpu::PipelineLayout grass_pl;
    gpu::PipelineLayout water_pl;
    gpu::PipelineLayout vfx_pl;
    gpu::PipelineLayout atmosphere_pl;
    gpu::PipelineLayout skill_pl;
    gpu::PipelineLayout move_target_pl;
    gpu::PipelineLayout post_pl;
    gpu::PipelineLayout ui_pl;
    gpu::PipelineLayout ui_item_pl;
};
inline constexpr size_t kPipelineLayoutCount = 11;

// The layouts' descriptors in creation order, each labelled (tests compare them with the shaders).
std::array<gpu::BindGroupLayoutDescriptor, kBindGroupLayoutCount> bind_group_layout_descriptors();

Result<BindGroupLayouts> create_bind_group_layouts(const gpu::Device& device);
Result<PipelineLayouts> create_pipeline_layouts(const gpu::Device& device, const BindGroupLayouts& bgls);

// Each member with its label, in creation order.
std::array<std::pair<std::string_view, gpu::BindGroupLayout>, kBindGroupLayoutCount> named_bind_group_layouts(
    const BindGroupLayouts& bgls);
std::array<std::pair<std::string_view, gpu::PipelineLayout>, kPipelineLayoutCount> named_pipeline_layouts(
    const PipelineLayouts& layouts);

void release_pipeline_layouts(const gpu::Device& device, const PipelineLayouts& layouts);
void release_bind_group_layouts(const gpu::Device& device, const BindGroupLayouts& bgls);

}  // namespace zo

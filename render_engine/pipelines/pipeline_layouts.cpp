#include "render_engine/pipelines/pipeline_layouts.h"

#include "zo_vfx/vfx_skill_textures.h"

namespace zo {

namespace {

using gpu::BindGroupLayoutEntry;
using gpu::ShaderStageFragment;
using gpu::ShaderStageVertex;
constexpr gpu::ShaderStages kVF = ShaderStageVertex | ShaderStageFragment;
constexpr gpu::ShaderStages kF = ShaderStageFragment;
constexpr gpu::ShaderStages kV = ShaderStageVertex;

BindGroupLayoutEntry ubo(uint32_t binding, gpu::ShaderStages vis, uint64_t size, bool dynamic = false) {
    auto e = gpu::uniform_entry(binding, vis, dynamic);
    e.buffer.min_binding_size = size;
    return e;
}
BindGroupLayoutEntry tex(uint32_t binding) { return gpu::texture_entry(binding, kF); }
BindGroupLayoutEntry depth_tex(uint32_t binding) {
    return gpu::texture_entry(binding, kF, gpu::TextureSampleType::Depth);
}
// The draw slots and skinning palettes: RGBA32F texels fetched by the vertex stage.
BindGroupLayoutEntry float_texels(uint32_t binding) {
    return gpu::texture_entry(binding, kV, gpu::TextureSampleType::UnfilterableFloat);
}
BindGroupLayoutEntry smp(uint32_t binding, gpu::SamplerBindingType type = gpu::SamplerBindingType::Filtering) {
    return gpu::sampler_entry(binding, kF, type);
}

gpu::BindGroupLayoutDescriptor bgl(std::string label, std::vector<BindGroupLayoutEntry> entries) {
    return {std::move(label), std::move(entries)};
}

template <size_t N>
auto named(const std::array<std::string_view, N>& names, const auto&... handles) {
    using H = std::common_type_t<std::decay_t<decltype(handles)>...>;
    std::array<std::pair<std::string_view, H>, N> out;
    size_t i = 0;
    ((out[i] = {names[i], handles}, ++i), ...);
    return out;
}

constexpr std::array<std::string_view, kBindGroupLayoutCount> kBglNames = {
    "global_bgl",    "terrain_layer_bgl", "model_mat_bgl",   "model_draw_bgl", "grass_mat_bgl",
    "water_bgl",     "vfx_tex_bgl",       "skill_tex_bgl",   "move_target_bgl", "post_bgl",
    "ui_bgl",        "ui_item_draw_bgl",  "atmos_depth_bgl", "terrain_lights_bgl",
};
constexpr std::array<std::string_view, kPipelineLayoutCount> kPlNames = {
    "terrain_pl", "model_pl", "grass_pl",       "water_pl", "vfx_pl",     "atmosphere_pl",
    "skill_pl",   "move_target_pl", "post_pl", "ui_pl",    "ui_item_pl",
};

}  // namespace

std::array<gpu::BindGroupLayoutDescriptor, kBindGroupLayoutCount> bind_group_layout_descriptors() {
    return {
        bgl("global_bgl", {ubo(0, kVF, kGlobalFrameUniformsSize), depth_tex(1),
                           smp(2, gpu::SamplerBindingType::Comparison), tex(3), tex(4), smp(5), tex(6), tex(7)}),
        bgl("terrain_layer_bgl", {tex(0), tex(1), tex(2), ubo(3, kVF, kTerrainLayerUniformsSize)}),
        bgl("model_mat_bgl", {tex(0), tex(1), tex(2), ubo(3, kVF, kModelMaterialUniformsSize)}),
        bgl("model_draw_bgl", {float_texels(0), float_texels(1), float_texels(2)}),
        bgl("grass_mat_bgl", {tex(0), tex(1), tex(2)}),
        bgl("water_bgl", {tex(0), tex(1), tex(2), tex(3), tex(4), smp(5)}),
        bgl("vfx_tex_bgl", {tex(0), tex(1), tex(2), smp(3), tex(4), tex(5)}),
        bgl("skill_tex_bgl",
            {gpu::texture_entry(0, kF, gpu::TextureSampleType::Float, gpu::TextureViewDimension::D2Array), smp(1),
             ubo(2, kF, kSkillLayerSlotsBytes)}),
        bgl("move_target_bgl", {tex(0), tex(1), tex(2), tex(3), tex(4), smp(5)}),
        bgl("post_bgl", {tex(0), tex(1), tex(2), tex(3), tex(4), smp(5), ubo(6, kF, kPostUniformsSize), tex(7),
                         depth_tex(8), tex(9)}),
        bgl("ui_bgl", {ubo(0, kVF, kUiUniformsSize), tex(1), tex(2), smp(3)}),
        bgl("ui_item_draw_bgl", {ubo(0, kVF, kUiItem3dUniformsSize, true)}),
        bgl("atmos_depth_bgl", {tex(0), ubo(1, kF, kAtmosDepthUniformsSize)}),
        bgl("terrain_lights_bgl", {ubo(0, kF, kTerrainDrawLightsSize, true)}),
    };
}

Result<BindGroupLayouts> create_bind_group_layouts(const gpu::Device& device) {
    auto descs = bind_group_layout_descriptors();
    std::array<gpu::BindGroupLayout, kBindGroupLayoutCount> made{};
    for (size_t i = 0; i < descs.size(); ++i) {
        auto l = gpu::create_bind_group_layout(device, descs[i]);
        if (!l) {
            for (size_t j = 0; j < i; ++j) gpu::release(device, made[j]);
            return forward_error(l.error());
        }
        made[i] = *l;
    }
    return BindGroupLayouts{made[0], made[1], made[2],  made[3],  made[4],  made[5],  made[6],
                            made[7], made[8], made[9], made[10], made[11], made[12], made[13]};
}

Result<PipelineLayouts> create_pipeline_layouts(const gpu::Device& device, const BindGroupLayouts& b) {
    const std::array<std::vector<gpu::BindGroupLayout>, kPipelineLayoutCount> groups = {{
        {b.global_bgl, b.terrain_layer_bgl, b.terrain_lights_bgl},
        {b.global_bgl, b.model_mat_bgl, b.model_draw_bgl},
        {b.global_bgl, b.grass_mat_bgl},
        {b.global_bgl, b.water_bgl},
        {b.global_bgl, b.vfx_tex_bgl},
        {b.global_bgl, b.atmos_depth_bgl},
        {b.global_bgl, b.skill_tex_bgl},
        {b.global_bgl, b.move_target_bgl},
        {b.post_bgl},
        {b.ui_bgl},
        {b.global_bgl, b.model_mat_bgl, b.ui_item_draw_bgl},
    }};
    std::array<gpu::PipelineLayout, kPipelineLayoutCount> made{};
    for (size_t i = 0; i < groups.size(); ++i) {
        auto l = gpu::create_pipeline_layout(device, {std::string(kPlNames[i]), groups[i]});
        if (!l) {
            for (size_t j = 0; j < i; ++j) gpu::release(device, made[j]);
            return forward_error(l.error());
        }
        made[i] = *l;
    }
    return PipelineLayouts{made[0], made[1], made[2], made[3], made[4], made[5],
                           made[6], made[7], made[8], made[9], made[10]};
}

std::array<std::pair<std::string_view, gpu::BindGroupLayout>, kBindGroupLayoutCount> named_bind_group_layouts(
    const BindGroupLayouts& b) {
    return named(kBglNames, b.global_bgl, b.terrain_layer_bgl, b.model_mat_bgl, b.model_draw_bgl, b.grass_mat_bgl,
                 b.water_bgl, b.vfx_tex_bgl, b.skill_tex_bgl, b.move_target_bgl, b.post_bgl, b.ui_bgl,
                 b.ui_item_draw_bgl, b.atmos_depth_bgl, b.terrain_lights_bgl);
}

std::array<std::pair<std::string_view, gpu::PipelineLayout>, kPipelineLayoutCount> named_pipeline_layouts(
    const PipelineLayouts& l) {
    return named(kPlNames, l.terrain_pl, l.model_pl, l.grass_pl, l.water_pl, l.vfx_pl, l.atmosphere_pl, l.skill_pl,
                 l.move_target_pl, l.post_pl, l.ui_pl, l.ui_item_pl);
}

void release_pipeline_layouts(const gpu::Device& device, const PipelineLayouts& layouts) {
    for (auto& [name, l] : named_pipeline_layouts(layouts))
        if (l) gpu::release(device, l);
}

void release_bind_group_layouts(const gpu::Device& device, const BindGroupLayouts& bgls) {
    for (auto& [name, l] : named_bind_group_layouts(bgls))
        if (l) gpu::release(device, l);
}

}  // namespace zo

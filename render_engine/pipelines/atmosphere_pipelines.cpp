#include "render_engine/pipelines/atmosphere_pipelines.h"

#include <fmt/format.h>

#include "render_engine/pipelines/pipeline_layouts.h"

namespace zo {

const std::array<std::string_view, kAtmospherePipelineCount> kAtmospherePipelineLabels = {
    "atmos_sandstorm_3d_pso", "atmos_blizzard_snow_3d_pso", "atmos_clouds_3d_pso", "atmos_ground_fog_3d_pso"};

std::array<gpu::RenderPipeline*, kAtmospherePipelineCount> atmosphere_pipeline_members(AtmospherePipelines& set) {
    return {&set.atmos_sandstorm_3d_pso, &set.atmos_blizzard_snow_3d_pso, &set.atmos_clouds_3d_pso,
            &set.atmos_ground_fog_3d_pso};
}

gpu::RenderPipelineDescriptor atmosphere_pipeline_descriptor(const PipelineBuildContext& ctx,
                                                             const AtmosphereModules& modules, size_t member) {
    if (member >= kAtmospherePipelineCount)
        raise_internal_fault(fmt::format("atmosphere pipeline {} out of range", member));
    const EngineShaderModule& module = *modules[member];
    PipelineRow r;
    r.label = std::string(kAtmospherePipelineLabels[member]);
    r.layout = ctx.layouts->atmosphere_pl;
    r.vertex_module = shader_entry(module, "vs_main");
    r.vertex_entry = "vs_main";
    r.buffers = {particle_instance_layout()};
    r.fragment_module = shader_entry(module, "fs_main");
    r.fragment_entry = "fs_main";
    // hdr and vel_mat (AtmosMrts); the motion replaces the stored one by the coverage weight.
    r.targets = {color_target(gpu::TextureFormat::Rgba16Float,
                              blend(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add,
                                    BlendFactor::Zero, BlendFactor::One, BlendOperation::Add)),
                 color_target(gpu::TextureFormat::Rgba16Float,
                              blend(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add,
                                    BlendFactor::One, BlendFactor::Zero, BlendOperation::Add),
                              gpu::ColorWriteRed | gpu::ColorWriteGreen)};
    // Attached but neither tested nor written: the shaders compare with the scene depth themselves.
    r.depth = depth_state(false, gpu::CompareFunction::Always, kNoDepthBias);
    r.samples = ctx.sample_count;
    r.front = gpu::FrontFace::Ccw;
    r.cull = gpu::CullMode::None;
    return pipeline_descriptor(std::move(r), ctx.cache);
}

AtmospherePipelines build_atmosphere_pipelines(const gpu::Device& device, const PipelineLayouts& layouts,
                                               const AtmosphereModules& modules, uint32_t sample_count,
                                               gpu::PipelineCache cache, PipelineProgressReporter report,
                                               const PipelineStopFlag* stop, uint32_t left_out) {
    PipelineBuildContext ctx{device, &layouts, cache, std::move(report), sample_count, {}, stop};
    AtmospherePipelines out;
    auto members = atmosphere_pipeline_members(out);
    for (size_t i = 0; i < kAtmospherePipelineCount; ++i) {
        if (left_out >> i & 1u) continue;
        if (!pipeline_compile_may_start(stop)) {
            for (size_t j = 0; j < i; ++j)
                if (*members[j]) gpu::release(device, *members[j]);
            return {};
        }
        auto desc = atmosphere_pipeline_descriptor(ctx, modules, i);
        auto p = gpu::create_render_pipeline(device, desc);
        if (!p) raise_internal_fault(fmt::format("{}: {}", desc.label, error_text(p.error())));
        *members[i] = *p;
        if (ctx.report) ctx.report();
    }
    return out;
}

}  // namespace zo

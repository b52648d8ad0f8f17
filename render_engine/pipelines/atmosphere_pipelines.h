// The atmosphere pipelines: sandstorms, blizzards, clouds and ground fog, drawn as instanced quads
// that do their own soft depth test. Four pipelines, built one after another.
#pragma once

#include <array>
#include <string_view>

#include "platform/gpu/gpu.h"
#include "render_engine/pipelines/pipeline_jobs.h"
#include "render_engine/pipelines/shader_modules.h"

namespace zo {

struct AtmospherePipelines {
    gpu::RenderPipeline atmos_sandstorm_3d_pso;
    gpu::RenderPipeline atmos_blizzard_snow_3d_pso;
    gpu::RenderPipeline atmos_clouds_3d_pso;
    gpu::RenderPipeline atmos_ground_fog_3d_pso;
};
inline constexpr size_t kAtmospherePipelineCount = 4;
extern const std::array<std::string_view, kAtmospherePipelineCount> kAtmospherePipelineLabels;
std::array<gpu::RenderPipeline*, kAtmospherePipelineCount> atmosphere_pipeline_members(AtmospherePipelines& set);

// Sandstorm, blizzard, clouds, ground fog.
using AtmosphereModules = std::array<const EngineShaderModule*, kAtmospherePipelineCount>;

gpu::RenderPipelineDescriptor atmosphere_pipeline_descriptor(const PipelineBuildContext& ctx,
                                                             const AtmosphereModules& modules, size_t member);
// A stop request ends the build between pipelines: the record then comes back empty, with every
// pipeline made so far released. The members whose bit is set in `left_out` stay empty.
AtmospherePipelines build_atmosphere_pipelines(const gpu::Device& device, const PipelineLayouts& layouts,
                                               const AtmosphereModules& modules, uint32_t sample_count,
                                               gpu::PipelineCache cache, PipelineProgressReporter report,
                                               const PipelineStopFlag* stop = nullptr, uint32_t left_out = 0);

}  // namespace zo

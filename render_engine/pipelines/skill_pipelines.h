// The skill pipeline set: the skill-effect mesh of the three skill shader files, veil and additive,
// in the main passes and the planar reflection (12 pipelines, built as parallel jobs).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/gpu/gpu.h"
#include "render_engine/pipelines/pipeline_jobs.h"
#include "render_engine/pipelines/shader_modules.h"

namespace zo {

#define ZO_SKILL_PIPELINES(X)                                                                       \
    X(skill_veil_0) X(skill_veil_1) X(skill_veil_2) X(skill_add_0) X(skill_add_1) X(skill_add_2)    \
    X(refl_skill_veil_0) X(refl_skill_veil_1) X(refl_skill_veil_2) X(refl_skill_add_0)            \
    X(refl_skill_add_1) X(refl_skill_add_2)

// Slot order; members are named by their take names (the GPU labels carry the shader's name).
struct SkillPipelines {
#define ZO_MEMBER(name) gpu::RenderPipeline name;
    ZO_SKILL_PIPELINES(ZO_MEMBER)
#undef ZO_MEMBER
};
extern const std::array<std::string_view, kSkillSlotCount> kSkillTakeNames;
extern const std::array<std::string_view, 3> kSkillShaderNames;  // "seals_and_ribbons", ...
std::array<gpu::RenderPipeline*, kSkillSlotCount> skill_pipeline_members(SkillPipelines& set);
// "skill_veil_seals_and_ribbons" ... "refl_skill_add_cataclysms_and_volumes".
std::string skill_pipeline_label(size_t slot);

using SkillModules = std::array<const EngineShaderModule*, 3>;

gpu::RenderPipelineDescriptor skill_pipeline_descriptor(const PipelineBuildContext& ctx, const SkillModules& modules,
                                                        size_t slot);
// A stop request ends the build between pipelines: the record then comes back empty, with every
// pipeline made so far released. The slots whose bit is set in `left_out` stay empty.
SkillPipelines build_skill_pipelines(const gpu::Device& device, const PipelineLayouts& layouts,
                                     const SkillModules& modules, uint32_t sample_count, gpu::PipelineCache cache,
                                     PipelineProgressReporter report,
                                     const PipelineStopFlag* stop = nullptr, uint32_t left_out = 0);

}  // namespace zo

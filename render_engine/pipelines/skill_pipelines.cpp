#include "render_engine/pipelines/skill_pipelines.h"

#include <fmt/format.h>

#include "render_engine/pipelines/pipeline_layouts.h"

namespace zo {

const std::array<std::string_view, kSkillSlotCount> kSkillTakeNames = {
#define ZO_LABEL(name) #name,
    ZO_SKILL_PIPELINES(ZO_LABEL)
#undef ZO_LABEL
};

const std::array<std::string_view, 3> kSkillShaderNames = {"seals_and_ribbons", "blades_and_relics",
                                                           "cataclysms_and_volumes"};

std::array<gpu::RenderPipeline*, kSkillSlotCount> skill_pipeline_members(SkillPipelines& set) {
    return {
#define ZO_ADDRESS(name) &set.name,
        ZO_SKILL_PIPELINES(ZO_ADDRESS)
#undef ZO_ADDRESS
    };
}

namespace {

// Per group of three slots: label prefix and fragment entry.
struct SkillKind {
    std::string_view prefix;
    std::string_view fragment;
    bool mrt;
    bool additive;
};
constexpr SkillKind kSkillKinds[4] = {
    {"skill_veil_", "fs_skill_veil_mrt", true, false},
    {"skill_add_", "fs_skill_additive_mrt", true, true},
    {"refl_skill_veil_", "fs_skill_veil", false, false},
    {"refl_skill_add_", "fs_skill_additive", false, true},
};

constexpr gpu::BlendState kVeil = blend(BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add,
                                        BlendFactor::Zero, BlendFactor::One, BlendOperation::Add);
constexpr gpu::BlendState kAdditive = blend(BlendFactor::SrcAlpha, BlendFactor::One, BlendOperation::Add,
                                            BlendFactor::Zero, BlendFactor::One, BlendOperation::Add);

}  // namespace

std::string skill_pipeline_label(size_t slot) {
    if (slot >= kSkillSlotCount) raise_internal_fault(fmt::format("skill pipeline slot {} out of range", slot));
    return fmt::format("{}{}", kSkillKinds[slot / 3].prefix, kSkillShaderNames[slot % 3]);
}

gpu::RenderPipelineDescriptor skill_pipeline_descriptor(const PipelineBuildContext& ctx, const SkillModules& modules,
                                                        size_t slot) {
    if (slot >= kSkillSlotCount) raise_internal_fault(fmt::format("skill pipeline slot {} out of range", slot));
    const SkillKind& kind = kSkillKinds[slot / 3];
    const EngineShaderModule& module = *modules[slot % 3];
    const gpu::BlendState b = kind.additive ? kAdditive : kVeil;
    PipelineRow r;
    r.label = skill_pipeline_label(slot);
    r.layout = ctx.layouts->skill_pl;
    r.vertex_module = shader_entry(module, "vs_skill_vfx");
    r.vertex_entry = "vs_skill_vfx";
    r.buffers = {skill_vertex_layout(), skill_velocity_layout()};
    r.fragment_module = shader_entry(module, kind.fragment);
    r.fragment_entry = std::string(kind.fragment);
    r.targets = kind.mrt ? main_pass_targets_blended(b)
                         : std::vector<gpu::ColorTargetState>{color_target(gpu::TextureFormat::Rgba16Float, b)};
    r.depth = depth_state(false, gpu::CompareFunction::LessEqual, kNoDepthBias);
    r.samples = kind.mrt ? ctx.sample_count : 1;
    r.front = gpu::FrontFace::Cw;
    r.cull = gpu::CullMode::None;
    return pipeline_descriptor(std::move(r), ctx.cache);
}

SkillPipelines build_skill_pipelines(const gpu::Device& device, const PipelineLayouts& layouts,
                                     const SkillModules& modules, uint32_t sample_count, gpu::PipelineCache cache,
                                     PipelineProgressReporter report,
                                     const PipelineStopFlag* stop, uint32_t left_out) {
    PipelineBuildContext ctx{device, &layouts, cache, std::move(report), sample_count, {}, stop};
    PipelineSet<kSkillSlotCount> set;
    std::vector<PipelineJob> jobs;
    const auto wanted = [left_out](size_t slot) { return (left_out >> slot & 1u) == 0; };
    // The four pipelines of each shader file together: slots 0, 3, 6, 9, then 1, 4, 7, 10, ...
    for (size_t file = 0; file < 3; ++file)
        for (size_t kind = 0; kind < 4; ++kind) {
            const size_t slot = kind * 3 + file;
            if (!wanted(slot)) continue;
            jobs.emplace_back([&ctx, &modules, &set, slot] {
                // The job formats its own label when it runs (inside the descriptor).
                run_pipeline_job(ctx, set[slot], skill_pipeline_descriptor(ctx, modules, slot));
            });
        }
    if (run_pipeline_jobs(pipeline_worker_cap(), std::move(jobs), stop) == PipelineJobsEnd::Stopped) {
        release_pipeline_slots(device, set);
        return {};
    }
    SkillPipelines out;
    auto members = skill_pipeline_members(out);
    for (size_t slot = 0; slot < kSkillSlotCount; ++slot)
        if (wanted(slot)) *members[slot] = take_skill_pipeline(set, slot, kSkillTakeNames[slot]);
    return out;
}

}  // namespace zo

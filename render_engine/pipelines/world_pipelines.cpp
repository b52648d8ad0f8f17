#include "render_engine/pipelines/world_pipelines.h"

#include <fmt/format.h>

#include "render_engine/pipelines/pipeline_jobs.h"
#include "render_engine/pipelines/pipeline_layouts.h"

namespace zo {

const std::array<std::string_view, kWorldSlotCount> kWorldPipelineLabels = {
#define ZO_LABEL(name) #name,
    ZO_WORLD_PIPELINES(ZO_LABEL)
#undef ZO_LABEL
};

std::array<gpu::RenderPipeline*, kWorldSlotCount> world_pipeline_members(WorldPipelines& set) {
    return {
#define ZO_ADDRESS(name) &set.name,
        ZO_WORLD_PIPELINES(ZO_ADDRESS)
#undef ZO_ADDRESS
    };
}

namespace {

using gpu::CompareFunction;
using gpu::CullMode;
using gpu::FrontFace;

// The single-target reflection blends.
constexpr gpu::BlendState kReflAdditive =
    blend(BlendFactor::One, BlendFactor::One, BlendOperation::Add, BlendFactor::Zero, BlendFactor::One, BlendOperation::Add);
constexpr gpu::BlendState kPremult = blend(BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add,
                                           BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add);
constexpr gpu::BlendState kAlphaBlend = blend(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add,
                                              BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add);

}  // namespace

gpu::RenderPipelineDescriptor world_pipeline_descriptor(const PipelineBuildContext& ctx, const WorldModules& m,
                                                        size_t slot) {
    const PipelineLayouts& l = *ctx.layouts;
    const uint32_t msaa = ctx.sample_count;
    const std::vector<gpu::VertexBufferLayout> terrain = {terrain_vertex_layout()};
    const std::vector<gpu::VertexBufferLayout> model = {mesh_vertex_layout(), model_instance_layout()};
    const std::vector<gpu::VertexBufferLayout> grass = {mesh_vertex_layout(), grass_instance_layout()};
    const std::vector<gpu::VertexBufferLayout> water = {water_vertex_layout()};
    const std::vector<gpu::VertexBufferLayout> wake = {particle_instance_layout()};
    const auto shadow_depth = depth_state(true, CompareFunction::LessEqual, kShadowDepthBias);
    const auto opaque_depth = depth_state(true, CompareFunction::LessEqual, kNoDepthBias);
    const auto blended_depth = depth_state(false, CompareFunction::LessEqual, kNoDepthBias);
    const auto pulled_depth = depth_state(false, CompareFunction::LessEqual, kPulledForwardDepthBias);
    const auto main_model_depth = depth_state(true, CompareFunction::Less, kNoDepthBias);
    const auto one = [](std::optional<gpu::BlendState> b) {
        return std::vector<gpu::ColorTargetState>{color_target(kHdrFormat, b)};
    };
    const auto water_targets = main_pass_targets_blended(kAlphaBlend);
    const std::string label(kWorldPipelineLabels.at(slot));
    auto row = [&](const EngineShaderModule* module, std::string_view vs, std::string_view fs, gpu::PipelineLayout layout,
                   const std::vector<gpu::VertexBufferLayout>& buffers, std::vector<gpu::ColorTargetState> targets,
                   gpu::DepthStencilState depth, uint32_t samples, FrontFace front, CullMode cull) {
        PipelineRow r;
        r.label = label;
        r.layout = layout;
        r.vertex_module = shader_entry(*module, vs);
        r.vertex_entry = std::string(vs);
        r.buffers = buffers;
        if (!fs.empty()) {
            r.fragment_module = shader_entry(*module, fs);
            r.fragment_entry = std::string(fs);
        }
        r.targets = std::move(targets);
        r.depth = depth;
        r.samples = samples;
        r.front = front;
        r.cull = cull;
        return pipeline_descriptor(std::move(r), ctx.cache);
    };
    switch (slot) {
        case 0: return row(m.terrain, "vs_shadow", "", l.terrain_pl, terrain, {}, shadow_depth, 1, FrontFace::Cw, CullMode::Back);
        case 1:
            return row(m.model, "vs_shadow_opaque", "", l.model_pl, model, {}, shadow_depth, 1, FrontFace::Cw, CullMode::Back);
        case 2:
            // A fragment stage with no colour targets: the cutout test discards, depth is written.
            return row(m.model, "vs_shadow_cutout", "fs_shadow", l.model_pl, model, {}, shadow_depth, 1, FrontFace::Cw,
                       CullMode::None);
        case 3:
            return row(m.terrain, "vs_main", "fs_single", l.terrain_pl, terrain, one(std::nullopt), opaque_depth, 1,
                       FrontFace::Ccw, CullMode::Back);
        case 4:
            return row(m.model, "vs_main", "fs_single", l.model_pl, model, one(std::nullopt), opaque_depth, 1, FrontFace::Ccw,
                       CullMode::Back);
        case 5:
            return row(m.model, "vs_main", "fs_single", l.model_pl, model, one(std::nullopt), opaque_depth, 1, FrontFace::Ccw,
                       CullMode::None);
        case 6:
            return row(m.model, "vs_main", "fs_additive", l.model_pl, model, one(kReflAdditive), blended_depth, 1,
                       FrontFace::Ccw, CullMode::None);
        case 7:
            return row(m.model, "vs_main", "fs_premult", l.model_pl, model, one(kPremult), blended_depth, 1, FrontFace::Ccw,
                       CullMode::None);
        case 8:
            return row(m.model, "vs_main", "fs_alphablend", l.model_pl, model, one(kAlphaBlend), blended_depth, 1,
                       FrontFace::Ccw, CullMode::None);
        case 9:
            return row(m.terrain, "vs_main", "fs_main", l.terrain_pl, terrain, main_pass_targets_replace(), opaque_depth, msaa,
                       FrontFace::Cw, CullMode::Back);
        case 10: {
            // Blend layers over the base: all three targets by source alpha, alpha kept.
            const auto b = blend(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add,
                                 BlendFactor::Zero, BlendFactor::One, BlendOperation::Add);
            return row(m.terrain, "vs_main", "fs_main", l.terrain_pl, terrain,
                       {color_target(kHdrFormat, b), color_target(kHdrFormat, b), color_target(kHdrFormat, b)}, pulled_depth, msaa,
                       FrontFace::Cw, CullMode::Back);
        }
        case 11:
        case 12: {
            // Drawn only with opaque, cutout and black-key submeshes: the glow paths fold out.
            gpu::RenderPipelineDescriptor d =
                row(m.model, "vs_main", "fs_main", l.model_pl, model, main_pass_targets_replace(), main_model_depth, msaa,
                    FrontFace::Cw, slot == 11 ? CullMode::Back : CullMode::None);
            if (d.fragment) d.fragment->constants = {{kModelGlowPathsConstantId, 0u}};
            return d;
        }
        case 13: {
            // Only the nearest translucent depth and its motion: hdr untouched.
            auto targets = main_pass_targets_blended(gpu::BlendState{});
            targets[0] = color_target(kHdrFormat, std::nullopt, 0);
            targets[2] = color_target(kHdrFormat, std::nullopt, gpu::ColorWriteRed | gpu::ColorWriteGreen);
            return row(m.model, "vs_main", "fs_trans_depth_gbuf", l.model_pl, model, std::move(targets), blended_depth, msaa,
                       FrontFace::Cw, CullMode::None);
        }
        case 14:
            return row(m.model, "vs_main", "fs_additive_mrt", l.model_pl, model, main_pass_targets_blended(kReflAdditive),
                       blended_depth, msaa, FrontFace::Cw, CullMode::None);
        case 15:
            return row(m.model, "vs_main", "fs_premult_mrt", l.model_pl, model, main_pass_targets_blended(kPremult),
                       blended_depth, msaa, FrontFace::Cw, CullMode::None);
        case 16:
            return row(m.model, "vs_main", "fs_alphablend_mrt", l.model_pl, model, main_pass_targets_blended(kAlphaBlend),
                       blended_depth, msaa, FrontFace::Cw, CullMode::None);
        case 17: {
            // The terrain's height stays in hdr alpha under the grass.
            auto targets = main_pass_targets_replace();
            targets[0].write_mask = gpu::ColorWriteRed | gpu::ColorWriteGreen | gpu::ColorWriteBlue;
            return row(m.grass, "vs_main", "fs_main", l.grass_pl, grass, std::move(targets), opaque_depth, msaa, FrontFace::Cw,
                       CullMode::None);
        }
        case 18:
            return row(m.river, "vs_main", "fs_main", l.water_pl, water, water_targets, pulled_depth, msaa, FrontFace::Cw,
                       CullMode::None);
        case 19:
            return row(m.frozen, "vs_main", "fs_main", l.water_pl, water, water_targets, pulled_depth, msaa, FrontFace::Cw,
                       CullMode::None);
        case 20:
            return row(m.river, "vs_swim_wake", "fs_swim_wake", l.water_pl, wake, water_targets, pulled_depth, msaa,
                       FrontFace::Cw, CullMode::None);
        default: raise_internal_fault(fmt::format("world pipeline slot {} out of range", slot));
    }
}

WorldPipelines build_world_pipelines(const gpu::Device& device, const PipelineLayouts& layouts,
                                     const WorldModules& modules, uint32_t sample_count, gpu::PipelineCache cache,
                                     PipelineProgressReporter report,
                                     const PipelineStopFlag* stop, uint32_t left_out) {
    PipelineBuildContext ctx{device, &layouts, cache, std::move(report), sample_count, {}, stop};
    PipelineSet<kWorldSlotCount> set;
    std::vector<PipelineJob> jobs;
    const auto wanted = [left_out](size_t slot) { return (left_out >> slot & 1u) == 0; };
    for (size_t slot = 0; slot < kWorldSlotCount; ++slot)
        if (wanted(slot)) jobs.emplace_back([&ctx, &modules, &set, slot] {
            run_pipeline_job(ctx, set[slot], world_pipeline_descriptor(ctx, modules, slot));
        });
    if (run_pipeline_jobs(pipeline_worker_cap(), std::move(jobs), stop) == PipelineJobsEnd::Stopped) {
        release_pipeline_slots(device, set);
        return {};
    }
    WorldPipelines out;
    auto members = world_pipeline_members(out);
    for (size_t slot = 0; slot < kWorldSlotCount; ++slot)
        if (wanted(slot)) *members[slot] = take_world_pipeline(set, slot, kWorldPipelineLabels[slot]);
    return out;
}

}  // namespace zo

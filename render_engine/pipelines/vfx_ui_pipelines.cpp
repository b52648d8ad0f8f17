#include "render_engine/pipelines/vfx_ui_pipelines.h"

#include <algorithm>
#include <cstddef>

#include <fmt/format.h>

#include "render_engine/pipelines/pipeline_layouts.h"

namespace zo {

static_assert(sizeof(UiInstance) == 96 && offsetof(UiInstance, shader_params) == 80);

const std::array<std::string_view, kVfxUiSlotCount> kVfxUiPipelineLabels = {
    "vfx_alpha",           "vfx_additive",         "fire_particles",        "refl_vfx_alpha",
    "refl_vfx_additive",   "refl_fire_particles",  "move_target_additive",  "move_target_crystal_solid",
    "post_gtao_ssrtgi",    "post_ao_temporal",     "post_bilateral_denoise", "post_bloom_down_karis",
    "post_bloom_down",     "post_bloom_up",        "post_tsr_resolve",      "post_backdrop_blur",
    "post_tooltip_backdrop_blur", "post_composite_blit", "post_wardrobe_blit", "post_final_mastering",
    "shader_ui",           "ui_item_3d_opaque",    "ui_item_3d_double",     "ui_item_3d_additive",
    "ui_item_3d_alphablend", "post_mb_tile_max_h", "post_mb_tile_max_v",    "post_mb_neighbor_max",
};

std::array<gpu::RenderPipeline*, kVfxUiSlotCount> vfx_ui_pipeline_members(VfxUiPipelines& set) {
    return {
#define ZO_ADDRESS(name) &set.name,
        ZO_VFX_UI_PIPELINES(ZO_ADDRESS)
#undef ZO_ADDRESS
    };
}

gpu::RenderPipeline& vfx_ui_member_of_slot(VfxUiPipelines& set, size_t slot) {
    auto members = vfx_ui_pipeline_members(set);
    // Slots 0-18 keep their place; 19-24 move behind the three motion-blur slots 25-27.
    if (slot <= 18) return *members[slot];
    if (slot <= 24) return *members[slot + 3];
    if (slot < kVfxUiSlotCount) return *members[slot - 6];
    raise_internal_fault(fmt::format("vfx/UI pipeline slot {} out of range", slot));
}

namespace {

using gpu::CompareFunction;
using gpu::CullMode;
using gpu::FrontFace;

constexpr gpu::BlendState b(BlendFactor cs, BlendFactor cd, BlendFactor as, BlendFactor ad,
                            BlendOperation ao = BlendOperation::Add) {
    return blend(cs, cd, BlendOperation::Add, as, ad, ao);
}
using F = BlendFactor;

// Post-processing entry points by slot 8-19 and 25-27.
std::string_view post_fragment(size_t slot) {
    switch (slot) {
        case 8: return "fs_gtao_ssrtgi";
        case 9: return "fs_ao_gi_temporal";
        case 10: return "fs_bilateral_denoise";
        case 11: return "fs_bloom_downsample_karis";
        case 12: return "fs_bloom_downsample";
        case 13: return "fs_bloom_upsample_tent";
        case 14: return "fs_tsr_resolve";
        case 15: return "fs_ui_backdrop_blur";
        case 16: return "fs_ui_tooltip_backdrop_blur";
        case 17: return "fs_ui_composite_blit";
        case 18: return "fs_wardrobe_studio_blit";
        case 19: return "fs_final_mastering";
        case 25: return "fs_mb_tile_max_h";
        case 26: return "fs_mb_tile_max_v";
        case 27: return "fs_mb_neighbor_max";
        default: return {};
    }
}

}  // namespace

gpu::RenderPipelineDescriptor vfx_ui_pipeline_descriptor(const PipelineBuildContext& ctx, const VfxUiModules& m,
                                                         size_t slot) {
    if (slot >= kVfxUiSlotCount) raise_internal_fault(fmt::format("vfx/UI pipeline slot {} out of range", slot));
    const PipelineLayouts& l = *ctx.layouts;
    const uint32_t msaa = ctx.sample_count;
    const gpu::TextureFormat surface = ctx.surface_format;
    PipelineRow r;
    r.label = std::string(kVfxUiPipelineLabels[slot]);
    auto stages = [&](const EngineShaderModule* module, std::string_view vs, std::string_view fs) {
        r.vertex_module = shader_entry(*module, vs);
        r.vertex_entry = std::string(vs);
        r.fragment_module = shader_entry(*module, fs);
        r.fragment_entry = std::string(fs);
    };
    const auto one = [](gpu::TextureFormat f, std::optional<gpu::BlendState> bl) {
        return std::vector<gpu::ColorTargetState>{color_target(f, bl)};
    };
    const auto no_depth_write = depth_state(false, CompareFunction::LessEqual, kNoDepthBias);
    r.front = FrontFace::Cw;
    r.cull = CullMode::None;
    switch (slot) {
        case 0:
        case 1:
        case 3:
        case 4:
            stages(m.particles, "vs_main", slot <= 1 ? "fs_main_mrt" : "fs_main");
            r.layout = l.vfx_pl;
            r.buffers = {particle_instance_layout()};
            if (slot == 0) {
                r.targets = main_pass_targets_blended(b(F::SrcAlpha, F::OneMinusSrcAlpha, F::Zero, F::One));
                r.depth = depth_state(false, CompareFunction::LessEqual, kPulledForwardDepthBias);
            } else if (slot == 1) {
                r.targets = main_pass_targets_blended(b(F::SrcAlpha, F::One, F::One, F::One, BlendOperation::Max));
                r.depth = no_depth_write;
            } else if (slot == 3) {
                r.targets = one(kHdrFormat, b(F::SrcAlpha, F::OneMinusSrcAlpha, F::One, F::OneMinusSrcAlpha));
                r.depth = no_depth_write;
            } else {
                r.targets = one(kHdrFormat, b(F::SrcAlpha, F::One, F::One, F::One, BlendOperation::Max));
                r.depth = no_depth_write;
            }
            r.samples = slot <= 1 ? msaa : 1;
            break;
        case 2:
        case 5:
            stages(m.fire, "vs_world", slot == 2 ? "fs_world_mrt" : "fs_world");
            r.layout = l.vfx_pl;
            r.buffers = {particle_instance_layout()};
            r.targets = slot == 2 ? main_pass_targets_blended(b(F::One, F::OneMinusSrcAlpha, F::Zero, F::One))
                                  : one(kHdrFormat, b(F::One, F::OneMinusSrcAlpha, F::One, F::OneMinusSrcAlpha));
            r.depth = no_depth_write;
            r.samples = slot == 2 ? msaa : 1;
            break;
        case 6:
        case 7:
            stages(m.move_target, "vs_main", slot == 6 ? "fs_additive" : "fs_crystal");
            r.layout = l.move_target_pl;
            r.buffers = {skill_vertex_layout()};
            r.targets = slot == 6 ? main_pass_targets_blended(b(F::One, F::One, F::One, F::One, BlendOperation::Max))
                                  : main_pass_targets_blended(b(F::SrcAlpha, F::OneMinusSrcAlpha, F::Zero, F::One));
            // The crystal is solid: it writes depth.
            r.depth = depth_state(slot == 7, CompareFunction::LessEqual, kNoDepthBias);
            r.samples = msaa;
            break;
        case 20:
            stages(m.ui, "vs_main", "fs_main");
            r.layout = l.ui_pl;
            r.buffers = {ui_instance_layout()};
            r.targets = one(surface, b(F::One, F::OneMinusSrcAlpha, F::One, F::OneMinusSrcAlpha));
            r.front = FrontFace::Ccw;
            break;
        case 21:
        case 22:
        case 23:
        case 24:
            stages(m.item_preview, "vs_main", "fs_main");
            r.layout = l.ui_item_pl;
            r.buffers = {mesh_vertex_layout()};
            if (slot == 21 || slot == 22) {
                r.targets = one(surface, std::nullopt);
                r.depth = depth_state(true, CompareFunction::LessEqual, kNoDepthBias);
                r.cull = slot == 21 ? CullMode::Back : CullMode::None;
            } else {
                r.targets = slot == 23 ? one(surface, b(F::One, F::One, F::Zero, F::One))
                                       : one(surface, b(F::One, F::OneMinusSrcAlpha, F::One, F::OneMinusSrcAlpha));
                r.depth = no_depth_write;
            }
            break;
        default: {
            // Full-screen passes: no vertex buffers, no depth state, one target.
            stages(m.post, "vs_fullscreen", post_fragment(slot));
            r.layout = l.post_pl;
            r.front = FrontFace::Ccw;
            if (slot == 15 || slot == 16) {
                r.targets = one(gpu::TextureFormat::Rgba8UnormSrgb, std::nullopt);
            } else if (slot == 17 || slot == 19) {
                r.targets = one(surface, std::nullopt);
            } else if (slot == 18) {
                r.targets = one(surface, b(F::SrcAlpha, F::OneMinusSrcAlpha, F::One, F::OneMinusSrcAlpha));
            } else {
                r.targets = one(kHdrFormat, std::nullopt);
            }
            break;
        }
    }
    return pipeline_descriptor(std::move(r), ctx.cache);
}

VfxUiPipelines build_vfx_ui_pipelines(const gpu::Device& device, const PipelineLayouts& layouts,
                                      const VfxUiModules& modules, gpu::TextureFormat surface_format,
                                      uint32_t sample_count, gpu::PipelineCache cache, PipelineProgressReporter report,
                                      const PipelineStopFlag* stop) {
    return build_vfx_ui_pipeline_slots(device, layouts, modules, surface_format, sample_count, cache, std::move(report),
                                       kVfxUiBuildOrder, stop);
}

VfxUiPipelines build_vfx_ui_pipeline_slots(const gpu::Device& device, const PipelineLayouts& layouts,
                                           const VfxUiModules& modules, gpu::TextureFormat surface_format,
                                           uint32_t sample_count, gpu::PipelineCache cache,
                                           PipelineProgressReporter report, std::span<const size_t> slots,
                                           const PipelineStopFlag* stop) {
    PipelineBuildContext ctx{device, &layouts, cache, std::move(report), sample_count, surface_format, stop};
    PipelineSet<kVfxUiSlotCount> set;
    std::vector<PipelineJob> jobs;
    for (size_t slot : slots)
        jobs.emplace_back([&ctx, &modules, &set, slot] {
            run_pipeline_job(ctx, set[slot], vfx_ui_pipeline_descriptor(ctx, modules, slot));
        });
    if (run_pipeline_jobs(pipeline_worker_cap(), std::move(jobs), stop) == PipelineJobsEnd::Stopped) {
        release_pipeline_slots(device, set);
        return {};
    }
    VfxUiPipelines out;
    for (size_t slot = 0; slot < kVfxUiSlotCount; ++slot)  // taken in slot order, as the whole set is
        if (std::ranges::find(slots, slot) != slots.end())
            vfx_ui_member_of_slot(out, slot) = take_vfx_ui_pipeline(set, slot, kVfxUiPipelineLabels[slot]);
    return out;
}

}  // namespace zo

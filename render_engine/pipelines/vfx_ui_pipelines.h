// The vfx/UI pipeline set (28): particles, fire, the move-target marker, every full-screen
// post-processing step, the UI and its 3D item previews. The only set that depends on the surface
// colour format; five members also follow the MSAA sample count.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "platform/gpu/gpu.h"
#include "render_engine/pipelines/pipeline_jobs.h"
#include "render_engine/pipelines/shader_modules.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

// The UI shader's 96-byte instance is the UI core's quad record: one struct on both sides.
using UiInstance = UiQuad;

// The output record's order: slots 0-18, then the motion-blur tiles before the final mastering,
// the order in which the post chain runs them.
#define ZO_VFX_UI_PIPELINES(X)                                                                              \
    X(vfx_alpha) X(vfx_additive) X(fire_particles) X(refl_vfx_alpha) X(refl_vfx_additive)                  \
    X(refl_fire_particles) X(move_target_additive) X(move_target_crystal_solid) X(post_gtao_ssrtgi)        \
    X(post_ao_temporal) X(post_bilateral_denoise) X(post_bloom_down_karis) X(post_bloom_down)              \
    X(post_bloom_up) X(post_tsr_resolve) X(post_backdrop_blur) X(post_tooltip_backdrop_blur)               \
    X(post_composite_blit) X(post_wardrobe_blit) X(post_mb_tile_max_h) X(post_mb_tile_max_v)               \
    X(post_mb_neighbor_max) X(post_final_mastering) X(shader_ui) X(ui_item_3d_opaque) X(ui_item_3d_double) \
    X(ui_item_3d_additive) X(ui_item_3d_alphablend)

struct VfxUiPipelines {
#define ZO_MEMBER(name) gpu::RenderPipeline name;
    ZO_VFX_UI_PIPELINES(ZO_MEMBER)
#undef ZO_MEMBER
};
// Labels (= take names) in slot order, which differs from the record's order at the end.
extern const std::array<std::string_view, kVfxUiSlotCount> kVfxUiPipelineLabels;
// The record's members in output order, and the member of each slot.
std::array<gpu::RenderPipeline*, kVfxUiSlotCount> vfx_ui_pipeline_members(VfxUiPipelines& set);
gpu::RenderPipeline& vfx_ui_member_of_slot(VfxUiPipelines& set, size_t slot);

// The boot's build order: the UI, its backdrop blurs and the mastering the account screens draw
// with first, the world's post chain next, then item previews, and particles and markers last.
inline constexpr std::array<size_t, kVfxUiSlotCount> kVfxUiBuildOrder = {
    20, 15, 16, 17, 19, 8, 9, 10, 11, 12, 13, 14, 25, 26, 27, 18, 21, 22, 23, 24, 0, 1, 2, 3, 4, 5, 6, 7};

// The client's boot: the login and server screens draw with the UI pipeline alone until the world's
// build is joined, so the boot waits for it only; the other members build behind those screens,
// in the boot's order, ahead of the world's sets.
inline constexpr std::array<size_t, 1> kVfxUiAccountSlots = {20};
inline constexpr auto kVfxUiLaterSlots = [] {
    std::array<size_t, kVfxUiSlotCount - kVfxUiAccountSlots.size()> later{};
    size_t n = 0;
    for (size_t slot : kVfxUiBuildOrder)
        if (std::find(kVfxUiAccountSlots.begin(), kVfxUiAccountSlots.end(), slot) == kVfxUiAccountSlots.end())
            later[n++] = slot;
    return later;
}();

// The slots that follow the sample count, in the MSAA rebuild's order.
inline constexpr std::array<size_t, 5> kVfxUiMsaaSlots = {0, 1, 2, 6, 7};

struct VfxUiModules {
    const EngineShaderModule* particles = nullptr;
    const EngineShaderModule* fire = nullptr;
    const EngineShaderModule* move_target = nullptr;
    const EngineShaderModule* post = nullptr;
    const EngineShaderModule* ui = nullptr;
    const EngineShaderModule* item_preview = nullptr;
};

gpu::RenderPipelineDescriptor vfx_ui_pipeline_descriptor(const PipelineBuildContext& ctx, const VfxUiModules& modules,
                                                         size_t slot);

// A stop request ends the build between pipelines: the record then comes back empty, with every
// pipeline made so far released.
VfxUiPipelines build_vfx_ui_pipelines(const gpu::Device& device, const PipelineLayouts& layouts,
                                      const VfxUiModules& modules, gpu::TextureFormat surface_format,
                                      uint32_t sample_count, gpu::PipelineCache cache, PipelineProgressReporter report,
                                      const PipelineStopFlag* stop = nullptr);

// The members of `slots` only, created in that order (the others stay empty); a stop request
// likewise gives an empty record.
VfxUiPipelines build_vfx_ui_pipeline_slots(const gpu::Device& device, const PipelineLayouts& layouts,
                                           const VfxUiModules& modules, gpu::TextureFormat surface_format,
                                           uint32_t sample_count, gpu::PipelineCache cache,
                                           PipelineProgressReporter report, std::span<const size_t> slots,
                                           const PipelineStopFlag* stop = nullptr);

}  // namespace zo

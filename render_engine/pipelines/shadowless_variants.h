// Variants of the main pass's opaque model pipelines and its grass pipeline with the sun-shadow taps
// folded out (a specialisation constant), for frames whose block reads shadows as off. A software
// rasteriser runs a uniform branch's body on every pixel, so the general pipelines pay for the taps
// even then; the variants draw the same pixels. A CPU adapter keeps them, built beside the ground's
// quiet variants; other adapters keep none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/gpu/gpu.h"
#include "render_engine/pipelines/pipeline_jobs.h"
#include "render_engine/pipelines/world_pipelines.h"

namespace zo {

// The world slots they vary, in member order: main_model_opaque, main_model_double, grass_3d.
inline constexpr std::array<size_t, 3> kShadowlessWorldSlots = {11, 12, 17};

struct ShadowlessVariantPipelines {
    uint32_t sample_count = 0;
    bool refused = false;  // the device refused them: the general pipelines draw, and no build is retried
    gpu::RenderPipeline main_model_opaque;
    gpu::RenderPipeline main_model_double;
    gpu::RenderPipeline grass_3d;
};
std::array<gpu::RenderPipeline*, 3> shadowless_variant_members(ShadowlessVariantPipelines& v);

// One of kShadowlessWorldSlots: the general descriptor with its shader's sun-shadow constant at 0.
gpu::RenderPipelineDescriptor shadowless_variant_descriptor(const PipelineBuildContext& ctx, const WorldModules& modules,
                                                            size_t slot);

// Whether the shaders read a frame block's shadow quality (render_params.y) as off. A NaN counts
// as on: the general pipelines draw either way.
inline bool frame_shadows_off(float shadow_quality) { return shadow_quality < 0.5f; }

// Whether the variants were built (or refused) for this sample count.
bool shadowless_variants_match(const ShadowlessVariantPipelines& v, uint32_t sample_count);
// Whether a frame at this sample count, its shadows off or not, draws its models and grass with them.
bool shadowless_variants_draw(const ShadowlessVariantPipelines& v, bool shadows_off, uint32_t sample_count);

void release_shadowless_variants(const gpu::Device& device, ShadowlessVariantPipelines& v);

}  // namespace zo

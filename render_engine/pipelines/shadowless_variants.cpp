#include "render_engine/pipelines/shadowless_variants.h"

#include <algorithm>

#include <fmt/format.h>

namespace zo {

std::array<gpu::RenderPipeline*, 3> shadowless_variant_members(ShadowlessVariantPipelines& v) {
    return {&v.main_model_opaque, &v.main_model_double, &v.grass_3d};
}

gpu::RenderPipelineDescriptor shadowless_variant_descriptor(const PipelineBuildContext& ctx, const WorldModules& modules,
                                                            size_t slot) {
    if (std::ranges::find(kShadowlessWorldSlots, slot) == kShadowlessWorldSlots.end())
        raise_internal_fault(fmt::format("world pipeline slot {} has no shadowless variant", slot));
    gpu::RenderPipelineDescriptor desc = world_pipeline_descriptor(ctx, modules, slot);
    const uint32_t id = slot == kShadowlessWorldSlots[2] ? kGrassSunShadowsConstantId : kModelSunShadowsConstantId;
    desc.label += "_unshadowed";
    desc.fragment->constants.push_back({id, 0u});
    return desc;
}

bool shadowless_variants_match(const ShadowlessVariantPipelines& v, uint32_t sample_count) {
    const bool built = v.main_model_opaque && v.main_model_double && v.grass_3d;
    return (built || v.refused) && v.sample_count == sample_count;
}

bool shadowless_variants_draw(const ShadowlessVariantPipelines& v, bool shadows_off, uint32_t sample_count) {
    return shadows_off && !v.refused && v.main_model_opaque && v.main_model_double && v.grass_3d &&
           v.sample_count == sample_count;
}

void release_shadowless_variants(const gpu::Device& device, ShadowlessVariantPipelines& v) {
    for (gpu::RenderPipeline* p : shadowless_variant_members(v))
        if (*p) gpu::release(device, *p);
    v = {};
}

}  // namespace zo

#include "render_engine/pipelines/shadowless_variants.h"

#include <algorithm>

#include <fmt/format.h>

namespace zo {

std::array<gpu::RenderPipeline*, 3> shadowless_variant_members(ShadowlessVariantPipelines& v) {
    return {&v.main_model_opaque, &v.main_model_double, &v.grass_3d};
}

gpu::RenderPipelineDescriptor shadowless_variant_descriptor(const PipelineBuildContext& ctx, const WorldModules& modules,
                                                            size_t slot, ShadowlessForm form) {
    if (std::ranges::find(kShadowlessWorldSlots, slot) == kShadowlessWorldSlots.end())
        raise_internal_fault(fmt::format("world pipeline slot {} has no shadowless variant", slot));
    const bool grass = slot == kShadowlessWorldSlots[2];
    if (form != ShadowlessForm::General && grass) raise_internal_fault("the grass pipeline has no plain variant");
    gpu::RenderPipelineDescriptor desc = world_pipeline_descriptor(ctx, modules, slot);
    const uint32_t id = grass ? kGrassSunShadowsConstantId : kModelSunShadowsConstantId;
    desc.label += "_unshadowed";
    desc.fragment->constants.push_back({id, 0u});
    if (form != ShadowlessForm::General) {
        desc.label += "_plain";
        desc.fragment->constants.push_back({kModelSlotLooksConstantId, 0u});
    }
    if (form == ShadowlessForm::Crowd) {
        desc.label += "_crowd";
        desc.fragment->constants.push_back({kModelReliefConstantId, 0u});
        desc.fragment->constants.push_back({kModelAllScenesConstantId, 0u});
        desc.fragment->constants.push_back({kModelCrowdLightConstantId, 0u});
    }
    return desc;
}

VariantSetBuild shadowless_variant_build(const PipelineBuildContext& ctx, const WorldModules& modules,
                                         ShadowlessVariantPipelines& set, bool grass, bool crowd) {
    VariantSetBuild build{variant_set_view(set), {}, {}};
    build.built_for.effects = shadowless_variant_effects(grass, crowd);
    build.built_for.sample_count = ctx.sample_count;
    const auto members = shadowless_variant_members(set);
    for (size_t i = 0; i < kShadowlessWorldSlots.size(); ++i) {
        if (!grass && kShadowlessWorldSlots[i] == kShadowlessWorldSlots[2]) continue;
        build.members.push_back({shadowless_variant_descriptor(ctx, modules, kShadowlessWorldSlots[i]), members[i]});
    }
    const auto add_forms = [&](ShadowlessForm form, gpu::RenderPipeline& opaque, gpu::RenderPipeline& two_sided) {
        build.members.push_back({shadowless_variant_descriptor(ctx, modules, kShadowlessWorldSlots[0], form), &opaque});
        build.members.push_back({shadowless_variant_descriptor(ctx, modules, kShadowlessWorldSlots[1], form), &two_sided});
    };
    add_forms(ShadowlessForm::Plain, set.main_model_opaque_plain, set.main_model_double_plain);
    if (crowd) add_forms(ShadowlessForm::Crowd, set.main_model_opaque_crowd, set.main_model_double_crowd);
    return build;
}

}  // namespace zo

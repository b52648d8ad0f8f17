// Variants of the main pass's opaque model pipelines and its grass pipeline with the sun-shadow taps
// folded out (a specialisation constant), for frames whose block reads shadows as off. A software
// rasteriser runs a uniform branch's body on every pixel, so the general pipelines pay for the taps
// even then; the variants draw the same pixels. Two more fold out the draw slot's per-draw looks as
// well, for batches whose slots hold none (a crowd of plain creatures), and where the tier's crowd
// look is on, two more fold out the surface relief too and light in the crowd's light (no normal
// map, no highlights), for the crowd's monsters past the nearest few (entities_and_npcs.h). A CPU adapter keeps them, built beside the ground's quiet variants; other
// adapters keep none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/gpu/gpu.h"
#include "render_engine/pipelines/pipeline_variants.h"
#include "render_engine/pipelines/pipeline_jobs.h"
#include "render_engine/pipelines/world_pipelines.h"

namespace zo {

// The world slots they vary, in member order: main_model_opaque, main_model_double, grass_3d.
inline constexpr std::array<size_t, 3> kShadowlessWorldSlots = {11, 12, 17};

// The sun-shadow taps, which they fold out (no set holds this bit), and the grass member, which a
// set holds only where grass is drawn: at foliage 0 the frame draws none, so none is built.
// The crowd members likewise only where the crowd look is on.
inline constexpr uint32_t kShadowlessFxSunShadows = 1u << 0;
inline constexpr uint32_t kShadowlessFxGrass = 1u << 1;
inline constexpr uint32_t kShadowlessFxCrowd = 1u << 2;
inline constexpr uint32_t shadowless_variant_effects(bool grass, bool crowd = false) {
    return (grass ? kShadowlessFxGrass : 0u) | (crowd ? kShadowlessFxCrowd : 0u);
}

struct ShadowlessVariantPipelines : VariantSetHeader {
    gpu::RenderPipeline main_model_opaque;
    gpu::RenderPipeline main_model_double;
    gpu::RenderPipeline grass_3d;
    // The first two without the per-draw looks; the set draws without them where they are missing.
    gpu::RenderPipeline main_model_opaque_plain;
    gpu::RenderPipeline main_model_double_plain;
    // The plain ones without the surface relief too: the crowd past the nearest monsters, where the
    // crowd look is on (kShadowlessFxCrowd); its batches draw with the plain ones where missing.
    gpu::RenderPipeline main_model_opaque_crowd;
    gpu::RenderPipeline main_model_double_crowd;
};

template <>
struct VariantFamily<ShadowlessVariantPipelines> {
    using S = ShadowlessVariantPipelines;
    static constexpr std::string_view kName = "Shadowless variant";
    static constexpr std::array kMembers = {&S::main_model_opaque, &S::main_model_double, &S::grass_3d,
                                            &S::main_model_opaque_plain, &S::main_model_double_plain,
                                            &S::main_model_opaque_crowd, &S::main_model_double_crowd};
    static constexpr size_t kRequired = 2;  // the grass member only with kShadowlessFxGrass
};
std::array<gpu::RenderPipeline*, 3> shadowless_variant_members(ShadowlessVariantPipelines& v);

// The forms of a model slot's variant: every per-draw look kept, none (plain), or none and no
// surface relief, lit in the crowd's light (the crowd's).
enum class ShadowlessForm : uint8_t { General, Plain, Crowd };

// One of kShadowlessWorldSlots: the general descriptor with its shader's sun-shadow constant at 0,
// and in the plain and crowd forms (the two model slots only) the slot-looks constant at 0 too, the
// crowd's with the relief, all-scenes and crowd-light constants at 0 as well.
gpu::RenderPipelineDescriptor shadowless_variant_descriptor(const PipelineBuildContext& ctx, const WorldModules& modules,
                                                            size_t slot, ShadowlessForm form = ShadowlessForm::General);

// The set to build for the context's sample count, from the model and grass modules; the grass
// member only with `grass`, the crowd members only with `crowd`.
VariantSetBuild shadowless_variant_build(const PipelineBuildContext& ctx, const WorldModules& modules,
                                         ShadowlessVariantPipelines& set, bool grass, bool crowd = false);

// Whether the shaders read a frame block's shadow quality (render_params.y) as off. A NaN counts
// as on: the general pipelines draw either way.
inline bool frame_shadows_off(float shadow_quality) { return shadow_quality < 0.5f; }

// Whether the variants were built (or refused) for this sample count, with grass or without, with
// the crowd members or without.
inline bool shadowless_variants_match(const ShadowlessVariantPipelines& v, uint32_t sample_count, bool grass,
                                      bool crowd = false) {
    return variant_set_matches(v, shadowless_variant_effects(grass, crowd), sample_count);
}
// Whether a frame at this sample count, its shadows off or not, drawing grass or not, draws its
// models and grass with them.
inline bool shadowless_variants_draw(const ShadowlessVariantPipelines& v, bool shadows_off, bool grass,
                                     uint32_t sample_count) {
    return variant_set_draws(v, (shadows_off ? 0u : kShadowlessFxSunShadows) | shadowless_variant_effects(grass),
                             sample_count);
}

// Whether a frame draws its crowd with the crowd members: they leave out the character-select
// room's and the underwater map's paths, so there the crowd draws with the plain members.
inline bool shadowless_crowd_forms_draw(bool studio_frame, bool underwater_map) {
    return !studio_frame && !underwater_map;
}

inline void release_shadowless_variants(const gpu::Device& device, ShadowlessVariantPipelines& v) {
    release_variant_set(device, v);
}

}  // namespace zo

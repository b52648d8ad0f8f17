#include "render_engine/pipelines/post_variants.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "render_engine/pipelines/vfx_ui_pipelines.h"

namespace zo {

namespace {

// The flag bits the frame packs for the per-frame states only the full pipelines hold: the lens
// droplets (15), the character studio (16) and the sky map (17). The map blur's fade (bits 4-14)
// has masterings of its own in the set: the TAB map stays open for many frames, and the full
// pipelines cost a software rasteriser ten times the variant's frame.
constexpr uint32_t kMapBlurFlags = 0x7FFu << 4;
constexpr uint32_t kFrameStateFlags = (1u << 15) | (1u << 16) | (1u << 17);

// Off only when the shader would surely read it as off: NaN counts as on.
bool may_be_on(float v) { return !(v <= 0.0f); }

}  // namespace

uint32_t post_variant_effects(const RenderConfig& c) {
    uint32_t fx = 0;
    if (c.contact_shadows) fx |= kPostFxContactShadows;
    if (c.ssr_quality != 0) fx |= kPostFxReflections;
    if (c.volumetric_fog_quality != 0) fx |= kPostFxSunShafts;
    if (c.ao_quality != 0) fx |= kPostFxAmbientOcclusion;
    if (c.ssrtgi_enabled) fx |= kPostFxIndirectLight;
    if (c.aa_mode == 1) fx |= kPostFxSpatialUpscale;
    if (c.aa_mode >= 5) fx |= kPostFxPlainResolve;
    if (c.aa_mode != 1 && c.aa_mode < 5) fx |= kPostFxTemporalResolve;
    // The frame sends the mode capped at 2, as here.
    switch (std::min<uint8_t>(c.tonemap_mode, 2)) {
        case 1: fx |= kPostFxToneAces; break;
        case 2: fx |= kPostFxToneAgxWarm; break;
        default: fx |= kPostFxToneAgx; break;
    }
    if (may_be_on(c.lens_distortion_strength)) fx |= kPostFxLensDistortion;
    if (may_be_on(c.bloom_strength)) fx |= kPostFxBloom;
    if (may_be_on(c.motion_blur_strength)) fx |= kPostFxMotionBlur;
    if (may_be_on(c.dof_strength)) fx |= kPostFxDepthOfField;
    if (c.chromatic_aberration) fx |= kPostFxChromaticAberration;
    if (c.hdr10_scrgb) fx |= kPostFxHdr10;
    if (c.film_grain) fx |= kPostFxFilmGrain;
    if (may_be_on(c.sharpness)) fx |= kPostFxSharpening;
    // The shader raises to 2.2 / gamma (gamma clamped to 1.75-2.65) when that ratio is more than
    // 0.005 from 1; the bit stays out only well inside that, where rounding cannot tip it.
    if (!(std::fabs(2.2f / std::clamp(c.gamma, 1.75f, 2.65f) - 1.0f) <= 0.004f)) fx |= kPostFxGammaCurve;
    if (!cpu_tier_bilinear_upscale(c)) fx |= kPostFxDirectionalUpscale;
    constexpr uint32_t kReadsTheScene =
        kPostFxAmbientOcclusion | kPostFxContactShadows | kPostFxIndirectLight | kPostFxReflections;
    if (!cpu_tier_bounce_without_scene_read(c) || (fx & kReadsTheScene) != 0) fx |= kPostFxBounceSceneRead;
    return fx | kPostFxSeparateUpscale;
}

namespace {

// The upscaling mastering's rule on effects already worked out for `c`.
bool mastering_can_upscale_with(const RenderConfig& c, uint32_t fx) {
    constexpr uint32_t kBlocking = kPostFxContactShadows | kPostFxReflections | kPostFxSunShafts |
                                   kPostFxAmbientOcclusion | kPostFxIndirectLight | kPostFxLensDistortion |
                                   kPostFxMotionBlur | kPostFxDepthOfField | kPostFxChromaticAberration |
                                   kPostFxSharpening;
    return c.cpu_adapter && (fx & kPostFxSpatialUpscale) != 0 && !c.fidelityfx_found && (fx & kBlocking) == 0;
}

}  // namespace

bool post_mastering_can_upscale(const RenderConfig& c) { return mastering_can_upscale_with(c, post_variant_effects(c)); }

bool post_frame_is_steady(uint32_t post_flags, bool history_reset) {
    return !history_reset && (post_flags & kFrameStateFlags) == 0;
}

bool post_frame_blurs_for_the_map(uint32_t post_flags) { return (post_flags & kMapBlurFlags) != 0; }

bool post_variants_match(const PostVariantPipelines& v, const RenderConfig& config, gpu::TextureFormat surface_format) {
    // Every frame asks, so the effects are worked out once.
    const uint32_t fx = post_variant_effects(config);
    return !v.refused && variant_set_matches(v, fx, 1, surface_format) &&
           static_cast<bool>(v.final_mastering_upscaling) == mastering_can_upscale_with(config, fx);
}

bool post_variants_current(const PostVariantPipelines& v, const RenderConfig& config,
                           gpu::TextureFormat surface_format) {
    return post_variants_match(v, config, surface_format) ||
           (v.refused && variant_set_matches(v, post_variant_effects(config), 1, surface_format));
}

namespace {

// Which of the set's members a configuration has.
enum class PostMemberKind : uint8_t {
    Always,
    Upscaling,  // the mastering upscales for itself (post_mastering_can_upscale)
    HalfScale,  // with the upscaling, from the tier's half-scale module
};
struct PostMember {
    gpu::RenderPipeline PostVariantPipelines::*member;
    size_t slot;            // of the vfx/UI set, whose descriptor it varies
    bool upscales;          // reads the internal colour, not the resolve's output
    PostMemberKind kind;
    bool map_blur = false;  // the mastering for the frames under the TAB map
    bool prepared = false;  // with the map dimming's taps drawn small beforehand
};
using PV = PostVariantPipelines;
constexpr std::array<PostMember, 12> kPostMembers = {{
    {&PV::tsr_resolve, 14, false, PostMemberKind::Always},
    {&PV::ui_backdrop_blur, 15, false, PostMemberKind::Always},
    {&PV::final_mastering, 19, false, PostMemberKind::Always},
    {&PV::final_mastering_upscaling, 19, true, PostMemberKind::Upscaling},
    {&PV::tsr_resolve_half_scale, 14, false, PostMemberKind::HalfScale},
    {&PV::final_mastering_half_scale, 19, true, PostMemberKind::HalfScale},
    {&PV::final_mastering_map_blur, 19, false, PostMemberKind::Always, true},
    {&PV::final_mastering_upscaling_map_blur, 19, true, PostMemberKind::Upscaling, true, true},
    {&PV::final_mastering_half_scale_map_blur, 19, true, PostMemberKind::HalfScale, true, true},
    {&PV::ui_backdrop_blur_upscaling, 15, true, PostMemberKind::Upscaling},
    {&PV::map_dimming_blur, 15, true, PostMemberKind::Upscaling, false, true},
    {&PV::final_mastering_internal_map_blur, 19, false, PostMemberKind::Upscaling, true, true},
}};

}  // namespace

VariantSetBuild post_variant_build(const PipelineBuildContext& ctx, const EngineShaderModule& post_module,
                                   const EngineShaderModule* half_scale_module, const RenderConfig& config,
                                   PostVariantPipelines& set) {
    const uint32_t fx = post_variant_effects(config);
    const bool upscaling = mastering_can_upscale_with(config, fx);
    const VfxUiModules post{nullptr, nullptr, nullptr, &post_module, nullptr, nullptr};
    VariantSetBuild build{variant_set_view(set), {}, {}};
    build.built_for.effects = fx;
    build.built_for.sample_count = 1;
    build.built_for.surface_format = ctx.surface_format;
    for (const PostMember& m : kPostMembers) {
        const bool wanted = m.kind == PostMemberKind::Always ||
                            (upscaling && (m.kind == PostMemberKind::Upscaling || half_scale_module));
        if (!wanted) continue;
        const uint32_t effects = (m.upscales ? fx & ~kPostFxSeparateUpscale : fx) | (m.map_blur ? kPostFxMapBlur : 0u) |
                                 (m.prepared ? kPostFxMapBlurPrepared : 0u);
        gpu::RenderPipelineDescriptor desc = vfx_ui_pipeline_descriptor(ctx, post, m.slot);
        desc.label += fmt::format("_fx{:x}", effects);
        desc.fragment->constants = {{kPostEffectsConstantId, effects}};
        if (m.kind == PostMemberKind::HalfScale) {
            desc.label += "_half";
            desc.fragment->module = shader_entry(*half_scale_module, desc.fragment->entry_point);
        }
        build.members.push_back({std::move(desc), &(set.*m.member)});
    }
    return build;
}

bool post_mastering_half_scale_fits(uint32_t internal_width, uint32_t internal_height, uint32_t output_width,
                                    uint32_t output_height) {
    const auto fits = [](uint64_t internal, uint64_t output) { return internal < 1000 && internal * 2 == output; };
    return fits(internal_width, output_width) && fits(internal_height, output_height);
}

}  // namespace zo

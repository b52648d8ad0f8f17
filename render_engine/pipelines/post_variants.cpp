#include "render_engine/pipelines/post_variants.h"

#include <algorithm>
#include <cmath>
#include <optional>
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

PostMasteringChoice choose_post_mastering(const PostMasteringInputs& in) {
    PostMasteringChoice c;
    // The mastering upscales for itself (when the history is the output's size): the frame then has
    // no resolve pass, or, with glass on screen, the resolve and the backdrop blur run only where
    // the glass reads them; nothing else reads either.
    const bool upscaling = in.variant && in.set_upscales && in.history_output_sized &&
                           (in.internal_target || in.upscaling_masterings) && (!in.map_blur || in.map_prepared_members);
    const PostMastering variant = in.map_blur ? PostMastering::VariantMapBlur : PostMastering::Variant;
    if (!upscaling) {
        c.resolve = true;
        c.backdrop_blur = in.backdrop_blur;
        c.backdrop_from_history = in.backdrop_blur && in.resolve_writes_history;
        c.mastering = in.variant ? variant : PostMastering::Full;
        c.group = in.resolve_writes_history ? PostMasteringGroup::History : PostMasteringGroup::Direct;
        return c;
    }
    // Under the TAB map the mastering reads the map dimming's taps prepared small, and the backdrop
    // blur at every pixel. With no glass on screen that blur is the map's alone: the half-size one
    // is not drawn, and the frame still has no resolve pass.
    c.map_prepared = in.map_blur;
    c.regions_only = !in.map_blur;
    const bool map_blur_only = in.map_blur && !in.glass;
    c.resolve = in.backdrop_blur && !map_blur_only;
    c.backdrop_blur = c.resolve;
    const bool history = c.resolve && in.resolve_writes_history;
    c.backdrop_from_history = history;
    if (in.internal_target) {
        // The internal colour read at its own texels, then one bilinear tap a pixel to the output.
        c.internal = true;
        c.mastering = in.map_blur ? PostMastering::InternalMapBlur : variant;
        c.group = PostMasteringGroup::Upscale;
        return c;
    }
    const PostMastering upscaled = in.half_scale ? (in.map_blur ? PostMastering::HalfScaleMapBlur : PostMastering::HalfScale)
                                                 : (in.map_blur ? PostMastering::UpscalingMapBlur : PostMastering::Upscaling);
    if (!history) {
        c.mastering = upscaled;
        c.group = PostMasteringGroup::Upscale;
        return c;
    }
    // Where the resolve wrote the history for the glass the mastering reads it instead of upscaling
    // the same pixels again.
    c.mastering = variant;
    c.group = PostMasteringGroup::History;
    c.outside = upscaled;
    return c;
}

uint32_t post_masterings_drawn(const RenderConfig& config) {
    const bool upscales = post_mastering_can_upscale(config);
    // The tier's internal-size target exists on a CPU adapter alone (render_targets.cpp).
    const bool internal = cpu_tier_mastering_at_internal_size(config);
    uint32_t drawn = 0;
    for (uint32_t state = 0; state < (1u << 6); ++state) {
        const auto bit = [state](uint32_t i) { return (state >> i & 1u) != 0; };
        PostMasteringInputs in;
        in.variant = true;
        in.set_upscales = upscales;
        in.upscaling_masterings = upscales;
        in.map_prepared_members = upscales;
        in.half_scale = upscales && bit(0);
        in.history_output_sized = bit(1);
        in.internal_target = internal;
        in.map_blur = bit(2);
        in.backdrop_blur = bit(3);
        in.glass = bit(4);
        in.resolve_writes_history = bit(5);
        const PostMasteringChoice c = choose_post_mastering(in);
        drawn |= 1u << static_cast<uint32_t>(c.mastering);
        if (c.outside) drawn |= 1u << static_cast<uint32_t>(*c.outside);
    }
    return drawn;
}

std::string_view post_mastering_name(PostMastering m) {
    switch (m) {
        case PostMastering::Full: return "full";
        case PostMastering::Variant: return "variant";
        case PostMastering::VariantMapBlur: return "variant map blur";
        case PostMastering::Upscaling: return "upscaling";
        case PostMastering::UpscalingMapBlur: return "upscaling map blur";
        case PostMastering::HalfScale: return "half-scale";
        case PostMastering::HalfScaleMapBlur: return "half-scale map blur";
        case PostMastering::InternalMapBlur: return "internal-size map blur";
    }
    return "unknown";
}

namespace {

bool mastering_drawn(uint32_t drawn, PostMastering m) { return (drawn >> static_cast<uint32_t>(m) & 1u) != 0; }

}  // namespace

bool post_variants_match(const PostVariantPipelines& v, const RenderConfig& config, gpu::TextureFormat surface_format) {
    // Every frame asks, so the effects are worked out once.
    const uint32_t fx = post_variant_effects(config);
    if (v.refused || !variant_set_matches(v, fx, 1, surface_format)) return false;
    // The upscaling members are built with the backdrop blur of the internal colour; the masterings
    // that upscale to the output only where the tier does not master at the internal size.
    const bool upscales = mastering_can_upscale_with(config, fx);
    return static_cast<bool>(v.ui_backdrop_blur_upscaling) == upscales &&
           static_cast<bool>(v.final_mastering_upscaling) == (upscales && !cpu_tier_mastering_at_internal_size(config));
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
    std::optional<PostMastering> mastering = std::nullopt;  // built only where some frame draws it
};
using PV = PostVariantPipelines;
using PM = PostMastering;
const std::array<PostMember, 12> kPostMembers = {{
    {&PV::tsr_resolve, 14, false, PostMemberKind::Always},
    {&PV::ui_backdrop_blur, 15, false, PostMemberKind::Always},
    {&PV::final_mastering, 19, false, PostMemberKind::Always},
    {&PV::final_mastering_upscaling, 19, true, PostMemberKind::Upscaling, false, false, PM::Upscaling},
    {&PV::tsr_resolve_half_scale, 14, false, PostMemberKind::HalfScale},
    {&PV::final_mastering_half_scale, 19, true, PostMemberKind::HalfScale, false, false, PM::HalfScale},
    {&PV::final_mastering_map_blur, 19, false, PostMemberKind::Always, true, false, PM::VariantMapBlur},
    {&PV::final_mastering_upscaling_map_blur, 19, true, PostMemberKind::Upscaling, true, true, PM::UpscalingMapBlur},
    {&PV::final_mastering_half_scale_map_blur, 19, true, PostMemberKind::HalfScale, true, true, PM::HalfScaleMapBlur},
    {&PV::ui_backdrop_blur_upscaling, 15, true, PostMemberKind::Upscaling},
    {&PV::map_dimming_blur, 15, true, PostMemberKind::Upscaling, false, true},
    {&PV::final_mastering_internal_map_blur, 19, false, PostMemberKind::Upscaling, true, true, PM::InternalMapBlur},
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
    const uint32_t drawn = post_masterings_drawn(config);
    for (const PostMember& m : kPostMembers) {
        const bool wanted = (m.kind == PostMemberKind::Always ||
                             (upscaling && (m.kind == PostMemberKind::Upscaling || half_scale_module))) &&
                            (!m.mastering || mastering_drawn(drawn, *m.mastering));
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

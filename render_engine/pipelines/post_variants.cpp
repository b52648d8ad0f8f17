#include "render_engine/pipelines/post_variants.h"

#include <algorithm>
#include <cmath>

namespace zo {

namespace {

// The flag bits the frame packs for the per-frame states: the map blur's fade (bits 4-14), the
// lens droplets (15), the character studio (16) and the sky map (17).
constexpr uint32_t kFrameStateFlags = (0x7FFu << 4) | (1u << 15) | (1u << 16) | (1u << 17);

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

bool post_variants_match(const PostVariantPipelines& v, const RenderConfig& config, gpu::TextureFormat surface_format) {
    // Every frame asks, so the effects are worked out once.
    const uint32_t fx = post_variant_effects(config);
    return v.tsr_resolve && v.final_mastering && v.ui_backdrop_blur && v.surface_format == surface_format &&
           v.effects == fx && static_cast<bool>(v.final_mastering_upscaling) == mastering_can_upscale_with(config, fx);
}

bool post_mastering_half_scale_fits(uint32_t internal_width, uint32_t internal_height, uint32_t output_width,
                                    uint32_t output_height) {
    const auto fits = [](uint64_t internal, uint64_t output) { return internal < 1000 && internal * 2 == output; };
    return fits(internal_width, output_width) && fits(internal_height, output_height);
}

void release_post_variants(const gpu::Device& device, PostVariantPipelines& v) {
    if (v.tsr_resolve) gpu::release(device, v.tsr_resolve);
    if (v.final_mastering) gpu::release(device, v.final_mastering);
    if (v.ui_backdrop_blur) gpu::release(device, v.ui_backdrop_blur);
    if (v.final_mastering_upscaling) gpu::release(device, v.final_mastering_upscaling);
    if (v.tsr_resolve_half_scale) gpu::release(device, v.tsr_resolve_half_scale);
    if (v.final_mastering_half_scale) gpu::release(device, v.final_mastering_half_scale);
    v = {};
}

}  // namespace zo

// Variants of the temporal resolve, the UI backdrop blur and the final mastering that contain
// only the effects and modes the settings turn on. A software rasteriser runs both sides of every
// branch, so the full pipelines pay for every effect on every pixel; a variant folds the others
// out (a specialisation constant) and draws the same pixels. Variants are built when the settings
// change, never during a frame; the frame picks one only while no per-frame state (a history
// reset, the character studio, the sky map, lens droplets) needs the full pipeline; under the TAB
// map it draws with the set's map-blur masterings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/gpu/gpu.h"
#include "render_engine/app/client_app/render_config.h"
#include "render_engine/pipelines/pipeline_variants.h"
#include "render_engine/pipelines/shader_modules.h"

namespace zo {

// The effect bits of the post shader's constant 0 (kFx* there). All bits set is the full pipeline.
inline constexpr uint32_t kPostFxContactShadows = 1u << 0;
inline constexpr uint32_t kPostFxReflections = 1u << 1;
inline constexpr uint32_t kPostFxSunShafts = 1u << 2;
inline constexpr uint32_t kPostFxAmbientOcclusion = 1u << 3;
inline constexpr uint32_t kPostFxIndirectLight = 1u << 4;
inline constexpr uint32_t kPostFxSpatialUpscale = 1u << 5;  // anti-aliasing mode 1
inline constexpr uint32_t kPostFxPlainResolve = 1u << 6;    // anti-aliasing mode 5
inline constexpr uint32_t kPostFxLensDistortion = 1u << 7;
inline constexpr uint32_t kPostFxBloom = 1u << 8;
inline constexpr uint32_t kPostFxMotionBlur = 1u << 9;
inline constexpr uint32_t kPostFxDepthOfField = 1u << 10;
inline constexpr uint32_t kPostFxChromaticAberration = 1u << 11;
inline constexpr uint32_t kPostFxHdr10 = 1u << 12;
inline constexpr uint32_t kPostFxFilmGrain = 1u << 13;
inline constexpr uint32_t kPostFxSharpening = 1u << 14;
// Bits 16-19 are the shader's per-frame states, never in a variant. The map blur (the TAB map's
// fade, bit 20) is in the set's masterings for the frames under the map alone: elsewhere it would
// cost a software rasteriser its taps at every pixel. The anti-aliasing and tone mapping modes are
// settings too: a variant keeps only the resolve and the curve its modes use.
inline constexpr uint32_t kPostFxMapBlur = 1u << 20;
inline constexpr uint32_t kPostFxTemporalResolve = 1u << 21;  // anti-aliasing modes 0, 2, 3 and 4
inline constexpr uint32_t kPostFxToneAces = 1u << 22;         // tone mapping mode 1
inline constexpr uint32_t kPostFxToneAgx = 1u << 23;          // tone mapping mode 0
inline constexpr uint32_t kPostFxToneAgxWarm = 1u << 24;      // tone mapping mode 2
// The mastering reads the resolve's output; every pipeline has it but the upscaling mastering.
inline constexpr uint32_t kPostFxSeparateUpscale = 1u << 25;
// A display gamma whose ratio to 2.2 the calibration raises to.
inline constexpr uint32_t kPostFxGammaCurve = 1u << 26;
// The full looks a CPU adapter's tier may draw cheaper (render_config.h, cpu_tier_*): the 12-tap
// directional spatial upscale (without it one bilinear tap), and the occlusion's multi-bounce term
// with its read of the opaque scene (without it the factor is 1, which it is wherever the
// occlusion is: a variant leaves it out only with no ambient occlusion, contact shadows, indirect
// light or reflections, which also read the mask and the albedo estimate made from that scene).
inline constexpr uint32_t kPostFxDirectionalUpscale = 1u << 27;
inline constexpr uint32_t kPostFxBounceSceneRead = 1u << 28;
// Under the TAB map, in the set's members for a CPU adapter's frames that upscale in the mastering:
// the map dimming's taps are drawn once at a quarter of the output's size (the backdrop-blur entry
// over the quarter-size backdrop), and the masterings read that image with one tap.
inline constexpr uint32_t kPostFxMapBlurPrepared = 1u << 29;
inline constexpr uint32_t kPostFxAll = 0xFFFFFFFFu;
inline constexpr uint32_t kPostEffectsConstantId = 0;

// The effects the configuration can turn on in the two passes. A value the shader would read as
// off (zero, a switch off) leaves its bit out; anything else, NaN included, keeps it.
uint32_t post_variant_effects(const RenderConfig& config);

// Whether the CPU adapter's spatial upscale can run inside the mastering, so that the frame has no
// resolve pass: only the upscale and the tone curve are left of the resolve (its lighting terms
// off), and nothing in the mastering samples the upscaled image anywhere but at its own pixel.
bool post_mastering_can_upscale(const RenderConfig& config);

// Whether a frame with these packed post flags may draw with a variant: none of the per-frame
// states that only the full pipelines contain is on.
bool post_frame_is_steady(uint32_t post_flags, bool history_reset);
// Whether such a frame blurs the world under the TAB map (its fade is on): the mastering is then
// one of the set's map-blur members.
bool post_frame_blurs_for_the_map(uint32_t post_flags);

struct PostVariantPipelines : VariantSetHeader {
    gpu::RenderPipeline tsr_resolve;
    gpu::RenderPipeline final_mastering;
    gpu::RenderPipeline ui_backdrop_blur;
    // The mastering that upscales the internal colour itself; none unless post_mastering_can_upscale.
    gpu::RenderPipeline final_mastering_upscaling;
    // The resolve and the upscaling mastering with fewer texture reads, for the sizes
    // post_mastering_half_scale_fits; built with the upscaling mastering.
    gpu::RenderPipeline tsr_resolve_half_scale;
    gpu::RenderPipeline final_mastering_half_scale;
    // The three masterings again with the map blur, for the frames under the TAB map.
    gpu::RenderPipeline final_mastering_map_blur;
    gpu::RenderPipeline final_mastering_upscaling_map_blur;
    gpu::RenderPipeline final_mastering_half_scale_map_blur;
    // The UI backdrop blur of the internal colour, for the frames whose only blur is the TAB map's:
    // with the upscaling mastering they then have no resolve pass. Built with that mastering.
    gpu::RenderPipeline ui_backdrop_blur_upscaling;
    // With the upscaling mastering, for its frames under the TAB map: the map dimming's taps over
    // the quarter-size backdrop, and the internal-size mastering that reads them with one tap (the
    // upscaling map-blur masterings above read them so too; post_final_upscale_bg binds them).
    gpu::RenderPipeline map_dimming_blur;
    gpu::RenderPipeline final_mastering_internal_map_blur;
};

template <>
struct VariantFamily<PostVariantPipelines> {
    using P = PostVariantPipelines;
    static constexpr std::string_view kName = "Post-chain variant";
    static constexpr std::array kMembers = {&P::tsr_resolve,
                                            &P::ui_backdrop_blur,
                                            &P::final_mastering,
                                            &P::final_mastering_upscaling,
                                            &P::tsr_resolve_half_scale,
                                            &P::final_mastering_half_scale,
                                            &P::final_mastering_map_blur,
                                            &P::final_mastering_upscaling_map_blur,
                                            &P::final_mastering_half_scale_map_blur,
                                            &P::ui_backdrop_blur_upscaling,
                                            &P::map_dimming_blur,
                                            &P::final_mastering_internal_map_blur};
    static constexpr size_t kRequired = 3;
};

// The set to build for this configuration and surface format, from the post module and the
// tier's half-scale module (none: the other variants draw those sizes too).
VariantSetBuild post_variant_build(const PipelineBuildContext& ctx, const EngineShaderModule& post_module,
                                   const EngineShaderModule* half_scale_module, const RenderConfig& config,
                                   PostVariantPipelines& set);

// Whether the set was built, or refused, for this configuration and format: nothing to rebuild.
bool post_variants_current(const PostVariantPipelines& v, const RenderConfig& config,
                           gpu::TextureFormat surface_format);

// Whether the internal size is exactly half the output's with fewer than 1000 texels an axis: a
// 2x2 pixel quad then shares its spatial upscale's texels, and the resolve's clamped G-buffer read
// equals the mastering's.
bool post_mastering_half_scale_fits(uint32_t internal_width, uint32_t internal_height, uint32_t output_width,
                                    uint32_t output_height);

// Whether the variants are built for the configuration and surface format in force: a steady frame
// draws with them.
bool post_variants_match(const PostVariantPipelines& v, const RenderConfig& config, gpu::TextureFormat surface_format);

// The mastering pipeline a frame draws with: the vfx/UI set's full one or a member of the set.
enum class PostMastering : uint8_t {
    Full,
    Variant,
    VariantMapBlur,
    Upscaling,
    UpscalingMapBlur,
    HalfScale,
    HalfScaleMapBlur,
    InternalMapBlur,
};
inline constexpr size_t kPostMasteringCount = 8;
std::string_view post_mastering_name(PostMastering m);

// What the mastering reads: the internal colour directly, the resolve's history of this frame's
// parity, or (no history written) the resolve's direct group.
enum class PostMasteringGroup : uint8_t { Direct, History, Upscale };

// What a frame's post chain knows when it picks its mastering.
struct PostMasteringInputs {
    bool variant = false;               // the frame draws with the set (steady, matching, map blur held)
    bool set_upscales = false;          // the set was built for a mastering that reads the internal colour
    bool upscaling_masterings = false;  // the set holds the masterings that upscale to the output
    bool map_prepared_members = false;  // the set holds the map dimming's small blurs and their mastering
    bool half_scale = false;            // the set holds the half-scale members and the sizes fit them
    bool history_output_sized = false;  // the resolve's history is the output's size
    bool internal_target = false;       // the tier masters at the internal size, and the target is that size
    bool map_blur = false;              // the TAB map's fade is on
    bool backdrop_blur = false;         // glass panels read the blurred backdrop
    bool glass = false;                 // glass regions are on screen
    bool resolve_writes_history = false;  // the resolve (or vendor upscaler), when it runs, writes the history
};

// Which passes the frame draws after the bloom, and which mastering with which group.
struct PostMasteringChoice {
    bool resolve = false;            // the temporal resolve (or the vendor upscaler)
    bool regions_only = false;       // the resolve and the backdrop blur draw only inside the glass
    bool backdrop_blur = false;      // the UI backdrop blur
    bool backdrop_from_history = false;  // which reads the resolve's history (else the direct group)
    bool map_prepared = false;       // the map's backdrop and dimming blurs at a quarter of the output
    bool internal = false;           // mastered into the internal-size image, then one blit to the output
    PostMastering mastering = PostMastering::Full;  // inside the glass when `outside` is set
    PostMasteringGroup group = PostMasteringGroup::Direct;
    // The resolve wrote the history for the glass: outside it this mastering upscales instead, with
    // the upscale group.
    std::optional<PostMastering> outside;
};
PostMasteringChoice choose_post_mastering(const PostMasteringInputs& in);

// The masterings some frame of this configuration can draw with the set (a bit per PostMastering):
// the choice above over every per-frame state and target size, with every member the
// configuration allows built.
uint32_t post_masterings_drawn(const RenderConfig& config);

inline void release_post_variants(const gpu::Device& device, PostVariantPipelines& v) { release_variant_set(device, v); }

}  // namespace zo

// Which effects a post-chain variant keeps, and which frames may draw with one.
#include "render_engine/pipelines/post_variants.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <optional>

#include "render_engine/engine/render_passes/frame_plan.h"

namespace zo {
namespace {

// Every setting that feeds an effect bit at its "off" value.
RenderConfig all_off() {
    RenderConfig c;
    c.aa_mode = 0;
    c.bloom_strength = 0.0f;
    c.sharpness = 0.0f;
    c.motion_blur_strength = 0.0f;
    c.dof_strength = 0.0f;
    c.lens_distortion_strength = 0.0f;
    return c;
}

TEST(PostVariants, EachSettingKeepsExactlyItsOwnEffect) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        void (*set)(RenderConfig&);
        uint32_t effects;
    };
    // At the all-off settings the temporal resolve and the neutral curve are the modes in force.
    constexpr uint32_t kModes = kPostFxTemporalResolve | kPostFxToneAgx;
    const Case cases[] = {
        {"nothing on", [](RenderConfig&) {}, kModes},
        // The modes: one resolve and one curve each.
        {"tone mapping mode 1", [](RenderConfig& c) { c.tonemap_mode = 1; }, kPostFxTemporalResolve | kPostFxToneAces},
        {"tone mapping mode 2", [](RenderConfig& c) { c.tonemap_mode = 2; }, kPostFxTemporalResolve | kPostFxToneAgxWarm},
        {"tone mapping mode past the last", [](RenderConfig& c) { c.tonemap_mode = 9; },
         kPostFxTemporalResolve | kPostFxToneAgxWarm},
        {"anti-aliasing mode 1", [](RenderConfig& c) { c.aa_mode = 1; }, kPostFxSpatialUpscale | kPostFxToneAgx},
        {"anti-aliasing mode 2", [](RenderConfig& c) { c.aa_mode = 2; }, kModes},
        {"anti-aliasing mode 4", [](RenderConfig& c) { c.aa_mode = 4; }, kModes},
        {"anti-aliasing mode 5", [](RenderConfig& c) { c.aa_mode = 5; }, kPostFxPlainResolve | kPostFxToneAgx},
        {"anti-aliasing mode past the last", [](RenderConfig& c) { c.aa_mode = 7; }, kPostFxPlainResolve | kPostFxToneAgx},
        // Each effect adds its own bit to the modes.
        {"contact shadows", [](RenderConfig& c) { c.contact_shadows = true; }, kModes | kPostFxContactShadows},
        {"reflections", [](RenderConfig& c) { c.ssr_quality = 1; }, kModes | kPostFxReflections},
        {"volumetric fog: sun shafts", [](RenderConfig& c) { c.volumetric_fog_quality = 2; }, kModes | kPostFxSunShafts},
        {"ambient occlusion", [](RenderConfig& c) { c.ao_quality = 1; }, kModes | kPostFxAmbientOcclusion},
        {"indirect light", [](RenderConfig& c) { c.ssrtgi_enabled = true; }, kModes | kPostFxIndirectLight},
        {"lens distortion", [](RenderConfig& c) { c.lens_distortion_strength = 0.038f; }, kModes | kPostFxLensDistortion},
        {"bloom", [](RenderConfig& c) { c.bloom_strength = 0.12f; }, kModes | kPostFxBloom},
        {"motion blur", [](RenderConfig& c) { c.motion_blur_strength = 0.578f; }, kModes | kPostFxMotionBlur},
        {"depth of field", [](RenderConfig& c) { c.dof_strength = 0.45f; }, kModes | kPostFxDepthOfField},
        {"chromatic aberration", [](RenderConfig& c) { c.chromatic_aberration = true; },
         kModes | kPostFxChromaticAberration},
        {"HDR10 output", [](RenderConfig& c) { c.hdr10_scrgb = true; }, kModes | kPostFxHdr10},
        {"film grain", [](RenderConfig& c) { c.film_grain = true; }, kModes | kPostFxFilmGrain},
        {"sharpening", [](RenderConfig& c) { c.sharpness = 0.85f; }, kModes | kPostFxSharpening},
        {"display gamma 1.9", [](RenderConfig& c) { c.gamma = 1.9f; }, kModes | kPostFxGammaCurve},
        {"display gamma past the range", [](RenderConfig& c) { c.gamma = 3.5f; }, kModes | kPostFxGammaCurve},
        // Within 0.005 of 1 the shader leaves the ratio alone; near that edge the bit stays.
        {"display gamma a hair from 2.2", [](RenderConfig& c) { c.gamma = 2.205f; }, kModes},
        {"display gamma near the edge", [](RenderConfig& c) { c.gamma = 2.19f; }, kModes | kPostFxGammaCurve},
        // A value the shader cannot be sure to read as off keeps its effect.
        {"NaN bloom", [](RenderConfig& c) { c.bloom_strength = kNaN; }, kModes | kPostFxBloom},
        {"NaN depth of field", [](RenderConfig& c) { c.dof_strength = kNaN; }, kModes | kPostFxDepthOfField},
        {"NaN sharpness", [](RenderConfig& c) { c.sharpness = kNaN; }, kModes | kPostFxSharpening},
        {"NaN gamma", [](RenderConfig& c) { c.gamma = kNaN; }, kModes | kPostFxGammaCurve},
        // Settings that the two passes do not branch on leave the variant alone.
        {"vignette and contrast",
         [](RenderConfig& c) {
             c.vignette_strength = 0.68f;
             c.contrast = 1.2f;
         },
         kModes},
    };
    for (const Case& c : cases) {
        RenderConfig config = all_off();
        c.set(config);
        // Every pipeline but the upscaling mastering reads a separately upscaled image; a GPU keeps
        // the full looks a CPU adapter's tier may leave out.
        EXPECT_EQ(post_variant_effects(config),
                  c.effects | kPostFxSeparateUpscale | kPostFxDirectionalUpscale | kPostFxBounceSceneRead)
            << c.name;
    }
}

TEST(PostVariants, TheDefaultsAndTheCpuTierKeepOnlyWhatTheyTurnOn) {
    RenderConfig defaults;
    apply_settings_to_render_config(defaults, ClientSettingsConfig{});
    constexpr uint32_t kFullLooks = kPostFxDirectionalUpscale | kPostFxBounceSceneRead;
    EXPECT_EQ(post_variant_effects(defaults), kPostFxTemporalResolve | kPostFxToneAgx | kPostFxBloom | kPostFxSharpening |
                                                  kPostFxSeparateUpscale | kFullLooks);
    // The tier upscales spatially, leaves the sharpening out and keeps only the ACES curve.
    RenderConfig tier;
    apply_settings_to_render_config(tier, cpu_adapter_tier(ClientSettingsConfig{}));
    EXPECT_EQ(post_variant_effects(tier), kPostFxSpatialUpscale | kPostFxToneAces | kPostFxSeparateUpscale | kFullLooks);
    // On a CPU adapter the tier's mastering upscales for itself; the defaults' temporal resolve cannot.
    tier.cpu_adapter = defaults.cpu_adapter = true;
    EXPECT_EQ(post_variant_effects(tier), kPostFxSpatialUpscale | kPostFxToneAces | kPostFxSeparateUpscale);
    EXPECT_TRUE(post_mastering_can_upscale(tier));
    EXPECT_FALSE(post_mastering_can_upscale(defaults));
}

// The CPU tier's own looks: each only on a CPU adapter, each turned off by its settings key, and
// the bounce's scene read left out only where no term makes the factor anything but 1.
TEST(PostVariants, TheCpuTierLeavesOutTheFullLooksItsKeysAllow) {
    struct Case {
        const char* name;
        void (*set)(RenderConfig&);
        bool directional_upscale;
        bool bounce_scene_read;
    };
    const Case cases[] = {
        {"the tier", [](RenderConfig&) {}, false, false},
        {"a GPU", [](RenderConfig& c) { c.cpu_adapter = false; }, true, true},
        {"bilinear upscale key off", [](RenderConfig& c) { c.cpu_bilinear_upscale = false; }, true, false},
        {"bounce key off", [](RenderConfig& c) { c.cpu_bounce_without_scene_read = false; }, false, true},
        {"glass key off", [](RenderConfig& c) { c.cpu_glass_without_blur = false; }, false, false},
        {"ambient occlusion", [](RenderConfig& c) { c.ao_quality = 1; }, false, true},
        {"contact shadows", [](RenderConfig& c) { c.contact_shadows = true; }, false, true},
        {"indirect light", [](RenderConfig& c) { c.ssrtgi_enabled = true; }, false, true},
        {"reflections", [](RenderConfig& c) { c.ssr_quality = 1; }, false, true},
        {"sun shafts, which read only the image", [](RenderConfig& c) { c.volumetric_fog_quality = 1; }, false, false},
    };
    for (const Case& c : cases) {
        RenderConfig config;
        apply_settings_to_render_config(config, cpu_adapter_tier(ClientSettingsConfig{}));
        config.cpu_adapter = true;
        c.set(config);
        const uint32_t fx = post_variant_effects(config);
        EXPECT_EQ((fx & kPostFxDirectionalUpscale) != 0, c.directional_upscale) << c.name;
        EXPECT_EQ((fx & kPostFxBounceSceneRead) != 0, c.bounce_scene_read) << c.name;
    }
}

TEST(PostVariants, TheMasteringUpscalesOnlyWithoutTheResolvesLightingAndAnythingThatResamples) {
    struct Case {
        const char* name;
        void (*set)(RenderConfig&);
        bool upscales;
    };
    const Case cases[] = {
        {"the tier", [](RenderConfig&) {}, true},
        // What reads only the mastering's own pixel, or nothing of the image, keeps the fold.
        {"bloom, HDR10, film grain, ACES",
         [](RenderConfig& c) {
             c.bloom_strength = 0.2f;
             c.hdr10_scrgb = true;
             c.film_grain = true;
             c.tonemap_mode = 1;
         },
         true},
        {"a GPU", [](RenderConfig& c) { c.cpu_adapter = false; }, false},
        {"the temporal resolve", [](RenderConfig& c) { c.aa_mode = 3; }, false},
        {"the plain resolve", [](RenderConfig& c) { c.aa_mode = 5; }, false},
        {"the vendor's spatial upscaler", [](RenderConfig& c) { c.fidelityfx_found = true; }, false},
        // The resolve's lighting terms.
        {"contact shadows", [](RenderConfig& c) { c.contact_shadows = true; }, false},
        {"reflections", [](RenderConfig& c) { c.ssr_quality = 1; }, false},
        {"sun shafts", [](RenderConfig& c) { c.volumetric_fog_quality = 1; }, false},
        {"ambient occlusion", [](RenderConfig& c) { c.ao_quality = 1; }, false},
        {"indirect light", [](RenderConfig& c) { c.ssrtgi_enabled = true; }, false},
        // The mastering's reads of the image away from its pixel.
        {"lens distortion", [](RenderConfig& c) { c.lens_distortion_strength = 0.02f; }, false},
        {"motion blur", [](RenderConfig& c) { c.motion_blur_strength = 0.5f; }, false},
        {"depth of field", [](RenderConfig& c) { c.dof_strength = 0.4f; }, false},
        {"chromatic aberration", [](RenderConfig& c) { c.chromatic_aberration = true; }, false},
        {"sharpening", [](RenderConfig& c) { c.sharpness = 0.2f; }, false},
    };
    for (const Case& c : cases) {
        RenderConfig config = all_off();
        config.aa_mode = 1;
        config.cpu_adapter = true;
        c.set(config);
        EXPECT_EQ(post_mastering_can_upscale(config), c.upscales) << c.name;
    }
}

TEST(PostVariants, TheHalfScaleMasteringFitsOnlyExactlyHalfTheOutputUnder1000TexelsAnAxis) {
    struct Case {
        uint32_t iw, ih, ow, oh;
        bool fits;
    };
    const Case cases[] = {
        {640, 360, 1280, 720, true},   {999, 999, 1998, 1998, true}, {640, 361, 1280, 721, false},
        {641, 360, 1280, 720, false},  {640, 360, 1281, 720, false}, {1000, 540, 2000, 1080, false},
        {540, 1000, 1080, 2000, false}, {1280, 720, 1280, 720, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(post_mastering_half_scale_fits(c.iw, c.ih, c.ow, c.oh), c.fits)
            << c.iw << "x" << c.ih << " of " << c.ow << "x" << c.oh;
}

// The flags come from the frame's own packer, so a state it packs elsewhere is caught here.
TEST(PostVariants, OnlyFramesWithoutAPerFrameStateAreSteady) {
    struct Case {
        const char* name;
        PostFlagInputs flags;
        bool history_reset;
        bool steady;
        bool blurs_for_the_map = false;
    };
    PostFlagInputs settings_only;
    settings_only.reflection_quality = 2;
    settings_only.contact_shadows = true;
    settings_only.hdr_output = true;
    settings_only.minimap_shown = true;  // shown but not faded in: no map blur
    PostFlagInputs map_blur;
    map_blur.minimap_shown = true;
    map_blur.minimap_fade = 0.002f;  // a faint fade
    PostFlagInputs droplets;
    droplets.map7_in_world = true;
    PostFlagInputs studio;
    studio.studio = true;
    PostFlagInputs sky_map;
    sky_map.loaded_map = 10;
    const Case cases[] = {
        {"nothing", {}, false, true},
        {"settings only", settings_only, false, true},
        {"a history reset", {}, true, false},
        // The TAB map's frames draw with the set's map-blur masterings.
        {"the map blur", map_blur, false, true, true},
        {"lens droplets", droplets, false, false},
        {"the character studio", studio, false, false},
        {"the sky map", sky_map, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(post_frame_is_steady(pack_post_flags(c.flags), c.history_reset), c.steady) << c.name;
        EXPECT_EQ(post_frame_blurs_for_the_map(pack_post_flags(c.flags)), c.blurs_for_the_map) << c.name;
    }
}

// The mastering, its group and the passes before it, for each kind of frame: a GPU's, the CPU
// tier's upscaling in the mastering (half-scale or not, glass or not, under the TAB map or not),
// its mastering at the internal size, and the sets that lack a member such a frame would need.
TEST(PostVariants, EachFrameTakesOneMasteringGroupAndSetOfPasses) {
    using M = PostMastering;
    using G = PostMasteringGroup;
    // A set built for the tier with every member, on a steady frame at 1280x720 from 640x360.
    PostMasteringInputs tier;
    tier.variant = tier.set_upscales = tier.upscaling_masterings = tier.map_prepared_members = true;
    tier.history_output_sized = true;
    tier.resolve_writes_history = true;
    struct Case {
        const char* name;
        void (*set)(PostMasteringInputs&);
        M mastering;
        G group;
        std::optional<M> outside;
        bool resolve, regions_only, backdrop, backdrop_from_history, map_prepared, internal;
    };
    const Case cases[] = {
        {"a GPU's frame with the full pipelines",
         [](PostMasteringInputs& i) { i = {.resolve_writes_history = true}; }, M::Full, G::History, {}, true, false,
         false, false, false, false},
        {"a GPU's frame without a history", [](PostMasteringInputs& i) { i = {}; }, M::Full, G::Direct, {}, true, false,
         false, false, false, false},
        {"a GPU's steady frame with glass",
         [](PostMasteringInputs& i) { i = {.variant = true, .backdrop_blur = true, .glass = true, .resolve_writes_history = true}; },
         M::Variant, G::History, {}, true, false, true, true, false, false},
        {"a GPU's steady frame under the map",
         [](PostMasteringInputs& i) { i = {.variant = true, .map_blur = true, .resolve_writes_history = true}; },
         M::VariantMapBlur, G::History, {}, true, false, false, false, false, false},
        {"the tier, steady", [](PostMasteringInputs&) {}, M::Upscaling, G::Upscale, {}, false, true, false, false, false,
         false},
        {"the tier at half the output", [](PostMasteringInputs& i) { i.half_scale = true; }, M::HalfScale, G::Upscale, {},
         false, true, false, false, false, false},
        {"the tier with glass",
         [](PostMasteringInputs& i) { i.backdrop_blur = i.glass = true; }, M::Variant, G::History, M::Upscaling, true,
         true, true, true, false, false},
        {"the tier with glass, the resolve writing no history",
         [](PostMasteringInputs& i) { i.backdrop_blur = i.glass = true; i.resolve_writes_history = false; },
         M::Upscaling, G::Upscale, {}, true, true, true, false, false, false},
        {"the tier under the map, no glass",
         [](PostMasteringInputs& i) { i.map_blur = i.backdrop_blur = true; }, M::UpscalingMapBlur, G::Upscale, {}, false,
         false, false, false, true, false},
        {"the tier under the map with glass, at half the output",
         [](PostMasteringInputs& i) { i.map_blur = i.backdrop_blur = i.glass = i.half_scale = true; },
         M::VariantMapBlur, G::History, M::HalfScaleMapBlur, true, false, true, true, true, false},
        {"the tier's history not the output's size",
         [](PostMasteringInputs& i) { i.history_output_sized = false; }, M::Variant, G::History, {}, true, false, false,
         false, false, false},
        {"the tier under the map without the prepared members",
         [](PostMasteringInputs& i) { i.map_blur = true; i.map_prepared_members = false; }, M::VariantMapBlur,
         G::History, {}, true, false, false, false, false, false},
        {"the tier at the internal size",
         [](PostMasteringInputs& i) { i.internal_target = true; i.upscaling_masterings = false; }, M::Variant,
         G::Upscale, {}, false, true, false, false, false, true},
        {"the tier at the internal size with glass",
         [](PostMasteringInputs& i) { i.internal_target = i.backdrop_blur = i.glass = true; }, M::Variant, G::Upscale,
         {}, true, true, true, true, false, true},
        {"the tier at the internal size under the map",
         [](PostMasteringInputs& i) { i.internal_target = i.map_blur = true; }, M::InternalMapBlur, G::Upscale, {},
         false, false, false, false, true, true},
        // A set built for the internal size, drawn into an output-sized target: the resolve runs
        // and the plain variant masters, as no upscaling mastering is there.
        {"an internal-size set without its target",
         [](PostMasteringInputs& i) { i.upscaling_masterings = false; }, M::Variant, G::History, {}, true, false, false,
         false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PostMasteringInputs in = tier;
        c.set(in);
        const PostMasteringChoice got = choose_post_mastering(in);
        EXPECT_EQ(post_mastering_name(got.mastering), post_mastering_name(c.mastering));
        EXPECT_EQ(got.group, c.group);
        EXPECT_EQ(got.outside.has_value(), c.outside.has_value());
        if (got.outside && c.outside) {
            EXPECT_EQ(post_mastering_name(*got.outside), post_mastering_name(*c.outside));
        }
        EXPECT_EQ(got.resolve, c.resolve);
        EXPECT_EQ(got.regions_only, c.regions_only);
        EXPECT_EQ(got.backdrop_blur, c.backdrop);
        EXPECT_EQ(got.backdrop_from_history, c.backdrop_from_history);
        EXPECT_EQ(got.map_prepared, c.map_prepared);
        EXPECT_EQ(got.internal, c.internal);
    }
}

// The masterings some frame of each configuration draws, which are the ones its set builds: the
// tier at the internal size never draws those that upscale to the output.
TEST(PostVariants, OnlyTheMasteringsSomeFrameDrawsAreBuilt) {
    using M = PostMastering;
    const auto bits = [](std::initializer_list<M> ms) {
        uint32_t b = 0;
        for (M m : ms) b |= 1u << static_cast<uint32_t>(m);
        return b;
    };
    const uint32_t plain = bits({M::Variant, M::VariantMapBlur});
    const uint32_t upscaling = plain | bits({M::Upscaling, M::UpscalingMapBlur, M::HalfScale, M::HalfScaleMapBlur});
    struct Case {
        const char* name;
        bool cpu_tier;
        void (*set)(RenderConfig&);
        uint32_t drawn;
    };
    const Case cases[] = {
        {"a GPU's defaults", false, [](RenderConfig&) {}, plain},
        {"the tier's settings on a GPU", true, [](RenderConfig& c) { c.cpu_adapter = false; }, plain},
        {"the tier at the internal size", true, [](RenderConfig&) {}, plain | bits({M::InternalMapBlur})},
        {"the tier with the internal size's key off", true,
         [](RenderConfig& c) { c.cpu_mastering_at_internal_size = false; }, upscaling},
        {"the tier with sharpening, which the mastering cannot upscale under", true,
         [](RenderConfig& c) { c.sharpness = 0.3f; }, plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderConfig config;
        apply_settings_to_render_config(config, c.cpu_tier ? cpu_adapter_tier(ClientSettingsConfig{}) : ClientSettingsConfig{});
        config.cpu_adapter = c.cpu_tier;
        c.set(config);
        EXPECT_EQ(post_masterings_drawn(config), c.drawn);
    }
}

}  // namespace
}  // namespace zo

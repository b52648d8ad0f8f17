// A whole 320 x 180 world frame of the fixture starting map on lavapipe with validation on: every pass the
// frame records runs without a validation message and the surface matches its reviewed picture.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "frame_render_support.h"
#include "platform/gpu/gpu_test_support.h"
#include "ox_formats/ox_map.h"
#include "render_engine/assets/world_terrain/terrain_prepare.h"
#include "render_engine/assets/world_terrain/terrain_upload.h"
#include "render_engine/engine/render_passes/frame_plan.h"
#include "render_engine/engine/render_passes/geometry_passes.h"
#include "render_engine/engine/render_passes/frame_setup.h"
#include "render_engine/engine/render_targets.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "render_engine/pipelines/pipeline_layouts.h"
#include "render_engine/pipelines/shader_modules.h"
#include "render_engine/pipelines/vfx_ui_pipelines.h"
#include "render_engine/pipelines/shadowless_variants.h"
#include "support/golden_image.h"
#include "vfs_pack/asset_path.h"
#include "world_sim/camera.h"
#include "zo_vfx/vfx_arrow_pieces.h"
#include "zo_vfx/vfx_bolts_arcs.h"
#include "zo_vfx/vfx_primitives_basic.h"
#include "zo_vfx/vfx_rocks_ice.h"
#include "zo_vfx/vfx_shells.h"


namespace zo {
namespace {

using test::Rgba8Image;
using test::TempDir;
using test::add_fixture_meshes;
using test::add_grass_cell;
using test::boot_frame_engine;
using test::matches_golden;
using test::pin_noon;

// Whole frames: drivers place edges with other sub-pixel precision (SwiftShader 4 bits, lavapipe 8),
// so a few pixels along the models' outlines change; a changed look moves far more of them.
constexpr test::GoldenTolerance kEdgesTolerance{2, 0.005, 32};
// Frames with effects: besides the edges, the effects' sparks sit at hashed places, which another
// driver's sine moves to other pixels.
constexpr test::GoldenTolerance kEffectsFrameTolerance{2, 0.005, 255};

// A 160 x 96 frame engine on the fixture map with its meshes, at noon.
std::unique_ptr<EngineState> noon_fixture_engine(const gpu::Device& device, const gpu::Queue& queue,
                                                 const std::filesystem::path& dir) {
    std::unique_ptr<EngineState> engine = boot_frame_engine(device, queue, dir, 160, 96);
    if (!engine) return engine;
    add_fixture_meshes(*engine);
    pin_noon(*engine);
    return engine;
}

// A surface of the engine's format that a test draws into and reads back.
struct TestSurface {
    std::optional<gpu::Texture> tex;
    std::optional<gpu::TextureView> view;
};
TestSurface test_surface(const gpu::Device& device, gpu::TextureFormat format, uint32_t width, uint32_t height) {
    TestSurface s;
    auto tex = gpu::create_texture(device, gpu::test::texture_2d("surface", width, height, format,
                                                                  gpu::TextureUsageRenderAttachment |
                                                                      gpu::TextureUsageCopySrc));
    if (!tex) {
        ADD_FAILURE() << error_text(tex.error());
        return s;
    }
    s.tex = *tex;
    auto view = gpu::create_texture_view(device, *tex);
    if (view) s.view = *view;
    else ADD_FAILURE() << error_text(view.error());
    return s;
}

// How many bytes of two read-backs differ (their common length).
size_t differing_bytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
    return n;
}

// The cases share one device: each boots an engine of its own on it, and creating a device with
// validation again for every case cost seconds under the address checker.
struct FrameRenderLavapipe : gpu::test::VulkanFixture {
    TempDir temp;
    static inline gpu::test::SharedDevice suite_device;
    static void TearDownTestSuite() { suite_device = {}; }
    void SetUp() override {
        shared = &suite_device;
        VulkanFixture::SetUp();
    }
};

TEST_F(FrameRenderLavapipe, AWholeWorldFrameMatchesItsGolden) {
    std::unique_ptr<EngineState> engine = boot_frame_engine(device, queue, temp.path, 320, 180);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    // At 320 pixels the minimap's corner box would cover the whole frame; it has its own tests.
    e.ui.minimap_hidden = true;
    add_fixture_meshes(e);
    e.render_config.water_quality = 2;
    e.render_config.ao_quality = 1;
    e.render_config.motion_blur_strength = 0.5f;
    e.reset_temporal_history = false;
    // The sun follows the local clock: noon, whenever the test runs.
    pin_noon(e);
    // Fog pushed where the scene build runs its emitters: the three late passes.
    e.frame_setup.extra_effects = [](EngineState& s) { s.frame_lists.atmos_fog.resize(4); };
    // A panel and a glass tooltip, so the composite and the UI passes run too.
    e.frame_setup.ui_services.draw_ui_frame = [](EngineState& s, std::vector<UiQuad>& q, float, float) {
        UiQuad panel;
        panel.rect = {20, 20, 120, 60};
        panel.color = {0.2f, 0.4f, 0.8f, 1.0f};
        q.push_back(panel);
        s.ui.tooltip_start = q.size();
        UiQuad tip = panel;
        tip.rect = {180, 100, 100, 40};
        tip.geom_params.w = 1.0f;
        q.push_back(tip);
    };
    auto [tex, view] = test_surface(device, e.surface_format, 320, 180);
    ASSERT_TRUE(tex && view);

    for (int i = 0; i < 2; ++i) {  // the second frame has history to resolve against
        gpu::CommandEncoder enc = gpu::create_command_encoder(device, "frame");
        render_frame(e, enc, *view, 60.0f, false);
        auto cb = gpu::finish(std::move(enc));
        ASSERT_TRUE(cb) << error_text(cb.error());
        ASSERT_TRUE(gpu::queue_submit(queue, {*cb}));
    }
    auto shown = gpu::read_texture(device, queue, *tex);
    ASSERT_TRUE(shown) << error_text(shown.error());
    Rgba8Image image{320, 180, shown->bytes};
    if (e.surface_format == gpu::TextureFormat::Bgra8UnormSrgb || e.surface_format == gpu::TextureFormat::Bgra8Unorm)
        for (size_t p = 0; p + 3 < image.pixels.size(); p += 4) std::swap(image.pixels[p], image.pixels[p + 2]);
    // Redrawn when the post-chain, UI or terrain shaders or the fixture starting map change.
    EXPECT_TRUE(matches_golden(image, "render_engine/engine/render_passes/goldens/world_frame_320x180.png", kEdgesTolerance));
    gpu::device_wait_idle(device);
    release_engine_state_gpu(e);
    engine.reset();
}

// The CPU tier's post chain with no bloom either, and with the full looks that the full pipelines
// draw too (the tier's own looks have a test of their own).
void cpu_tier_post_chain_without_bloom(RenderConfig& rc) {
    test::cpu_tier_post_chain(rc);
    rc.bloom_strength = 0.0f;
    rc.cpu_bilinear_upscale = false;
    rc.cpu_bounce_without_scene_read = false;
}

// `count` frames, the world clock moved by `step` before each, then the target read back.
std::vector<uint8_t> frames_read_back(const gpu::Device& device, const gpu::Queue& queue, EngineState& e,
                                      const gpu::TextureView& view, const gpu::Texture& tex, int count, float step) {
    for (int i = 0; i < count; ++i) {
        e.world.world_clock += step;
        gpu::CommandEncoder enc = gpu::create_command_encoder(device, "frame");
        render_frame(e, enc, view, 60.0f, false);
        auto cb = gpu::finish(std::move(enc));
        EXPECT_TRUE(cb) << error_text(cb.error());
        if (!cb) return {};
        EXPECT_TRUE(gpu::queue_submit(queue, {*cb}));
    }
    auto shown = gpu::read_texture(device, queue, tex);
    EXPECT_TRUE(shown);
    gpu::device_wait_idle(device);
    return shown ? shown->bytes : std::vector<uint8_t>{};
}

// Two frames a sixtieth of a second apart (a clock gap, so the motion blur has a shutter), read back.
std::vector<uint8_t> two_frames(const gpu::Device& device, const gpu::Queue& queue, EngineState& e,
                                const gpu::TextureView& view, const gpu::Texture& tex) {
    return frames_read_back(device, queue, e, view, tex, 2, 1.0f / 60.0f);
}

// The two frames drawn again from `start`, after the pipelines under test were released, against
// the frames they drew: every byte the same.
::testing::AssertionResult same_frames_again(const gpu::Device& device, const gpu::Queue& queue, EngineState& e,
                                             gpu::TextureView view, gpu::Texture tex, const test::FrameRewindPoint& start,
                                             const std::vector<uint8_t>& variant) {
    test::rewind_frames(e, start);
    const std::vector<uint8_t> full = two_frames(device, queue, e, view, tex);
    if (full.empty() || full.size() != variant.size())
        return ::testing::AssertionFailure() << "read-backs of " << full.size() << " and " << variant.size() << " bytes";
    if (const size_t differing = differing_bytes(full, variant); differing != 0)
        return ::testing::AssertionFailure() << differing << " bytes differ";
    return ::testing::AssertionSuccess();
}

// The post chain's variants leave out the effects their settings turn off; what they draw must be
// what the full pipelines draw, bit for bit, with the effects that are on still applied.
TEST_F(FrameRenderLavapipe, PostVariantsDrawTheFullPipelinesPixels) {
    struct Case {
        const char* name;
        void (*configure)(RenderConfig&);
        bool tab_map = false;  // open: the world blurs behind it
    };
    const Case cases[] = {
        // Most effects left out, the sharpening filter too: its centre alone must come back
        // unchanged; the spatial upscale instead of the temporal one.
        {"no bloom, no sharpening, spatial upscale, ACES",
         [](RenderConfig& c) {
             c.bloom_strength = 0.0f;
             c.sharpness = 0.0f;
             c.aa_mode = 1;
             c.tonemap_mode = 1;
             c.tonemap_agx = false;
         }},
        {"plain resolve, sharpening",
         [](RenderConfig& c) {
             c.bloom_strength = 0.0f;
             c.sharpness = 0.4f;
             c.aa_mode = 5;
         }},
        // The calibration's gamma ratio kept in, the ACES curve.
        {"a display gamma other than 2.2",
         [](RenderConfig& c) {
             c.gamma = 1.9f;
             c.tonemap_mode = 1;
             c.tonemap_agx = false;
         }},
        {"bloom, sharpening and the lens and lighting effects on",
         [](RenderConfig& c) {
             c.bloom_strength = 0.24f;
             c.sharpness = 0.85f;
             c.chromatic_aberration = true;
             c.film_grain = true;
             c.dof_strength = 0.9f;
             c.lens_distortion_strength = 0.038f;
             c.motion_blur_strength = 0.578f;
             c.contact_shadows = true;
             c.ssr_quality = 2;
             c.volumetric_fog_quality = 2;
             c.vignette_strength = 0.4f;
             c.tonemap_mode = 2;
         }},
        {"the TAB map open, spatial upscale, sharpening",
         [](RenderConfig& c) {
             c.bloom_strength = 0.0f;
             c.sharpness = 0.4f;
             c.aa_mode = 1;
         },
         true},
    };
    // One boot for both cases: two runs of two frames from the same
    // point, the first frame resetting the history (full pipelines in both runs), the second steady
    // and drawn with the variants where they are kept. The variants' run comes first; then they are
    // released and the frames rewound.
    TempDir dir;
    std::unique_ptr<EngineState> engine = noon_fixture_engine(device, queue, dir.path);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    // A glass panel, so the UI backdrop blur runs and shows through it.
    e.frame_setup.ui_services.draw_ui_frame = [](EngineState& s, std::vector<UiQuad>& q, float, float) {
        UiQuad glass;
        glass.rect = {16, 12, 96, 60};
        glass.color = {1.0f, 1.0f, 1.0f, 1.0f};
        glass.geom_params.w = 1.0f;
        q.push_back(glass);
        s.ui.tooltip_start = q.size();
    };
    auto [tex, view] = test_surface(device, e.surface_format, 160, 96);
    ASSERT_TRUE(tex && view);
    // Each case starts where the boot left the frames and the settings.
    const RenderConfig booted = e.render_config;
    const test::FrameRewindPoint boot_point = test::frame_rewind_point(e);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::rewind_frames(e, boot_point);
        e.render_config = booted;
        c.configure(e.render_config);
        e.minimap.tab_open = c.tab_map;
        e.minimap.tab_fade = c.tab_map ? 1.0f : 0.0f;
        refresh_post_variants(e);
        EXPECT_TRUE(post_variants_match(e.pipelines.post_variants, e.render_config, e.surface_format));
        const test::FrameRewindPoint start = test::frame_rewind_point(e);
        const std::vector<uint8_t> variant = two_frames(device, queue, e, *view, *tex);
        release_post_variants(device, e.pipelines.post_variants);
        EXPECT_TRUE(same_frames_again(device, queue, e, *view, *tex, start, variant));
    }
    release_engine_state_gpu(e);
}

// On a CPU adapter with the spatial upscale and nothing that resamples its output, the mastering
// upscales the internal colour itself and the frame runs no resolve pass, or with glass on screen
// runs the resolve and the backdrop blur only where the glass reads them: it must draw what the two
// passes draw at render scales below, at and above the output: bit for bit, but for a rare pixel
// one level off. The fold cuts its colour to what the resolve's half-float target holds, and a
// value within an ulp of a half step lands on either side of it as the rasteriser's code for the
// one shader or the other rounds; a cut left out, or a wrong one, moves hundreds of pixels. Under
// the TAB map the mastering reads the map's blur at every pixel, glass on screen or not: within a
// level of the two passes' picture.
TEST_F(FrameRenderLavapipe, TheUpscalingMasteringDrawsTheTwoPassPixels) {
    struct Case {
        const char* name;
        size_t scale_idx;
        void (*configure)(RenderConfig&);
        bool glass = false;
        bool tab_map = false;  // open: the world blurs behind it
    };
    const Case cases[] = {
        {"the CPU tier at scale 0.5", 0, [](RenderConfig&) {}},
        {"the TAB map open at scale 0.5", 0, [](RenderConfig&) {}, false, true},
        {"the TAB map open at scale 0.85, bloom, glass", 3, [](RenderConfig& c) { c.bloom_strength = 0.24f; }, true, true},
        {"the CPU tier at scale 0.5, two glass panels and a glass tooltip", 0, [](RenderConfig&) {}, true},
        {"the CPU tier's ACES curve at scale 0.5, glass", 0,
         [](RenderConfig& c) {
             c.tonemap_mode = 1;
             c.tonemap_agx = false;
         },
         true},
        {"scale 0.85, bloom, warm AgX and a vignette, glass", 3,
         [](RenderConfig& c) {
             c.bloom_strength = 0.24f;
             c.tonemap_mode = 2;
             c.vignette_strength = 0.4f;
             c.film_grain = true;
         },
         true},
        {"scale 1.25, ACES", 5,
         [](RenderConfig& c) {
             c.tonemap_mode = 1;
             c.tonemap_agx = false;
         }},
    };
    constexpr uint32_t kW = 160, kH = 96;
    TempDir dir;
    std::unique_ptr<EngineState> engine = boot_frame_engine(device, queue, dir.path, kW, kH);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    add_fixture_meshes(e);
    pin_noon(e);
    auto [tex, view] = test_surface(device, e.surface_format, kW, kH);
    ASSERT_TRUE(tex && view);
    const RenderConfig booted = e.render_config;
    const test::FrameRewindPoint boot_point = test::frame_rewind_point(e);
    const bool rounding_is_shared = gpu::adapter_info(adapter).name.starts_with("llvmpipe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::rewind_frames(e, boot_point);
        RenderConfig& rc = e.render_config;
        rc = booted;
        cpu_tier_post_chain_without_bloom(rc);
        rc.scale_idx = c.scale_idx;
        c.configure(rc);
        e.frame_setup.ui_services.draw_ui_frame = nullptr;
        if (c.glass)
            e.frame_setup.ui_services.draw_ui_frame = [](EngineState& s, std::vector<UiQuad>& q, float, float) {
                // A frosted panel in the corner; a glass header and a glass tooltip close enough
                // to share a region, far from it.
                UiQuad panel;
                panel.rect = {2, 70, 30, 24};
                panel.color = {1.0f, 1.0f, 1.0f, 1.0f};
                panel.geom_params.w = 1.0f;
                q.push_back(panel);
                UiQuad header = panel;
                header.rect = {120, 4, 36, 10};
                header.geom_params.w = 18.0f;
                header.shader_params.y = 23.0f;
                q.push_back(header);
                s.ui.tooltip_start = q.size();
                UiQuad tip = panel;
                tip.rect = {60, 4, 20, 10};
                q.push_back(tip);
            };
        e.minimap.tab_open = c.tab_map;
        e.minimap.tab_fade = c.tab_map ? 1.0f : 0.0f;
        replace_render_targets(e, create_render_targets(e, kW, kH));
        refresh_post_variants(e);
        ASSERT_TRUE(post_mastering_can_upscale(rc));
        ASSERT_TRUE(e.pipelines.post_variants.final_mastering_upscaling);
        const test::FrameRewindPoint start = test::frame_rewind_point(e);
        const std::vector<uint8_t> folded = two_frames(device, queue, e, *view, *tex);
        release_post_variants(device, e.pipelines.post_variants);
        test::rewind_frames(e, start);
        const std::vector<uint8_t> two_pass = two_frames(device, queue, e, *view, *tex);
        ASSERT_FALSE(two_pass.empty());
        ASSERT_EQ(two_pass.size(), folded.size());
        EXPECT_TRUE(test::matches_image({kW, kH, folded}, {kW, kH, two_pass}, "upscaling_mastering", 1));
        // Where the fold's code and the two passes' round their last bits alike (lavapipe), a cut
        // left out shows as hundreds of pixels a level off. Vulkan promises two pipelines no
        // identical bits: on another driver (SwiftShader) the right cut leaves hundreds too, and
        // the look within a level is what holds. So it is under the TAB map, where the blur reads
        // the internal colour instead of the resolve's output (the same scene, one filtering less)
        // and the mastering reads the map dimming's taps drawn at a quarter of the output's size
        // with one bilinear tap (the same smooth image, dimmed to a twentieth).
        if (rounding_is_shared && !c.tab_map) {
            size_t differing = 0;
            for (size_t i = 0; i < folded.size(); i += 4)
                differing += std::memcmp(&folded[i], &two_pass[i], 4) != 0;
            EXPECT_LE(differing, size_t{4}) << "of " << kW * kH << " pixels";
        }
    }
    release_engine_state_gpu(e);
}

// On a CPU adapter the mastering draws onto the target as it finds it (no clear first): the frame
// must be the same, and opaque, over two different half-transparent fills, whether the mastering
// upscales in one pass, reads the history inside glass regions and upscales around them, or reads
// the resolve's output at a render scale that does not upscale in it.
// A UI of two glass panels (white, `alpha` opaque) at the given rectangles.
std::function<void(EngineState&, std::vector<UiQuad>&, float, float)> two_glass_panels(glm::vec4 a, glm::vec4 b,
                                                                                      float alpha) {
    return [a, b, alpha](EngineState&, std::vector<UiQuad>& q, float, float) {
        UiQuad panel;
        panel.rect = a;
        panel.color = {1.0f, 1.0f, 1.0f, alpha};
        panel.geom_params.w = 1.0f;
        q.push_back(panel);
        panel.rect = b;
        q.push_back(panel);
    };
}

TEST_F(FrameRenderLavapipe, OnACpuAdapterTheMasteringWritesEveryPixelOfItsTarget) {
    struct Case {
        const char* name;
        size_t scale_idx;
        bool glass;
    };
    const Case cases[] = {
        {"the CPU tier at scale 0.5", 0, false},
        {"the CPU tier at scale 0.5, glass panels", 0, true},
        {"the CPU tier at scale 1.25", 5, false},
    };
    constexpr uint32_t kW = 162, kH = 98;
    TempDir dir;
    std::unique_ptr<EngineState> engine = boot_frame_engine(device, queue, dir.path, kW, kH);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    add_fixture_meshes(e);
    pin_noon(e);
    auto [tex, view] = test_surface(device, e.surface_format, kW, kH);
    ASSERT_TRUE(tex && view);
    const RenderConfig booted = e.render_config;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderConfig& rc = e.render_config;
        rc = booted;
        cpu_tier_post_chain_without_bloom(rc);
        rc.cpu_adapter = true;
        rc.scale_idx = c.scale_idx;
        e.frame_setup.ui_services.draw_ui_frame = nullptr;
        if (c.glass) e.frame_setup.ui_services.draw_ui_frame = two_glass_panels({3, 61, 31, 25}, {117, 5, 37, 11}, 0.4f);
        replace_render_targets(e, create_render_targets(e, kW, kH));
        refresh_post_variants(e);
        // The same frame over two different fills: nothing of either may show through.
        const test::FrameRewindPoint at = test::frame_rewind_point(e);
        std::vector<uint8_t> shown[2];
        const gpu::Color fills[2] = {{1.0, 0.0, 1.0, 0.5}, {0.0, 1.0, 0.25, 0.25}};
        for (int f = 0; f < 2; ++f) {
            test::rewind_frames(e, at);
            gpu::CommandEncoder enc = gpu::create_command_encoder(device, "fill");
            gpu::RenderPassDescriptor fill;
            fill.label = "fill";
            fill.color_attachments = {{*view, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, fills[f]}};
            gpu::RenderPass pass = gpu::begin_render_pass(enc, fill);
            gpu::end_render_pass(pass);
            auto cb = gpu::finish(std::move(enc));
            ASSERT_TRUE(cb) << error_text(cb.error());
            ASSERT_TRUE(gpu::queue_submit(queue, {*cb}));
            shown[f] = frames_read_back(device, queue, e, *view, *tex, 1, 1.0f / 60.0f);
            ASSERT_EQ(shown[f].size(), size_t{kW} * kH * 4);
        }
        size_t differing = 0, translucent = 0;
        for (size_t i = 0; i < shown[0].size(); i += 4) {
            differing += std::memcmp(&shown[0][i], &shown[1][i], 4) != 0;
            translucent += shown[0][i + 3] != 255;
        }
        EXPECT_EQ(differing, 0u) << "pixels that show what the target held";
        EXPECT_EQ(translucent, 0u);
    }
    release_engine_state_gpu(e);
}

// The CPU tier's own looks, each alone against the tier with none of them, at render scale 0.5 on
// 320 x 180 with three glass surfaces over the scene: the bilinear upscale changes the picture
// (softer edges) but only by what the directional filter added; the bounce without its scene read
// is the full term's picture, its factor 1 there; the unblurred glass changes pixels under the
// glass only, where the scene now shows sharp. Each picture is reviewed.
TEST_F(FrameRenderLavapipe, TheCpuTiersOwnLooksMatchTheirGoldens) {
    struct Case {
        const char* name;
        void (*look)(RenderConfig&);
        const char* golden;
    };
    const Case cases[] = {
        {"the bilinear upscale", [](RenderConfig& c) { c.cpu_bilinear_upscale = true; },
         "render_engine/engine/render_passes/goldens/cpu_tier_bilinear_upscale_320x180.png"},
        {"the bounce without the scene read", [](RenderConfig& c) { c.cpu_bounce_without_scene_read = true; },
         "render_engine/engine/render_passes/goldens/cpu_tier_bounce_without_scene_read_320x180.png"},
        {"glass without the blur", [](RenderConfig& c) { c.cpu_glass_without_blur = true; },
         "render_engine/engine/render_passes/goldens/cpu_tier_glass_without_blur_320x180.png"},
        {"the mastering at the internal size", [](RenderConfig& c) { c.cpu_mastering_at_internal_size = true; },
         "render_engine/engine/render_passes/goldens/cpu_tier_mastering_at_internal_size_320x180.png"},
    };
    constexpr uint32_t kW = 320, kH = 180;
    TempDir dir;
    std::unique_ptr<EngineState> engine = boot_frame_engine(device, queue, dir.path, kW, kH);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    e.ui.minimap_hidden = true;
    add_fixture_meshes(e);
    pin_noon(e);
    // Frosted glass, a frosted window body and a glass tooltip.
    struct Glass {
        float x, y, w, h;
    };
    static constexpr Glass kGlass[] = {{12, 100, 90, 60}, {200, 20, 100, 90}, {130, 40, 60, 24}};
    e.frame_setup.ui_services.draw_ui_frame = [](EngineState& s, std::vector<UiQuad>& q, float, float) {
        UiQuad panel;
        panel.rect = {kGlass[0].x, kGlass[0].y, kGlass[0].w, kGlass[0].h};
        panel.color = {0.10f, 0.12f, 0.16f, 0.35f};
        panel.border_color = {0.8f, 0.7f, 0.4f, 1.0f};
        panel.geom_params = {6.0f, 1.5f, 0.0f, 1.0f};
        q.push_back(panel);
        UiQuad window = panel;
        window.rect = {kGlass[1].x, kGlass[1].y, kGlass[1].w, kGlass[1].h};
        window.color = {1.0f, 1.0f, 1.0f, 0.0f};
        window.geom_params = {8.0f, 1.0f, 0.0f, 18.0f};
        window.shader_params = {0.0f, 16.0f, 0.0f, 0.0f};
        q.push_back(window);
        s.ui.tooltip_start = q.size();
        UiQuad tip = window;
        tip.rect = {kGlass[2].x, kGlass[2].y, kGlass[2].w, kGlass[2].h};
        tip.shader_params = {0.0f, 23.0f, 2.0f, 0.0f};
        q.push_back(tip);
    };
    auto [tex, view] = test_surface(device, e.surface_format, kW, kH);
    ASSERT_TRUE(tex && view);
    RenderConfig& rc = e.render_config;
    cpu_tier_post_chain_without_bloom(rc);
    rc.scale_idx = 0;
    rc.tonemap_mode = 1;
    rc.tonemap_agx = false;
    replace_render_targets(e, create_render_targets(e, kW, kH));
    const RenderConfig tier = rc;
    const test::FrameRewindPoint start = test::frame_rewind_point(e);
    // Two frames (the first resets the history and draws with the full pipelines) with `look`.
    const auto picture = [&](void (*look)(RenderConfig&)) {
        rc = tier;
        rc.cpu_bilinear_upscale = rc.cpu_bounce_without_scene_read = rc.cpu_glass_without_blur = false;
        rc.cpu_mastering_at_internal_size = false;
        if (look) look(rc);
        refresh_post_variants(e);
        refresh_hud_looks(e);
        EXPECT_EQ(e.pipelines.hud_looks.unblurred_glass, rc.cpu_glass_without_blur);
        test::rewind_frames(e, start);
        std::vector<uint8_t> bytes = two_frames(device, queue, e, *view, *tex);
        if (e.surface_format == gpu::TextureFormat::Bgra8UnormSrgb || e.surface_format == gpu::TextureFormat::Bgra8Unorm)
            for (size_t p = 0; p + 3 < bytes.size(); p += 4) std::swap(bytes[p], bytes[p + 2]);
        return Rgba8Image{kW, kH, std::move(bytes)};
    };
    const Rgba8Image none = picture(nullptr);
    ASSERT_EQ(none.pixels.size(), size_t{kW} * kH * 4);
    const auto under_glass = [](uint32_t x, uint32_t y) {
        return std::any_of(std::begin(kGlass), std::end(kGlass), [&](const Glass& g) {
            return x + 1 >= g.x && x <= g.x + g.w && y + 1 >= g.y && y <= g.y + g.h;
        });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rgba8Image image = picture(c.look);
        ASSERT_EQ(image.pixels.size(), none.pixels.size());
        size_t changed = 0, changed_outside_glass = 0;
        int largest = 0;
        for (uint32_t y = 0; y < kH; ++y)
            for (uint32_t x = 0; x < kW; ++x) {
                const size_t at = (size_t{y} * kW + x) * 4;
                int d = 0;
                for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(int(image.pixels[at + k]) - int(none.pixels[at + k])));
                largest = std::max(largest, d);
                changed += d != 0;
                // Outside the glass the other HUD pipeline draws the same look: within a level,
                // as two pipelines' bits may differ on a driver.
                changed_outside_glass += d > 1 && !under_glass(x, y);
            }
        if (c.look == cases[0].look || c.look == cases[3].look) {
            EXPECT_GT(changed, size_t{kW} * kH / 100) << "the upscale is in force";
        } else if (c.look == cases[1].look) {
            EXPECT_LE(largest, 1) << "the factor is 1 where nothing occludes";
        } else {
            EXPECT_GT(changed, size_t{1000}) << "the scene shows under the glass";
            EXPECT_EQ(changed_outside_glass, 0u);
        }
        EXPECT_TRUE(matches_golden(image, c.golden, kEdgesTolerance));
    }
    release_engine_state_gpu(e);
}

// The world under the open TAB map as a CPU adapter draws it with its tier's looks (the client's
// configuration there), at render scale 0.5 on 320 x 180: blurred, dimmed to a twentieth and
// nearly grey. The picture is reviewed; the map layer itself has its own tests.
TEST_F(FrameRenderLavapipe, TheWorldUnderTheTabMapMatchesItsGolden) {
    constexpr uint32_t kW = 320, kH = 180;
    std::unique_ptr<EngineState> engine = boot_frame_engine(device, queue, temp.path, kW, kH);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    e.ui.minimap_hidden = true;
    add_fixture_meshes(e);
    pin_noon(e);
    RenderConfig& rc = e.render_config;
    test::cpu_tier_post_chain(rc);
    rc.bloom_strength = 0.0f;
    rc.scale_idx = 0;
    rc.tonemap_mode = 1;
    rc.tonemap_agx = false;
    rc.cpu_bilinear_upscale = rc.cpu_bounce_without_scene_read = rc.cpu_glass_without_blur = true;
    rc.cpu_mastering_at_internal_size = true;
    replace_render_targets(e, create_render_targets(e, kW, kH));
    refresh_post_variants(e);
    e.minimap.tab_open = true;
    e.minimap.tab_fade = 1.0f;
    auto [tex, view] = test_surface(device, e.surface_format, kW, kH);
    ASSERT_TRUE(tex && view);
    std::vector<uint8_t> bytes = two_frames(device, queue, e, *view, *tex);
    ASSERT_EQ(bytes.size(), size_t{kW} * kH * 4);
    if (e.surface_format == gpu::TextureFormat::Bgra8UnormSrgb || e.surface_format == gpu::TextureFormat::Bgra8Unorm)
        for (size_t p = 0; p + 3 < bytes.size(); p += 4) std::swap(bytes[p], bytes[p + 2]);
    EXPECT_TRUE(matches_golden(Rgba8Image{kW, kH, std::move(bytes)},
                               "render_engine/engine/render_passes/goldens/world_under_tab_map_320x180.png",
                               kEdgesTolerance));
    release_engine_state_gpu(e);
}

// A struck hex shield, a ribbon arching over it and a vane arrow, pushed where the scene build runs
// its effect emitters, drawn through both effect layers.
void push_shape_effects(EngineState& e) {
    const glm::vec3 at = e.world.camera.target + glm::vec3(0.0f, 1.2f, 0.0f);
    const glm::vec3 eye = ws_camera_eye(e.world.camera);
    static const ShieldHit hits[] = {{glm::normalize(glm::vec3(0.4f, 0.5f, 0.7f)), 0.2f, 1.0f}};
    push_3d_reactive_hex_dome(e.vfx_batch.veil, at, 1.1f, at.y - 1.2f, hits, {0.1f, 0.5f, 2.5f, 0.95f});
    const glm::vec3 arch[] = {at + glm::vec3(-2.0f, -1.0f, 0.5f), at + glm::vec3(-1.0f, 0.8f, 0.6f),
                              at + glm::vec3(0.0f, 1.6f, 0.7f), at + glm::vec3(1.0f, 0.8f, 0.6f),
                              at + glm::vec3(2.0f, -1.0f, 0.5f)};
    push_3d_ribbon(e.vfx_batch.add, arch, eye, 0.3f, 1.0f, 0.5f, {3.0f, 0.9f, 0.1f, 1.0f});
    push_3d_crossed_vane_arrow(e.vfx_batch.veil, e.vfx_batch.add, at + glm::vec3(0.0f, -0.6f, 0.0f), {1.0f, 0.1f, -1.0f},
                               2.4f, 0.6f, 0.4f, 4.0f, 0.3f, {0.2f, 2.0f, 0.4f, 1.0f}, {0.4f, 2.5f, 0.6f, 0.8f});
}

// At exactly half the output's size the CPU tier's resolve and mastering share their upscale's
// texels across each 2x2 pixel quad, and the mastering reads the G-buffer once: they must draw
// the other variants' pixels bit for bit, on the screen's edges, where a quad straddles the edge
// of a glass region or of a rectangle drawn outside them, and over effects drawn on the opaque
// scene. Sizes that are not exactly twice the internal one keep the other variants.
TEST_F(FrameRenderLavapipe, TheHalfScaleVariantsDrawTheOtherVariantsPixels) {
    struct Case {
        const char* name;
        uint32_t w, h;
        bool glass;
        bool half_scale;
    };
    const Case cases[] = {
        {"256 x 144", 256, 144, false, true},
        {"254 x 142, glass regions with odd edges", 254, 142, true, true},
        {"portrait 130 x 226, glass", 130, 226, true, true},
        {"odd 257 x 145, glass", 257, 145, true, false},
    };
    TempDir dir;
    std::unique_ptr<EngineState> engine = noon_fixture_engine(device, queue, dir.path);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    RenderConfig& rc = e.render_config;
    // The CPU tier at render scale 0.5.
    cpu_tier_post_chain_without_bloom(rc);
    rc.scale_idx = 0;
    rc.tonemap_mode = 1;
    rc.tonemap_agx = false;
    const test::FrameRewindPoint boot_point = test::frame_rewind_point(e);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::rewind_frames(e, boot_point);
        e.frame_setup.extra_effects = push_shape_effects;
        e.frame_setup.ui_services.draw_ui_frame = nullptr;
        // Grown by the glass's even reach, these give regions with odd edges only: x 7-83, y 37-109
        // and x 77-129, y 5-59.
        if (c.glass) e.frame_setup.ui_services.draw_ui_frame = two_glass_panels({31, 61, 28, 24}, {101, 29, 4, 6}, 1.0f);
        auto [tex, view] = test_surface(device, e.surface_format, c.w, c.h);
        ASSERT_TRUE(tex && view);
        replace_render_targets(e, create_render_targets(e, c.w, c.h));
        refresh_post_variants(e);
        PostVariantPipelines& v = e.pipelines.post_variants;
        ASSERT_TRUE(v.final_mastering_upscaling);
        ASSERT_TRUE(v.tsr_resolve_half_scale);
        ASSERT_TRUE(v.final_mastering_half_scale);
        const RenderTargets& t = e.render_targets;
        EXPECT_EQ(post_mastering_half_scale_fits(t.internal_width, t.internal_height, c.w, c.h), c.half_scale);
        const test::FrameRewindPoint start = test::frame_rewind_point(e);
        const std::vector<uint8_t> half = two_frames(device, queue, e, *view, *tex);
        gpu::release(device, v.tsr_resolve_half_scale);
        gpu::release(device, v.final_mastering_half_scale);
        v.tsr_resolve_half_scale = {};
        v.final_mastering_half_scale = {};
        test::rewind_frames(e, start);
        const std::vector<uint8_t> upscaling = two_frames(device, queue, e, *view, *tex);
        ASSERT_FALSE(upscaling.empty());
        EXPECT_GT(e.vfx_batch.veil.vertices.size(), 0u);
        ASSERT_EQ(half.size(), upscaling.size());
        EXPECT_TRUE(test::matches_image({c.w, c.h, half}, {c.w, c.h, upscaling}, "half_scale_mastering", 0));
        release_post_variants(device, v);
        gpu::release(device, *view);
        gpu::release(device, *tex);
    }
    release_engine_state_gpu(e);
}

// The ground's variants leave out the effects the loaded map never shows; what they draw must be
// what the full pipelines draw, bit for bit, with the effects the map has still applied. Each case
// is a starting map whose layers use a subset, with two point lights by the hero; one case runs at
// the lowest detail levels, whose variant also leaves out relief, break-up and shadows.
TEST_F(FrameRenderLavapipe, TerrainVariantsDrawTheFullPipelinesPixels) {
    struct Case {
        const char* name;
        const char* ground;
        const char* blend;
        uint32_t effects;
        bool lowest_levels = false;
    };
    constexpr uint32_t kAlways = kTerrainFxPointLights | kTerrainFxBloodPools;
    const Case cases[] = {
        {"plain ground", "ValleyMeadowGrass", "ValleyMeadowGrassBlend", kAlways | kTerrainFxFullDetail},
        {"snow ground with an ice blend layer", "SnowfieldBlanket", "YssfalDeepBlueIceBlend",
         kAlways | kTerrainFxFullDetail | kTerrainFxSnow | kTerrainFxIce},
        {"lava ground", "LavaFieldCrust", "ValleyMeadowGrassBlend", kAlways | kTerrainFxFullDetail | kTerrainFxLava},
        {"snow ground at the lowest levels", "SnowfieldBlanket", "ValleyMeadowGrassBlend", kAlways | kTerrainFxSnow,
         true},
    };
    // One boot on the first case's map; each later case's map is loaded in its place by the frame's
    // map step, which builds that map's variant. The frames are drawn with the variant, then it is
    // released and the frames rewound and drawn again with the full pipelines.
    const auto map_file = [](const Case& c) {
        OxMap map = test::world_fixture_map();
        map.terrain_layers[0].material.material_name = c.ground;
        map.terrain_layers[1].material.material_name = c.blend;
        auto bytes = write_ox_map(map);
        EXPECT_TRUE(bytes);
        return bytes ? std::move(*bytes) : std::vector<uint8_t>{};
    };
    TempDir dir;
    std::unique_ptr<EngineState> engine = boot_frame_engine(device, queue, dir.path, 160, 96, map_file(cases[0]));
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    add_fixture_meshes(e);
    pin_noon(e);
    // The planar reflection drawn, so the variants' reflection member is compared too.
    e.render_config.water_quality = 2;
    replace_render_targets(e, create_render_targets(e, 160, 96));
    refresh_terrain_variants(e);
    // The scene as built, with a torch and a steady light beside the hero.
    e.frame_setup.scene_build = [](EngineState& s) {
        SceneFrameLights l = build_scene_draw_lists(s);
        const glm::vec3 at = s.world.hero.position;
        for (const glm::vec4 light : {glm::vec4(2.0f, 1.0f, 1.0f, 9.0f), glm::vec4(-3.0f, 1.5f, 2.0f, -7.0f)})
            if (l.count < kMaxPointLights)
                l.lights[l.count++] = {glm::vec4(at + glm::vec3(light), light.w), glm::vec4(1.0f, 0.7f, 0.4f, 2.0f)};
        return l;
    };
    auto [tex, view] = test_surface(device, e.surface_format, 160, 96);
    ASSERT_TRUE(tex && view);
    std::vector<std::shared_ptr<const PackSet>> earlier_packs;
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.name);
        if (n > 0) {
            // The starting map's file replaced, and the loaded map marked as another: the map step
            // reads the new file as a fresh load. The boot's packs stay open for what holds them.
            earlier_packs.push_back(e.assets.packs);
            e.assets.packs = std::make_shared<const PackSet>(test::pack_set_of(
                dir / ("packs" + std::to_string(n)), {{"maps/Varneth/Varneth.oxmap", map_file(c)}}));
            e.loaded_map_id = ~0u;
            load_map_on_change(e);
            ASSERT_EQ(e.loaded_map_id, 0u);
            ASSERT_EQ(e.assets.terrain.map.terrain_layers[0].material.material_name, c.ground);
        }
        if (c.lowest_levels) {
            e.render_config.shadow_quality = 0;
            e.render_config.world_lod_quality = 0;
            e.render_config.ao_quality = 0;
            refresh_terrain_variants(e);
        }
        const TerrainVariantPipelines& v = e.pipelines.terrain_variants;
        EXPECT_EQ(v.effects, c.effects);
        EXPECT_TRUE(v.main_terrain_opaque && v.main_terrain_blend && v.refl_terrain);
        const test::FrameRewindPoint start = test::frame_rewind_point(e);
        const std::vector<uint8_t> variant = two_frames(device, queue, e, *view, *tex);
        // What the frame shows is all in the variant, its lights included: the variant run drew with it.
        const FramePlan plan = setup_frame(e, 160.0f, 96.0f, static_cast<float>(e.render_targets.internal_width),
                                           static_cast<float>(e.render_targets.internal_height), false);
        EXPECT_TRUE(terrain_variant_covers(c.effects, plan.terrain_effects));
        EXPECT_NE(plan.terrain_effects & kTerrainFxPointLights, 0u);
        gpu::device_wait_idle(device);
        release_terrain_variants(device, e.pipelines.terrain_variants);
        EXPECT_TRUE(same_frames_again(device, queue, e, *view, *tex, start, variant));
    }
    release_engine_state_gpu(e);
}

// Whether the fixture's 160 x 96 frame, planned as it stands, draws its ground with `v`.
bool fixture_frame_draws_with(EngineState& e, const TerrainVariantPipelines& v) {
    const FramePlan plan = setup_frame(e, 160.0f, 96.0f, static_cast<float>(e.render_targets.internal_width),
                                       static_cast<float>(e.render_targets.internal_height), false);
    return terrain_variants_draw(v, plan.terrain_effects, e.render_config.msaa_samples);
}

// A CPU adapter's quiet variant leaves out the point lights and the blood pools, its lit variant the
// pools alone; a frame with neither (quiet) or with a light and no pool (lit), drawn with it, must
// give the full pipelines' bytes.
TEST_F(FrameRenderLavapipe, TheQuietAndLitTerrainVariantsDrawTheFullPipelinesPixels) {
    // One boot for both: each starts from the boot's frames and settings, its variants built again.
    TempDir dir;
    std::unique_ptr<EngineState> engine = noon_fixture_engine(device, queue, dir.path);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    // The planar reflection drawn, so the variants' reflection member is compared too.
    e.render_config.water_quality = 2;
    replace_render_targets(e, create_render_targets(e, 160, 96));
    const RenderConfig booted = e.render_config;
    const auto booted_scene_build = e.frame_setup.scene_build;
    const test::FrameRewindPoint boot_point = test::frame_rewind_point(e);
    for (const bool lit : {false, true}) {
        SCOPED_TRACE(lit ? "the lit variant, a torch beside the hero" : "the quiet variant");
        test::rewind_frames(e, boot_point);
        e.render_config = booted;
        e.frame_setup.scene_build = booted_scene_build;
        if (lit)
            e.frame_setup.scene_build = [](EngineState& s) {
                SceneFrameLights l = build_scene_draw_lists(s);
                if (l.count < kMaxPointLights)
                    l.lights[l.count++] = {glm::vec4(s.world.hero.position + glm::vec3(2.0f, 1.0f, 1.0f), 9.0f),
                                           glm::vec4(1.0f, 0.7f, 0.4f, 2.0f)};
                return l;
            };
        e.render_config.cpu_adapter = true;
        refresh_terrain_variants(e);
        const TerrainVariantPipelines& v = lit ? e.pipelines.terrain_lit_variants : e.pipelines.terrain_quiet_variants;
        ASSERT_TRUE(v.refl_terrain && v.main_terrain_opaque && v.main_terrain_blend);
        auto [tex, view] = test_surface(device, e.surface_format, 160, 96);
        ASSERT_TRUE(tex && view);
        const test::FrameRewindPoint start = test::frame_rewind_point(e);
        const std::vector<uint8_t> variant = two_frames(device, queue, e, *view, *tex);
        EXPECT_TRUE(fixture_frame_draws_with(e, v)) << "the frames drew with the variant";
        if (lit) {
            EXPECT_FALSE(fixture_frame_draws_with(e, e.pipelines.terrain_quiet_variants)) << "the light is seen";
        }
        gpu::device_wait_idle(device);
        release_terrain_variants(device, e.pipelines.terrain_quiet_variants);
        release_terrain_variants(device, e.pipelines.terrain_lit_variants);
        release_terrain_variants(device, e.pipelines.terrain_variants);
        EXPECT_TRUE(same_frames_again(device, queue, e, *view, *tex, start, variant));
        gpu::release(device, *view);
        gpu::release(device, *tex);
    }
    release_engine_state_gpu(e);
}

// The fixture's grass mesh given four blades, and a creature cube beside the hero, so the main
// pass shades model and grass pixels (the fixture's own buffers hold no geometry).
void give_models_and_grass_geometry(EngineState& e) {
    const auto write = [&](gpu::Buffer b, std::span<const uint8_t> bytes) {
        ASSERT_TRUE(gpu::queue_write_buffer(e.queue, b, 0, bytes));
    };
    const auto index_list = [](uint32_t n) {
        std::vector<uint32_t> out(n);
        for (uint32_t i = 0; i < n; ++i) out[i] = i;
        return out;
    };
    const auto as_bytes = [](const auto& v) {
        return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(v.data()), v.size() * sizeof(v[0]));
    };
    std::vector<OxMeshVertex> blades;
    for (int k = 0; k < 4; ++k) {
        const float a = static_cast<float>(k) * 0.8f;
        const glm::vec2 d(std::cos(a) * 0.1f, std::sin(a) * 0.1f);
        for (auto [side, y] : {std::pair{-1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {-1.0f, 0.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
            OxMeshVertex v;
            v.pos = {d.x * side, y * 0.7f, d.y * side};
            v.normal = {-d.y * 10.0f, 0.0f, d.x * 10.0f};
            v.tangent = {y * 0.7f, y, 0.0f, 0.0f};  // height above the root, normalised height
            v.uv = {side * 0.5f + 0.5f, 1.0f - y};
            blades.push_back(v);
        }
    }
    const GpuMesh* grass = find_gpu_mesh(e.assets, normalize_asset_path("grass/tuft.oxm"));
    ASSERT_TRUE(grass && grass->lod1_index_buffer && grass->lod2_index_buffer);
    write(grass->vertex_buffer, as_bytes(blades));
    write(grass->index_buffer, as_bytes(index_list(24)));
    write(*grass->lod1_index_buffer, as_bytes(index_list(12)));
    write(*grass->lod2_index_buffer, as_bytes(index_list(6)));

    std::vector<OxMeshVertex> cube;
    for (int axis = 0; axis < 3; ++axis)
        for (const float sign : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f), u(0.0f), w(0.0f);
            n[axis] = sign;
            u[(axis + 1) % 3] = 0.5f;
            w[(axis + 2) % 3] = 0.5f * sign;
            const glm::vec3 c = n * 0.5f + glm::vec3(0.0f, 0.5f, 0.0f);
            for (auto [s, t] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
                OxMeshVertex v;
                v.pos = c + s * u + t * w;
                v.normal = n;
                v.tangent = glm::vec4(glm::normalize(u), 1.0f);
                v.uv = {s * 0.5f + 0.5f, t * 0.5f + 0.5f};
                cube.push_back(v);
            }
        }
    GpuMesh mesh;
    mesh.name = "beast";
    mesh.vertex_buffer = test::fixture_buffer(e.device, "vb_beast", 4096, gpu::BufferUsageVertex);
    mesh.index_buffer = test::fixture_buffer(e.device, "ib_beast", 4096, gpu::BufferUsageIndex);
    write(mesh.vertex_buffer, as_bytes(cube));
    write(mesh.index_buffer, as_bytes(index_list(36)));
    mesh.submeshes.resize(1);
    mesh.submeshes[0].bind_group = find_gpu_mesh(e.assets, normalize_asset_path("item/box.oxm"))->submeshes[0].bind_group;
    mesh.submeshes[0].index_count = 36;
    mesh.aabb_min = glm::vec3(-0.5f, 0.0f, -0.5f);
    mesh.aabb_max = glm::vec3(0.5f, 1.0f, 0.5f);
    mesh.pass_bits = pass_bits_for(mesh.submeshes);
    register_gpu_mesh(e.assets.mesh_registry, e.assets.meshes_by_id,
                      normalize_asset_path("monsters/Varneth/Goblin/Goblin.oxmesh"), std::move(mesh));
    WorldEntity goblin;
    goblin.id = static_cast<int32_t>(e.world.entities.entities.size() + 100);
    goblin.code_name = "Goblin";
    goblin.is_monster = 1;
    goblin.hp = goblin.max_hp = 10;
    goblin.position = goblin.move_from = goblin.move_to = e.world.hero.position + glm::vec3(1.5f, 0.0f, 0.5f);
    e.world.entities.entities.push_back(std::move(goblin));
}

// A CPU adapter's model and grass pipelines without the sun-shadow taps, drawing a frame whose
// shadows are off, must give the general pipelines' bytes.
TEST_F(FrameRenderLavapipe, TheShadowlessModelAndGrassVariantsDrawTheGeneralPipelinesPixels) {
    TempDir dir;
    std::unique_ptr<EngineState> engine = noon_fixture_engine(device, queue, dir.path);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    give_models_and_grass_geometry(e);
    if (HasFatalFailure()) return;
    e.render_config.foliage_quality = 3;
    e.render_config.shadow_quality = 0;
    e.render_config.cpu_adapter = true;
    refresh_terrain_variants(e);
    const ShadowlessVariantPipelines& v = e.pipelines.shadowless_variants;
    ASSERT_TRUE(v.main_model_opaque && v.main_model_double && v.grass_3d);
    auto [tex, view] = test_surface(device, e.surface_format, 160, 96);
    ASSERT_TRUE(tex && view);
    const test::FrameRewindPoint start = test::frame_rewind_point(e);
    const std::vector<uint8_t> variant = two_frames(device, queue, e, *view, *tex);
    const FramePlan plan = setup_frame(e, 160.0f, 96.0f, static_cast<float>(e.render_targets.internal_width),
                                       static_cast<float>(e.render_targets.internal_height), false);
    EXPECT_TRUE(
        shadowless_variants_draw(v, plan.shadows_off, grass_drawn(e.render_config), e.render_config.msaa_samples))
        << "the frames drew with the variants";
    gpu::device_wait_idle(device);
    release_shadowless_variants(device, e.pipelines.shadowless_variants);
    EXPECT_TRUE(same_frames_again(device, queue, e, *view, *tex, start, variant));
    // The grass and the creature show in those frames.
    for (const bool grass : {false, true}) {
        SCOPED_TRACE(grass ? "without the grass" : "without the creature");
        const RenderConfig config = e.render_config;
        std::vector<WorldEntity> entities = e.world.entities.entities;
        if (grass) e.render_config.foliage_quality = 0;
        else std::erase_if(e.world.entities.entities, [](const WorldEntity& w) { return w.code_name == "Goblin"; });
        test::rewind_frames(e, start);
        EXPECT_GT(differing_bytes(two_frames(device, queue, e, *view, *tex), variant), 0u);
        e.render_config = config;
        e.world.entities.entities = std::move(entities);
    }
    release_engine_state_gpu(e);
}

// Each terrain draw loops only over the lights that reach its chunks: the frames are those every
// light gives, bit for bit, with lights beside the hero, across a chunk edge, far off in view, a
// plain (negative-radius) light and an unusable one.
TEST_F(FrameRenderLavapipe, TheChunksOwnLightsDrawWhatEveryLightDraws) {
    TempDir dir;
    std::unique_ptr<EngineState> engine = noon_fixture_engine(device, queue, dir.path);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    e.frame_setup.scene_build = [](EngineState& s) {
        SceneFrameLights l = build_scene_draw_lists(s);
        const glm::vec3 h = s.world.hero.position;
        const float edge_x = 16.0f * std::floor(h.x / 16.0f);  // the west edge of the hero's chunk
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const std::array<PointLightGpu, 5> more = {{
            {glm::vec4(h + glm::vec3(2.0f, 1.0f, 1.0f), 9.0f), glm::vec4(1.0f, 0.7f, 0.4f, 2.0f)},
            {glm::vec4(edge_x - 0.3f, h.y + 0.5f, h.z - 3.0f, 4.0f), glm::vec4(0.4f, 0.9f, 0.5f, 2.0f)},
            {glm::vec4(h + glm::vec3(-14.0f, 0.5f, -9.0f), 5.0f), glm::vec4(0.3f, 0.5f, 1.0f, 2.5f)},
            {glm::vec4(h + glm::vec3(5.0f, 1.5f, -6.0f), -6.0f), glm::vec4(1.0f, 0.4f, 0.9f, 1.5f)},
            {glm::vec4(h.x, nan, h.z, 7.0f), glm::vec4(1.0f)},
        }};
        for (const PointLightGpu& p : more)
            if (l.count < kMaxPointLights) l.lights[l.count++] = p;
        return l;
    };
    auto [tex, view] = test_surface(device, e.surface_format, 160, 96);
    ASSERT_TRUE(tex && view);
    const test::FrameRewindPoint start = test::frame_rewind_point(e);
    const std::vector<uint8_t> own = two_frames(device, queue, e, *view, *tex);
    // The frames must have left lights out somewhere, or nothing was tried.
    const TerrainLightSlots& slots = e.frame_setup.terrain_lights;
    ASSERT_GT(slots.count, 2u);
    EXPECT_TRUE(std::any_of(slots.masks.begin() + 1, slots.masks.begin() + slots.count,
                            [](uint64_t m) { return m != 0 && std::popcount(m) < 3; }));
    e.frame_setup.terrain_lights_per_chunk = false;
    EXPECT_TRUE(same_frames_again(device, queue, e, *view, *tex, start, own));
    release_engine_state_gpu(e);
}

// Per channel of an RGBA16F image, the values that differ between two read-backs.
std::array<size_t, 4> differing_halves(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::array<size_t, 4> out{};
    for (size_t i = 0; i + 1 < std::min(a.size(), b.size()); i += 2)
        out[(i / 2) % 4] += a[i] != b[i] || a[i + 1] != b[i + 1];
    return out;
}

// A blend layer's fully opaque triangles drawn opaquely in place of the base ones under them give
// the pixels of the blend drawn over the base: the same frames with no pair found.
TEST_F(FrameRenderLavapipe, CoveringTrianglesDrawTheBlendOverTheBasePixels) {
    // One boot for both: each starts from the boot's frames, settings and paired indices.
    TempDir dir;
    std::unique_ptr<EngineState> engine = noon_fixture_engine(device, queue, dir.path);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    const RenderConfig booted = e.render_config;
    const test::FrameRewindPoint boot_point = test::frame_rewind_point(e);
    for (const bool cpu : {false, true}) {
        SCOPED_TRACE(cpu ? "a CPU adapter's quiet variant" : "the map's variant");
        test::rewind_frames(e, boot_point);
        e.render_config = booted;
        e.render_config.cpu_adapter = cpu;
        refresh_terrain_variants(e);
        const TerrainVariantPipelines& v = cpu ? e.pipelines.terrain_quiet_variants : e.pipelines.terrain_variants;
        ASSERT_TRUE(v.main_terrain_cover);
        std::vector<TerrainLayerDraw>& layers = e.frame_setup.map_tables.terrain_layers;
        ASSERT_EQ(layers.size(), 2u);
        // The fixture's meadow copies the ground round its pond: the copies above the water pair.
        EXPECT_GT(layers[1].covered_total, 0u);
        EXPECT_EQ(layers[0].covered_total, layers[1].covered_total);
        auto [tex, view] = test_surface(device, e.surface_format, 160, 96);
        ASSERT_TRUE(tex && view);
        const auto frames = [&] {
            std::vector<std::vector<uint8_t>> out{two_frames(device, queue, e, *view, *tex)};
            auto hdr = gpu::read_texture(device, queue, e.render_targets.hdr_resolved_1x.texture);
            EXPECT_TRUE(hdr);
            out.push_back(hdr ? hdr->bytes : std::vector<uint8_t>{});
            return out;
        };
        const test::FrameRewindPoint start = test::frame_rewind_point(e);
        const std::vector<std::vector<uint8_t>> covering = frames();
        EXPECT_TRUE(fixture_frame_draws_with(e, v)) << "the frames drew with the covering pipeline";
        gpu::device_wait_idle(device);
        const std::vector<TerrainLayerDraw> paired = layers;
        for (TerrainLayerDraw& l : layers) {
            l.covered.fill(0);
            l.covered_total = 0;
        }
        test::rewind_frames(e, start);
        const std::vector<std::vector<uint8_t>> blended = frames();
        ASSERT_EQ(covering[0].size(), blended[0].size());
        ASSERT_FALSE(covering[0].empty());
        const size_t differing = differing_bytes(covering[0], blended[0]);
        EXPECT_EQ(differing, 0u);
        ASSERT_EQ(covering[1].size(), blended[1].size());
        EXPECT_EQ(differing_halves(covering[1], blended[1]), (std::array<size_t, 4>{}));

        // The pairs leave their places in their chunks; the triangles in the chunk order they had
        // before, every one drawn by its own layer, give the same frames.
        auto read = read_ox_map(test::world_fixture_map_file());
        ASSERT_TRUE(read);
        OxMap unpaired = std::move(*read);
        terrain_prepare_map(unpaired);
        const std::vector<TerrainLayerDraw> unpaired_layers = terrain_check_skirt_and_sort_chunks(unpaired);
        {
            OxMap again = unpaired;
            std::vector<TerrainLayerDraw> again_layers = unpaired_layers;
            terrain_pair_covering(again, again_layers);
            ASSERT_EQ(again.terrain_indices, e.assets.terrain.map.terrain_indices) << "the booted map, rebuilt";
        }
        ASSERT_NE(unpaired.terrain_indices, e.assets.terrain.map.terrain_indices) << "pairs that moved";
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(unpaired.terrain_indices.data()),
                                             unpaired.terrain_indices.size() * sizeof(uint32_t));
        ASSERT_TRUE(gpu::queue_write_buffer(queue, e.frame_setup.map_tables.terrain_indices, 0, bytes));
        test::rewind_frames(e, start);
        const std::vector<std::vector<uint8_t>> in_order = frames();
        // The booted map's paired indices back, for the next run.
        layers = paired;
        const std::vector<uint32_t>& booted_indices = e.assets.terrain.map.terrain_indices;
        ASSERT_TRUE(gpu::queue_write_buffer(
            queue, e.frame_setup.map_tables.terrain_indices, 0,
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(booted_indices.data()),
                                     booted_indices.size() * sizeof(uint32_t))));
        ASSERT_EQ(covering[0].size(), in_order[0].size());
        EXPECT_EQ(differing_bytes(covering[0], in_order[0]), 0u);
        ASSERT_EQ(covering[1].size(), in_order[1].size());
        EXPECT_EQ(differing_halves(covering[1], in_order[1]), (std::array<size_t, 4>{}));
        gpu::device_wait_idle(device);
        gpu::release(device, *view);
        gpu::release(device, *tex);
    }
    release_engine_state_gpu(e);
}

// The UI quads drawn in runs of one look, each with its look's pipeline, give the bytes the full
// UI pipeline gives: a quad of every look id, of ids the shader has no case for, and of ids only
// the full pipeline draws (halfway between two looks, out of range), in one interleaved order;
// and quads around the defocused atlas's threshold (the look pipelines have no defocus); and the
// kinds within a look each with its own pipeline, around the thresholds of their routing.
TEST_F(FrameRenderLavapipe, UiLookPipelinesDrawTheFullPipelinesPixels) {
    TempDir dir;
    constexpr uint32_t kHeight = 512;  // room for every quad below, six a row
    std::unique_ptr<EngineState> engine = boot_frame_engine(device, queue, dir.path, 160, kHeight);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    pin_noon(e);
    e.frame_setup.ui_services.draw_ui_frame = [](EngineState& s, std::vector<UiQuad>& q, float, float) {
        std::vector<float> ids;
        for (int id = 0; id < 23; ++id) ids.push_back(static_cast<float>(id));
        ids.insert(ids.end(), {2.5f, 30.0f, 11.1f, 0.0f});
        // Text, a sprite and a widget over the atlas, each with a defocus value past, at and
        // short of the threshold (NaN: none).
        const float kNaN = std::numeric_limits<float>::quiet_NaN();
        const float defocus[] = {-1.0f, -0.5f, -0.49f, -0.26f, -0.25f, kNaN};
        const size_t plain = ids.size();
        for (const float id : {11.0f, 0.0f, 18.0f})
            for (size_t k = 0; k < std::size(defocus); ++k) ids.push_back(id);
        // Every widget variant (21 with each mode, as 21's mode 3 is frosted) and variants and
        // modes between two, then text with effect ids plain, of each kind of effect, and between.
        const size_t kinds = ids.size();
        struct Kind {
            float look, x, y, z, w;
        };
        std::vector<Kind> kind;
        for (int v = -1; v <= 31; ++v) kind.push_back({18.0f, 0.7f, static_cast<float>(v), v == 3 ? 1.0f : 0.0f, 0.0f});
        kind.push_back({18.0f, 0.7f, 38.0f, 0.0f, 0.0f});  // the quest tracker's body, a plain button
        for (const float mode : {1.0f, 2.0f, 3.0f, 2.5f, 3.4f}) kind.push_back({18.0f, 0.2f, 21.0f, mode, 1.0f});
        for (const float v : {16.5f, 2.3f, 23.6f}) kind.push_back({18.0f, 0.0f, v, 0.0f, 0.0f});
        for (const float mode : {1.0f, 2.0f, 3.0f}) kind.push_back({18.0f, 0.5f, 23.2f, mode, 0.0f});
        for (const float fx : {0.0f, -3.0f, 0.2f, 0.3f, 0.6f, 1.0f, 2.0f, 8.0f, 16.0f, 21.0f, 23.0f, 30.0f, 30.7f, 31.0f, 44.0f})
            for (const float x : {0.0f, 1.0f}) kind.push_back({11.0f, x, 0.8f, 0.0f, fx});
        for (const float fx : {0.0f, 26.0f, 29.0f, 31.0f}) kind.push_back({11.0f, 2.0f, 0.9f, 0.0f, fx});
        // Look 0 by branch: plain sprites (greyed by w, some of them near the diagonal cut's
        // threshold), solid boxes, radial glows of several falloffs, and the branches only the
        // look's own pipeline draws (a ribbon, a cut sprite, a special sprite, halfway values, NaN).
        for (const Kind& k : std::initializer_list<Kind>{
                 {0.0f, 1.0f, 0.0f, 0.0f, 0.0f},     {0.0f, 0.8f, 0.0004f, 0.3f, 0.6f}, {0.0f, 1.2f, -4.0f, 0.0f, 1.0f},
                 {0.0f, 1.0f, 0.0006f, 0.2f, 0.0f},  {0.0f, 1.0f, 0.0011f, -0.4f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                 {0.0f, 0.3f, 0.4f, 0.0f, 2.0f},     {0.0f, -3.0f, -1.0f, 0.0f, 0.0f},  {0.0f, 0.0f, 2.0f, 0.0f, 1.6f},
                 {0.0f, 0.4f, 1.6f, 0.0f, 3.0f},     {0.0f, 0.0f, 9.0f, 0.0f, 0.5f},    {0.0f, 0.0f, 1.0f, 0.0f, 2.0f},
                 {0.0f, 0.0f, 0.5f, 0.0f, 0.0f},     {0.0f, 0.5f, 0.0f, 0.0f, 0.0f},    {0.0f, 2.0f, 0.2f, 0.8f, 0.9f},
                 {0.0f, 1.5f, 0.0f, 0.0f, 0.0f},     {0.0f, kNaN, 0.0f, 0.0f, 0.0f},    {0.0f, 1.0f, kNaN, 0.0f, 0.0f},
                 {0.0f, 0.0f, kNaN, 0.0f, 0.0f}})
            kind.push_back(k);
        for (const Kind& k : kind) ids.push_back(k.look);
        for (size_t i = 0; i < ids.size(); ++i) {
            UiQuad u;
            const float x = static_cast<float>(i % 6) * 26.0f + 2.0f, y = static_cast<float>(i / 6) * 19.0f + 2.0f;
            u.rect = {x, y, 30.0f, 22.0f};  // overlapping neighbours: the order shows
            u.uv_rect = {0.0f, 0.0f, 0.01f, 0.01f};
            u.color = {0.9f, 0.35f + 0.02f * static_cast<float>(i), 0.2f, 0.85f};
            u.border_color = {0.1f, 0.6f, 0.95f, 1.0f};
            u.geom_params = {4.0f, 1.5f, 2.0f, ids[i]};
            u.shader_params = {i % 3 == 0 ? 1.0f : 0.4f, 0.6f, 0.0f, 0.3f};
            if (i >= plain && i < kinds) {
                u.uv_rect = {0.0f, 0.0f, 0.05f, 0.05f};
                u.geom_params.z = defocus[(i - plain) % std::size(defocus)];
                u.shader_params.x = 1.0f;
            } else if (i >= kinds) {
                const Kind& k = kind[i - kinds];
                u.uv_rect = {0.0f, 0.0f, 0.05f, 0.05f};
                u.shader_params = {k.x, k.y, k.z, k.w};
            }
            q.push_back(u);
        }
        s.ui.tooltip_start = q.size();
    };
    auto [tex, view] = test_surface(device, e.surface_format, 160, kHeight);
    ASSERT_TRUE(tex && view);
    // One boot: a frame with the look pipelines, then the same frame, rewound, with the full one.
    const auto frame = [&](bool looks) -> std::vector<uint8_t> {
        EXPECT_EQ(hud_looks_match(e.pipelines.hud_looks, e.surface_format), looks);
        return frames_read_back(device, queue, e, *view, *tex, 1, 0.0f);
    };
    const test::FrameRewindPoint start = test::frame_rewind_point(e);
    const std::vector<uint8_t> by_look = frame(true);
    release_hud_looks(device, e.pipelines.hud_looks);
    test::rewind_frames(e, start);
    const std::vector<uint8_t> full = frame(false);
    release_engine_state_gpu(e);
    ASSERT_FALSE(full.empty());
    ASSERT_EQ(full.size(), by_look.size());
    const size_t differing = differing_bytes(full, by_look);
    EXPECT_EQ(differing, 0u);
}

// On the CPU tier (glass without the blurred backdrop), look 0's sprites, boxes and glows and the
// smoked glass, drawn with their kinds' pipelines, give the bytes the looks' pipelines gave them
// before those kinds (look 0's own and the frosted family's), over a drawn scene: sprites over
// the atlas's opaque and clear texels, greyed and tinted; boxes with and without a rim, rounded
// and square, faint and opaque; glows of several falloffs; the smoked glass in each mode, hovered,
// and with a variant a little off 23.
TEST_F(FrameRenderLavapipe, UiLookKindsDrawTheirLooksPixelsOnTheCpuTier) {
    TempDir dir;
    constexpr uint32_t kW = 320, kH = 180;
    std::unique_ptr<EngineState> engine = boot_frame_engine(device, queue, dir.path, kW, kH);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    e.ui.minimap_hidden = true;
    add_fixture_meshes(e);
    pin_noon(e);
    e.frame_setup.ui_services.draw_ui_frame = [](EngineState& s, std::vector<UiQuad>& q, float, float) {
        struct Quad {
            glm::vec4 rect, uv, color, geom, params;
        };
        const glm::vec4 kClear{0.9f, 0.9f, 1.0f, 1.0f}, kOpaque{0.0f, 0.0f, 0.05f, 0.05f}, kMixed{0.0f, 0.0f, 0.4f, 0.3f};
        const Quad quads[] = {
            // Sprites: plain, greyed, tinted and faint, one with a cut just under the threshold.
            {{4, 4, 60, 30}, kOpaque, {1.0f, 1.0f, 1.0f, 1.0f}, {0, 0, 0, 0}, {1.0f, 0.0f, 0.0f, 0.0f}},
            {{70, 4, 60, 30}, kMixed, {0.9f, 0.6f, 0.4f, 0.8f}, {0, 0, 0, 0}, {1.1f, 0.0004f, 0.0f, 0.7f}},
            {{136, 4, 60, 30}, kClear, {1.0f, 1.0f, 1.0f, 1.0f}, {0, 0, 0, 0}, {0.9f, -2.0f, 0.0f, 0.0f}},
            {{202, 4, 110, 40}, kMixed, {0.5f, 0.8f, 1.0f, 0.3f}, {0, 0, 0, 0}, {1.0f, 0.0f, 0.0f, 1.0f}},
            // Boxes: rounded with a rim, square and opaque, faint, a pill.
            {{4, 40, 80, 30}, kClear, {0.1f, 0.12f, 0.15f, 0.7f}, {6, 1.5f, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f}},
            {{90, 40, 50, 30}, kClear, {0.8f, 0.2f, 0.1f, 1.0f}, {0, 0, 0, 0}, {0.2f, 0.3f, 0.0f, 0.0f}},
            {{146, 40, 50, 30}, kClear, {0.3f, 0.9f, 0.4f, 0.05f}, {3, 4, 0, 0}, {-1.0f, -3.0f, 0.0f, 0.0f}},
            {{202, 50, 110, 16}, kClear, {0.95f, 0.9f, 0.7f, 0.9f}, {40, 1, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f}},
            // Glows.
            {{4, 76, 120, 40}, kClear, {0.0f, 0.0f, 0.0f, 0.6f}, {0, 0, 0, 0}, {0.0f, 2.0f, 0.0f, 1.6f}},
            {{60, 90, 90, 50}, kClear, {1.0f, 0.8f, 0.4f, 0.9f}, {0, 0, 0, 0}, {0.3f, 5.0f, 0.0f, 0.5f}},
            {{130, 76, 40, 40}, kClear, {0.4f, 0.6f, 1.0f, 1.0f}, {0, 0, 0, 0}, {0.0f, 1.6f, 0.0f, 4.0f}},
            // The smoked glass: a tooltip, the side panel, a framed card, another mode, hovered, off 23.
            {{176, 76, 70, 40}, kClear, {0.1f, 0.1f, 0.12f, 0.5f}, {6, 1, 0, 18}, {0.0f, 23.0f, 0.0f, 0.0f}},
            {{250, 76, 66, 60}, kClear, {0.1f, 0.1f, 0.12f, 0.9f}, {4, 1, 0, 18}, {0.0f, 23.0f, 1.0f, 0.0f}},
            {{4, 122, 80, 54}, kClear, {0.2f, 0.15f, 0.1f, 0.0f}, {8, 1, 0, 18}, {0.0f, 23.0f, 2.0f, 0.0f}},
            {{90, 140, 70, 36}, kClear, {0.1f, 0.1f, 0.12f, 0.95f}, {2, 1, 0, 18}, {0.8f, 23.2f, 3.0f, 0.0f}},
            {{166, 122, 80, 54}, kClear, {0.1f, 0.1f, 0.12f, 0.4f}, {12, 1, 0, 18}, {1.0f, 22.8f, 2.0f, 0.0f}},
        };
        for (const Quad& d : quads) {
            UiQuad u;
            u.rect = d.rect;
            u.uv_rect = d.uv;
            u.color = d.color;
            u.border_color = {0.85f, 0.7f, 0.4f, 1.0f};
            u.geom_params = d.geom;
            u.shader_params = d.params;
            q.push_back(u);
        }
        s.ui.tooltip_start = q.size();
    };
    auto [tex, view] = test_surface(device, e.surface_format, kW, kH);
    ASSERT_TRUE(tex && view);
    RenderConfig& rc = e.render_config;
    cpu_tier_post_chain_without_bloom(rc);
    rc.cpu_glass_without_blur = true;
    replace_render_targets(e, create_render_targets(e, kW, kH));
    refresh_post_variants(e);
    refresh_hud_looks(e);
    HudLookPipelines& looks = e.pipelines.hud_looks;
    ASSERT_TRUE(looks.unblurred_glass);
    ASSERT_TRUE(looks.smoked_glass && looks.sprite_by_kind[0] && looks.sprite_by_kind[1] && looks.sprite_by_kind[2]);
    const HudLookPipelines kinds = looks;
    const test::FrameRewindPoint start = test::frame_rewind_point(e);
    const std::vector<uint8_t> by_kind = two_frames(device, queue, e, *view, *tex);
    // Without the kinds' pipelines the quads draw with the look's and the family's, as before them.
    looks.smoked_glass = {};
    looks.sprite_by_kind = {};
    test::rewind_frames(e, start);
    const std::vector<uint8_t> by_look = two_frames(device, queue, e, *view, *tex);
    looks = kinds;
    release_engine_state_gpu(e);
    ASSERT_FALSE(by_look.empty());
    ASSERT_EQ(by_look.size(), by_kind.size());
    EXPECT_EQ(differing_bytes(by_look, by_kind), 0u);
    size_t drawn = 0;
    for (uint8_t b : by_kind) drawn += b != 0;
    EXPECT_GT(drawn, by_kind.size() / 2);  // the frame was drawn
}

// Experience bars drawn under a scissor cut to the rows they can draw give the bytes the full UI
// pipeline gives drawing them whole: rails clamped low and high, empty, barely begun (the star
// fading in), half and nearly full bars (the star's arms reaching up), a gain flash, hover, the
// master colours, a running level-up wave, fractional positions and bars shorter than their rail.
TEST_F(FrameRenderLavapipe, ExperienceBarsCutToTheirRowsDrawTheWholeQuadsPixels) {
    TempDir dir;
    constexpr uint32_t kWidth = 160, kHeight = 420;
    std::unique_ptr<EngineState> engine = boot_frame_engine(device, queue, dir.path, kWidth, kHeight);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    e.ui.minimap_hidden = true;
    pin_noon(e);
    e.frame_setup.ui_services.draw_ui_frame = [](EngineState& s, std::vector<UiQuad>& q, float, float) {
        struct Bar {
            float rail, fill, gain, burst, hover, master, height;
        };
        std::vector<Bar> bars;
        for (const float rail : {2.0f, 6.0f, 14.0f, 30.0f})
            for (const float fill : {0.0f, 0.004f, 0.5f, 0.97f}) bars.push_back({rail, fill, 0.0f, 0.0f, 0.0f, 0.0f, 36.0f});
        bars.push_back({6.0f, 0.6f, 0.8f, 0.0f, 1.0f, 1.0f, 36.0f});
        bars.push_back({10.0f, 0.3f, 0.0f, 0.4f, 0.0f, 0.0f, 36.0f});
        bars.push_back({6.0f, 0.2f, 0.0f, -0.5f, 0.5f, 0.0f, 36.0f});
        bars.push_back({8.0f, 0.7f, 0.3f, 0.0f, 0.0f, 1.0f, 5.0f});
        for (size_t i = 0; i < bars.size(); ++i) {
            const Bar& b = bars[i];
            UiQuad u;
            u.rect = {static_cast<float>(i % 2) * 80.0f + 0.25f * static_cast<float>(i % 3),
                      static_cast<float>(i / 2) * 40.0f + 2.5f * static_cast<float>(i % 2), 78.5f, b.height};
            u.color = {1.0f, 1.0f, 1.0f, 1.0f};
            u.geom_params = {b.rail, b.master, 0.0f, 7.0f};
            u.shader_params = {b.fill, b.gain, b.burst, b.hover};
            q.push_back(u);
        }
        s.ui.tooltip_start = q.size();
    };
    auto [tex, view] = test_surface(device, e.surface_format, kWidth, kHeight);
    ASSERT_TRUE(tex && view);
    const auto frame = [&]() -> std::vector<uint8_t> {
        return frames_read_back(device, queue, e, *view, *tex, 1, 0.0f);
    };
    // One boot: the bars cut with the look pipelines, then, rewound, whole with the full one.
    ASSERT_TRUE(hud_looks_match(e.pipelines.hud_looks, e.surface_format));
    const test::FrameRewindPoint start = test::frame_rewind_point(e);
    const std::vector<uint8_t> cut = frame();
    release_hud_looks(device, e.pipelines.hud_looks);
    test::rewind_frames(e, start);
    const std::vector<uint8_t> whole = frame();
    release_engine_state_gpu(e);
    ASSERT_FALSE(whole.empty());
    ASSERT_EQ(whole.size(), cut.size());
    const size_t differing = differing_bytes(whole, cut);
    EXPECT_EQ(differing, 0u);
}

// The login window's frosted body draws its interior with a stage of its own, left out under the
// input wells and buttons drawn over it; over the window's states (empty fields, typed text, a
// focused field, hover, an error line, the register form, the password shown) that gives the bytes
// the body drawn whole with the frosted stage gives, with the scene blur behind it holding a drawn
// frame; two of the states are the reviewed pictures of the window.
TEST_F(FrameRenderLavapipe, TheLoginWindowsSplitBodyDrawsTheWholeFrostedBodysPixels) {
    TempDir dir;
    constexpr uint32_t kWidth = 640, kHeight = 540;
    std::unique_ptr<EngineState> engine = boot_frame_engine(device, queue, dir.path, kWidth, kHeight);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    pin_noon(e);
        e.frame_setup.ui_services = default_frame_ui_services();
    auto [tex, view] = test_surface(device, e.surface_format, kWidth, kHeight);
    ASSERT_TRUE(tex && view);
    const auto submit = [&](auto&& record) -> std::vector<uint8_t> {
        gpu::CommandEncoder enc = gpu::create_command_encoder(device, "frame");
        record(enc);
        auto cb = gpu::finish(std::move(enc));
        EXPECT_TRUE(cb) << error_text(cb.error());
        if (!cb) return {};
        EXPECT_TRUE(gpu::queue_submit(queue, {*cb}));
        auto shown = gpu::read_texture(device, queue, *tex);
        EXPECT_TRUE(shown);
        gpu::device_wait_idle(device);
        return shown ? shown->bytes : std::vector<uint8_t>{};
    };
    // A world frame first: the scene blur the frosted body reads holds something.
    submit([&](gpu::CommandEncoder& enc) { render_frame(e, enc, *view, 60.0f, false); });
    e.ui.auth.on_account_screens = true;

    HudLookPipelines& looks = e.pipelines.hud_looks;
    const gpu::RenderPipeline now = looks.frosted_window, interior = looks.frosted_interior;
    ASSERT_TRUE(interior);

    struct State {
        const char* name;
        const char* login;
        const char* password;
        int64_t focus;
        glm::vec2 cursor;
        const char* status;
        bool error, register_mode, show_password;
        const char* golden;  // the reviewed picture of this state, if it has one
    };
    // The window: x 122..518; sign-in fields at y 214 and 279 (of 89), the button at 367.
    const State states[] = {
        {"empty", "", "", -1, {-100.0f, -100.0f}, "Enter your login and password.", false, false, false,
         "render_engine/engine/render_passes/goldens/login_window_empty_640x540.png"},
        {"typed", "warden", "hunter22", -1, {-100.0f, -100.0f}, "Enter your login and password.", false, false, false, nullptr},
        {"login focused", "warden", "", 18, {-100.0f, -100.0f}, "", false, false, false, nullptr},
        {"field hovered", "", "pw", 19, {300.0f, 295.0f}, "", false, false, true, nullptr},
        {"button hovered", "warden", "hunter22", -1, {300.0f, 385.0f}, "Signing in...", false, false, false, nullptr},
        {"error", "warden", "hunter22", -1, {-100.0f, -100.0f}, "Wrong login or password.", true, false, false, nullptr},
        {"register", "new_warden", "abcd", 21, {300.0f, 250.0f}, "Choose a login.", true, true, false,
         "render_engine/engine/render_passes/goldens/login_window_register_640x540.png"},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        AuthScreenState& a = e.ui.auth;
        a.login = a.register_login = s.login;
        a.password = a.register_password = s.password;
        a.status = s.status;
        a.status_is_error = s.error;
        a.register_mode = s.register_mode;
        a.show_password = s.show_password;
        e.ui.focused_field = s.focus;
        e.ui.cursor_pos = s.cursor;
        // Without an interior pipeline the body draws whole with the frosted one.
        const auto login = [&](gpu::RenderPipeline frosted, gpu::RenderPipeline inside) {
            looks.frosted_window = frosted;
            looks.frosted_interior = inside;
            return submit([&](gpu::CommandEncoder& enc) {
                gpu::RenderPassDescriptor clear;
                clear.label = "clear";
                clear.color_attachments = {{*view, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0.2, 0.3, 0.4, 1.0}}};
                gpu::RenderPass cleared = gpu::begin_render_pass(enc, clear);
                gpu::end_render_pass(cleared);
                draw_auth_gateway_overlay(e, enc, *view, true, 1.0f, 60.0f);
            });
        };
        const std::vector<uint8_t> split = login(now, interior);
        const std::vector<uint8_t> whole = login(now, {});
        ASSERT_FALSE(split.empty());
        ASSERT_EQ(split.size(), whole.size());
        size_t differing = 0, drawn = 0;
        for (size_t i = 0; i < split.size(); ++i) {
            differing += split[i] != whole[i];
            drawn += split[i] != 0;
        }
        EXPECT_EQ(differing, 0u);
        EXPECT_GT(drawn, size_t{396} * 300);  // the window was drawn
        if (s.golden) {
            Rgba8Image image{kWidth, kHeight, split};
            if (e.surface_format == gpu::TextureFormat::Bgra8UnormSrgb || e.surface_format == gpu::TextureFormat::Bgra8Unorm)
                for (size_t p = 0; p + 3 < image.pixels.size(); p += 4) std::swap(image.pixels[p], image.pixels[p + 2]);
            // Redrawn when the UI shader's frosted stage or the login window's layout changes.
            EXPECT_TRUE(matches_golden(image, s.golden, 2));
        }
    }
    looks.frosted_window = now;
    looks.frosted_interior = interior;
    gpu::device_wait_idle(device);
    release_engine_state_gpu(e);
}

// A rock, an ice cluster and a lightning bolt, pushed where the scene build runs its effect
// emitters: the rock and the ice in the veil layer, the bolt in the additive one.
void push_rock_ice_and_bolt(EngineState& e) {
    const glm::vec3 at = e.world.camera.target + glm::vec3(0.0f, 0.6f, 0.0f);
    const glm::vec3 eye = ws_camera_eye(e.world.camera);
    push_3d_faceted_rock(e.vfx_batch.veil, at + glm::vec3(-1.3f, 0.0f, 0.2f), {0.2f, 0.35f, 0.1f, 0.91f},
                         {0.55f, 0.45f, 0.5f}, 0.7f, 0.6f, 1.0f, {1.2f, 0.5f, 0.2f, 1.0f});
    push_3d_ice_cluster(e.vfx_batch.veil, at + glm::vec3(1.3f, -0.6f, 0.0f), {0.0f, 1.0f, 0.0f}, 0.6f, 1.5f, 0.4f,
                        {0.4f, 1.2f, 2.2f, 0.95f});
    const glm::vec3 bolt[] = {at + glm::vec3(-2.2f, 2.0f, 0.4f), at + glm::vec3(-1.0f, 1.4f, 0.5f),
                              at + glm::vec3(0.0f, 1.9f, 0.6f), at + glm::vec3(1.0f, 1.2f, 0.5f),
                              at + glm::vec3(2.2f, 1.6f, 0.4f)};
    push_3d_lightning_bolt(e.vfx_batch.add, eye, bolt, 5, 0.12f, 0.25f, 1.5f, 3.0f, {1.8f, 2.2f, 3.0f, 1.0f},
                           {0.4f, 0.8f, 2.6f, 0.8f});
}

// For each of `pushes`, the frame with it as the scene build's extra effects, drawn twice; the second
// is read back (in RGBA byte order). The layers' sizes after it are returned with it. One boot for
// all: each later frame is drawn from the boot's point again.
struct EffectFrame {
    Rgba8Image image;
    size_t veil_vertices = 0, add_vertices = 0;
};

std::vector<EffectFrame> draw_effect_frames(const gpu::Device& device, const gpu::Queue& queue,
                                            const std::filesystem::path& dir,
                                            std::initializer_list<void (*)(EngineState&)> pushes) {
    std::vector<EffectFrame> out(pushes.size());
    std::filesystem::create_directories(dir);
    std::unique_ptr<EngineState> engine = boot_frame_engine(device, queue, dir, 320, 180);
    EXPECT_TRUE(engine);
    if (!engine) return out;
    EngineState& e = *engine;
    e.ui.minimap_hidden = true;  // the corner box would cover this small frame
    pin_noon(e);
    auto [tex, view] = test_surface(device, e.surface_format, 320, 180);
    if (!tex || !view) return out;
    const test::FrameRewindPoint boot_point = test::frame_rewind_point(e);
    size_t n = 0;
    for (void (*push)(EngineState&) : pushes) {
        EffectFrame& frame = out[n];
        if (n++ > 0) test::rewind_frames(e, boot_point);
        e.frame_setup.extra_effects = push;
        for (int i = 0; i < 2; ++i) {
            gpu::CommandEncoder enc = gpu::create_command_encoder(device, "frame");
            render_frame(e, enc, *view, 60.0f, false);
            auto cb = gpu::finish(std::move(enc));
            EXPECT_TRUE(cb) << error_text(cb.error());
            if (!cb) return out;
            EXPECT_TRUE(gpu::queue_submit(queue, {*cb}));
        }
        frame.veil_vertices = e.vfx_batch.veil.vertices.size();
        frame.add_vertices = e.vfx_batch.add.vertices.size();
        auto shown = gpu::read_texture(device, queue, *tex);
        EXPECT_TRUE(shown) << error_text(shown.error());
        if (shown) {
            frame.image = Rgba8Image{320, 180, shown->bytes};
            if (e.surface_format == gpu::TextureFormat::Bgra8UnormSrgb || e.surface_format == gpu::TextureFormat::Bgra8Unorm)
                for (size_t p = 0; p + 3 < frame.image.pixels.size(); p += 4)
                    std::swap(frame.image.pixels[p], frame.image.pixels[p + 2]);
        }
    }
    gpu::device_wait_idle(device);
    release_engine_state_gpu(e);
    return out;
}

TEST_F(FrameRenderLavapipe, EffectShapesFromTheSceneBuildMatchTheirGolden) {
    const EffectFrame f = draw_effect_frames(device, queue, temp.path, {push_shape_effects})[0];
    EXPECT_GT(f.veil_vertices, 1305u);
    EXPECT_GT(f.add_vertices, 10u);
    ASSERT_FALSE(f.image.pixels.empty());
    // Redrawn when the effect shaders, the post chain or these shapes change.
    EXPECT_TRUE(matches_golden(f.image, "render_engine/engine/render_passes/goldens/effect_shapes_frame_320x180.png",
                               kEffectsFrameTolerance));
}

TEST_F(FrameRenderLavapipe, RockIceAndBoltFromTheSceneBuildMatchTheirGolden) {
    // The shapes alone: the same frame without them differs where they stand.
    const std::vector<EffectFrame> frames =
        draw_effect_frames(device, queue, temp.path, {push_rock_ice_and_bolt, [](EngineState&) {}});
    const EffectFrame& f = frames[0];
    const EffectFrame& bare = frames[1];
    EXPECT_GT(f.veil_vertices, 0u);
    EXPECT_GT(f.add_vertices, 0u);
    EXPECT_EQ(bare.veil_vertices + bare.add_vertices, 0u) << "the bare frame has no effects";
    ASSERT_FALSE(f.image.pixels.empty());
    ASSERT_EQ(bare.image.pixels.size(), f.image.pixels.size());
    size_t differing = 0;
    for (size_t p = 0; p + 3 < f.image.pixels.size(); p += 4)
        differing += std::memcmp(&f.image.pixels[p], &bare.image.pixels[p], 3) != 0;
    EXPECT_GT(differing, 500u);
    // Redrawn when the effect shaders, the post chain or these shapes change.
    EXPECT_TRUE(matches_golden(f.image, "render_engine/engine/render_passes/goldens/rock_ice_bolt_frame_320x180.png",
                               kEffectsFrameTolerance));
}

}  // namespace
}  // namespace zo

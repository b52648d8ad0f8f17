// The full-screen backdrops: the class cross-fade and the world-map card fade, their passes and
// pipelines, and what the class and world-map backdrops draw.
#include "render_engine/assets/ui_backdrops.h"

#include <gmock/gmock.h>

#include "platform/gpu/gpu_test_support.h"
#include "render_engine/assets/asset_test_support.h"
#include "render_engine/engine/engine_state.h"

namespace zo {
namespace {

TEST(ClassBackdrop, ASwitchCrossFadesOverAThirdOfASecondOfFrameTime) {
    ClassBackdropState s{2, 2, 1.0f, true};              // class 2 on screen
    EXPECT_TRUE(step_class_backdrop(s, 5, 1.0f / 60));  // a switch: from t = 0, the new video rewound
    EXPECT_EQ(s.current, 5u);
    EXPECT_EQ(s.previous, 2u);
    EXPECT_EQ(s.t, 0.0f);
    // 0.34 s of 1/60 s frames: 20.4 frames.
    int frames = 0;
    while (s.t < 1.0f && frames < 100) {
        EXPECT_FALSE(step_class_backdrop(s, 5, 1.0f / 60));
        ++frames;
    }
    EXPECT_EQ(frames, 21);
    // A hitch counts as 0.08 s at most; a zero step as 0.0005 s.
    ClassBackdropState hitch{5, 2, 0.0f, true};
    step_class_backdrop(hitch, 5, 2.0f);
    EXPECT_NEAR(hitch.t, 0.08f / 0.34f, 1e-6f);
    ClassBackdropState still{5, 2, 0.0f, true};
    step_class_backdrop(still, 5, 0.0f);
    EXPECT_NEAR(still.t, 0.0005f / 0.34f, 1e-7f);
}

TEST(ClassBackdrop, ComingBackShowsTheClassAtOnceAndIndicesAboveSixAreSix) {
    ClassBackdropState s{3, 1, 0.2f, false};  // mid-fade when the screen was left
    EXPECT_TRUE(step_class_backdrop(s, 3, 1.0f / 60));
    EXPECT_EQ(s.t, 1.0f);
    EXPECT_EQ(s.previous, 3u);
    EXPECT_TRUE(step_class_backdrop(s, 9, 1.0f / 60));
    EXPECT_EQ(s.current, 6u);
    EXPECT_FALSE(step_class_backdrop(s, 200, 1.0f / 60));  // still 6: no new fade
    EXPECT_EQ(s.current, 6u);
}

TEST(WorldMapBackdrop, TheCardBlurFadesInAndSnapsToZeroWhenItFadesOut) {
    float fade = 0.0f;
    fade = step_world_map_fade(fade, true, 1.0f / 60);
    EXPECT_NEAR(fade, 10.5f / 60, 1e-6f);
    fade = step_world_map_fade(fade, true, 1.0f);  // at most 0.08 s counts: 0.84 of the way
    EXPECT_NEAR(fade, 10.5f / 60 + (1 - 10.5f / 60) * 0.84f, 1e-5f);
    int frames = 0;
    while (fade > 0.0f && frames < 500) {
        const float before = fade;
        fade = step_world_map_fade(fade, false, 1.0f / 60);
        if (fade > 0.0f) {
            EXPECT_GE(fade, 0.004f);
        }
        EXPECT_LT(fade, before);
        ++frames;
    }
    EXPECT_EQ(fade, 0.0f);
    EXPECT_LT(frames, 60);
    // While hovered the fade may sit below 0.004 without snapping.
    EXPECT_GT(step_world_map_fade(0.0f, true, 0.0001f), 0.0f);
}

struct UiBackdropsRecorded : ::testing::Test {
    test::NullGpu g = test::make_null_gpu();
};

TEST_F(UiBackdropsRecorded, BuiltWithoutPacksFromTheEmbeddedPicturesWithoutVideos) {
    auto b = create_ui_backdrops(g.device, g.queue, nullptr, gpu::TextureFormat::Bgra8UnormSrgb, 4);
    ASSERT_TRUE(b) << error_text(b.error());
    EXPECT_EQ(b->sanctum_width, 1280u);
    EXPECT_EQ(b->sanctum_levels, 5u);
    EXPECT_EQ(b->world_map_width, 1280u);
    EXPECT_FLOAT_EQ(b->world_map_aspect, 16.0f / 9.0f);
    for (uint32_t i = 0; i < kClassBackdropCount; ++i) {
        EXPECT_EQ(b->class_aspects[i], 1.0f) << i;  // no class art: one texel
        EXPECT_FALSE(b->class_videos[i]);
        EXPECT_EQ(gpu::texture_descriptor(g.device, b->gpu->class_art[i]).label, "class_backdrop_tex_" + std::to_string(i));
    }
    EXPECT_FALSE(b->sanctum_video);
    EXPECT_FALSE(b->world_map_video);
    EXPECT_EQ(gpu::texture_descriptor(g.device, b->gpu->class_video_texture).size.width, 1920u);
}

TEST_F(UiBackdropsRecorded, ClassPassRebindsOnlyWhenItsPicturesChange) {
    auto b = create_ui_backdrops(g.device, g.queue, nullptr, gpu::TextureFormat::Bgra8UnormSrgb, 1);
    ASSERT_TRUE(b);
    auto target = gpu::create_texture(g.device, {"target", {64, 36, 1}, 1, 1, gpu::TextureDimension::D2,
                                                 gpu::TextureFormat::Bgra8UnormSrgb, gpu::TextureUsageRenderAttachment, {}});
    auto view = gpu::create_texture_view(g.device, *target);
    std::vector<gpu::BindGroup> groups;
    for (uint32_t cls : {2u, 2u, 5u, 5u}) {
        auto encoder = gpu::create_command_encoder(g.device);
        ASSERT_TRUE(draw_class_backdrop(*b, g.queue, encoder, *view, 64, 36, 1.0f, 1.0f / 60, cls));
        ASSERT_TRUE(gpu::finish(std::move(encoder)));
        groups.push_back(b->gpu->class_bind_group);
    }
    EXPECT_EQ(groups[0], groups[1]);
    EXPECT_NE(groups[1], groups[2]);
    EXPECT_EQ(groups[2], groups[3]);
    EXPECT_EQ(b->class_uniforms.art_aspects[2], 5.0f);
    EXPECT_EQ(b->class_uniforms.art_aspects[3], 2.0f);
    EXPECT_EQ(b->class_uniforms.accent_curr, kClassBackdrops[5].accent);
    EXPECT_NEAR(b->class_uniforms.viewport_time_blend[3], 1.0f / 60 / 0.34f, 1e-6f);
}

TEST_F(UiBackdropsRecorded, PipelinesAreRebuiltForANewFormatAndSampleCount) {
    auto b = create_ui_backdrops(g.device, g.queue, nullptr, gpu::TextureFormat::Bgra8UnormSrgb, 1);
    ASSERT_TRUE(b);
    const size_t live = gpu::live_object_count(g.device);
    const auto class_before = b->gpu->class_pipeline, map_before = b->gpu->world_map_pipeline;
    ASSERT_TRUE(rebuild_backdrop_pipelines(*b, gpu::TextureFormat::Rgba16Float));
    EXPECT_NE(b->gpu->class_pipeline, class_before);
    EXPECT_NE(b->gpu->world_map_pipeline, map_before);
    const auto stage_before = b->gpu->sanctum_pipeline;
    ASSERT_TRUE(rebuild_sanctum_backdrop_pipeline(*b, 4));
    EXPECT_NE(b->gpu->sanctum_pipeline, stage_before);
    EXPECT_EQ(gpu::live_object_count(g.device), live);  // the old ones are gone
    b->gpu.reset();
    EXPECT_LT(gpu::live_object_count(g.device), live - 40);
}

// The settings paths reach the engine's backdrops: a new surface format replaces the class and
// world-map pipelines, a new sample count the stage's; before the boot builds them, nothing.
TEST_F(UiBackdropsRecorded, TheEngineRebuildPathsReplaceTheBackdropPipelines) {
    EngineState engine;
    rebuild_class_backdrop_pipelines(engine, gpu::TextureFormat::Rgba8UnormSrgb);
    engine.render_config.supported_msaa = kMsaaBit2x | kMsaaBit4x;
    rebuild_for_msaa_change(engine, 2);
    EXPECT_EQ(engine.render_config.msaa_samples, 2u);

    auto b = create_ui_backdrops(g.device, g.queue, nullptr, gpu::TextureFormat::Bgra8UnormSrgb, 2);
    ASSERT_TRUE(b);
    engine.backdrops = std::move(*b);
    const UiBackdropsGpu& objects = *engine.backdrops.gpu;
    const auto class_before = objects.class_pipeline, map_before = objects.world_map_pipeline,
               stage_before = objects.sanctum_pipeline;
    rebuild_class_backdrop_pipelines(engine, gpu::TextureFormat::Rgba8UnormSrgb);
    EXPECT_NE(objects.class_pipeline, class_before);
    EXPECT_NE(objects.world_map_pipeline, map_before);
    EXPECT_EQ(objects.sanctum_pipeline, stage_before);

    const auto class_now = objects.class_pipeline;
    rebuild_for_msaa_change(engine, 4);
    EXPECT_EQ(engine.render_config.msaa_samples, 4u);
    EXPECT_NE(objects.sanctum_pipeline, stage_before);
    EXPECT_EQ(objects.class_pipeline, class_now);
}

struct UiBackdropsRender : gpu::test::VulkanFixture {
    gpu::Texture target(uint32_t w, uint32_t h) {
        auto t = gpu::create_texture(device, gpu::test::texture_2d("target", w, h, gpu::TextureFormat::Bgra8UnormSrgb,
                                                                   gpu::TextureUsageRenderAttachment | gpu::TextureUsageCopySrc));
        EXPECT_TRUE(t);
        return *t;
    }
    void submit(gpu::CommandEncoder encoder) {
        auto commands = gpu::finish(std::move(encoder));
        ASSERT_TRUE(commands) << error_text(commands.error());
        ASSERT_TRUE(gpu::queue_submit(queue, {*commands}));
    }
};

// Both backdrops carry hashed noise on every pixel (the map's sea, the class screen's dither), which
// drivers whose sines differ in their last bits draw on other pixels: they are compared by the
// means of 8 x 8 squares. The class screen's sparks sit at hashed places too: a few squares may
// differ a little more.
TEST_F(UiBackdropsRender, EveryPipelineBuildsAndTheScreensDraw) {
    auto b = create_ui_backdrops(device, queue, nullptr, gpu::TextureFormat::Bgra8UnormSrgb, 4);
    ASSERT_TRUE(b) << error_text(b.error());
    ASSERT_TRUE(rebuild_sanctum_backdrop_pipeline(*b, 1));

    const gpu::Texture map_target = target(320, 180);
    auto map_view = gpu::create_texture_view(device, map_target);
    WorldMapHover hover{true, 0.4f, 0.45f, 0.1f};
    b->world_map_fade = 1.0f;
    auto encoder = gpu::create_command_encoder(device, "world map");
    draw_world_map_backdrop(*b, queue, encoder, *map_view, 320, 180, 2.0f, 1.0f / 60, hover);
    submit(std::move(encoder));
    EXPECT_TRUE(gpu::test::matches_golden(gpu::test::read_rgba8(device, queue, map_target),
                                          "render_engine/assets/goldens/world_map_backdrop_320x180.png",
                                          test::GoldenTolerance{3, 0.0, 255, 8}));

    const gpu::Texture class_target = target(320, 180);
    auto class_view = gpu::create_texture_view(device, class_target);
    encoder = gpu::create_command_encoder(device, "class");
    ASSERT_TRUE(draw_class_backdrop(*b, queue, encoder, *class_view, 320, 180, 2.0f, 1.0f / 60, 4));
    submit(std::move(encoder));
    EXPECT_TRUE(gpu::test::matches_golden(gpu::test::read_rgba8(device, queue, class_target),
                                          "render_engine/assets/goldens/class_backdrop_320x180.png",
                                          test::GoldenTolerance{3, 0.01, 12, 8}));
}

}  // namespace
}  // namespace zo

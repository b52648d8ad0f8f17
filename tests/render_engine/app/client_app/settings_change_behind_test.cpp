#include "render_engine/app/client_app/apply_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>
#include <variant>

#include "render_engine/engine/render_passes/frame_render_support.h"
#include "render_engine/pipelines/engine_pipelines.h"

namespace zo {
namespace {

using namespace std::chrono_literals;

// A world on the null device whose settings change the way the settings window changes them; the
// frames are recorded as the client records them, and the pipelines each binds are read back.
struct SettingsChangeBehind : ::testing::Test {
    test::TempDir temp;
    test::NullGpu gpu = test::make_null_gpu();
    std::unique_ptr<EngineState> engine;
    gpu::Texture surface_tex;
    gpu::TextureView surface;

    void SetUp() override {
        engine = test::boot_frame_engine(gpu.device, gpu.queue, temp.path, 320, 180);
        ASSERT_TRUE(engine);
        // As the client's frames do once the boot's build has ended.
        ASSERT_TRUE(join_world_pipelines(engine->pipelines));
        auto t = gpu::create_texture(gpu.device, gpu::test::texture_2d("surface", 320, 180, engine->surface_format,
                                                                       gpu::TextureUsageRenderAttachment));
        ASSERT_TRUE(t);
        surface_tex = *t;
        surface = *gpu::create_texture_view(gpu.device, surface_tex);
        // The levels the changes below start from: shadows and the planar reflection off.
        change([](ClientSettingsConfig& s) {
            s.shadow_quality = 0;
            s.water_quality = 1;
        });
        ASSERT_TRUE(switch_within(10s));
        frame();
    }
    void TearDown() override {
        if (!engine) return;
        gpu::release(gpu.device, surface);
        gpu::release(gpu.device, surface_tex);
    }

    // One frame as the client records it: the change is taken at the boundary before it.
    std::set<uint32_t> frame() {
        gpu::clear_null_backend_record(gpu.device);
        gpu::CommandEncoder enc = gpu::create_command_encoder(gpu.device, "frame");
        render_frame(*engine, enc, surface, 60.0f, false);
        auto cb = gpu::finish(std::move(enc));
        EXPECT_TRUE(cb);
        if (cb) EXPECT_TRUE(gpu::queue_submit(gpu.queue, {*cb}));
        std::set<uint32_t> bound;
        for (const auto& c : gpu::null_backend_commands(gpu.device))
            if (const auto* p = std::get_if<gpu::CmdSetRenderPipeline>(&c)) bound.insert(p->pipeline.id);
        return bound;
    }
    void change(const std::function<void(ClientSettingsConfig&)>& edit) {
        edit(engine->ui.settings_block.settings);
        engine->ui.settings_block.apply_pending = true;
    }
    // Frames until a change is in force (the switch at a frame's boundary); false when none came.
    bool switch_within(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            frame();
            if (follow_settings_change(*engine, 60.0f)) return true;
            if (!engine->settings_behind.waiting) return true;  // applied at once: nothing to build
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    std::set<uint32_t> held_pipelines() {
        std::set<uint32_t> ids;
        for (auto* p : engine_pipeline_members(engine->pipelines))
            if (*p) ids.insert(p->id);
        return ids;
    }
    // The block's pipelines, the variant sets' too.
    std::set<uint32_t> every_held_pipeline() {
        EnginePipelines& b = engine->pipelines;
        std::set<uint32_t> ids = held_pipelines();
        for (const VariantSetView& set : {variant_set_view(b.post_variants), variant_set_view(b.terrain_variants),
                                          variant_set_view(b.terrain_quiet_variants),
                                          variant_set_view(b.terrain_lit_variants),
                                          variant_set_view(b.shadowless_variants)})
            for (size_t i = 0; i < set.count; ++i)
                if (*set.members[i]) ids.insert(set.members[i]->id);
        return ids;
    }
};

// Shadows, the planar reflection and both together: the frames that follow the change draw with
// the pipelines held before it, under the settings in force before it; the change is in force once
// its pipelines are built, and turning it back leaves the device holding what it held before.
TEST_F(SettingsChangeBehind, FramesGoOnWithTheOldPipelinesUntilTheNewOnesAreBuiltAndTheWayBackReleasesThem) {
    struct Case {
        const char* name;
        std::function<void(ClientSettingsConfig&)> on;
        std::function<void(ClientSettingsConfig&)> off;
        std::function<gpu::RenderPipeline(const EnginePipelines&)> member;  // made by the change
    };
    const Case cases[] = {
        {"shadows", [](auto& s) { s.shadow_quality = 2; }, [](auto& s) { s.shadow_quality = 0; },
         [](const EnginePipelines& b) { return b.world.shadow_terrain; }},
        {"water level 2", [](auto& s) { s.water_quality = 2; }, [](auto& s) { s.water_quality = 1; },
         [](const EnginePipelines& b) { return b.world.refl_terrain; }},
        {"both", [](auto& s) { s.shadow_quality = 1, s.water_quality = 2; },
         [](auto& s) { s.shadow_quality = 0, s.water_quality = 1; },
         [](const EnginePipelines& b) { return b.world.shadow_model_opaque; }},
    };
    const size_t live_before = gpu::live_object_count(gpu.device);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::set<uint32_t> held = held_pipelines();
        // What a frame of the settings in force binds: the block's and what else it draws with.
        std::set<uint32_t> drawn_before = frame();
        drawn_before.merge(every_held_pipeline());
        const RenderConfig config_before = engine->render_config;
        change(c.on);
        const std::set<uint32_t> bound = frame();
        ASSERT_TRUE(engine->settings_behind.waiting) << "the change builds behind the frames";
        EXPECT_EQ(engine->render_config.shadow_quality, config_before.shadow_quality);
        EXPECT_EQ(engine->render_config.water_quality, config_before.water_quality);
        for (uint32_t id : bound)
            EXPECT_TRUE(drawn_before.count(id)) << "the frame after the change bound a new pipeline, " << id;
        ASSERT_TRUE(switch_within(10s));
        EXPECT_TRUE(c.member(engine->pipelines));
        EXPECT_NE(engine->render_config.shadow_quality + engine->render_config.water_quality,
                  config_before.shadow_quality + config_before.water_quality);
        frame();
        change(c.off);
        ASSERT_TRUE(switch_within(10s));
        frame();
        EXPECT_FALSE(c.member(engine->pipelines)) << "released once not drawn";
        EXPECT_EQ(held_pipelines().size(), held.size());
        EXPECT_EQ(gpu::live_object_count(gpu.device), live_before) << "what the change made, the way back released";
    }
}

// A build that has ended is taken at the next frame boundary, never inside a frame: a frame
// recorded meanwhile still draws the settings in force, so the client's loop, which takes it, can
// warm the new pipelines behind the screen before they are drawn on it.
TEST_F(SettingsChangeBehind, AnEndedBuildWaitsForTheFramesBoundary) {
    const RenderConfig before = engine->render_config;
    change([](auto& s) { s.shadow_quality = 2; });
    frame();
    ASSERT_TRUE(engine->settings_behind.waiting) << "the change builds behind the frames";
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!settings_pipelines_built(engine->pipelines) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(settings_pipelines_built(engine->pipelines));
    frame();
    EXPECT_TRUE(engine->settings_behind.waiting) << "switched inside a frame";
    EXPECT_EQ(engine->render_config.shadow_quality, before.shadow_quality);
    EXPECT_TRUE(follow_settings_change(*engine, 60.0f));
    EXPECT_EQ(engine->render_config.shadow_quality, 2);
}

// A change that comes while one is building wins: the running build is stopped and dropped, the
// newest settings are built for and put in force, and nothing either build made is left over.
TEST_F(SettingsChangeBehind, TheNewestChangeWinsAndNothingIsLeftOfTheBuildItStopped) {
    const size_t live_before = gpu::live_object_count(gpu.device);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        change([](auto& s) { s.shadow_quality = 2; });
        frame();
        // Before, during or after the first build's end, as the threads fall.
        if (round % 2) std::this_thread::sleep_for(std::chrono::milliseconds(round));
        change([](auto& s) { s.shadow_quality = 0, s.water_quality = 2; });
        ASSERT_TRUE(switch_within(10s));
        EXPECT_EQ(engine->render_config.shadow_quality, 0);
        EXPECT_EQ(engine->render_config.water_quality, 2);
        EXPECT_FALSE(engine->pipelines.world.shadow_terrain);
        EXPECT_TRUE(engine->pipelines.world.refl_terrain);
        change([](auto& s) { s.water_quality = 1; });
        ASSERT_TRUE(switch_within(10s));
        EXPECT_EQ(gpu::live_object_count(gpu.device), live_before);
    }
    // Torn down with a build running: it is stopped and what it made released.
    change([](auto& s) { s.shadow_quality = 2; });
    frame();
    release_engine_pipelines(engine->pipelines);
    EXPECT_FALSE(settings_pipelines_pending(engine->pipelines));
}

// A change in the world while the world's own build still runs is not applied on the frame thread
// (it would build what it lacks there): it waits for that build, then builds behind the frames.
TEST(SettingsChangeBehindWorldBuild, AChangeWhileTheWorldsBuildRunsWaitsForItThenBuildsBehindTheFrames) {
    test::TempDir temp;
    test::NullGpu gpu = test::make_null_gpu();
    std::unique_ptr<EngineState> engine = test::boot_frame_engine(gpu.device, gpu.queue, temp.path, 320, 180);
    ASSERT_TRUE(engine);
    // The next sign-in's build, as the login form leaves it; then in the world before it ends.
    release_world_sets(*engine);
    ASSERT_TRUE(world_pipelines_pending(engine->pipelines));
    engine->ui.auth.on_account_screens = false;
    const uint8_t shadows_before = engine->render_config.shadow_quality;
    ClientSettingsConfig& s = engine->ui.settings_block.settings;
    s.shadow_quality = shadows_before == 0 ? 2 : 0;
    engine->ui.settings_block.apply_pending = true;
    apply_settings_changes(*engine, 60.0f);
    EXPECT_TRUE(engine->settings_behind.after_world_build);
    EXPECT_FALSE(engine->settings_behind.waiting);
    EXPECT_EQ(engine->render_config.shadow_quality, shadows_before) << "applied on the frame thread";
    EXPECT_FALSE(follow_settings_change(*engine, 60.0f)) << "taken before the world's build ended";

    ASSERT_TRUE(join_world_pipelines(engine->pipelines));
    const auto until = std::chrono::steady_clock::now() + 10s;
    bool in_force = false;
    while (!in_force && std::chrono::steady_clock::now() < until) {
        in_force = follow_settings_change(*engine, 60.0f);
        if (!in_force) std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(in_force);
    EXPECT_FALSE(engine->settings_behind.after_world_build);
    EXPECT_NE(engine->render_config.shadow_quality, shadows_before);
}

}  // namespace
}  // namespace zo

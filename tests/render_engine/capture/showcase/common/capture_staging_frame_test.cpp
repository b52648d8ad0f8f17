// An engine from the headless bootstrap at 1280 x 720 on lavapipe, prepared for capture and staged:
// its targets become 1920 x 1080 and the first 1080p frame renders without a validation message.
#include <gtest/gtest.h>

#include "platform/gpu/gpu_test_support.h"
#include "render_engine/capture/headless_bootstrap.h"
#include "render_engine/capture/headless_test_support.h"
#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/frame_render_support.h"
#include "render_engine/engine/render_passes/post_and_ui.h"

namespace zo {
namespace {

struct CaptureStagingLavapipe : gpu::test::VulkanFixture {
    test::ProgramDir dir{true};
};

TEST_F(CaptureStagingLavapipe, APreparedEngineRendersAStagedFrameAt1080p) {
    auto booted = bootstrap_headless_engine(instance, test::request_for(dir.temp.path, 1280, 720, true));
    ASSERT_TRUE(booted) << error_text(booted.error());
    std::unique_ptr<EngineState> engine = std::move(*booted);
    EngineState& e = *engine;
    e.ui.auth.on_account_screens = false;
    e.world.local_player.map_id = static_cast<int32_t>(e.loaded_map_id);
    ASSERT_EQ(e.render_targets.output_width, 1280u);
    e.reset_temporal_history = false;

    ASSERT_TRUE(prepare_capture(e, dir.temp.path / "shots", true));
    EXPECT_EQ(e.render_targets.output_width, 1920u);
    EXPECT_EQ(e.render_targets.output_height, 1080u);
    EXPECT_FLOAT_EQ(e.world.camera.aspect, 16.0f / 9.0f);
    EXPECT_TRUE(e.reset_temporal_history);
    EXPECT_TRUE(e.world_ready);

    reset_capture_scene(e);
    place_hero_at_tile(e.world, 134.5f, 128.5f, 2.45f);
    stage_camera(e.world.camera, e.world.hero.position + glm::vec3(0.0f, 1.2f, 0.0f), 9.0f, 30.0f, -18.0f);
    EXPECT_EQ(e.world.hero.position.y, ox_map_height_at(e.world.map, 134.5f, 128.5f));

    std::optional<test::FrameSurface> surface = test::frame_surface(e.device, e, 1920, 1080);
    ASSERT_TRUE(surface);
    e.frame_dt = 0.016f;
    gpu::CommandEncoder enc = gpu::create_command_encoder(e.device, "capture staging frame");
    render_frame(e, enc, surface->view, 240.0f, true);
    auto cb = gpu::finish(std::move(enc));
    ASSERT_TRUE(cb) << error_text(cb.error());
    ASSERT_TRUE(gpu::queue_submit(e.queue, {*cb}));
    gpu::device_wait_idle(e.device);
    // The frame consumed the reset the preparation asked for.
    EXPECT_FALSE(e.reset_temporal_history);
    release_engine_state_gpu(e);
    engine.reset();
}

}  // namespace
}  // namespace zo

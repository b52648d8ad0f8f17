// The preparation every 1920 x 1080 script runs first, and the staged camera.
#include "render_engine/capture/showcase/common/capture_prepare.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "render_engine/engine/engine_state.h"
#include "support/temp_dir.h"
#include "world_sim/camera.h"

namespace zo {
namespace {

struct PrepareCapture : ::testing::Test {
    test::TempDir temp;
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    EngineState& e = *engine;
    int rebuilds = 0;

    void SetUp() override {
        e.gpu_ops.create_render_targets = [this](const EngineState&, uint32_t w, uint32_t h) {
            ++rebuilds;
            RenderTargets t;
            t.output_width = w;
            t.output_height = h;
            return t;
        };
    }
    void surface(uint32_t w, uint32_t h) {
        e.render_targets.output_width = w;
        e.render_targets.output_height = h;
        e.world.camera.aspect = static_cast<float>(w) / static_cast<float>(h);
        e.reset_temporal_history = false;
    }
};

TEST_F(PrepareCapture, AnotherSizeGetsNewTargetsAndAFreshHistory) {
    struct Case {
        uint32_t w, h;
    };
    for (const Case c : {Case{1280, 720}, Case{1920, 1200}, Case{1080, 1920}, Case{64, 64}}) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        surface(c.w, c.h);
        rebuilds = 0;
        const std::filesystem::path out = temp.path / "shots" / std::to_string(c.w) / "deeper";
        ASSERT_TRUE(prepare_capture(e, out, true));
        EXPECT_TRUE(std::filesystem::is_directory(out));
        EXPECT_EQ(rebuilds, 1);
        EXPECT_EQ(e.render_targets.output_width, 1920u);
        EXPECT_EQ(e.render_targets.output_height, 1080u);
        EXPECT_FLOAT_EQ(e.world.camera.aspect, 1.7777778f);
        EXPECT_TRUE(e.reset_temporal_history);
        EXPECT_TRUE(e.world_ready);
    }
}

TEST_F(PrepareCapture, TheCaptureSizeIsLeftAsItIs) {
    surface(1920, 1080);
    e.world.camera.aspect = 1.5f;  // whatever it is, nothing rebuilt means nothing rewritten
    e.world_ready = true;
    ASSERT_TRUE(prepare_capture(e, temp.path / "out", false));
    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(e.world.camera.aspect, 1.5f);
    EXPECT_FALSE(e.reset_temporal_history);
    EXPECT_FALSE(e.world_ready);
    // A folder that already exists is fine.
    ASSERT_TRUE(prepare_capture(e, temp.path / "out", true));
    EXPECT_TRUE(e.world_ready);
}

TEST_F(PrepareCapture, AFolderThatCannotBeMadeIsTheError) {
    surface(1280, 720);
    e.world_ready = true;
    { std::ofstream(temp.path / "a_file") << "x"; }
    const Status st = prepare_capture(e, temp.path / "a_file" / "shots", false);
    ASSERT_FALSE(st);
    EXPECT_FALSE(error_text(st.error()).empty());
    // Nothing else happened.
    EXPECT_EQ(rebuilds, 0);
    EXPECT_TRUE(e.world_ready);
    EXPECT_EQ(e.render_targets.output_width, 1280u);
    EXPECT_FALSE(e.reset_temporal_history);
}

TEST(StageCamera, SetsEachValueWithItsTargetAndSettlesTheBlends) {
    for (const uint8_t mode : {kCameraModeNormal, kCameraModeWide}) {
        SCOPED_TRACE(static_cast<int>(mode));
        CameraState cam;
        cam.mode = mode;
        cam.zoom_velocity = 3.0f;
        cam.shake_amplitude = 0.4f;
        cam.wide_blend = 0.5f;
        cam.aspect = 1.25f;
        stage_camera(cam, {186.5f, 2.75f, 128.0f}, 9.2f, 25.0f, -18.0f);
        EXPECT_EQ(cam.desired_target, glm::vec3(186.5f, 2.75f, 128.0f));
        EXPECT_EQ(cam.target, cam.desired_target);
        EXPECT_EQ(cam.distance, 9.2f);
        EXPECT_EQ(cam.target_distance, 9.2f);
        EXPECT_EQ(cam.pitch, 25.0f);
        EXPECT_EQ(cam.target_pitch, 25.0f);
        EXPECT_EQ(cam.yaw, -18.0f);
        EXPECT_EQ(cam.target_yaw, -18.0f);
        EXPECT_EQ(cam.zoom_velocity, 0.0f);
        EXPECT_EQ(cam.shake_amplitude, 0.0f);
        EXPECT_EQ(cam.wide_blend, mode == kCameraModeWide ? 1.0f : 0.0f);
        EXPECT_EQ(cam.aspect, 1.25f);
    }
}

}  // namespace
}  // namespace zo

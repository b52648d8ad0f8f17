// The gear shader readback on lavapipe (with validation): one game frame, read back whole.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gpu/gpu_test_support.h"
#include "render_engine/capture/frame_capture.h"
#include "render_engine/capture/headless_bootstrap.h"
#include "render_engine/capture/headless_test_support.h"
#include "render_engine/capture/showcase/gear_shaders.h"
#include "render_engine/engine/engine_state.h"

namespace zo {
namespace {

struct GearShaderLavapipe : gpu::test::VulkanFixture {
    test::ProgramDir dir{true};
};

TEST_F(GearShaderLavapipe, ReadbackRendersOneGameFrameAndReturnsTheWholeFrame) {
    auto booted = bootstrap_headless_engine(instance, test::request_for(dir.temp.path, 1920, 1080, false));
    ASSERT_TRUE(booted) << error_text(booted.error());
    std::unique_ptr<EngineState> engine = std::move(*booted);
    EngineState& e = *engine;
    auto objects = create_capture_objects(e.device, "GearShaders");
    ASSERT_TRUE(objects) << error_text(objects.error());
    stage_gear_shader_knight(e);
    stage_gear_shader_shot(e, 1);
    const uint64_t frames = e.frame_index;

    auto pixels = render_and_read_back_rgba(e, objects->view, objects->linear_view, objects->texture, objects->readback);
    ASSERT_TRUE(pixels) << error_text(pixels.error());
    EXPECT_EQ(pixels->size(), 8'294'400u);
    EXPECT_EQ(e.frame_index, frames + 1);
    EXPECT_FALSE(e.reset_temporal_history) << "the frame took the staged history reset";
    auto crop = crop_rgba(*pixels, kCaptureWidth, kCaptureHeight, kGearShaderCrop);
    ASSERT_TRUE(crop);
    // Something was drawn: the picture is not one flat colour.
    bool varied = false;
    for (size_t i = 4; i < crop->size() && !varied; i += 4) varied = std::memcmp(&(*crop)[i], crop->data(), 3) != 0;
    EXPECT_TRUE(varied);

    gpu::device_wait_idle(e.device);
    release_capture_objects(e.device, *objects);
    release_engine_state_gpu(e);
}

}  // namespace
}  // namespace zo

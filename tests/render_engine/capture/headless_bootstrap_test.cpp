// The headless engine: the device without a surface, the packs beside the program, the boot inline
// with an offline realm; and one shot of the booted engine through the game's own frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ox_formats/character_catalog.h"
#include "ox_formats/ox_json_reader.h"
#include "platform/file_io.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/assets/asset_test_support.h"
#include "render_engine/assets/low_detail_mode.h"
#include "render_engine/assets/packs_dir.h"
#include "render_engine/capture/frame_capture.h"
#include "render_engine/capture/headless_bootstrap.h"
#include "render_engine/capture/headless_test_support.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/frame_fixture_map.h"
#include "render_engine/pipelines/gpu_device.h"
#include "support/settings_host_in.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

using test::TempDir;
using test::ProgramDir;
using test::request_for;

gpu::Instance null_instance_with_adapter(std::string name) {
    gpu::NullAdapterDesc fake = gpu::test::null_test_adapter();
    fake.info.name = std::move(name);
    return gpu::test::null_test_instance(fake);
}

TEST(HeadlessBootstrap, FailuresBeforeTheBootComeBackUnchanged) {
    {
        ProgramDir dir(false);
        auto engine = bootstrap_headless_engine(null_instance_with_adapter("Null Adapter"),
                                                request_for(dir.temp.path, 64, 64, true));
        ASSERT_FALSE(engine);
        EXPECT_EQ(engine.error().message, "Could not locate encrypted asset archive directory `packs/*.zpak`!");
    }
    {
        ProgramDir dir(true);
        gpu::InstanceDescriptor none;
        none.backends = gpu::backend_bit(gpu::Backend::Null);
        auto instance = gpu::create_instance(none);
        ASSERT_TRUE(instance);
        auto engine = bootstrap_headless_engine(*instance, request_for(dir.temp.path, 64, 64, true));
        ASSERT_FALSE(engine);
        EXPECT_EQ(engine.error().message, "No compatible GPU adapter found (DX12 / Vulkan / OpenGL / WARP)");
    }
}

// The preload switch on a low-end adapter: full-size textures and the full shadow map with it, the
// game's limits without it. Either way the realm is offline and the formats are the tool's.
TEST(HeadlessBootstrap, FullPreloadLiftsTheLowEndLimits) {
    ProgramDir dir(true);
    for (bool full : {true, false}) {
        SCOPED_TRACE(full);
        low_detail_mode = !full;
        auto engine = bootstrap_headless_engine(null_instance_with_adapter("llvmpipe (LLVM 15.0.6, 256 bits)"),
                                                request_for(dir.temp.path, 96, 64, full));
        ASSERT_TRUE(engine) << error_text(engine.error());
        EngineState& e = **engine;
        EXPECT_EQ(low_detail_mode.load(), !full);
        const uint32_t shadow = gpu::texture_descriptor(e.device, e.gpu.sun_shadow_map_tex).size.width;
        EXPECT_EQ(e.render_config.shadow_map_size, 4096u) << "the default, so that the limit shows";
        EXPECT_EQ(shadow, full ? 4096u : 2048u);
        EXPECT_EQ(e.surface_format, gpu::TextureFormat::Rgba8UnormSrgb);
        EXPECT_EQ(e.surface_view_format, gpu::TextureFormat::Rgba8Unorm);
        EXPECT_EQ(e.render_targets.output_width, 96u);
        EXPECT_EQ(e.render_targets.output_height, 64u);
        EXPECT_EQ(e.world.net.status, "OFFLINE CAPTURE");
        EXPECT_EQ(e.world.net.online, 0);
        EXPECT_FALSE(e.world.net.requests) << "no request sender: nothing can reach a realm";
    }
}

struct HeadlessShotLavapipe : gpu::test::VulkanFixture {
    void TearDown() override {
        low_detail_mode = false;
        VulkanFixture::TearDown();
    }
};

// The tool's whole road on lavapipe: bootstrap at 1920 x 1080, capture objects, one shot of the
// world through the game's frame, a 1920 x 1080 RGBA file and the console line.
TEST_F(HeadlessShotLavapipe, BootstrapAndOneShotOfTheWorld) {
    ProgramDir dir(true);
    auto booted =
        bootstrap_headless_engine(instance, request_for(dir.temp.path, kCaptureWidth, kCaptureHeight, true));
    ASSERT_TRUE(booted) << error_text(booted.error());
    EngineState& e = **booted;
    EXPECT_EQ(e.world.net.status, "OFFLINE CAPTURE");
    EXPECT_EQ(e.world.net.online, 0);
    EXPECT_EQ(e.world.net.cached_online, 0);
    e.ui.auth.on_account_screens = false;
    e.world.local_player.map_id = static_cast<int32_t>(e.loaded_map_id);

    auto objects = create_capture_objects(e.device, "QA");
    ASSERT_TRUE(objects) << error_text(objects.error());
    const uint64_t frames_before = e.frame_index;
    std::string out;
    FrameCaptureHooks hooks;
    hooks.write_stdout = [&](std::string_view s) { out += s; };
    const std::string path = (dir.temp / "QA_shot.png").string();
    const auto started = std::chrono::steady_clock::now();
    auto shot = capture_frame_png_with(e, objects->texture, objects->view, objects->readback, kCaptureBytesPerRow,
                                       kCaptureWidth, kCaptureHeight, 120.0f, path, hooks);
    ASSERT_TRUE(shot) << error_text(shot.error());
    // Seconds a shot takes on this device, for planning how many shots a run can afford.
    RecordProperty("shot_seconds", std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                                                                started).count()));
    EXPECT_EQ(e.frame_index - frames_before, 8u) << "seven warm-up frames and the captured one";
    EXPECT_EQ(e.frame_dt, 0.016f);
    EXPECT_FALSE(e.reset_temporal_history) << "the first frame took the reset";
    EXPECT_EQ(out, "  [SHOWCASE] Zapisano kadr 1080p -> " + path + "\n");
    auto bytes = read_file_bytes(path);
    ASSERT_TRUE(bytes);
    ASSERT_GT(bytes->size(), 26u);
    auto be32 = [&](size_t at) {
        return uint32_t{(*bytes)[at]} << 24 | uint32_t{(*bytes)[at + 1]} << 16 | uint32_t{(*bytes)[at + 2]} << 8 |
               (*bytes)[at + 3];
    };
    EXPECT_EQ(be32(16), 1920u);
    EXPECT_EQ(be32(20), 1080u);
    EXPECT_EQ((*bytes)[24], 8);
    EXPECT_EQ((*bytes)[25], 6);
    release_capture_objects(e.device, *objects);
    gpu::device_wait_idle(e.device);
}

}  // namespace
}  // namespace zo

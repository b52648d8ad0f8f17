// The panels series on lavapipe (with validation): the account shot with its own console line, its
// short-buffer failure, the rebuild of a smaller surface before a first failing shot, and the helper
// step's ten files with the tab map closed after them.
#include <gtest/gtest.h>

#include <stb_image.h>

#include "platform/file_io.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/assets/boot_splash.h"
#include "render_engine/capture/frame_capture.h"
#include "render_engine/capture/headless_bootstrap.h"
#include "render_engine/capture/headless_test_support.h"
#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/capture/showcase/panels_auth_and_core.h"
#include "render_engine/engine/engine_state.h"

namespace zo {
namespace {

bool panels_png_size(const std::filesystem::path& path, int& w, int& h) {
    auto bytes = read_file_bytes(path);
    int channels = 0;
    return bytes && stbi_info_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &channels) == 1;
}

struct PanelsLavapipe : gpu::test::VulkanFixture {
    test::ProgramDir dir{true};
    std::unique_ptr<EngineState> engine;
    std::string printed;

    void boot(uint32_t w, uint32_t h) {
        auto booted = bootstrap_headless_engine(instance, test::request_for(dir.temp.path, w, h, false));
        ASSERT_TRUE(booted) << error_text(booted.error());
        engine = std::move(*booted);
    }
    void TearDown() override {
        if (engine) {
            gpu::device_wait_idle(engine->device);
            release_engine_state_gpu(*engine);
            engine.reset();
        }
        gpu::test::VulkanFixture::TearDown();
    }
    FrameCaptureHooks hooks(bool draw) {
        FrameCaptureHooks h;
        h.write_stdout = [this](std::string_view line) { printed += line; };
        // The helper step's staging is what is tested here, not the game's frame.
        if (!draw) h.render = [](EngineState&, gpu::CommandEncoder&, const gpu::TextureView&, float, bool) {};
        return h;
    }
};

// One boot for both: a headless boot is most of a test's time here.
TEST_F(PanelsLavapipe, AccountShotPrintsItsOwnLineAShortBufferNothingAndTheHelperStepTenLinesInOrder) {
    boot(1920, 1080);
    if (HasFatalFailure()) return;
    EngineState& e = *engine;
    auto objects = create_capture_objects(e.device, kPanelsCaptureName);
    ASSERT_TRUE(objects) << error_text(objects.error());
    auto splash = account_splash(e);
    ASSERT_TRUE(splash) << error_text(splash.error());
    stage_panels_opening(e);
    ASSERT_TRUE(stage_panels_core_shot(e, 0));
    const uint64_t frames = e.frame_index;
    const ModalCaptureTarget target{objects->view,    kCaptureWidth,     kCaptureHeight,
                                    objects->texture, objects->readback, kCaptureBytesPerRow};
    const auto path = dir.temp / kPanelsCoreFiles[0];
    const Status taken = capture_auth_frame_png_with(target, e, *splash, path.string(), hooks(true));
    ASSERT_TRUE(taken) << error_text(taken.error());
    EXPECT_EQ(printed, "  [PANELS QA] Zapisano kadr 1080p -> " + path.string() + "\n");
    EXPECT_EQ(printed.find("sample-pass"), std::string::npos);
    EXPECT_EQ(e.frame_index, frames) << "the game's frame ran";
    int w = 0, h = 0;
    ASSERT_TRUE(panels_png_size(path, w, h));
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);

    gpu::BufferDescriptor bd;
    bd.label = "short readback";
    bd.size = uint64_t{kCaptureBytesPerRow} * (kCaptureHeight - 1);
    bd.usage = gpu::BufferUsageMapRead | gpu::BufferUsageCopyDst;
    auto small = gpu::create_buffer(e.device, bd);
    ASSERT_TRUE(small) << error_text(small.error());
    ModalCaptureTarget short_target = target;
    short_target.readback = *small;
    printed.clear();
    const auto short_path = dir.temp / "short.png";
    const Status refused = capture_auth_frame_png_with(short_target, e, *splash, short_path.string(), hooks(true));
    ASSERT_FALSE(refused);
    EXPECT_EQ(error_text(refused.error()), "Invalid pixel buffer size in auth capture");
    EXPECT_EQ(printed, "");
    EXPECT_FALSE(std::filesystem::exists(short_path));

    gpu::device_wait_idle(e.device);
    gpu::release(e.device, *small);

    // The helper step on the same objects (the game's frame left out: its staging is what counts).
    printed.clear();
    const auto out = dir.temp / "helper";
    std::filesystem::create_directories(out);
    PanelsCapture capture{*objects, out, hooks(false)};
    const Status run = capture_panels_helper_hover(e, capture);
    ASSERT_TRUE(run) << error_text(run.error());
    size_t at = 0;
    for (std::string_view file : kPanelsHelperFiles) {
        const std::string line = std::string(kShotWrittenPrefix) + (out / file).string() + "\n";
        const size_t found = printed.find(line, at);
        ASSERT_NE(found, std::string::npos) << file;
        at = found + line.size();
        int fw = 0, fh = 0;
        EXPECT_TRUE(panels_png_size(out / file, fw, fh)) << file;
        EXPECT_EQ(fw, 1920) << file;
    }
    EXPECT_EQ(at, printed.size());
    EXPECT_FALSE(e.minimap.tab_open);
    EXPECT_EQ(e.minimap.tab_fade, 0.0f);
    gpu::device_wait_idle(e.device);
    release_capture_objects(e.device, *objects);
}

TEST_F(PanelsLavapipe, ASmallerSurfaceIsRebuiltBeforeAFirstShotThatFailsAndPrintsNothing) {
    boot(1280, 720);
    if (HasFatalFailure()) return;
    EngineState& e = *engine;
    e.reset_temporal_history = false;
    const auto out = dir.temp / "nested" / "panels";
    // A folder where the first file goes: its write fails, and the series ends there.
    std::filesystem::create_directories(out / kPanelsCoreFiles[0]);
    const Status run = capture_panels_with(e, out.string(), hooks(true));
    ASSERT_FALSE(run);
    EXPECT_EQ(e.render_targets.output_width, 1920u);
    EXPECT_EQ(e.render_targets.output_height, 1080u);
    EXPECT_FLOAT_EQ(e.world.camera.aspect, 1.7777778f);
    EXPECT_TRUE(e.reset_temporal_history);
    EXPECT_TRUE(e.world_ready);
    EXPECT_EQ(printed, "");
    EXPECT_FALSE(std::filesystem::exists(out / kPanelsCoreFiles[1]));
}

}  // namespace
}  // namespace zo

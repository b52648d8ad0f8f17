// The account-screen capture steps on lavapipe (with validation): one frame of the backdrop and the
// account screens, read back into a 1920 x 1080 file, without the game's frame or a console line.
#include <gtest/gtest.h>

#include <stb_image.h>

#include "platform/file_io.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/assets/boot_splash.h"
#include "render_engine/capture/frame_capture.h"
#include "render_engine/capture/headless_bootstrap.h"
#include "render_engine/capture/headless_test_support.h"
#include "render_engine/capture/showcase/qel_modals.h"
#include "render_engine/capture/tool_scripts.h"
#include "render_engine/engine/engine_state.h"

namespace zo {
namespace {

struct AccountCaptureLavapipe : gpu::test::VulkanFixture {
    test::ProgramDir dir{true};
    std::unique_ptr<EngineState> engine;
    CaptureObjects objects;
    std::optional<BootSplashRenderer> splash;

    void SetUp() override {
        gpu::test::VulkanFixture::SetUp();
        if (HasFatalFailure()) return;
        auto booted = bootstrap_headless_engine(instance, test::request_for(dir.temp.path, 1920, 1080, false));
        ASSERT_TRUE(booted) << error_text(booted.error());
        engine = std::move(*booted);
        auto made = create_capture_objects(engine->device, "BanModals");
        ASSERT_TRUE(made) << error_text(made.error());
        objects = *made;
        auto s = create_boot_splash(engine->device, engine->queue, gpu::TextureFormat::Rgba8UnormSrgb,
                                    engine->assets.packs.get());
        ASSERT_TRUE(s) << error_text(s.error());
        splash.emplace(std::move(*s));
        splash->displayed_progress = 1.0f;
        stage_account_series_world(*engine);
        stage_ban_modal_shot(*engine, 4, 1'700'225'128'000);
    }
    void TearDown() override {
        if (engine) {
            gpu::device_wait_idle(engine->device);
            splash.reset();
            release_capture_objects(engine->device, objects);
            release_engine_state_gpu(*engine);
            engine.reset();
        }
        gpu::test::VulkanFixture::TearDown();
    }
    ModalCaptureTarget target() const {
        return {objects.view, kCaptureWidth, kCaptureHeight, objects.texture, objects.readback, kCaptureBytesPerRow};
    }
};

bool png_size(const std::filesystem::path& path, int& w, int& h) {
    auto bytes = read_file_bytes(path);
    int channels = 0;
    return bytes && stbi_info_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &channels) == 1;
}

TEST_F(AccountCaptureLavapipe, BothStepsDrawOneFrameOutsideTheGameFrameAndPrintNothing) {
    EngineState& e = *engine;
    e.reset_temporal_history = false;
    e.frame_dt = 0.5f;
    const uint64_t frames = e.frame_index;
    const auto auth_path = dir.temp / "04_Login_BanBanner.png";
    const auto login_path = dir.temp / "04_AccountLogin.png";

    ::testing::internal::CaptureStdout();
    const Status auth = capture_auth_modal_png(target(), e, *splash, auth_path.string());
    stage_qel_modal_shot(e, 4);
    const Status login = capture_login_modal_png(target(), e, *splash, login_path.string());
    const std::string printed = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(auth) << error_text(auth.error());
    ASSERT_TRUE(login) << error_text(login.error());

    EXPECT_EQ(printed, "");
    EXPECT_EQ(e.frame_index, frames) << "the game's frame ran";
    EXPECT_FALSE(e.reset_temporal_history);
    EXPECT_EQ(e.frame_dt, 0.5f);
    for (const auto& path : {auth_path, login_path}) {
        int w = 0, h = 0;
        ASSERT_TRUE(png_size(path, w, h)) << path;
        EXPECT_EQ(w, 1920);
        EXPECT_EQ(h, 1080);
    }
}

TEST_F(AccountCaptureLavapipe, AShortReadbackOrUnknownFormatFailsWithNoFile) {
    EngineState& e = *engine;
    gpu::BufferDescriptor bd;
    bd.label = "short readback";
    bd.size = uint64_t{kCaptureBytesPerRow} * (kCaptureHeight - 1);
    bd.usage = gpu::BufferUsageMapRead | gpu::BufferUsageCopyDst;
    auto small = gpu::create_buffer(e.device, bd);
    ASSERT_TRUE(small) << error_text(small.error());
    ModalCaptureTarget short_target = target();
    short_target.readback = *small;

    const auto auth_path = dir.temp / "auth.png";
    const Status auth = capture_auth_modal_png(short_target, e, *splash, auth_path.string());
    ASSERT_FALSE(auth);
    EXPECT_EQ(error_text(auth.error()), "Invalid pixel buffer size in auth modal capture");
    const auto login_path = dir.temp / "login.png";
    const Status login = capture_login_modal_png(short_target, e, *splash, login_path.string());
    ASSERT_FALSE(login);
    EXPECT_EQ(error_text(login.error()), "Invalid pixel buffer size in login modal capture");
    const auto odd_path = dir.temp / "login.tga";
    const Status odd = capture_login_modal_png(target(), e, *splash, odd_path.string());
    ASSERT_FALSE(odd);
    for (const auto& path : {auth_path, login_path, odd_path}) EXPECT_FALSE(std::filesystem::exists(path)) << path;
    gpu::release(e.device, *small);
}

struct AccountSeriesLavapipe : gpu::test::VulkanFixture {
    test::ProgramDir dir{true};

    // Runs a whole series on an engine booted at 1280 x 720 and returns what it printed.
    std::string run(Status (*series)(EngineState&, const std::string&), const std::filesystem::path& out) {
        auto booted = bootstrap_headless_engine(instance, test::request_for(dir.temp.path, 1280, 720, false));
        EXPECT_TRUE(booted) << error_text(booted.error());
        if (!booted) return {};
        std::unique_ptr<EngineState> engine = std::move(*booted);
        ::testing::internal::CaptureStdout();
        const Status done = series(*engine, out.string());
        std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(done) << error_text(done.error());
        gpu::device_wait_idle(engine->device);
        release_engine_state_gpu(*engine);
        return printed;
    }
};

size_t count_of(const std::string& text, std::string_view what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(AccountSeriesLavapipe, BanSeriesWritesSixFilesAndPrintsOnlyItsFrameShots) {
    const auto out = dir.temp / "nested" / "ban";
    const std::string printed = run(capture_ban_modals, out);
    EXPECT_EQ(count_of(printed, "[SHOWCASE]"), 4u) << printed;
    for (uint32_t shot : {1u, 2u, 3u, 6u})
        EXPECT_EQ(count_of(printed, (out / kBanModalFiles[shot - 1]).string()), 1u) << printed;
    for (std::string_view file : kBanModalFiles) {
        int w = 0, h = 0;
        EXPECT_TRUE(png_size(out / file, w, h)) << file;
        EXPECT_EQ(w, 1920);
        EXPECT_EQ(h, 1080);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), std::filesystem::directory_iterator()), 6);
}

TEST_F(AccountSeriesLavapipe, WindowSeriesWritesFourFilesAndPrintsThreeLines) {
    const auto out = dir.temp / "qel";
    const std::string printed = run(capture_qel_modals, out);
    EXPECT_EQ(count_of(printed, "[SHOWCASE]"), 3u) << printed;
    EXPECT_EQ(count_of(printed, "04_AccountLogin"), 0u) << printed;
    for (std::string_view file : kQelModalFiles) {
        int w = 0, h = 0;
        EXPECT_TRUE(png_size(out / file, w, h)) << file;
        EXPECT_EQ(w, 1920);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), std::filesystem::directory_iterator()), 4);
}

}  // namespace
}  // namespace zo

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <mutex>
#include <thread>

#include <SDL.h>

#include "platform/thread.h"
#include "render_engine/app/client_app/client_app.h"
#include "render_engine/app/client_app/client_app_test_support.h"
#include "render_engine/app/client_app/frame_tick.h"
#include "render_engine/app/client_app/surface_frames.h"
#include "render_engine/app/client_app/window_cursor.h"
#include "render_engine/app/client_app/window_events.h"
#include "platform/log.h"
#include "render_engine/app/client_app/window_loop.h"
#include "render_engine/engine/engine_state.h"
#include "support/sanitizer_build.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

ClientAppServices quiet_services(std::optional<ClientSettingsConfig> settings = std::nullopt) {
    ClientAppServices s = default_client_app_services();
    s.stop_requested = [] { return false; };
    s.load_settings = [settings] { return settings; };
    s.create_gpu_device = [settings](const gpu::Instance& instance, const gpu::Surface* surface) {
        return create_gpu_device_with_settings(instance, surface, settings);
    };
    // No updater and no packs: the boot ends at once with an error.
    s.boot.run_auto_updater = [](const std::string&, BootProgress&) {
        return UpdateOutcome{UpdateOutcome::Kind::UpToDate};
    };
    s.boot.locate_packs_dir = []() -> Result<std::filesystem::path> { return make_error("no packs in this test"); };
    return s;
}

TEST(ClientAppNew, StartValues) {
    ClientApp app = client_app_new("127.0.0.1:1", quiet_services());
    EXPECT_EQ(app.realm_address, "127.0.0.1:1");
    EXPECT_FALSE(app.window);
    EXPECT_FALSE(app.device);
    EXPECT_FALSE(app.surface);
    EXPECT_FALSE(app.boot_results);
    EXPECT_FALSE(app.engine);
    EXPECT_FALSE(app.cursor_set);
    ASSERT_TRUE(app.boot_progress);
    EXPECT_EQ(app.boot_progress->progress_permille.load(), 10u);
    EXPECT_EQ(app.boot_progress->stage.load(), 0);
    EXPECT_EQ(app.splash_fade, 1.0f);
    EXPECT_EQ(app.gateway_reveal, 0.0f);
    EXPECT_EQ(app.smoothed_fps, 240.0f);
    EXPECT_EQ(app.surface_format, gpu::TextureFormat::Bgra8UnormSrgb);
    EXPECT_EQ(app.view_format, gpu::TextureFormat::Bgra8Unorm);
    EXPECT_EQ(app.applied_window_mode, 1);
    EXPECT_EQ(app.applied_resolution_idx, 0);
    EXPECT_EQ(app.applied_vsync_mode, 0);
    EXPECT_TRUE(app.applied_low_latency);
    EXPECT_FALSE(app.applied_hdr);
    EXPECT_TRUE(app.hover_pick_pending);
    EXPECT_FALSE(app.left_held || app.right_held || app.shift_down);
    EXPECT_TRUE(audio_driver_running(app.audio));
}

TEST(ClientAppNew, SettingsGoToTheAudioDriver) {
    // Unreadable settings: the defaults, and nothing on the message boxes.
    test::BoxRecorder boxes;
    ClientApp defaults = client_app_new("", quiet_services());
    EXPECT_EQ(audio_driver_settings(defaults.audio).window_mode, ClientSettingsConfig{}.window_mode);
    EXPECT_EQ(audio_driver_settings(defaults.audio).vsync_mode, ClientSettingsConfig{}.vsync_mode);
    EXPECT_TRUE(boxes.boxes.empty());

    ClientSettingsConfig mine;
    mine.vsync_mode = 2;
    ClientApp loaded = client_app_new("", quiet_services(mine));
    EXPECT_EQ(audio_driver_settings(loaded.audio).vsync_mode, 2);
}

TEST(ClientAppEventsDrained, PollsAndRedrawsOnlyWithAWindow) {
    EventLoop loop = create_fake_event_loop(FakeDisplay{});
    ClientApp app = client_app_new("", quiet_services());
    handle_events_drained(app, loop);
    EXPECT_EQ(control_flow(loop), ControlFlow::Poll);

    auto window = create_window(loop, WindowAttributes{});
    ASSERT_TRUE(window);
    EXPECT_EQ(fake_window_state(*window).redraw_requests, 0u);
    app.window = *window;
    set_control_flow(loop, ControlFlow::Wait);
    handle_events_drained(app, loop);
    EXPECT_EQ(control_flow(loop), ControlFlow::Poll);
    EXPECT_EQ(fake_window_state(*window).redraw_requests, 1u);
    EXPECT_FALSE(exit_requested(loop));
}

TEST(ClientAppEventsDrained, AStopRequestLeavesTheLoopAsAWindowCloseDoes) {
    EventLoop loop = create_fake_event_loop(FakeDisplay{});
    ClientAppServices services = quiet_services();
    bool stop = false;
    services.stop_requested = [&] { return stop; };
    ClientApp app = client_app_new("", std::move(services));
    auto window = create_window(loop, WindowAttributes{});
    ASSERT_TRUE(window);
    app.window = *window;
    handle_events_drained(app, loop);
    EXPECT_FALSE(exit_requested(loop));

    stop = true;
    handle_events_drained(app, loop);
    EXPECT_TRUE(exit_requested(loop));
    EXPECT_EQ(app.boot_progress->shutdown_requested.load(), 1) << "the boot thread must be told";
    EXPECT_EQ(fake_window_state(*window).redraw_requests, 1u) << "no frame after the request";
    EXPECT_FALSE(app.fatal_error) << "a stop is no failure";

    // A request that came while the engine loaded: no window is opened at all.
    EventLoop early = create_fake_event_loop(FakeDisplay{});
    ClientAppServices stopping = quiet_services();
    stopping.stop_requested = [] { return true; };
    ClientApp before_window = client_app_new("", std::move(stopping));
    handle_resume(before_window, early);
    EXPECT_TRUE(exit_requested(early));
    EXPECT_TRUE(fake_window_requests(early).empty());
    EXPECT_FALSE(before_window.fatal_error);

    // The same as a close of the window.
    ClientApp closed = client_app_new("", quiet_services());
    EventLoop other = create_fake_event_loop(FakeDisplay{});
    auto w = create_window(other, WindowAttributes{});
    ASSERT_TRUE(w);
    closed.window = *w;
    handle_window_event(closed, other, window_id(*w), make_window_event(WindowEventKind::CloseRequested));
    EXPECT_TRUE(exit_requested(other));
    EXPECT_EQ(closed.boot_progress->shutdown_requested.load(), 1);
}

TEST(ClientAppResume, WindowRequestFollowsTheMonitor) {
    struct Case {
        const char* name;
        std::vector<Monitor> monitors;
        std::optional<uint32_t> primary;
        PixelPoint position;
        PixelSize size;
    };
    auto monitor = [](std::optional<PixelPoint> at, PixelSize size) {
        Monitor m;
        m.position = at;
        m.size = size;
        return m;
    };
    const Case cases[] = {
        {"4K primary", {monitor(PixelPoint{0, 0}, {1920, 1080}), monitor(PixelPoint{1920, 0}, {3840, 2160})}, 1,
         {1920, 0}, {3840, 2160}},
        {"no primary: the first listed", {monitor(PixelPoint{-1280, 0}, {1280, 1024})}, std::nullopt, {-1280, 0},
         {1280, 1024}},
        {"no monitor at all", {}, std::nullopt, {0, 0}, {1920, 1080}},
        {"corner unreadable", {monitor(std::nullopt, {2560, 1440})}, 0, {0, 0}, {2560, 1440}},
        {"tiny monitor", {monitor(PixelPoint{5, 5}, {32, 100})}, 0, {5, 5}, {64, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDisplay d;
        d.monitors = c.monitors;
        d.primary = c.primary;
        EventLoop loop = create_fake_event_loop(d);
        ClientApp app = client_app_new("", quiet_services());
        handle_resume(app, loop);
        const auto requests = fake_window_requests(loop);
        ASSERT_EQ(requests.size(), 1u);
        const WindowAttributes& a = requests[0];
        EXPECT_EQ(a.title, "VardoZo");
        EXPECT_EQ(a.position, c.position);
        EXPECT_EQ(a.inner_size, c.size);
        EXPECT_FALSE(a.visible);
        EXPECT_FALSE(a.decorations);
        EXPECT_TRUE(a.prefer_dark_theme);
        // The fake window has no native handle, so no surface: the run ends as a failure.
        EXPECT_TRUE(exit_requested(loop));
        EXPECT_FALSE(app.window);
        ASSERT_TRUE(app.fatal_error);
        EXPECT_NE(app.fatal_error->message.find("native handle"), std::string::npos) << app.fatal_error->message;
    }
}

TEST(ClientAppResume, NoWindowMeansTheLoopExits) {
    FakeDisplay d;
    d.refuse_windows = true;
    EventLoop loop = create_fake_event_loop(d);
    ClientApp app = client_app_new("", quiet_services());
    handle_resume(app, loop);
    EXPECT_TRUE(exit_requested(loop));
    EXPECT_FALSE(app.window);
    EXPECT_FALSE(app.boot_results);
    ASSERT_TRUE(app.fatal_error);
    EXPECT_EQ(error_text(*app.fatal_error), "Cannot open the game window: The fake display refuses windows");
}

// The rest needs an X server and a Vulkan device (Xvfb and lavapipe in CI). Every test runs with the
// Vulkan validation layer, and any message it logs fails the test.
class ClientAppOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        ::setenv(std::string(kGpuValidationEnv).c_str(), "1", 1);
        set_log_sink([this](std::string_view line) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
            if (line.find("Vulkan validation") != std::string_view::npos) {
                std::lock_guard lock(log_mutex);
                validation_lines.emplace_back(line);
            }
        });
        // The video subsystem stays up for the whole program: Xvfb resets when its last client
        // leaves and refuses connections meanwhile.
        static Result<EventLoop> keeper = create_sdl_event_loop();
        ASSERT_TRUE(keeper) << error_text(keeper.error());
        auto l = create_sdl_event_loop();
        ASSERT_TRUE(l) << error_text(l.error());
        loop = std::move(*l);
    }
    void TearDown() override {
        set_log_sink({});
        std::lock_guard lock(log_mutex);
        EXPECT_TRUE(validation_lines.empty()) << ::testing::PrintToString(validation_lines);
    }
    EventLoop loop;
    std::mutex log_mutex;
    std::vector<std::string> validation_lines;
};

// Acquires, clears and presents one frame on the app's surface the way the frame tick does.
// One frame, shown once the device has drawn it.
Result<FrameOutcome> clear_frame(ClientApp& app) {
    auto shown = present_frame(app, "test_frame", [&](gpu::CommandEncoder& encoder, gpu::TextureView view, gpu::Texture texture,
                                                      uint32_t, uint32_t) {
        draw_boot_splash(*app.boot_splash, encoder, *app.queue, view, texture, 64, 64, 0.5f, 0, 1.0f, 0.0f, 0.016f);
    });
    if (shown && *shown == FrameOutcome::Drawing) return finish_pending_present(app, std::chrono::minutes(1));
    return shown;
}

TEST_F(ClientAppOnDisplay, ResumeBringsUpWindowSurfaceAndBootThread) {
    std::mutex mutex;
    std::string boot_thread_name;
    ClientAppServices services = quiet_services();
    services.boot.run_auto_updater = [&](const std::string& realm, BootProgress&) {
        std::lock_guard lock(mutex);
        boot_thread_name = current_thread_name();
        EXPECT_EQ(realm, "127.0.0.1:1");
        return UpdateOutcome{UpdateOutcome::Kind::UpToDate};
    };
    ClientApp app = client_app_new("127.0.0.1:1", std::move(services));
    handle_resume(app, loop);
    ASSERT_FALSE(exit_requested(loop));
    ASSERT_TRUE(app.window);
    EXPECT_EQ(window_title(*app.window), "VardoZo");
    EXPECT_TRUE(is_visible(*app.window));
    ASSERT_TRUE(app.surface && app.device && app.queue && app.adapter && app.surface_config && app.boot_splash);
    EXPECT_TRUE(gpu::is_srgb_format(app.surface_format));
    EXPECT_EQ(app.surface_format, app.surface_config->format);
    EXPECT_EQ(app.view_format, gpu::linear_twin(app.surface_format));
    EXPECT_EQ(app.sdr_surface_format, app.surface_format);
    EXPECT_EQ(app.sdr_view_formats, app.surface_config->view_formats);
    // Borderless at the automatic size: the whole monitor; the surface follows the window.
    const PixelSize shown = inner_size(*app.window);
    EXPECT_EQ(app.surface_config->width, std::max(shown.width, 64u));
    EXPECT_EQ(app.surface_config->height, std::max(shown.height, 64u));
    EXPECT_EQ(app.applied_window_mode, 1);

    // The surface was configured, and the first loading-screen frame reached it.
    EXPECT_EQ(app.frames_presented, 1u);
    // A software device shares the boot's cores: its loading screen is held to a pace.
    const bool cpu_device = gpu::adapter_info(*app.adapter).device_type == gpu::DeviceType::Cpu;
    EXPECT_EQ(app.loading_screen_fps_cap, cpu_device ? kCpuLoadingScreenFpsCap : 0u);
    EXPECT_EQ(app.loading_pace.by_cost, cpu_device) << "and by its own cost";
    EXPECT_FALSE(app.fatal_error);
    const bool mutable_views =
        gpu::adapter_downlevel_capabilities(*app.adapter).flags & gpu::DownlevelFlagSurfaceViewFormats;
    if (mutable_views) {
        EXPECT_EQ(app.surface_config->view_formats,
                  (std::vector<gpu::TextureFormat>{app.surface_format, app.view_format}));
    } else {
        EXPECT_TRUE(app.surface_config->view_formats.empty());
    }
    auto texture = gpu::get_current_texture(*app.surface);
    ASSERT_TRUE(texture) << error_text(texture.error());
    ASSERT_EQ(texture->status, gpu::SurfaceStatus::Good);
    const auto described = gpu::texture_descriptor(*app.device, texture->texture);
    EXPECT_EQ(described.size.width, app.surface_config->width);
    EXPECT_EQ(described.size.height, app.surface_config->height);
    EXPECT_EQ(described.format, app.surface_format);
    if (mutable_views) {
        // What the view formats are for: the frame may also be written through the linear twin.
        gpu::TextureViewDescriptor linear;
        linear.format = app.view_format;
        auto view = gpu::create_texture_view(*app.device, texture->texture, linear);
        ASSERT_TRUE(view) << error_text(view.error());
        gpu::release(*app.device, *view);
    }
    auto presented = gpu::present_surface(*app.surface);
    ASSERT_TRUE(presented) << error_text(presented.error());
    EXPECT_EQ(*presented, gpu::SurfaceStatus::Good);

    // A second resume changes nothing.
    const auto window_impl = app.window->impl;
    const auto device_impl = app.device->impl;
    const auto config = *app.surface_config;
    handle_resume(app, loop);
    EXPECT_EQ(app.window->impl, window_impl);
    EXPECT_EQ(app.device->impl, device_impl);
    EXPECT_EQ(app.surface_config->width, config.width);
    EXPECT_EQ(app.surface_config->format, config.format);

    // The boot thread ran under its name and reported that it found no packs.
    ASSERT_TRUE(app.boot_results);
    BootResult result;
    ASSERT_EQ(app.boot_results->recv_timeout(result, std::chrono::seconds(20)), RecvStatus::Value);
    ASSERT_FALSE(result);
    EXPECT_NE(error_text(result.error()).find("no packs in this test"), std::string::npos);
    std::lock_guard lock(mutex);
    EXPECT_EQ(boot_thread_name, "zo-engine-boot");
}

TEST_F(ClientAppOnDisplay, BootThreadThatCannotStartIsSeenByTheFirstTick) {
    test::TempDir dir;
    test::ScopedCurrentDir cwd(dir.path);
    test::BoxRecorder boxes;
    ClientAppServices services = quiet_services();
    services.boot.spawn_thread = [](std::string, size_t, std::function<void()>) -> Result<ThreadHandle> {
        return make_error("no threads today");
    };
    ClientApp app = client_app_new("", std::move(services));
    handle_resume(app, loop);
    ASSERT_TRUE(app.window);
    ASSERT_FALSE(exit_requested(loop));
    EXPECT_EQ(take_boot_result(app, loop), BootPoll::Disconnected);
    EXPECT_TRUE(exit_requested(loop));
    EXPECT_FALSE(app.boot_results);
    EXPECT_EQ(test::read_text(dir.path / "crash.txt"), kBootThreadGoneText);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, kBootThreadPanicCaption);
}

TEST_F(ClientAppOnDisplay, LoopDrawsTheLoadingScreenUntilTheBootEnds) {
    test::TempDir dir;
    test::ScopedCurrentDir cwd(dir.path);
    test::BoxRecorder boxes;
    ClientApp app = client_app_new("127.0.0.1:1", quiet_services());
    ASSERT_TRUE(run_event_loop(loop, app));
    ASSERT_TRUE(app.window);
    EXPECT_GE(app.frames_presented, 1u);
    EXPECT_FALSE(app.fatal_error);
    EXPECT_TRUE(app.boot_failure_reported);
    EXPECT_FALSE(app.boot_results);
    const std::string crash = test::read_text(dir.path / "crash.txt");
    EXPECT_EQ(crash.rfind(std::string(kEngineInitErrorHead), 0), 0u) << crash;
    EXPECT_NE(crash.find("no packs in this test"), std::string::npos) << crash;
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, kEngineInitErrorCaption);
}

TEST_F(ClientAppOnDisplay, AFailedDeviceEndsTheRunWithItsCause) {
    ClientAppServices services = quiet_services();
    services.create_gpu_device = [](const gpu::Instance&, const gpu::Surface*) -> Result<GpuContext> {
        return forward_error(Error{std::string(kNoAdapterError), {std::string(kMissingDriverHint)}});
    };
    ClientApp app = client_app_new("", std::move(services));
    handle_resume(app, loop);
    EXPECT_TRUE(exit_requested(loop));
    ASSERT_TRUE(app.fatal_error) << "a window that cannot be shown must end as a failure";
    EXPECT_NE(error_text(*app.fatal_error).find("mesa-vulkan-drivers"), std::string::npos);
    EXPECT_FALSE(app.window);
    EXPECT_FALSE(app.boot_results);
    EXPECT_EQ(app.frames_presented, 0u);
}

TEST_F(ClientAppOnDisplay, FramesGoOnAtTheLoadingPaceWhileTheBootRuns) {
    test::TempDir dir;
    test::ScopedCurrentDir cwd(dir.path);
    test::BoxRecorder boxes;
    ClientAppServices services = quiet_services();
    // A boot that takes a while, then fails for want of packs and ends the loop.
    // Long enough for several frames even where a sanitizer makes each software-rendered frame of
    // a full-screen window take most of a second.
    static constexpr int kBootMs = test::kSanitizedBuild ? 6000 : 3000;
    services.boot.run_auto_updater = [](const std::string&, BootProgress&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kBootMs));
        return UpdateOutcome{UpdateOutcome::Kind::UpToDate};
    };
    // The test holds loading-screen frames to the cap it checks, whatever the adapter.
    constexpr uint32_t kLoadingScreenFpsCap = 60;
    services.boot_frame_fps_cap = kLoadingScreenFpsCap;
    ClientApp app = client_app_new("", std::move(services));
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(run_event_loop(loop, app));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_FALSE(app.fatal_error);
    EXPECT_TRUE(app.boot_failure_reported);
    EXPECT_GE(app.frames_presented, 3u) << "frames stopped while the boot ran";
    // Held to 60 frames a second, not run flat out.
    EXPECT_LE(static_cast<double>(app.frames_presented), seconds * kLoadingScreenFpsCap * 1.1 + 2.0)
        << app.frames_presented << " frames in " << seconds << " s";
}

TEST_F(ClientAppOnDisplay, ASurfaceThatNoLongerFitsIsConfiguredAgainAtTheWindowSize) {
    ClientApp app = client_app_new("", quiet_services());
    handle_resume(app, loop);
    ASSERT_TRUE(app.window && app.surface_config) << (app.fatal_error ? error_text(*app.fatal_error) : "");
    const uint64_t before = app.frames_presented;

    // The window changes size behind the surface's back (no resize event handled yet); a
    // borderless fullscreen window keeps the monitor's size, so it leaves fullscreen first.
    set_fullscreen(*app.window, FullscreenKind::None);
    request_inner_size(*app.window, PixelSize{320, 200});
    SDL_PumpEvents();
    for (int i = 0; i < 50 && inner_size(*app.window) != PixelSize{320, 200}; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        SDL_PumpEvents();
    }
    ASSERT_EQ(inner_size(*app.window), (PixelSize{320, 200}));
    // The surface reports it no longer fits (out of date: this frame is skipped; suboptimal: it is
    // shown); either way it is configured again, and the frames after it are shown.
    auto first = clear_frame(app);
    ASSERT_TRUE(first) << error_text(first.error());
    EXPECT_NE(*first, FrameOutcome::Skipped);
    for (int i = 0; i < 2; ++i) {
        auto shown = clear_frame(app);
        ASSERT_TRUE(shown) << error_text(shown.error());
        EXPECT_EQ(*shown, FrameOutcome::Presented);
    }
    EXPECT_GE(app.frames_presented, before + 2);
    EXPECT_EQ(app.surface_config->width, 320u);
    EXPECT_EQ(app.surface_config->height, 200u);

    // The resize event itself configures the surface again as well.
    WindowEvent resized = make_window_event(WindowEventKind::Resized);
    request_inner_size(*app.window, PixelSize{400, 240});
    for (int i = 0; i < 50 && inner_size(*app.window) != PixelSize{400, 240}; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        SDL_PumpEvents();
    }
    resized.size = inner_size(*app.window);
    handle_window_event(app, loop, window_id(*app.window), resized);
    EXPECT_FALSE(app.fatal_error);
    EXPECT_EQ(app.surface_config->width, 400u);
    auto shown = clear_frame(app);
    ASSERT_TRUE(shown) << error_text(shown.error());
    EXPECT_EQ(*shown, FrameOutcome::Presented);
    gpu::device_wait_idle(*app.device);
}

TEST_F(ClientAppOnDisplay, AWindowWithoutAreaSkipsFramesUntilItIsBack) {
    ClientApp app = client_app_new("", quiet_services());
    handle_resume(app, loop);
    ASSERT_TRUE(app.window && app.surface_config);
    // Minimising needs a window manager; a window library that reports no area stands for it.
    app.surface_needs_configure = true;
    Window real = *app.window;
    EventLoop fake = create_fake_event_loop(FakeDisplay{});
    auto hidden = create_window(fake, WindowAttributes{});
    ASSERT_TRUE(hidden);
    fake_window_state(*hidden).inner = PixelSize{0, 0};
    app.window = *hidden;
    const uint64_t before = app.frames_presented;
    auto skipped = clear_frame(app);
    ASSERT_TRUE(skipped) << error_text(skipped.error());
    EXPECT_EQ(*skipped, FrameOutcome::Skipped);
    EXPECT_EQ(app.frames_presented, before);
    EXPECT_TRUE(app.surface_needs_configure);

    app.window = real;
    auto shown = clear_frame(app);
    ASSERT_TRUE(shown) << error_text(shown.error());
    EXPECT_EQ(*shown, FrameOutcome::Presented);
    EXPECT_FALSE(app.surface_needs_configure);
    gpu::device_wait_idle(*app.device);
}

// One full game tick on the real device: the login screen over the loading screen's backdrop,
// with an HDR request the surface here cannot take (lavapipe offers no Rgba16Float surface).
TEST_F(ClientAppOnDisplay, AGameTickOnTheDeviceWithdrawsHdrItCannotShow) {
    ClientApp app = client_app_new("", quiet_services());
    handle_resume(app, loop);
    ASSERT_TRUE(app.window && app.surface && app.device && app.boot_splash);
    const auto caps = gpu::surface_capabilities(*app.surface, *app.adapter);
    if (std::find(caps.formats.begin(), caps.formats.end(), gpu::TextureFormat::Rgba16Float) != caps.formats.end())
        GTEST_SKIP() << "this surface can show HDR";
    auto engine = std::make_unique<EngineState>();
    engine->device = *app.device;
    engine->queue = *app.queue;
    engine->world_ready = true;
    engine->ui.auth.on_account_screens = true;
    engine->render_targets.output_width = app.surface_config->width;
    engine->render_targets.output_height = app.surface_config->height;
    engine->render_config.window_mode = app.applied_window_mode;
    engine->render_config.resolution_idx = app.applied_resolution_idx;
    engine->render_config.vsync_mode = app.applied_vsync_mode;
    engine->render_config.low_latency_mode = app.applied_low_latency;
    engine->render_config.hdr10_scrgb = true;
    engine->ui.settings_block.settings.hdr10_scrgb = true;
    app.engine = std::move(engine);
    const uint64_t before = app.frames_presented;
    frame_tick(app, loop);
    EXPECT_FALSE(app.fatal_error) << error_text(*app.fatal_error);
    EXPECT_EQ(app.engine->ui.settings_block.status_text, kHdrNotSupportedStatus);
    EXPECT_FALSE(app.engine->render_config.hdr10_scrgb);
    EXPECT_FALSE(app.applied_hdr);
    EXPECT_EQ(app.surface_config->format, app.sdr_surface_format);
    frame_tick(app, loop);
    // A frame the device is still drawing is shown once it is done.
    ASSERT_TRUE(finish_pending_present(app, std::chrono::minutes(1)));
    EXPECT_GE(app.frames_presented, before + 1);
    gpu::device_wait_idle(*app.device);
    // The boot thread ends on its own (no packs here) before the device it was given goes.
    ASSERT_TRUE(app.boot_results);
    BootResult result;
    EXPECT_EQ(app.boot_results->recv_timeout(result, std::chrono::seconds(20)), RecvStatus::Value);
}

}  // namespace
}  // namespace zo

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window.h"

namespace zo {
namespace {

TEST(WindowVideoModes, SortedBySizeThenRefreshThenDepth) {
    // SDL lists by size and depth before refresh rate; the display code wants refresh before depth.
    std::vector<VideoMode> modes{{1280, 720, 60000, 32},  {1920, 1080, 60000, 32}, {1920, 1080, 144000, 24},
                                 {1920, 1080, 60000, 24}, {1920, 1200, 60000, 32}, {1920, 1080, 144000, 32}};
    sort_video_modes(modes);
    const std::vector<VideoMode> expected{{1920, 1200, 60000, 32}, {1920, 1080, 144000, 32}, {1920, 1080, 144000, 24},
                                          {1920, 1080, 60000, 32}, {1920, 1080, 60000, 24},  {1280, 720, 60000, 32}};
    EXPECT_EQ(modes, expected);
}

TEST(WindowFake, PumpOrder) {
    EventLoop loop = create_fake_event_loop(FakeDisplay{});
    auto window = create_window(loop, WindowAttributes{});
    ASSERT_TRUE(window);
    const WindowId id = window_id(*window);
    fake_push_window_event(loop, id, make_window_event(WindowEventKind::Focused));
    std::vector<std::string> calls;
    EventLoopHandlers h;
    h.resumed = [&](EventLoop&) { calls.push_back("resume"); };
    h.window_event = [&](EventLoop& l, WindowId wid, const WindowEvent& e) {
        EXPECT_EQ(wid, id);
        calls.push_back(e.kind == WindowEventKind::RedrawRequested ? "redraw" : "event");
        if (e.kind == WindowEventKind::RedrawRequested && calls.size() > 6) exit_event_loop(l);
    };
    h.events_drained = [&](EventLoop& l) {
        calls.push_back("drained");
        set_control_flow(l, ControlFlow::Poll);
        request_redraw(*window);
    };
    ASSERT_TRUE(pump_event_loop(loop, h));
    const std::vector<std::string> expected{"resume", "event", "drained", "redraw", "drained", "redraw", "drained",
                                            "redraw"};
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(exit_requested(loop));
}

TEST(WindowFake, MonitorNearestAPoint) {
    FakeDisplay d;
    Monitor left, right;
    left.id = 1;
    left.position = PixelPoint{-1920, 0};
    left.size = PixelSize{1920, 1080};
    right.id = 2;
    right.position = PixelPoint{0, 0};
    right.size = PixelSize{2560, 1440};
    d.monitors = {left, right};
    const EventLoop loop = create_fake_event_loop(d);
    EXPECT_EQ(monitor_from_point(loop, {-5, 10})->id, 1u);
    EXPECT_EQ(monitor_from_point(loop, {100, 10})->id, 2u);
    EXPECT_EQ(monitor_from_point(loop, {5000, -300})->id, 2u);
    EXPECT_FALSE(monitor_from_point(create_fake_event_loop(FakeDisplay{}), {0, 0}));
}

TEST(WindowFake, CursorImagesAreChecked) {
    const EventLoop loop = create_fake_event_loop(FakeDisplay{});
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    EXPECT_TRUE(create_custom_cursor(loop, RgbaView{4, 4, px}, {3, 3}));
    EXPECT_FALSE(create_custom_cursor(loop, RgbaView{4, 4, px}, {4, 0}));
    EXPECT_FALSE(create_custom_cursor(loop, RgbaView{5, 4, px}, {0, 0}));
    EXPECT_FALSE(create_custom_cursor(loop, RgbaView{0, 0, {}}, {0, 0}));
}

// The real window library; runs under an X server (scripts/test provides Xvfb).
TEST(WindowSdl, HiddenUndecoratedWindowOnTheDisplay) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    auto loop = create_sdl_event_loop();
    ASSERT_TRUE(loop) << error_text(loop.error());
    auto monitors = available_monitors(*loop);
    ASSERT_FALSE(monitors.empty());
    ASSERT_TRUE(primary_monitor(*loop));
    EXPECT_GT(primary_monitor(*loop)->size.width, 0u);
    WindowAttributes a;
    a.title = "window_test";
    a.inner_size = PixelSize{320, 200};
    a.position = PixelPoint{0, 0};
    a.visible = false;
    a.decorations = false;
    std::vector<uint8_t> icon(16 * 16 * 4, 200);
    a.icon = RgbaView{16, 16, icon};
    auto window = create_window(*loop, a);
    ASSERT_TRUE(window) << error_text(window.error());
    EXPECT_NE(native_window_handle(*window), nullptr);
    EXPECT_FALSE(is_visible(*window));
    EXPECT_EQ(inner_size(*window), (PixelSize{320, 200}));
    std::vector<uint8_t> px(8 * 8 * 4, 255);
    auto cursor = create_custom_cursor(*loop, RgbaView{8, 8, px}, {2, 2});
    ASSERT_TRUE(cursor);
    set_cursor(*window, *cursor);
    set_visible(*window, true);
    EXPECT_TRUE(is_visible(*window));

    int redraws = 0;
    EventLoopHandlers h;
    h.window_event = [&](EventLoop& l, WindowId, const WindowEvent& e) {
        if (e.kind == WindowEventKind::RedrawRequested && ++redraws == 3) exit_event_loop(l);
    };
    h.events_drained = [&](EventLoop& l) {
        set_control_flow(l, ControlFlow::Poll);
        request_redraw(*window);
    };
    ASSERT_TRUE(pump_event_loop(*loop, h));
    EXPECT_EQ(redraws, 3);
}

}  // namespace
}  // namespace zo

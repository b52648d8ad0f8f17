#include <gtest/gtest.h>

#include "render_engine/app/client_app/display_mode.h"

namespace zo {
namespace {

Monitor monitor(int32_t x, int32_t y, uint32_t w, uint32_t h, std::optional<PixelRect> work_area,
                std::vector<VideoMode> modes = {}) {
    Monitor m;
    m.position = PixelPoint{x, y};
    m.size = PixelSize{w, h};
    m.work_area = work_area;
    m.video_modes = std::move(modes);
    return m;
}

FakeDisplay display_with(Monitor m, std::optional<PixelSize> system_frame = PixelSize{16, 39}) {
    FakeDisplay d;
    d.monitors.push_back(std::move(m));
    d.primary = 0;
    d.system_frame = system_frame;
    d.frame = PixelSize{16, 39};
    return d;
}

TEST(WindowRect, FitsTheWorkArea) {
    struct Case {
        const char* name;
        Monitor monitor;
        std::optional<PixelSize> system_frame;
        uint32_t req_w, req_h;
        WindowPlacement expected;
    };
    const auto hd = monitor(0, 0, 1920, 1080, PixelRect{0, 0, 1920, 1040});
    const Case cases[] = {
        {"automatic", hd, PixelSize{16, 39}, 0, 0, {1749, 984, 77, 8}},
        {"preset 1920x1080", hd, PixelSize{16, 39}, 1920, 1080, {1904, 1001, 0, 0}},
        {"preset 1280x720", hd, PixelSize{16, 39}, 1280, 720, {1280, 720, 312, 140}},
        {"only one side requested is automatic", hd, PixelSize{16, 39}, 1280, 0, {1749, 984, 77, 8}},
        // The 720 floor is cut to the room left; the width follows 16:9 below its 1280 floor.
        {"small monitor", monitor(0, 0, 1366, 768, PixelRect{0, 0, 1366, 728}), PixelSize{16, 39}, 0, 0,
         {1224, 689, 63, 0}},
        {"frame not measurable falls back to 16x39", hd, std::nullopt, 0, 0, {1749, 984, 77, 8}},
        // Without a work area the bottom 48 pixels stay free for a taskbar.
        {"no work area", monitor(0, 0, 1920, 1080, std::nullopt), PixelSize{16, 39}, 1920, 1080, {1904, 993, 0, 0}},
        {"empty work area", monitor(0, 0, 1920, 1080, PixelRect{0, 0, 0, 1040}), PixelSize{16, 39}, 1920, 1080,
         {1904, 993, 0, 0}},
        {"work area offset by a side taskbar", monitor(0, 0, 1920, 1080, PixelRect{60, 0, 1860, 1080}),
         PixelSize{16, 39}, 1280, 720, {1280, 720, 342, 160}},
        {"tiny monitor keeps the minimum size", monitor(0, 0, 320, 200, std::nullopt), PixelSize{16, 39}, 1280, 720,
         {640, 441, 0, 0}},
        {"second monitor to the left", monitor(-1920, 0, 1920, 1080, PixelRect{-1920, 0, 1920, 1040}),
         PixelSize{16, 39}, 1280, 720, {1280, 720, -1608, 140}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EventLoop loop = create_fake_event_loop(display_with(c.monitor, c.system_frame));
        const PixelPoint at = c.monitor.position.value_or(PixelPoint{});
        EXPECT_EQ(clamp_window_rect_to_monitor(loop, at.x, at.y, c.monitor.size.width, c.monitor.size.height, 16, 39,
                                               c.req_w, c.req_h),
                  c.expected);
    }
}

TEST(WindowRect, MeasuredFrameLargerThanTheSystemFrameWins) {
    const EventLoop loop = create_fake_event_loop(display_with(monitor(0, 0, 1920, 1080, PixelRect{0, 0, 1920, 1040})));
    // A 40-pixel-wide frame leaves 1880 of room: 1280 fits, the position moves by the extra border.
    EXPECT_EQ(clamp_window_rect_to_monitor(loop, 0, 0, 1920, 1080, 40, 60, 1280, 720),
              (WindowPlacement{1280, 720, 300, 130}));
}

TEST(VideoMode, PicksTheExclusiveMode) {
    struct Case {
        const char* name;
        std::vector<VideoMode> modes;
        PixelSize target;
        std::optional<VideoMode> expected;
    };
    const Case cases[] = {
        {"highest refresh of the exact size",
         {{1920, 1080, 144000, 32}, {1920, 1080, 60000, 32}, {1280, 720, 240000, 32}},
         {1920, 1080},
         VideoMode{1920, 1080, 144000, 32}},
        {"nearest size (distances 120 and 270)",
         {{1920, 1200, 60000, 32}, {1680, 1050, 60000, 32}},
         {1920, 1080},
         VideoMode{1920, 1200, 60000, 32}},
        {"exact tie: the later-listed mode", {{1920, 1080, 60000, 32}, {1920, 1080, 60000, 24}}, {1920, 1080},
         VideoMode{1920, 1080, 60000, 24}},
        {"equal distance: a strictly higher refresh replaces",
         {{2000, 1080, 60000, 32}, {1840, 1080, 75000, 32}, {1920, 1000, 75000, 32}},
         {1920, 1080},
         VideoMode{1840, 1080, 75000, 32}},
        {"no modes", {}, {1920, 1080}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pick_exclusive_video_mode(c.modes, c.target.width, c.target.height), c.expected);
    }
}

struct ModeCase {
    const char* name;
    WindowMode mode;
    uint8_t index;
    std::vector<VideoMode> modes;
    bool decorated;
    FullscreenKind fullscreen;
    PixelSize inner;
    PixelPoint position;
    std::optional<VideoMode> video;
};

TEST(WindowMode, AppliesToTheWindow) {
    const std::vector<VideoMode> hd_modes{{1920, 1080, 144000, 32}, {1920, 1080, 60000, 32}, {1280, 720, 60000, 32}};
    const ModeCase cases[] = {
        {"borderless preset smaller than the monitor", WindowMode::Borderless, 1, hd_modes, false,
         FullscreenKind::None, {1280, 720}, {320, 180}, std::nullopt},
        {"borderless preset not smaller", WindowMode::Borderless, 6, hd_modes, false, FullscreenKind::Borderless,
         {1920, 1080}, {0, 0}, std::nullopt},
        {"borderless index 0", WindowMode::Borderless, 0, hd_modes, false, FullscreenKind::Borderless, {1920, 1080},
         {0, 0}, std::nullopt},
        {"index 9 is index 6", WindowMode::Borderless, 9, hd_modes, false, FullscreenKind::Borderless, {1920, 1080},
         {0, 0}, std::nullopt},
        {"exclusive at the monitor size", WindowMode::Fullscreen, 0, hd_modes, false, FullscreenKind::Exclusive,
         {1920, 1080}, {0, 0}, VideoMode{1920, 1080, 144000, 32}},
        {"exclusive preset", WindowMode::Fullscreen, 1, hd_modes, false, FullscreenKind::Exclusive, {1280, 720},
         {0, 0}, VideoMode{1280, 720, 60000, 32}},
        {"exclusive without modes", WindowMode::Fullscreen, 3, {}, false, FullscreenKind::Borderless, {1920, 1080},
         {0, 0}, std::nullopt},
        {"windowed automatic", WindowMode::Windowed, 0, hd_modes, true, FullscreenKind::None, {1749, 984}, {77, 8},
         std::nullopt},
        {"windowed preset", WindowMode::Windowed, 1, hd_modes, true, FullscreenKind::None, {1280, 720}, {312, 140},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventLoop loop = create_fake_event_loop(display_with(monitor(0, 0, 1920, 1080, PixelRect{0, 0, 1920, 1040}, c.modes)));
        WindowAttributes a;
        a.inner_size = PixelSize{800, 600};
        a.position = PixelPoint{100, 100};
        a.visible = false;
        a.decorations = c.mode == WindowMode::Windowed ? false : true;
        auto window = create_window(loop, a);
        ASSERT_TRUE(window);
        apply_window_mode(*window, c.mode, c.index);
        const FakeWindowState& s = fake_window_state(*window);
        EXPECT_EQ(s.decorated, c.decorated);
        EXPECT_EQ(s.fullscreen, c.fullscreen);
        EXPECT_EQ(s.inner, c.inner);
        EXPECT_EQ(s.outer_position, c.position);
        EXPECT_EQ(s.video_mode, c.video);
    }
}

TEST(WindowMode, LeavingFullscreenForAWindowRestoresTheFrame) {
    EventLoop loop = create_fake_event_loop(display_with(monitor(0, 0, 1920, 1080, PixelRect{0, 0, 1920, 1040})));
    auto window = create_window(loop, WindowAttributes{});
    ASSERT_TRUE(window);
    apply_window_mode(*window, WindowMode::Borderless, 0);
    ASSERT_EQ(fake_window_state(*window).fullscreen, FullscreenKind::Borderless);
    apply_window_mode(*window, WindowMode::Windowed, 1);
    const FakeWindowState& s = fake_window_state(*window);
    EXPECT_EQ(s.fullscreen, FullscreenKind::None);
    EXPECT_TRUE(s.decorated);
    EXPECT_EQ(s.inner, (PixelSize{1280, 720}));
    EXPECT_EQ(s.outer_position, (PixelPoint{312, 140}));
}

TEST(WindowMode, NoMonitorAtAll) {
    EventLoop loop = create_fake_event_loop(FakeDisplay{});
    WindowAttributes a;
    a.inner_size = PixelSize{800, 600};
    auto window = create_window(loop, a);
    ASSERT_TRUE(window);
    apply_window_mode(*window, WindowMode::Windowed, 0);
    EXPECT_EQ(fake_window_state(*window).inner, (PixelSize{800, 600}));
    apply_window_mode(*window, WindowMode::Fullscreen, 3);
    EXPECT_EQ(fake_window_state(*window).fullscreen, FullscreenKind::Borderless);
}

}  // namespace
}  // namespace zo

// A window's mode changes on the real window library, read back from the X server itself: what
// the library believes of its window can differ from what the screen shows.
// Kept out of the unity units: Xlib's macros (Status, None, Bool) would reach the next file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/window.h"

// After our headers: Xlib defines Status as a macro.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
// The window layer's FullscreenKind::None, not Xlib's.
#undef None

namespace zo {
namespace {

using namespace std::chrono_literals;

struct XGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where the X server has the window's drawing area, on the root window.
XGeometry x_geometry(const Window& window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    XGeometry g;
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(native_window_handle(window)), &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return g;
    ::Display* d = info.info.x11.display;
    XSync(d, False);
    XWindowAttributes attrs{};
    XGetWindowAttributes(d, info.info.x11.window, &attrs);
    ::Window child = 0;
    XTranslateCoordinates(d, info.info.x11.window, DefaultRootWindow(d), 0, 0, &g.x, &g.y, &child);
    g.width = attrs.width;
    g.height = attrs.height;
    return g;
}

// Pumps the loop until `done` holds or two seconds pass (a window manager answers in its own time).
template <typename F>
bool pump_until(EventLoop& loop, F&& done) {
    const auto until = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < until) {
        EventLoopHandlers h;
        h.events_drained = [](EventLoop& l) { exit_event_loop(l); };
        set_control_flow(loop, ControlFlow::Poll);
        EXPECT_TRUE(pump_event_loop(loop, h));
        if (done()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// Windowed (a framed window smaller than the screen), then borderless: the window takes the whole
// screen again, whether a window manager runs or not, and the next change still acts.
TEST(WindowSdl, BorderlessAfterWindowedTakesTheWholeScreen) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    auto loop = create_sdl_event_loop();
    ASSERT_TRUE(loop) << error_text(loop.error());
    const std::optional<Monitor> screen = primary_monitor(*loop);
    ASSERT_TRUE(screen);
    const PixelPoint corner = screen->position.value_or(PixelPoint{});
    const auto fills_screen = [&](const Window& w) {
        const XGeometry g = x_geometry(w);
        return g.x == corner.x && g.y == corner.y && g.width == static_cast<int>(screen->size.width) &&
               g.height == static_cast<int>(screen->size.height);
    };
    WindowAttributes a;
    a.title = "window_mode_test";
    a.inner_size = screen->size;
    a.position = corner;
    a.decorations = false;
    auto window = create_window(*loop, a);
    ASSERT_TRUE(window) << error_text(window.error());
    set_fullscreen(*window, FullscreenKind::Borderless);
    ASSERT_TRUE(pump_until(*loop, [&] { return fills_screen(*window); }));

    const PixelSize framed{screen->size.width - 16, screen->size.height - 39};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Windowed, as the display settings apply it.
        set_fullscreen(*window, FullscreenKind::None);
        set_decorations(*window, true);
        request_inner_size(*window, framed);
        set_outer_position(*window, PixelPoint{corner.x + 8, corner.y});
        EXPECT_TRUE(pump_until(*loop, [&] {
            const XGeometry g = x_geometry(*window);
            return g.width == static_cast<int>(framed.width) && g.height == static_cast<int>(framed.height);
        })) << "windowed: " << x_geometry(*window).width << "x" << x_geometry(*window).height;
        EXPECT_EQ(fullscreen_kind(*window), FullscreenKind::None);

        set_decorations(*window, false);
        set_fullscreen(*window, FullscreenKind::Borderless);
        const bool filled = pump_until(*loop, [&] { return fills_screen(*window); });
        const XGeometry g = x_geometry(*window);
        EXPECT_TRUE(filled) << "borderless: " << g.width << "x" << g.height << " at " << g.x << "," << g.y << " on "
                            << screen->size.width << "x" << screen->size.height;
        EXPECT_EQ(fullscreen_kind(*window), FullscreenKind::Borderless);
        EXPECT_EQ(inner_size(*window), screen->size);
    }
}

}  // namespace
}  // namespace zo

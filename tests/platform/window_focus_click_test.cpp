// A click read in one batch with the window's focus arriving, as a slow frame leaves them: the X
// server delivers both while the client draws, and the next pump reads them within a millisecond.
// Kept out of the unity units: Xlib's macros (Status, None, Bool) would reach the next file.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/window.h"

// After our headers: Xlib defines Status as a macro.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace zo {
namespace {

using namespace std::chrono_literals;

// Reads what the X server sent so far into SDL's state, handing nothing on.
void read_and_drop() {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Pumps the loop once (a loop ends for good), with every event queued by then, and returns what the
// handler heard.
std::vector<std::string> pump_once(EventLoop& loop) {
    std::vector<std::string> heard;
    EventLoopHandlers h;
    h.window_event = [&](EventLoop&, WindowId, const WindowEvent& e) {
        if (e.kind == WindowEventKind::MouseInput) heard.push_back(e.flag ? "down" : "up");
    };
    h.events_drained = [&](EventLoop& l) { exit_event_loop(l); };
    set_control_flow(loop, ControlFlow::Poll);
    EXPECT_TRUE(pump_event_loop(loop, h));
    return heard;
}

// The X test extension's button, as a mouse or xdotool presses it (loaded by name: the tree has no
// development files for it).
using FakeButton = int (*)(::Display*, unsigned int, int, unsigned long);
FakeButton fake_button() {
    void* lib = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    return lib ? reinterpret_cast<FakeButton>(dlsym(lib, "XTestFakeButtonEvent")) : nullptr;
}

TEST(WindowSdl, AClickReadTogetherWithTheWindowsFocusActs) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    const FakeButton press = fake_button();
    if (!press) GTEST_SKIP() << "no X test extension library";
    auto loop = create_sdl_event_loop();
    ASSERT_TRUE(loop) << error_text(loop.error());
    WindowAttributes a;
    a.title = "window_focus_click_test";
    a.inner_size = PixelSize{320, 200};
    a.position = PixelPoint{0, 0};
    a.visible = true;
    a.decorations = false;
    auto window = create_window(*loop, a);
    ASSERT_TRUE(window) << error_text(window.error());
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(static_cast<SDL_Window*>(native_window_handle(*window)), &info)) << SDL_GetError();
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    const ::Window game = info.info.x11.window;

    ::Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    // Mapped and heard before the focus can go to it; then the focus goes elsewhere.
    XWindowAttributes attributes{};
    for (int i = 0; i < 200 && (XGetWindowAttributes(x, game, &attributes), attributes.map_state != IsViewable); ++i) {
        read_and_drop();
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(attributes.map_state, IsViewable);
    // The pointer rests on the window (SDL acts on a button only there).
    XWarpPointer(x, 0, game, 0, 0, 0, 0, 40, 30);
    XSync(x, False);
    std::this_thread::sleep_for(50ms);
    read_and_drop();
    XSetInputFocus(x, DefaultRootWindow(x), RevertToPointerRoot, CurrentTime);
    XSync(x, False);
    std::this_thread::sleep_for(50ms);
    read_and_drop();
    std::this_thread::sleep_for(50ms);

    // During the slow frame: the focus comes back, the player presses and releases.
    XSetInputFocus(x, game, RevertToPointerRoot, CurrentTime);
    press(x, Button1, True, CurrentTime);
    press(x, Button1, False, CurrentTime);
    XSync(x, False);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(pump_once(*loop), (std::vector<std::string>{"down", "up"})) << "the click came with the focus";
    XCloseDisplay(x);
}

}  // namespace
}  // namespace zo

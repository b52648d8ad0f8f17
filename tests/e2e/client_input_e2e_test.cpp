// Keys reaching the running client: the fullscreen key switches the game window between
// borderless fullscreen and a window, and back, while the loading screen runs.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/client_fixture.h"

// After our headers: Xlib defines Status as a macro.
#include <X11/Xlib.h>

namespace zo::e2e {
namespace {

std::pair<int, int> window_size(VirtualScreen& screen, WindowHandle window) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(screen.x, window, &a)) return {0, 0};
    return {a.width, a.height};
}

// Focuses the window and types one key through the X server's test extension, as xdotool does.
bool press_key(ClientEndToEnd& t, WindowHandle window, const std::string& key) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"windowfocus", std::to_string(window)}, std::vector<std::string>{"key", key}}) {
        SpawnOptions o;
        o.argv = {"/usr/bin/xdotool"};
        o.argv.insert(o.argv.end(), args.begin(), args.end());
        o.env_set = {{"DISPLAY", t.screen->display_name}};
        auto child = spawn_process(o);
        if (!child) return false;
        const auto deadline = Clock::now() + 10s;
        while (!poll_exit(*child) && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
        if (!child->wait_status || shell_status(*child->wait_status) != 0) return false;
    }
    return true;
}

TEST_F(ClientEndToEnd, F11SwitchesTheWindowModeAndBack) {
    stage();
    launch();
    ASSERT_TRUE(wait_for_loading_screen(60s * kTimeScale)) << log();
    const auto window = game_window();
    ASSERT_TRUE(window);
    const auto first = window_size(*screen, *window);
    ASSERT_GT(first.first, 0);

    ASSERT_TRUE(press_key(*this, *window, "F11"));
    ASSERT_TRUE(wait_until([&] { return window_size(*screen, *window) != first; }, 10s * kTimeScale))
        << "the window kept its size after F11\n"
        << log();
    const auto second = window_size(*screen, *window);
    // One of the two is the whole screen (borderless), the other a window inside it.
    const bool first_full = first == std::pair<int, int>(1280, 720);
    const bool second_full = second == std::pair<int, int>(1280, 720);
    EXPECT_NE(first_full, second_full) << first.first << "x" << first.second << " then " << second.first << "x"
                                       << second.second;

    ASSERT_TRUE(press_key(*this, *window, "F11"));
    EXPECT_TRUE(wait_until([&] { return window_size(*screen, *window) == first; }, 10s * kTimeScale))
        << "F11 again did not bring the first mode back\n"
        << log();

    request_window_close(*screen, *window);
    const auto status = wait_exit(5s * kTimeScale);
    ASSERT_TRUE(status) << log();
    EXPECT_EQ(*status, 0) << log();
    expect_no_validation_message();
}

}  // namespace
}  // namespace zo::e2e

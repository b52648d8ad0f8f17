// Keys and clicks reaching the running client: the fullscreen key switches the game window's mode
// while the loading screen runs; a click that comes with the window's focus still acts.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/client_fixture.h"
#include "e2e/play_fixture.h"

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

// The window opens over the whole screen; F11 takes it to a window inside the screen. (Going back
// to borderless fullscreen asks the window manager, which the bare X server here does not run.)
TEST_F(ClientEndToEnd, F11TakesTheFullScreenWindowToAWindow) {
    stage();
    launch();
    ASSERT_TRUE(wait_for_loading_screen(60s * kTimeScale)) << log();
    const auto window = game_window();
    ASSERT_TRUE(window);
    const std::pair<int, int> screen_size(1280, 720);
    ASSERT_EQ(window_size(*screen, *window), screen_size);

    ASSERT_TRUE(press_key(*this, *window, "F11"));
    ASSERT_TRUE(wait_until([&] { return window_size(*screen, *window) != screen_size; }, 10s * kTimeScale))
        << "the window kept the whole screen after F11\n"
        << log();
    const auto windowed = window_size(*screen, *window);
    EXPECT_LT(windowed.first, screen_size.first);
    EXPECT_LT(windowed.second, screen_size.second);
    // The frames that follow are drawn at the new size.
    EXPECT_TRUE(wait_until([&] { return log_has("surface configured: Bgra8UnormSrgb " + std::to_string(windowed.first) +
                                                "x" + std::to_string(windowed.second)); },
                           10s * kTimeScale))
        << log();

    request_window_close(*screen, *window);
    const auto status = wait_exit(5s * kTimeScale);
    ASSERT_TRUE(status) << log();
    EXPECT_EQ(*status, 0) << log();
    expect_no_validation_message();
}

// SIGN IN clicked as the focus comes back to the game window, with the client held still meanwhile
// as a slow frame holds it (the world's pipelines building behind the login): the focus change and
// the click are read in one batch, and the click signs in all the same.
TEST_F(ClientPlay, ASignInClickThatComesWithTheFocusSignsIn) {
    using namespace at720;
    stage_offline();
    launch_client();
    ASSERT_TRUE(wait_until([&] { return log_has("engine state installed"); }, kBootBound)) << log();
    ASSERT_TRUE(wait_for_screen(
        "login_form", [](const Rgb8Image& s) { return count_pixels(s, kSignIn, gold) >= 11000; }, kReactBound));
    click(kLoginField);
    type("focus");
    click(kPasswordField);
    type("secret1");
    ASSERT_TRUE(wait_for_screen(
        "login_typed", [](const Rgb8Image& s) { return count_pixels(s, kLoginFieldText, typed_text) >= 20; },
        kReactBound));
    const auto window = game_window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(xdotool({"mousemove", "--sync", std::to_string(kSignIn.cx()), std::to_string(kSignIn.cy())}));
    ASSERT_TRUE(xdotool({"windowfocus", std::to_string(DefaultRootWindow(screen->x))}));
    std::this_thread::sleep_for(1s);
    hold_client();
    const bool focused = xdotool({"windowfocus", std::to_string(*window)});
    const bool down = focused && xdotool({"mousedown", "1"});
    std::this_thread::sleep_for(50ms);
    const bool up = down && xdotool({"mouseup", "1"});
    std::this_thread::sleep_for(250ms);
    resume_client();
    ASSERT_TRUE(focused && down && up) << "xdotool failed";
    EXPECT_TRUE(wait_for_screen(
        "character_list_after_focus_click",
        [](const Rgb8Image& s) {
            return count_pixels(s, kSignIn, gold) < 500 && count_pixels(s, kListButton, gold) >= 10500;
        },
        kReactBound))
        << "the SIGN IN click that came with the focus was lost";
}

}  // namespace
}  // namespace zo::e2e

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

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

// Every physical key the adapter can report, by its USB HID keyboard usage (HID Usage Tables 1.12,
// page 0x07) or, for the browser and media keys, the consumer-key numbers of SDL's own scancode
// list (SDL_scancode.h, 258 and up). Typed from those tables, not from our mapping.
TEST(WindowKeys, ScancodesMapToW3cCodes) {
    struct Case {
        PhysicalKey key;
        uint32_t scancode;
    };
    const Case cases[] = {
        {PhysicalKey::Backquote, 53}, {PhysicalKey::Backslash, 49}, {PhysicalKey::BracketLeft, 47},
        {PhysicalKey::BracketRight, 48}, {PhysicalKey::Comma, 54}, {PhysicalKey::Digit0, 39},
        {PhysicalKey::Digit1, 30}, {PhysicalKey::Digit2, 31}, {PhysicalKey::Digit3, 32}, {PhysicalKey::Digit4, 33},
        {PhysicalKey::Digit5, 34}, {PhysicalKey::Digit6, 35}, {PhysicalKey::Digit7, 36}, {PhysicalKey::Digit8, 37},
        {PhysicalKey::Digit9, 38}, {PhysicalKey::Equal, 46}, {PhysicalKey::IntlBackslash, 100},
        {PhysicalKey::IntlRo, 135}, {PhysicalKey::IntlYen, 137}, {PhysicalKey::KeyA, 4}, {PhysicalKey::KeyB, 5},
        {PhysicalKey::KeyC, 6}, {PhysicalKey::KeyD, 7}, {PhysicalKey::KeyE, 8}, {PhysicalKey::KeyF, 9},
        {PhysicalKey::KeyG, 10}, {PhysicalKey::KeyH, 11}, {PhysicalKey::KeyI, 12}, {PhysicalKey::KeyJ, 13},
        {PhysicalKey::KeyK, 14}, {PhysicalKey::KeyL, 15}, {PhysicalKey::KeyM, 16}, {PhysicalKey::KeyN, 17},
        {PhysicalKey::KeyO, 18}, {PhysicalKey::KeyP, 19}, {PhysicalKey::KeyQ, 20}, {PhysicalKey::KeyR, 21},
        {PhysicalKey::KeyS, 22}, {PhysicalKey::KeyT, 23}, {PhysicalKey::KeyU, 24}, {PhysicalKey::KeyV, 25},
        {PhysicalKey::KeyW, 26}, {PhysicalKey::KeyX, 27}, {PhysicalKey::KeyY, 28}, {PhysicalKey::KeyZ, 29},
        {PhysicalKey::Minus, 45}, {PhysicalKey::Period, 55}, {PhysicalKey::Quote, 52}, {PhysicalKey::Semicolon, 51},
        {PhysicalKey::Slash, 56}, {PhysicalKey::AltLeft, 226}, {PhysicalKey::AltRight, 230},
        {PhysicalKey::Backspace, 42}, {PhysicalKey::CapsLock, 57}, {PhysicalKey::ContextMenu, 101},
        {PhysicalKey::ControlLeft, 224}, {PhysicalKey::ControlRight, 228}, {PhysicalKey::Enter, 40},
        {PhysicalKey::MetaLeft, 227}, {PhysicalKey::MetaRight, 231}, {PhysicalKey::ShiftLeft, 225},
        {PhysicalKey::ShiftRight, 229}, {PhysicalKey::Space, 44}, {PhysicalKey::Tab, 43},
        {PhysicalKey::Convert, 138}, {PhysicalKey::KanaMode, 136}, {PhysicalKey::Lang1, 144},
        {PhysicalKey::Lang2, 145}, {PhysicalKey::Lang3, 146}, {PhysicalKey::Lang4, 147}, {PhysicalKey::Lang5, 148},
        {PhysicalKey::NonConvert, 139}, {PhysicalKey::Delete, 76}, {PhysicalKey::End, 77}, {PhysicalKey::Help, 117},
        {PhysicalKey::Home, 74}, {PhysicalKey::Insert, 73}, {PhysicalKey::PageDown, 78}, {PhysicalKey::PageUp, 75},
        {PhysicalKey::ArrowDown, 81}, {PhysicalKey::ArrowLeft, 80}, {PhysicalKey::ArrowRight, 79},
        {PhysicalKey::ArrowUp, 82}, {PhysicalKey::NumLock, 83}, {PhysicalKey::Numpad0, 98},
        {PhysicalKey::Numpad1, 89}, {PhysicalKey::Numpad2, 90}, {PhysicalKey::Numpad3, 91},
        {PhysicalKey::Numpad4, 92}, {PhysicalKey::Numpad5, 93}, {PhysicalKey::Numpad6, 94},
        {PhysicalKey::Numpad7, 95}, {PhysicalKey::Numpad8, 96}, {PhysicalKey::Numpad9, 97},
        {PhysicalKey::NumpadAdd, 87}, {PhysicalKey::NumpadBackspace, 187}, {PhysicalKey::NumpadClear, 216},
        {PhysicalKey::NumpadComma, 133}, {PhysicalKey::NumpadDecimal, 99}, {PhysicalKey::NumpadDivide, 84},
        {PhysicalKey::NumpadEnter, 88}, {PhysicalKey::NumpadEqual, 103}, {PhysicalKey::NumpadMultiply, 85},
        {PhysicalKey::NumpadSubtract, 86}, {PhysicalKey::Escape, 41}, {PhysicalKey::PrintScreen, 70},
        {PhysicalKey::ScrollLock, 71}, {PhysicalKey::Pause, 72}, {PhysicalKey::BrowserBack, 270},
        {PhysicalKey::BrowserForward, 271}, {PhysicalKey::BrowserHome, 269}, {PhysicalKey::BrowserRefresh, 273},
        {PhysicalKey::BrowserSearch, 268}, {PhysicalKey::MediaPlayPause, 261}, {PhysicalKey::MediaStop, 260},
        {PhysicalKey::MediaTrackNext, 258}, {PhysicalKey::MediaTrackPrevious, 259},
        {PhysicalKey::AudioVolumeDown, 129}, {PhysicalKey::AudioVolumeMute, 127}, {PhysicalKey::AudioVolumeUp, 128},
        {PhysicalKey::Power, 102}, {PhysicalKey::Sleep, 282}, {PhysicalKey::Copy, 124}, {PhysicalKey::Cut, 123},
        {PhysicalKey::Paste, 125}, {PhysicalKey::Undo, 122}, {PhysicalKey::F1, 58}, {PhysicalKey::F2, 59},
        {PhysicalKey::F3, 60}, {PhysicalKey::F4, 61}, {PhysicalKey::F5, 62}, {PhysicalKey::F6, 63},
        {PhysicalKey::F7, 64}, {PhysicalKey::F8, 65}, {PhysicalKey::F9, 66}, {PhysicalKey::F10, 67},
        {PhysicalKey::F11, 68}, {PhysicalKey::F12, 69}, {PhysicalKey::F13, 104}, {PhysicalKey::F14, 105},
        {PhysicalKey::F15, 106}, {PhysicalKey::F16, 107}, {PhysicalKey::F17, 108}, {PhysicalKey::F18, 109},
        {PhysicalKey::F19, 110}, {PhysicalKey::F20, 111}, {PhysicalKey::F21, 112}, {PhysicalKey::F22, 113},
        {PhysicalKey::F23, 114}, {PhysicalKey::F24, 115},
    };
    std::set<PhysicalKey> covered;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scancode);
        EXPECT_EQ(physical_key_from_scancode(c.scancode), c.key);
        covered.insert(c.key);
    }
    // The table names every key but these two: SDL 2.26 has no wake-up key.
    for (uint16_t k = 1; k <= static_cast<uint16_t>(PhysicalKey::F24); ++k) {
        const auto key = static_cast<PhysicalKey>(k);
        if (key == PhysicalKey::WakeUp) continue;
        EXPECT_TRUE(covered.count(key)) << "no scancode for key " << k;
    }
    // The consumer page's mute is the same key; unknown and reserved usages stay unidentified.
    EXPECT_EQ(physical_key_from_scancode(262), PhysicalKey::AudioVolumeMute);
    for (uint32_t unknown : {0u, 1u, 3u, 140u, 200u, 512u, 0xFFFFFFFFu}) {
        EXPECT_EQ(physical_key_from_scancode(unknown), PhysicalKey::Unidentified) << unknown;
    }
}

TEST(WindowFake, DeliversModifiersDropsAndBothWheelKinds) {
    EventLoop loop = create_fake_event_loop(FakeDisplay{});
    auto window = create_window(loop, WindowAttributes{});
    ASSERT_TRUE(window);
    const WindowId id = window_id(*window);
    WindowEvent mods = make_window_event(WindowEventKind::ModifiersChanged);
    mods.modifiers = KeyModifiers{true, false, true};
    WindowEvent drop = make_window_event(WindowEventKind::DroppedFile);
    drop.path = "/tmp/\xc3\xa9" "cusson.png";  // a name with a non-ASCII letter
    WindowEvent lines = make_window_event(WindowEventKind::MouseWheel);
    lines.y = -2.0;
    WindowEvent pixels = make_window_event(WindowEventKind::MouseWheel);
    pixels.wheel_kind = WheelDeltaKind::Pixels;
    pixels.y = 120.0;
    WindowEvent key = make_window_event(WindowEventKind::KeyboardInput);
    key.flag = true;
    key.physical = PhysicalKey::KeyQ;
    key.key = "Q";
    key.text = "q";
    for (const auto& e : {mods, drop, lines, pixels, key}) fake_push_window_event(loop, id, e);

    std::vector<WindowEvent> got;
    EventLoopHandlers h;
    h.window_event = [&](EventLoop&, WindowId, const WindowEvent& e) { got.push_back(e); };
    ASSERT_TRUE(pump_event_loop(loop, h));
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].kind, WindowEventKind::ModifiersChanged);
    EXPECT_EQ(got[0].modifiers, (KeyModifiers{true, false, true}));
    EXPECT_EQ(got[1].kind, WindowEventKind::DroppedFile);
    EXPECT_EQ(got[1].path, drop.path);
    EXPECT_EQ(got[2].wheel_kind, WheelDeltaKind::Lines);
    EXPECT_EQ(got[2].y, -2.0);
    EXPECT_EQ(got[3].wheel_kind, WheelDeltaKind::Pixels);
    EXPECT_EQ(got[3].y, 120.0);
    EXPECT_EQ(got[4].physical, PhysicalKey::KeyQ);
    EXPECT_EQ(got[4].text, "q");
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

// A Vulkan driver that offers XCB surfaces and no Xlib ones (SwiftShader): the window comes up
// without the user naming the Xlib-XCB library, and a user's own name for it is kept.
TEST(WindowSdl, AWindowComesUpOnADriverWithXcbSurfacesOnly) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    const char* manifest = "/usr/lib/chromium/vk_swiftshader_icd.json";
    if (!std::filesystem::exists(manifest)) GTEST_SKIP() << "no second Vulkan driver (scripts/install-deps installs it)";
    // The process's environment for the case, put back afterwards.
    struct Env {
        std::string name;
        std::optional<std::string> old;
        Env(std::string n, const char* value) : name(std::move(n)) {
            if (const char* v = std::getenv(name.c_str())) old = v;
            if (value) setenv(name.c_str(), value, 1);
            else unsetenv(name.c_str());
        }
        ~Env() {
            if (old) setenv(name.c_str(), old->c_str(), 1);
            else unsetenv(name.c_str());
        }
    };
    const Env driver("VK_ICD_FILENAMES", manifest);
    const Env xcb("SDL_X11_XCB_LIBRARY", nullptr);
    {
        auto loop = create_sdl_event_loop();
        ASSERT_TRUE(loop) << error_text(loop.error());
        WindowAttributes a;
        a.title = "window_test";
        a.inner_size = PixelSize{64, 48};
        a.visible = false;
        auto window = create_window(*loop, a);
        ASSERT_TRUE(window) << error_text(window.error());
        EXPECT_NE(native_window_handle(*window), nullptr);
    }
    // A name the user gave wins; one that names no library says why no window came up.
    const Env own("SDL_X11_XCB_LIBRARY", "libno-such-xcb-bridge.so");
    auto loop = create_sdl_event_loop();
    ASSERT_TRUE(loop) << error_text(loop.error());
    WindowAttributes a;
    a.title = "window_test";
    a.inner_size = PixelSize{64, 48};
    a.visible = false;
    auto window = create_window(*loop, a);
    ASSERT_FALSE(window);
    EXPECT_NE(error_text(window.error()).find("No Vulkan driver can draw into a window here"), std::string::npos)
        << error_text(window.error());
    EXPECT_NE(error_text(window.error()).find("libno-such-xcb-bridge.so"), std::string::npos) << error_text(window.error());
}


// A hidden window on the display with what its creation queued flushed: the SDL events a test
// pushes next are the only ones its loop hears.
struct SdlTestWindow {
    EventLoop loop;
    Window window;
    WindowId id = 0;
};
Result<SdlTestWindow> hidden_sdl_window() {
    auto loop = create_sdl_event_loop();
    if (!loop) return std::unexpected(loop.error());
    WindowAttributes a;
    a.title = "window_test";
    a.inner_size = PixelSize{320, 200};
    a.visible = false;
    auto window = create_window(*loop, a);
    if (!window) return std::unexpected(window.error());
    const WindowId id = window_id(*window);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return SdlTestWindow{std::move(*loop), std::move(*window), id};
}
// Hands what is queued to the handler and returns once the queue is drained.
Status pump_queued_events(EventLoop& loop, EventLoopHandlers& h) {
    h.events_drained = [](EventLoop& l) { exit_event_loop(l); };
    set_control_flow(loop, ControlFlow::Poll);
    return pump_event_loop(loop, h);
}

// A press and its release queued together with no motion before them (the pointer reached the
// place since the last motion the handler heard): the handler hears the place first, once.
TEST(WindowSdl, AButtonWithoutAMotionBeforeItMovesTheCursorThere) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    auto w = hidden_sdl_window();
    ASSERT_TRUE(w) << error_text(w.error());
    const WindowId id = w->id;

    const auto push_motion = [&](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    const auto push_button = [&](bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    push_motion(40, 30);
    push_button(true, 40, 30);   // where the motion left the pointer
    push_button(false, 40, 30);
    push_button(true, 150, 120);  // somewhere no motion named
    push_button(false, 150, 120);

    std::vector<std::string> heard;
    EventLoopHandlers h;
    h.window_event = [&](EventLoop&, WindowId, const WindowEvent& e) {
        if (e.kind == WindowEventKind::CursorMoved) heard.push_back("move " + std::to_string(static_cast<int>(e.x)) + "," + std::to_string(static_cast<int>(e.y)));
        if (e.kind == WindowEventKind::MouseInput) heard.push_back(e.flag ? "down" : "up");
    };
    ASSERT_TRUE(pump_queued_events(w->loop, h));
    EXPECT_EQ(heard, (std::vector<std::string>{"move 40,30", "down", "up", "move 150,120", "down", "up"}));
}


// Text that came with no key press (a character the keymap lacks, typed through a spare keycode,
// or an input method's commit) reaches the handler as one typing press per character; text a press
// brought travels with that press.
TEST(WindowSdl, TextWithoutAPressArrivesAsOnePressPerCharacter) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    auto w = hidden_sdl_window();
    ASSERT_TRUE(w) << error_text(w.error());
    const WindowId id = w->id;

    const auto push_text = [&](const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = id;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.windowID = id;
    press.key.state = SDL_PRESSED;
    press.key.keysym.scancode = SDL_SCANCODE_E;
    press.key.keysym.sym = SDLK_e;
    ASSERT_EQ(SDL_PushEvent(&press), 1) << SDL_GetError();
    push_text("\xC3\xA9");                                // the press's own text: é on a layout that has it
    push_text("\xF0\x9F\x98\x80\xE2\x98\xBA\xC3\xA9");  // 😀☺é with no press
    push_text("a\xFF");                                    // the valid start only

    std::vector<std::pair<PhysicalKey, std::string>> presses;
    EventLoopHandlers h;
    h.window_event = [&](EventLoop&, WindowId, const WindowEvent& e) {
        if (e.kind == WindowEventKind::KeyboardInput && e.flag) presses.emplace_back(e.physical, e.text);
    };
    ASSERT_TRUE(pump_queued_events(w->loop, h));
    using P = PhysicalKey;
    EXPECT_EQ(presses, (std::vector<std::pair<PhysicalKey, std::string>>{
                           {P::KeyE, "\xC3\xA9"},
                           {P::Unidentified, "\xF0\x9F\x98\x80"},
                           {P::Unidentified, "\xE2\x98\xBA"},
                           {P::Unidentified, "\xC3\xA9"},
                           {P::Unidentified, "a"},
                       }));
}

}  // namespace
}  // namespace zo

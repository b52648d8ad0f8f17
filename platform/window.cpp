#include "platform/window.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/utf8.h"

#if defined(ZO_HAVE_SDL)
#include <SDL.h>
#include <SDL_vulkan.h>
#endif

namespace zo {

struct EventLoopImpl {
    bool fake = false;
    bool sdl_video = false;
    ControlFlow flow = ControlFlow::Wait;
    bool exit = false;
    FakeDisplay display;
    std::vector<std::weak_ptr<WindowImpl>> windows;
    std::deque<std::pair<WindowId, WindowEvent>> fake_events;
    uint32_t max_iterations = 1000;
    WindowId next_fake_id = 1;
    std::vector<WindowAttributes> fake_requests;
    KeyModifiers modifiers;  // as last delivered
    std::optional<std::pair<int32_t, int32_t>> cursor;  // the pointer's place as last delivered

    ~EventLoopImpl() {
#if defined(ZO_HAVE_SDL)
        if (sdl_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
#endif
    }
};

struct WindowImpl {
    std::shared_ptr<EventLoopImpl> loop;  // keeps the library initialised while the window lives
    WindowId id = 0;
    bool redraw_requested = false;
    FakeWindowState fake;
    std::optional<Cursor> cursor;  // the library does not own the cursor it shows
#if defined(ZO_HAVE_SDL)
    SDL_Window* sdl = nullptr;
    ~WindowImpl() {
        if (sdl) SDL_DestroyWindow(sdl);
    }
#endif
};

struct CursorImpl {
    std::shared_ptr<EventLoopImpl> loop;
    FakeCursorInfo fake;
#if defined(ZO_HAVE_SDL)
    SDL_Cursor* sdl = nullptr;
    ~CursorImpl() {
        if (sdl) SDL_FreeCursor(sdl);
    }
#endif
};

void sort_video_modes(std::vector<VideoMode>& modes) {
    std::stable_sort(modes.begin(), modes.end(), [](const VideoMode& a, const VideoMode& b) {
        if (a.width != b.width) return a.width > b.width;
        if (a.height != b.height) return a.height > b.height;
        if (a.refresh_rate_millihertz != b.refresh_rate_millihertz)
            return a.refresh_rate_millihertz > b.refresh_rate_millihertz;
        return a.bit_depth > b.bit_depth;
    });
}

// SDL scancodes are the USB HID keyboard usages (page 7) plus a few consumer keys from 258 up.
PhysicalKey physical_key_from_scancode(uint32_t scancode) {
    switch (scancode) {
        case 53: return PhysicalKey::Backquote;
        case 49: return PhysicalKey::Backslash;
        case 47: return PhysicalKey::BracketLeft;
        case 48: return PhysicalKey::BracketRight;
        case 54: return PhysicalKey::Comma;
        case 39: return PhysicalKey::Digit0;
        case 30: return PhysicalKey::Digit1;
        case 31: return PhysicalKey::Digit2;
        case 32: return PhysicalKey::Digit3;
        case 33: return PhysicalKey::Digit4;
        case 34: return PhysicalKey::Digit5;
        case 35: return PhysicalKey::Digit6;
        case 36: return PhysicalKey::Digit7;
        case 37: return PhysicalKey::Digit8;
        case 38: return PhysicalKey::Digit9;
        case 46: return PhysicalKey::Equal;
        case 100: return PhysicalKey::IntlBackslash;
        case 135: return PhysicalKey::IntlRo;
        case 137: return PhysicalKey::IntlYen;
        case 4: return PhysicalKey::KeyA;
        case 5: return PhysicalKey::KeyB;
        case 6: return PhysicalKey::KeyC;
        case 7: return PhysicalKey::KeyD;
        case 8: return PhysicalKey::KeyE;
        case 9: return PhysicalKey::KeyF;
        case 10: return PhysicalKey::KeyG;
        case 11: return PhysicalKey::KeyH;
        case 12: return PhysicalKey::KeyI;
        case 13: return PhysicalKey::KeyJ;
        case 14: return PhysicalKey::KeyK;
        case 15: return PhysicalKey::KeyL;
        case 16: return PhysicalKey::KeyM;
        case 17: return PhysicalKey::KeyN;
        case 18: return PhysicalKey::KeyO;
        case 19: return PhysicalKey::KeyP;
        case 20: return PhysicalKey::KeyQ;
        case 21: return PhysicalKey::KeyR;
        case 22: return PhysicalKey::KeyS;
        case 23: return PhysicalKey::KeyT;
        case 24: return PhysicalKey::KeyU;
        case 25: return PhysicalKey::KeyV;
        case 26: return PhysicalKey::KeyW;
        case 27: return PhysicalKey::KeyX;
        case 28: return PhysicalKey::KeyY;
        case 29: return PhysicalKey::KeyZ;
        case 45: return PhysicalKey::Minus;
        case 55: return PhysicalKey::Period;
        case 52: return PhysicalKey::Quote;
        case 51: return PhysicalKey::Semicolon;
        case 56: return PhysicalKey::Slash;
        case 226: return PhysicalKey::AltLeft;
        case 230: return PhysicalKey::AltRight;
        case 42: return PhysicalKey::Backspace;
        case 57: return PhysicalKey::CapsLock;
        case 101: return PhysicalKey::ContextMenu;
        case 224: return PhysicalKey::ControlLeft;
        case 228: return PhysicalKey::ControlRight;
        case 40: return PhysicalKey::Enter;
        case 227: return PhysicalKey::MetaLeft;
        case 231: return PhysicalKey::MetaRight;
        case 225: return PhysicalKey::ShiftLeft;
        case 229: return PhysicalKey::ShiftRight;
        case 44: return PhysicalKey::Space;
        case 43: return PhysicalKey::Tab;
        case 138: return PhysicalKey::Convert;
        case 136: return PhysicalKey::KanaMode;
        case 144: return PhysicalKey::Lang1;
        case 145: return PhysicalKey::Lang2;
        case 146: return PhysicalKey::Lang3;
        case 147: return PhysicalKey::Lang4;
        case 148: return PhysicalKey::Lang5;
        case 139: return PhysicalKey::NonConvert;
        case 76: return PhysicalKey::Delete;
        case 77: return PhysicalKey::End;
        case 117: return PhysicalKey::Help;
        case 74: return PhysicalKey::Home;
        case 73: return PhysicalKey::Insert;
        case 78: return PhysicalKey::PageDown;
        case 75: return PhysicalKey::PageUp;
        case 81: return PhysicalKey::ArrowDown;
        case 80: return PhysicalKey::ArrowLeft;
        case 79: return PhysicalKey::ArrowRight;
        case 82: return PhysicalKey::ArrowUp;
        case 83: return PhysicalKey::NumLock;
        case 98: return PhysicalKey::Numpad0;
        case 89: return PhysicalKey::Numpad1;
        case 90: return PhysicalKey::Numpad2;
        case 91: return PhysicalKey::Numpad3;
        case 92: return PhysicalKey::Numpad4;
        case 93: return PhysicalKey::Numpad5;
        case 94: return PhysicalKey::Numpad6;
        case 95: return PhysicalKey::Numpad7;
        case 96: return PhysicalKey::Numpad8;
        case 97: return PhysicalKey::Numpad9;
        case 87: return PhysicalKey::NumpadAdd;
        case 187: return PhysicalKey::NumpadBackspace;
        case 216: return PhysicalKey::NumpadClear;
        case 133: return PhysicalKey::NumpadComma;
        case 99: return PhysicalKey::NumpadDecimal;
        case 84: return PhysicalKey::NumpadDivide;
        case 88: return PhysicalKey::NumpadEnter;
        case 103: return PhysicalKey::NumpadEqual;
        case 85: return PhysicalKey::NumpadMultiply;
        case 86: return PhysicalKey::NumpadSubtract;
        case 41: return PhysicalKey::Escape;
        case 70: return PhysicalKey::PrintScreen;
        case 71: return PhysicalKey::ScrollLock;
        case 72: return PhysicalKey::Pause;
        case 270: return PhysicalKey::BrowserBack;
        case 271: return PhysicalKey::BrowserForward;
        case 269: return PhysicalKey::BrowserHome;
        case 273: return PhysicalKey::BrowserRefresh;
        case 268: return PhysicalKey::BrowserSearch;
        case 261: return PhysicalKey::MediaPlayPause;
        case 260: return PhysicalKey::MediaStop;
        case 258: return PhysicalKey::MediaTrackNext;
        case 259: return PhysicalKey::MediaTrackPrevious;
        case 129: return PhysicalKey::AudioVolumeDown;
        case 127: return PhysicalKey::AudioVolumeMute;
        case 128: return PhysicalKey::AudioVolumeUp;
        case 102: return PhysicalKey::Power;
        case 282: return PhysicalKey::Sleep;
        case 124: return PhysicalKey::Copy;
        case 123: return PhysicalKey::Cut;
        case 125: return PhysicalKey::Paste;
        case 122: return PhysicalKey::Undo;
        case 58: return PhysicalKey::F1;
        case 59: return PhysicalKey::F2;
        case 60: return PhysicalKey::F3;
        case 61: return PhysicalKey::F4;
        case 62: return PhysicalKey::F5;
        case 63: return PhysicalKey::F6;
        case 64: return PhysicalKey::F7;
        case 65: return PhysicalKey::F8;
        case 66: return PhysicalKey::F9;
        case 67: return PhysicalKey::F10;
        case 68: return PhysicalKey::F11;
        case 69: return PhysicalKey::F12;
        case 104: return PhysicalKey::F13;
        case 105: return PhysicalKey::F14;
        case 106: return PhysicalKey::F15;
        case 107: return PhysicalKey::F16;
        case 108: return PhysicalKey::F17;
        case 109: return PhysicalKey::F18;
        case 110: return PhysicalKey::F19;
        case 111: return PhysicalKey::F20;
        case 112: return PhysicalKey::F21;
        case 113: return PhysicalKey::F22;
        case 114: return PhysicalKey::F23;
        case 115: return PhysicalKey::F24;
        // The consumer page's mute and the numpad's own power key: the same keys by another usage.
        case 262: return PhysicalKey::AudioVolumeMute;
        default: return PhysicalKey::Unidentified;
    }
}

namespace {

bool rgba_view_valid(const RgbaView& image) {
    return image.width > 0 && image.height > 0 &&
           uint64_t{image.width} * image.height * 4 == image.pixels.size();
}

// Squared distance from a point to a rectangle (0 inside).
uint64_t distance_to_rect(PixelPoint p, PixelPoint origin, PixelSize size) {
    auto axis = [](int64_t v, int64_t lo, int64_t len) -> uint64_t {
        const int64_t hi = lo + len;
        if (v < lo) return static_cast<uint64_t>(lo - v);
        if (v >= hi) return static_cast<uint64_t>(v - hi + 1);
        return 0;
    };
    const uint64_t dx = axis(p.x, origin.x, size.width), dy = axis(p.y, origin.y, size.height);
    return dx * dx + dy * dy;
}

#if defined(ZO_HAVE_SDL)
Monitor sdl_monitor(int index) {
    Monitor m;
    m.id = static_cast<uint32_t>(index);
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(index, &r) == 0) {
        m.position = PixelPoint{r.x, r.y};
        m.size = PixelSize{static_cast<uint32_t>(std::max(r.w, 0)), static_cast<uint32_t>(std::max(r.h, 0))};
    } else {
        SDL_DisplayMode dm{};
        if (SDL_GetDesktopDisplayMode(index, &dm) == 0)
            m.size = PixelSize{static_cast<uint32_t>(std::max(dm.w, 0)), static_cast<uint32_t>(std::max(dm.h, 0))};
    }
    SDL_Rect u{};
    if (SDL_GetDisplayUsableBounds(index, &u) == 0) m.work_area = PixelRect{u.x, u.y, u.w, u.h};
    const int n = SDL_GetNumDisplayModes(index);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode dm{};
        if (SDL_GetDisplayMode(index, i, &dm) != 0 || dm.w <= 0 || dm.h <= 0) continue;
        m.video_modes.push_back(VideoMode{static_cast<uint32_t>(dm.w), static_cast<uint32_t>(dm.h),
                                          static_cast<uint32_t>(std::max(dm.refresh_rate, 0)) * 1000u,
                                          static_cast<uint16_t>(SDL_BITSPERPIXEL(dm.format))});
    }
    sort_video_modes(m.video_modes);
    return m;
}

void sdl_borders(SDL_Window* w, int& top, int& left, int& bottom, int& right) {
    top = left = bottom = right = 0;
    if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
}

std::optional<WindowEvent> translate_window_event(const SDL_WindowEvent& e, SDL_Window* w) {
    WindowEvent out;
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE: out.kind = WindowEventKind::CloseRequested; return out;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int pw = 0, ph = 0;
            if (w) SDL_GetWindowSizeInPixels(w, &pw, &ph);
            out.kind = WindowEventKind::Resized;
            out.size = PixelSize{static_cast<uint32_t>(std::max(pw, 0)), static_cast<uint32_t>(std::max(ph, 0))};
            return out;
        }
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.kind = WindowEventKind::Focused; out.flag = true; return out;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = WindowEventKind::Focused; out.flag = false; return out;
        case SDL_WINDOWEVENT_LEAVE: out.kind = WindowEventKind::CursorLeft; return out;
        case SDL_WINDOWEVENT_MINIMIZED: out.kind = WindowEventKind::Minimized; return out;
        case SDL_WINDOWEVENT_RESTORED: out.kind = WindowEventKind::Restored; return out;
        default: return std::nullopt;
    }
}

MouseButton translate_button(uint8_t b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        default: return MouseButton::Other;
    }
}

std::shared_ptr<WindowImpl> find_window(EventLoopImpl& loop, WindowId id) {
    for (auto& weak : loop.windows) {
        if (auto w = weak.lock(); w && w->id == id) return w;
    }
    return nullptr;
}

// A modifiers event whenever Shift, Alt or Control differ from what the handler last heard. Key
// events carry the state as it was when the key moved; SDL_GetModState is the state after the
// whole queue, which would run ahead of a quick Shift+key.
void deliver_modifiers(EventLoop& loop, WindowId id, const EventLoopHandlers& handlers, uint16_t m) {
    const KeyModifiers now{(m & KMOD_SHIFT) != 0, (m & KMOD_ALT) != 0, (m & KMOD_CTRL) != 0};
    if (now == loop.impl->modifiers) return;
    loop.impl->modifiers = now;
    WindowEvent ev = make_window_event(WindowEventKind::ModifiersChanged);
    ev.modifiers = now;
    if (handlers.window_event) handlers.window_event(loop, id, ev);
}

// Hands one SDL event to the handler; exposure only marks the window for a redraw.
void dispatch_sdl_event(EventLoop& loop, const SDL_Event& e, const EventLoopHandlers& handlers) {
    auto deliver = [&](WindowId id, const WindowEvent& ev) {
        if (handlers.window_event) handlers.window_event(loop, id, ev);
    };
    switch (e.type) {
        case SDL_QUIT:
            for (auto& weak : loop.impl->windows) {
                if (auto w = weak.lock()) deliver(w->id, make_window_event(WindowEventKind::CloseRequested));
            }
            return;
        case SDL_WINDOWEVENT: {
            auto w = find_window(*loop.impl, e.window.windowID);
            if (!w) return;
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                w->redraw_requested = true;
                return;
            }
            if (auto ev = translate_window_event(e.window, w->sdl)) deliver(w->id, *ev);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) deliver_modifiers(loop, w->id, handlers, static_cast<uint16_t>(SDL_GetModState()));
            return;
        }
        case SDL_MOUSEMOTION: {
            WindowEvent ev = make_window_event(WindowEventKind::CursorMoved);
            ev.x = e.motion.x;
            ev.y = e.motion.y;
            loop.impl->cursor = std::pair{e.motion.x, e.motion.y};
            deliver(e.motion.windowID, ev);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // A button acts where it went down or up: when no motion told the handler of that place
            // (the pointer reached it since the last one heard), the place comes first.
            const std::pair<int32_t, int32_t> at{e.button.x, e.button.y};
            if (loop.impl->cursor != at) {
                loop.impl->cursor = at;
                WindowEvent moved = make_window_event(WindowEventKind::CursorMoved);
                moved.x = at.first;
                moved.y = at.second;
                deliver(e.button.windowID, moved);
            }
            WindowEvent ev = make_window_event(WindowEventKind::MouseInput);
            ev.flag = e.type == SDL_MOUSEBUTTONDOWN;
            ev.button = translate_button(e.button.button);
            deliver(e.button.windowID, ev);
            return;
        }
        case SDL_MOUSEWHEEL: {
            WindowEvent ev = make_window_event(WindowEventKind::MouseWheel);
            ev.x = e.wheel.preciseX;
            ev.y = e.wheel.preciseY;
            ev.wheel_kind = WheelDeltaKind::Lines;  // SDL2 reports every wheel in notches
            deliver(e.wheel.windowID, ev);
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            deliver_modifiers(loop, e.key.windowID, handlers, e.key.keysym.mod);
            WindowEvent ev = make_window_event(WindowEventKind::KeyboardInput);
            ev.flag = e.type == SDL_KEYDOWN;
            ev.repeat = e.key.repeat != 0;
            ev.key = SDL_GetKeyName(e.key.keysym.sym);
            ev.physical = physical_key_from_scancode(static_cast<uint32_t>(e.key.keysym.scancode));
            // The text a press types arrives as the very next event; it travels with the press.
            SDL_Event next;
            if (ev.flag && SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
                next.type == SDL_TEXTINPUT && next.text.windowID == e.key.windowID &&
                SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1) {
                ev.text = next.text.text;
            }
            deliver(e.key.windowID, ev);
            return;
        }
        case SDL_DROPFILE: {
            if (!e.drop.file) return;
            WindowEvent ev = make_window_event(WindowEventKind::DroppedFile);
            ev.path = e.drop.file;  // SDL hands over UTF-8
            SDL_free(e.drop.file);
            deliver(e.drop.windowID, ev);
            return;
        }
        case SDL_TEXTINPUT: {
            // Text no press came with: a character the keymap lacks (typed through a spare keycode)
            // or an input method's commit. Each character is a press of an unidentified key that
            // types it, as a layout's own key would.
            const std::string_view text = e.text.text;
            size_t i = 0;
            char32_t cp = 0;
            size_t length = 0;
            while (i < text.size() && utf8_decode_at(text, i, cp, length) && length > 0) {
                WindowEvent ev = make_window_event(WindowEventKind::KeyboardInput);
                ev.flag = true;
                ev.key = std::string(text.substr(i, length));
                ev.text = ev.key;
                deliver(e.text.windowID, ev);
                i += length;
            }
            return;
        }
        default: return;
    }
}
#endif

std::vector<std::shared_ptr<WindowImpl>> live_windows(EventLoopImpl& loop) {
    std::vector<std::shared_ptr<WindowImpl>> out;
    std::erase_if(loop.windows, [](const std::weak_ptr<WindowImpl>& w) { return w.expired(); });
    for (auto& weak : loop.windows) {
        if (auto w = weak.lock()) out.push_back(std::move(w));
    }
    return out;
}

bool any_redraw_pending(EventLoopImpl& loop) {
    for (auto& w : live_windows(loop)) {
        if (w->redraw_requested) return true;
    }
    return false;
}

void deliver_redraws(EventLoop& loop, const EventLoopHandlers& handlers) {
    for (auto& w : live_windows(*loop.impl)) {
        if (loop.impl->exit) return;
        if (!w->redraw_requested) continue;
        w->redraw_requested = false;
        if (handlers.window_event) handlers.window_event(loop, w->id, make_window_event(WindowEventKind::RedrawRequested));
    }
}

const Monitor* fake_monitor(const EventLoopImpl& loop, size_t index) {
    return index < loop.display.monitors.size() ? &loop.display.monitors[index] : nullptr;
}

}  // namespace

// ---- event loop --------------------------------------------------------------------------------

std::string display_unavailable_text(const char* x11_display, const char* wayland_display) {
    const auto set = [](const char* v) { return v && *v; };
    if (set(x11_display)) return std::string("Cannot open the display \"") + x11_display + "\": no X server answers there";
    if (set(wayland_display))
        return std::string("Cannot open the display \"") + wayland_display + "\": no Wayland compositor answers there";
    return "Cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set";
}

Result<EventLoop> create_sdl_event_loop() {
#if defined(ZO_HAVE_SDL)
    // On a Vulkan driver whose X11 surfaces are XCB ones only, SDL opens the Xlib-XCB bridge by
    // its development-package name ("libX11-xcb.so"), which a player's machine lacks: it is given
    // the runtime library's name instead, unless the user named one.
    SDL_setenv("SDL_X11_XCB_LIBRARY", "libX11-xcb.so.1", 0);
    // SDL drops a press it reads within 10 ms of the window's focus arriving, as the click that
    // focused the window. The 10 ms run when the events are read, not when they happened: a focus
    // change and a click queued behind one slow frame are read together, and the click was lost.
    // Every click acts, whatever the frame time.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return make_error(std::string("SDL video: ") + SDL_GetError());
    // When no display answers, SDL falls back to a driver without a screen, and the failure would
    // surface later as the Vulkan driver's; a driver of that kind counts only when it was asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || !*asked) && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return make_error(display_unavailable_text(SDL_getenv("DISPLAY"), SDL_getenv("WAYLAND_DISPLAY")));
    }
    auto impl = std::make_shared<EventLoopImpl>();
    impl->sdl_video = true;
    return EventLoop{impl};
#else
    return make_error("No window library in this build");
#endif
}

EventLoop create_fake_event_loop(FakeDisplay display) {
    auto impl = std::make_shared<EventLoopImpl>();
    impl->fake = true;
    impl->display = std::move(display);
    for (auto& m : impl->display.monitors) sort_video_modes(m.video_modes);
    return EventLoop{impl};
}

bool is_fake_event_loop(const EventLoop& loop) { return loop.impl && loop.impl->fake; }

void fake_push_window_event(EventLoop& loop, WindowId id, WindowEvent event) {
    loop.impl->fake_events.emplace_back(id, std::move(event));
}

void fake_set_max_iterations(EventLoop& loop, uint32_t iterations) { loop.impl->max_iterations = iterations; }

Status pump_event_loop(EventLoop& loop, const EventLoopHandlers& handlers) {
    EventLoopImpl& impl = *loop.impl;
    if (handlers.resumed) handlers.resumed(loop);
    uint32_t iterations = 0;
    while (!impl.exit) {
        if (impl.fake) {
            if (iterations++ >= impl.max_iterations) break;
            // A waiting fake loop with nothing to do would sleep for ever: it ends instead.
            if (impl.flow == ControlFlow::Wait && impl.fake_events.empty() && !any_redraw_pending(impl)) break;
            while (!impl.fake_events.empty() && !impl.exit) {
                auto [id, ev] = std::move(impl.fake_events.front());
                impl.fake_events.pop_front();
                if (handlers.window_event) handlers.window_event(loop, id, ev);
            }
        } else {
#if defined(ZO_HAVE_SDL)
            SDL_Event e;
            if (impl.flow == ControlFlow::Wait && !any_redraw_pending(impl)) {
                if (SDL_WaitEvent(&e) == 0) return make_error(std::string("SDL event wait: ") + SDL_GetError());
                dispatch_sdl_event(loop, e, handlers);
            }
            while (!impl.exit && SDL_PollEvent(&e)) dispatch_sdl_event(loop, e, handlers);
#endif
        }
        if (impl.exit) break;
        deliver_redraws(loop, handlers);
        if (impl.exit) break;
        if (handlers.events_drained) handlers.events_drained(loop);
    }
    return {};
}

void exit_event_loop(EventLoop& loop) { loop.impl->exit = true; }
bool exit_requested(const EventLoop& loop) { return loop.impl->exit; }
void set_control_flow(EventLoop& loop, ControlFlow flow) { loop.impl->flow = flow; }
ControlFlow control_flow(const EventLoop& loop) { return loop.impl->flow; }

// ---- monitors ----------------------------------------------------------------------------------

std::vector<Monitor> available_monitors(const EventLoop& loop) {
    if (loop.impl->fake) return loop.impl->display.monitors;
    std::vector<Monitor> out;
#if defined(ZO_HAVE_SDL)
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) out.push_back(sdl_monitor(i));
#endif
    return out;
}

std::optional<Monitor> primary_monitor(const EventLoop& loop) {
    if (loop.impl->fake) {
        const auto& d = loop.impl->display;
        if (!d.primary || *d.primary >= d.monitors.size()) return std::nullopt;
        return d.monitors[*d.primary];
    }
#if defined(ZO_HAVE_SDL)
    // SDL lists the primary display first.
    if (SDL_GetNumVideoDisplays() > 0) return sdl_monitor(0);
#endif
    return std::nullopt;
}

std::optional<Monitor> monitor_from_point(const EventLoop& loop, PixelPoint point) {
    std::optional<Monitor> best;
    uint64_t best_distance = std::numeric_limits<uint64_t>::max();
    for (auto& m : available_monitors(loop)) {
        const uint64_t d = distance_to_rect(point, m.position.value_or(PixelPoint{}), m.size);
        if (d < best_distance) {
            best_distance = d;
            best = std::move(m);
        }
    }
    return best;
}

std::optional<PixelSize> system_frame_size(const EventLoop& loop, PixelSize inner) {
    if (loop.impl->fake) {
        if (!loop.impl->display.system_frame) return std::nullopt;
        return PixelSize{inner.width + loop.impl->display.system_frame->width,
                         inner.height + loop.impl->display.system_frame->height};
    }
    // The window manager decides the frame here; it is known only once a window has one.
    return std::nullopt;
}

// ---- windows -----------------------------------------------------------------------------------

Result<Window> create_window(EventLoop& loop, const WindowAttributes& a) {
    auto w = std::make_shared<WindowImpl>();
    w->loop = loop.impl;
    if (loop.impl->fake) {
        loop.impl->fake_requests.push_back(a);
        loop.impl->fake_requests.back().icon.reset();
        if (loop.impl->display.refuse_windows) return make_error("The fake display refuses windows");
        w->id = loop.impl->next_fake_id++;
        w->fake.attributes = a;
        w->fake.attributes.icon.reset();
        w->fake.has_icon = a.icon && rgba_view_valid(*a.icon);
        w->fake.inner = a.inner_size;
        w->fake.outer_position = a.position.value_or(PixelPoint{});
        w->fake.decorated = a.decorations;
        w->fake.visible = a.visible;
        w->fake.focused = a.visible && loop.impl->display.focused_on_show;
        const auto& monitors = loop.impl->display.monitors;
        for (size_t i = 0; i < monitors.size(); ++i) {
            if (distance_to_rect(w->fake.outer_position, monitors[i].position.value_or(PixelPoint{}), monitors[i].size) == 0) {
                w->fake.monitor = i;
                break;
            }
        }
        loop.impl->windows.push_back(w);
        return Window{w};
    }
#if defined(ZO_HAVE_SDL)
    Uint32 flags = SDL_WINDOW_VULKAN | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= a.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (!a.decorations) flags |= SDL_WINDOW_BORDERLESS;
    if (a.resizable) flags |= SDL_WINDOW_RESIZABLE;
    const int x = a.position ? a.position->x : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
    const int y = a.position ? a.position->y : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
    const int iw = static_cast<int>(std::min<uint32_t>(a.inner_size.width, 16384));
    const int ih = static_cast<int>(std::min<uint32_t>(a.inner_size.height, 16384));
    // The Vulkan loader and the surface library the driver needs are loaded first, so a failure
    // there is reported as what it is; the window then holds its own reference.
    if (SDL_Vulkan_LoadLibrary(nullptr) != 0)
        return make_error(std::string("No Vulkan driver can draw into a window here: ") + SDL_GetError());
    w->sdl = SDL_CreateWindow(a.title.c_str(), x, y, iw, ih, flags);
    SDL_Vulkan_UnloadLibrary();
    if (!w->sdl) return make_error(std::string("SDL window: ") + SDL_GetError());
    w->id = SDL_GetWindowID(w->sdl);
    if (a.icon && rgba_view_valid(*a.icon)) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(a.icon->pixels.data()),
                                                            static_cast<int>(a.icon->width),
                                                            static_cast<int>(a.icon->height), 32,
                                                            static_cast<int>(a.icon->width * 4), SDL_PIXELFORMAT_RGBA32);
        if (s) {
            SDL_SetWindowIcon(w->sdl, s);
            SDL_FreeSurface(s);
        }
    }
    loop.impl->windows.push_back(w);
    return Window{w};
#else
    return make_error("No window library in this build");
#endif
}

WindowId window_id(const Window& window) { return window.impl->id; }

std::string window_title(const Window& window) {
    const WindowImpl& w = *window.impl;
    if (w.loop->fake) return w.fake.attributes.title;
#if defined(ZO_HAVE_SDL)
    const char* t = SDL_GetWindowTitle(w.sdl);
    return t ? std::string(t) : std::string();
#else
    return {};
#endif
}

EventLoop window_event_loop(const Window& window) { return EventLoop{window.impl->loop}; }

void* native_window_handle(const Window& window) {
#if defined(ZO_HAVE_SDL)
    return window.impl->sdl;
#else
    (void)window;
    return nullptr;
#endif
}

std::optional<Monitor> current_monitor(const Window& window) {
    const WindowImpl& w = *window.impl;
    if (w.loop->fake) {
        const Monitor* m = fake_monitor(*w.loop, w.fake.monitor);
        if (!m) return std::nullopt;
        return *m;
    }
#if defined(ZO_HAVE_SDL)
    const int index = SDL_GetWindowDisplayIndex(w.sdl);
    if (index >= 0) return sdl_monitor(index);
#endif
    return std::nullopt;
}

PixelSize inner_size(const Window& window) {
    const WindowImpl& w = *window.impl;
    if (w.loop->fake) return w.fake.inner;
#if defined(ZO_HAVE_SDL)
    int pw = 0, ph = 0;
    SDL_GetWindowSizeInPixels(w.sdl, &pw, &ph);
    return PixelSize{static_cast<uint32_t>(std::max(pw, 0)), static_cast<uint32_t>(std::max(ph, 0))};
#else
    return {};
#endif
}

std::optional<PixelSize> outer_size(const Window& window) {
    const WindowImpl& w = *window.impl;
    if (w.loop->fake) {
        if (!w.fake.decorated || w.fake.fullscreen != FullscreenKind::None) return w.fake.inner;
        return PixelSize{w.fake.inner.width + w.loop->display.frame.width,
                         w.fake.inner.height + w.loop->display.frame.height};
    }
#if defined(ZO_HAVE_SDL)
    int top, left, bottom, right;
    sdl_borders(w.sdl, top, left, bottom, right);
    const PixelSize in = inner_size(window);
    return PixelSize{in.width + static_cast<uint32_t>(std::max(left + right, 0)),
                     in.height + static_cast<uint32_t>(std::max(top + bottom, 0))};
#else
    return std::nullopt;
#endif
}

std::optional<PixelPoint> outer_position(const Window& window) {
    const WindowImpl& w = *window.impl;
    if (w.loop->fake) return w.fake.outer_position;
#if defined(ZO_HAVE_SDL)
    int x = 0, y = 0, top, left, bottom, right;
    SDL_GetWindowPosition(w.sdl, &x, &y);
    sdl_borders(w.sdl, top, left, bottom, right);
    return PixelPoint{x - left, y - top};
#else
    return std::nullopt;
#endif
}

void request_inner_size(const Window& window, PixelSize size) {
    WindowImpl& w = *window.impl;
    if (w.loop->fake) {
        if (w.fake.fullscreen == FullscreenKind::None) w.fake.inner = size;
        return;
    }
#if defined(ZO_HAVE_SDL)
    SDL_SetWindowSize(w.sdl, static_cast<int>(std::min<uint32_t>(size.width, 16384)),
                      static_cast<int>(std::min<uint32_t>(size.height, 16384)));
#endif
}

void set_outer_position(const Window& window, PixelPoint position) {
    WindowImpl& w = *window.impl;
    if (w.loop->fake) {
        w.fake.outer_position = position;
        return;
    }
#if defined(ZO_HAVE_SDL)
    int top, left, bottom, right;
    sdl_borders(w.sdl, top, left, bottom, right);
    SDL_SetWindowPosition(w.sdl, position.x + left, position.y + top);
#endif
}

void set_decorations(const Window& window, bool on) {
    WindowImpl& w = *window.impl;
    if (w.loop->fake) {
        w.fake.decorated = on;
        return;
    }
#if defined(ZO_HAVE_SDL)
    SDL_SetWindowBordered(w.sdl, on ? SDL_TRUE : SDL_FALSE);
#endif
}

void set_fullscreen(const Window& window, FullscreenKind kind, const VideoMode* mode) {
    WindowImpl& w = *window.impl;
    if (kind == FullscreenKind::Exclusive && !mode) kind = FullscreenKind::Borderless;
    if (w.loop->fake) {
        w.fake.fullscreen = kind;
        w.fake.video_mode = kind == FullscreenKind::Exclusive ? std::optional<VideoMode>(*mode) : std::nullopt;
        if (const Monitor* m = fake_monitor(*w.loop, w.fake.monitor); m && kind != FullscreenKind::None) {
            w.fake.outer_position = m->position.value_or(PixelPoint{});
            w.fake.inner = kind == FullscreenKind::Exclusive ? PixelSize{mode->width, mode->height} : m->size;
        }
        return;
    }
#if defined(ZO_HAVE_SDL)
    switch (kind) {
        case FullscreenKind::None: SDL_SetWindowFullscreen(w.sdl, 0); return;
        case FullscreenKind::Borderless: {
            // The request is the window manager's to carry out: where none runs, the window kept the
            // size and place it had. It takes the screen's first, so it fills it either way.
            SDL_Rect bounds{};
            const int display = std::max(SDL_GetWindowDisplayIndex(w.sdl), 0);
            if ((SDL_GetWindowFlags(w.sdl) & SDL_WINDOW_FULLSCREEN) == 0 && SDL_GetDisplayBounds(display, &bounds) == 0) {
                SDL_SetWindowPosition(w.sdl, bounds.x, bounds.y);
                SDL_SetWindowSize(w.sdl, bounds.w, bounds.h);
            }
            SDL_SetWindowFullscreen(w.sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
            return;
        }
        case FullscreenKind::Exclusive: {
            SDL_DisplayMode dm{};
            dm.w = static_cast<int>(mode->width);
            dm.h = static_cast<int>(mode->height);
            dm.refresh_rate = static_cast<int>(mode->refresh_rate_millihertz / 1000);
            SDL_DisplayMode closest{};
            const int display = std::max(SDL_GetWindowDisplayIndex(w.sdl), 0);
            if (SDL_GetClosestDisplayMode(display, &dm, &closest)) SDL_SetWindowDisplayMode(w.sdl, &closest);
            SDL_SetWindowFullscreen(w.sdl, SDL_WINDOW_FULLSCREEN);
            return;
        }
    }
#endif
}

FullscreenKind fullscreen_kind(const Window& window) {
    const WindowImpl& w = *window.impl;
    if (w.loop->fake) return w.fake.fullscreen;
#if defined(ZO_HAVE_SDL)
    const Uint32 flags = SDL_GetWindowFlags(w.sdl);
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) return FullscreenKind::Borderless;
    if (flags & SDL_WINDOW_FULLSCREEN) return FullscreenKind::Exclusive;
#endif
    return FullscreenKind::None;
}

void set_visible(const Window& window, bool visible) {
    WindowImpl& w = *window.impl;
    if (w.loop->fake) {
        if (visible && !w.fake.visible) w.fake.focused = w.loop->display.focused_on_show;
        if (!visible) w.fake.focused = false;
        w.fake.visible = visible;
        return;
    }
#if defined(ZO_HAVE_SDL)
    if (visible) {
        SDL_ShowWindow(w.sdl);
    } else {
        SDL_HideWindow(w.sdl);
    }
#endif
}

bool is_visible(const Window& window) {
    const WindowImpl& w = *window.impl;
    if (w.loop->fake) return w.fake.visible;
#if defined(ZO_HAVE_SDL)
    return (SDL_GetWindowFlags(w.sdl) & SDL_WINDOW_SHOWN) != 0;
#else
    return false;
#endif
}

bool is_minimized(const Window& window) {
    const WindowImpl& w = *window.impl;
    if (w.loop->fake) return w.fake.minimized;
#if defined(ZO_HAVE_SDL)
    return (SDL_GetWindowFlags(w.sdl) & SDL_WINDOW_MINIMIZED) != 0;
#else
    return false;
#endif
}

bool has_focus(const Window& window) {
    const WindowImpl& w = *window.impl;
    if (w.loop->fake) return w.fake.focused;
#if defined(ZO_HAVE_SDL)
    return (SDL_GetWindowFlags(w.sdl) & SDL_WINDOW_INPUT_FOCUS) != 0;
#else
    return false;
#endif
}

void focus_window(const Window& window) {
    WindowImpl& w = *window.impl;
    if (w.loop->fake) {
        ++w.fake.raise_count;
        w.fake.focused = true;
        return;
    }
#if defined(ZO_HAVE_SDL)
    SDL_RaiseWindow(w.sdl);
#endif
}

void request_redraw(const Window& window) {
    window.impl->redraw_requested = true;
    ++window.impl->fake.redraw_requests;
}

void set_cursor(const Window& window, const Cursor& cursor) {
    WindowImpl& w = *window.impl;
    w.cursor = cursor;
    if (w.loop->fake) {
        w.fake.cursor = cursor;
        ++w.fake.cursor_sets;
        return;
    }
#if defined(ZO_HAVE_SDL)
    if (cursor.impl && cursor.impl->sdl) SDL_SetCursor(cursor.impl->sdl);
#endif
}

void set_cursor_visible(const Window& window, bool visible) {
    WindowImpl& w = *window.impl;
    if (w.loop->fake) {
        w.fake.cursor_visible = visible;
        return;
    }
#if defined(ZO_HAVE_SDL)
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
#endif
}

// ---- cursors -----------------------------------------------------------------------------------

std::optional<Cursor> create_custom_cursor(const EventLoop& loop, const RgbaView& image, PixelPoint hot_spot) {
    if (!rgba_view_valid(image)) return std::nullopt;
    if (hot_spot.x < 0 || hot_spot.y < 0 || static_cast<uint32_t>(hot_spot.x) >= image.width ||
        static_cast<uint32_t>(hot_spot.y) >= image.height) {
        return std::nullopt;
    }
    auto c = std::make_shared<CursorImpl>();
    c->loop = loop.impl;
    if (loop.impl->fake) {
        const uint32_t cap = loop.impl->display.max_cursor_side;
        if (image.width > cap || image.height > cap) return std::nullopt;
        c->fake = FakeCursorInfo{image.width, image.height, hot_spot, {image.pixels.begin(), image.pixels.end()}};
        return Cursor{c};
    }
#if defined(ZO_HAVE_SDL)
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()),
                                                        static_cast<int>(image.width), static_cast<int>(image.height),
                                                        32, static_cast<int>(image.width * 4), SDL_PIXELFORMAT_RGBA32);
    if (!s) return std::nullopt;
    c->sdl = SDL_CreateColorCursor(s, hot_spot.x, hot_spot.y);
    SDL_FreeSurface(s);
    if (!c->sdl) return std::nullopt;
    c->fake = FakeCursorInfo{image.width, image.height, hot_spot, {}};
    return Cursor{c};
#else
    return std::nullopt;
#endif
}

FakeWindowState& fake_window_state(const Window& window) { return window.impl->fake; }

std::vector<WindowAttributes> fake_window_requests(const EventLoop& loop) { return loop.impl->fake_requests; }

const FakeCursorInfo* fake_cursor_info(const Cursor& cursor) {
    return cursor.impl ? &cursor.impl->fake : nullptr;
}

}  // namespace zo

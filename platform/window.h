// The window library adapter: one event loop, windows, monitors with their work areas and video
// modes, fullscreen modes and custom cursors. Two back ends: SDL2, and a fake that records what
// was asked of it so that window logic can be tested without a display.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/physical_key.h"
#include "platform/result.h"

namespace zo {

struct PixelPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const PixelPoint&) const = default;
};

struct PixelSize {
    uint32_t width = 0;
    uint32_t height = 0;
    bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct VideoMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refresh_rate_millihertz = 0;
    uint16_t bit_depth = 0;
    bool operator==(const VideoMode&) const = default;
};

// A snapshot of one monitor.
struct Monitor {
    uint32_t id = 0;
    std::optional<PixelPoint> position;  // top-left of the full rectangle; none when unreadable
    PixelSize size;                      // the full rectangle
    std::optional<PixelRect> work_area;  // none when unreadable
    std::vector<VideoMode> video_modes;  // by size, then refresh rate, then bit depth, descending
};

// Sorts video modes into the order above (the window library's own order differs by platform).
void sort_video_modes(std::vector<VideoMode>& modes);

// 8-bit RGBA pixels, rows top to bottom.
struct RgbaView {
    uint32_t width = 0;
    uint32_t height = 0;
    std::span<const uint8_t> pixels;
};

enum class FullscreenKind : uint8_t { None, Borderless, Exclusive };
enum class ControlFlow : uint8_t { Wait, Poll };

struct EventLoopImpl;
struct WindowImpl;
struct CursorImpl;

struct EventLoop {
    std::shared_ptr<EventLoopImpl> impl;
};

// Shared: the boot thread holds a reference too.
struct Window {
    std::shared_ptr<WindowImpl> impl;
};

// Copies share one cursor of the window library.
struct Cursor {
    std::shared_ptr<CursorImpl> impl;
    bool operator==(const Cursor&) const = default;
};

using WindowId = uint32_t;

struct WindowAttributes {
    std::string title;
    std::optional<RgbaView> icon;  // pixels are copied at creation
    PixelSize inner_size{800, 600};
    std::optional<PixelPoint> position;
    bool visible = true;
    bool decorations = true;
    bool resizable = true;
    bool prefer_dark_theme = false;
};

// ---- event loop --------------------------------------------------------------------------------

Result<EventLoop> create_sdl_event_loop();
// The failure text when no display answers at DISPLAY (else WAYLAND_DISPLAY); null or empty means unset.
std::string display_unavailable_text(const char* x11_display, const char* wayland_display);

enum class WindowEventKind : uint8_t {
    CloseRequested,
    Resized,
    RedrawRequested,
    Focused,
    CursorMoved,
    CursorLeft,
    MouseInput,
    MouseWheel,
    KeyboardInput,
    Minimized,
    Restored,
    ModifiersChanged,
    DroppedFile,
};

enum class MouseButton : uint8_t { Left, Right, Middle, Other };

// A wheel turn in notches (a mouse wheel) or in pixels (a touchpad's smooth scroll).
enum class WheelDeltaKind : uint8_t { Lines, Pixels };

struct KeyModifiers {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
    bool operator==(const KeyModifiers&) const = default;
};

struct WindowEvent {
    WindowEventKind kind = WindowEventKind::RedrawRequested;
    PixelSize size;              // Resized
    bool flag = false;           // Focused: gained; MouseInput, KeyboardInput: pressed
    double x = 0.0, y = 0.0;     // CursorMoved: window pixels; MouseWheel: the delta (y up)
    WheelDeltaKind wheel_kind = WheelDeltaKind::Lines;  // MouseWheel
    MouseButton button = MouseButton::Other;
    std::string key;             // KeyboardInput: the logical key's name ("A", "Space", "F11")
    PhysicalKey physical = PhysicalKey::Unidentified;  // KeyboardInput: where the key sits
    bool repeat = false;         // KeyboardInput
    std::string text;            // KeyboardInput: what the press types (UTF-8), if anything
    KeyModifiers modifiers;      // ModifiersChanged
    std::string path;            // DroppedFile: UTF-8
};

// The physical key of an SDL scancode (the USB HID keyboard usage); Unidentified for the rest.
PhysicalKey physical_key_from_scancode(uint32_t scancode);

inline WindowEvent make_window_event(WindowEventKind kind) {
    WindowEvent e;
    e.kind = kind;
    return e;
}

struct EventLoopHandlers {
    std::function<void(EventLoop&)> resumed;
    std::function<void(EventLoop&, WindowId, const WindowEvent&)> window_event;
    std::function<void(EventLoop&)> events_drained;
};

// Delivers one resume, then per iteration every pending window event, a redraw to each window
// that asked for one, and the queue-drained call; returns once a handler asked the loop to exit.
Status pump_event_loop(EventLoop& loop, const EventLoopHandlers& handlers);
void exit_event_loop(EventLoop& loop);
bool exit_requested(const EventLoop& loop);
void set_control_flow(EventLoop& loop, ControlFlow flow);
ControlFlow control_flow(const EventLoop& loop);

// ---- monitors ----------------------------------------------------------------------------------

std::optional<Monitor> primary_monitor(const EventLoop& loop);
std::vector<Monitor> available_monitors(const EventLoop& loop);
// The monitor nearest to a point in desktop pixels (none when no monitor is known).
std::optional<Monitor> monitor_from_point(const EventLoop& loop, PixelPoint point);
// The system frame of a decorated, resizable window around an inner size; none when the
// platform cannot say without a window.
std::optional<PixelSize> system_frame_size(const EventLoop& loop, PixelSize inner);

// ---- windows -----------------------------------------------------------------------------------

Result<Window> create_window(EventLoop& loop, const WindowAttributes& attributes);
WindowId window_id(const Window& window);
std::string window_title(const Window& window);
// The loop the window was created on.
EventLoop window_event_loop(const Window& window);
// The SDL_Window behind it (null for the fake), for surface creation.
void* native_window_handle(const Window& window);

std::optional<Monitor> current_monitor(const Window& window);
PixelSize inner_size(const Window& window);
std::optional<PixelSize> outer_size(const Window& window);
std::optional<PixelPoint> outer_position(const Window& window);
void request_inner_size(const Window& window, PixelSize size);
void set_outer_position(const Window& window, PixelPoint position);
void set_decorations(const Window& window, bool on);
// Borderless and exclusive apply to the window's current monitor; `mode` only for exclusive.
void set_fullscreen(const Window& window, FullscreenKind kind, const VideoMode* mode = nullptr);
FullscreenKind fullscreen_kind(const Window& window);
void set_visible(const Window& window, bool visible);
bool is_visible(const Window& window);
bool is_minimized(const Window& window);
bool has_focus(const Window& window);
// Raises and focuses the window.
void focus_window(const Window& window);
void request_redraw(const Window& window);
void set_cursor(const Window& window, const Cursor& cursor);
void set_cursor_visible(const Window& window, bool visible);

// ---- cursors -----------------------------------------------------------------------------------

// None when the window library refuses the image (empty, wrong size or hot spot outside).
std::optional<Cursor> create_custom_cursor(const EventLoop& loop, const RgbaView& image, PixelPoint hot_spot);

// ---- the fake back end -------------------------------------------------------------------------

struct FakeDisplay {
    std::vector<Monitor> monitors;
    std::optional<uint32_t> primary;        // index into `monitors`; none = the library reports none
    PixelSize frame{16, 39};                 // what a decorated window adds around its inner size
    std::optional<PixelSize> system_frame;   // none: system_frame_size cannot measure
    bool refuse_windows = false;
    uint32_t max_cursor_side = 256;          // larger cursor images are refused
    bool focused_on_show = true;
};

struct FakeCursorInfo {
    uint32_t width = 0, height = 0;
    PixelPoint hot_spot;
    std::vector<uint8_t> pixels;
};

struct FakeWindowState {
    WindowAttributes attributes;  // as created (the icon's pixels are not kept)
    bool has_icon = false;
    PixelSize inner;
    PixelPoint outer_position;
    size_t monitor = 0;
    bool decorated = true;
    bool visible = false;
    bool minimized = false;
    bool focused = false;
    FullscreenKind fullscreen = FullscreenKind::None;
    std::optional<VideoMode> video_mode;
    std::optional<Cursor> cursor;
    uint32_t cursor_sets = 0;  // how often a cursor was put on the window
    bool cursor_visible = false;
    uint32_t raise_count = 0;
    uint32_t redraw_requests = 0;
};

EventLoop create_fake_event_loop(FakeDisplay display);
// Queued for the fake pump; the pump also stops on its own after `max_iterations`.
void fake_push_window_event(EventLoop& loop, WindowId id, WindowEvent event);
void fake_set_max_iterations(EventLoop& loop, uint32_t iterations);
FakeWindowState& fake_window_state(const Window& window);
// Every window the fake was asked to create, refused ones too (icon pixels are not kept).
std::vector<WindowAttributes> fake_window_requests(const EventLoop& loop);
const FakeCursorInfo* fake_cursor_info(const Cursor& cursor);
bool is_fake_event_loop(const EventLoop& loop);

}  // namespace zo

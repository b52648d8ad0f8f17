// The launcher's splash window: borderless, topmost, no taskbar entry, 32-bit top-down BGRA pixel
// memory presented in one block copy. Windows: a Win32 popup with a DIB section and BitBlt.
// Linux: an SDL window and its surface.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace zo {

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// Size of the primary screen in pixels; none when no display is reachable.
std::optional<ScreenSize> primary_screen_size();

struct SplashWindow {
    void* window = nullptr;          // HWND or SDL_Window*
    void* window_context = nullptr;  // HDC of the window
    void* memory_context = nullptr;  // memory HDC holding the DIB section
    void* dib_section = nullptr;
    void* previous_object = nullptr;  // what the memory context held before the DIB section
    uint8_t* pixels = nullptr;        // absent when the pixel memory cannot be made
    std::vector<uint8_t> own_pixels;  // Linux: the frame the surface is filled from
    int width = 0;
    int height = 0;
};

// Creates and shows the window at (x, y); its pixel memory may be absent (frames are then skipped).
Result<SplashWindow> create_splash_window(std::string_view class_name, std::string_view title, int x, int y,
                                          int width, int height);
// Takes and dispatches every queued message; input changes nothing.
void pump_splash_window_messages(SplashWindow& window);
// Copies the whole pixel memory to the window.
void present_splash_window(SplashWindow& window);
void destroy_splash_window(SplashWindow& window);

// Finds a top-level window by exact title; restores it when minimised and raises it.
bool raise_window_by_title(std::string_view title);

}  // namespace zo

// Display modes of the game window: windowed (fitted to the monitor's work area), borderless and
// exclusive fullscreen, each with a resolution preset.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/window.h"

namespace zo {

// Callers clamp the value to at most 2.
enum class WindowMode : uint8_t { Windowed = 0, Borderless = 1, Fullscreen = 2 };

inline constexpr const char* kWindowModeWindowedName = "Windowed";
inline constexpr const char* kWindowModeBorderlessName = "Borderless";
inline constexpr const char* kWindowModeFullscreenName = "Fullscreen";

// Row 0 is the automatic size; an index above 6 selects row 6.
inline constexpr std::array<PixelSize, 7> resolution_presets{{
    {0, 0}, {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}, {3440, 1440}, {3840, 2160},
}};
PixelSize resolution_preset(uint8_t index);

struct WindowPlacement {
    uint32_t width = 0;  // inner size
    uint32_t height = 0;
    int32_t x = 0;  // outer corner
    int32_t y = 0;
    bool operator==(const WindowPlacement&) const = default;
};

// A centred windowed placement inside the work area of the monitor nearest the given monitor
// rectangle. `frame_w`/`frame_h` are the window's measured frame; `req_w`/`req_h` 0 = automatic
// 16:9 size.
WindowPlacement clamp_window_rect_to_monitor(const EventLoop& loop, int32_t mon_x, int32_t mon_y, uint32_t mon_w,
                                             uint32_t mon_h, uint32_t frame_w, uint32_t frame_h, uint32_t req_w,
                                             uint32_t req_h);

// `modes` in the window library's order (size, refresh rate, bit depth, each descending).
std::optional<VideoMode> pick_exclusive_video_mode(std::span<const VideoMode> modes, uint32_t target_w,
                                                   uint32_t target_h);

void apply_window_mode(const Window& window, WindowMode mode, uint8_t resolution_index);

}  // namespace zo

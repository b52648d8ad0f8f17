#include "render_engine/app/client_app/display_mode.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace zo {
namespace {

constexpr uint32_t kMinWindowW = 640;
constexpr uint32_t kMinWindowH = 360;
constexpr uint32_t kMinAreaH = 480;
constexpr uint32_t kTaskbarAllowance = 48;
constexpr uint32_t kFallbackFrameW = 16;
constexpr uint32_t kFallbackFrameH = 39;
constexpr PixelSize kFrameProbeClient{1280, 720};

uint32_t sat_sub(uint32_t a, uint32_t b) { return a > b ? a - b : 0; }

uint32_t sat_add(uint32_t a, uint32_t b) {
    const uint64_t s = uint64_t{a} + b;
    return s > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(s);
}

int32_t offset_coord(int32_t base, uint32_t delta) {
    const int64_t v = int64_t{base} + delta;
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t mid_coord(int32_t base, uint32_t len) { return offset_coord(base, len / 2); }

// The window's monitor; when the library cannot say, the primary or first one.
std::optional<Monitor> monitor_for(const Window& window) {
    if (auto m = current_monitor(window)) return m;
    const EventLoop loop = window_event_loop(window);
    if (auto m = primary_monitor(loop)) return m;
    auto all = available_monitors(loop);
    if (!all.empty()) return all.front();
    return std::nullopt;
}

}  // namespace

PixelSize resolution_preset(uint8_t index) { return resolution_presets[std::min<size_t>(index, 6)]; }

WindowPlacement clamp_window_rect_to_monitor(const EventLoop& loop, int32_t mon_x, int32_t mon_y, uint32_t mon_w,
                                             uint32_t mon_h, uint32_t frame_w, uint32_t frame_h, uint32_t req_w,
                                             uint32_t req_h) {
    // Area: the nearest monitor's work area, else the monitor with room for a taskbar.
    int32_t left = mon_x, top = mon_y;
    uint32_t area_w = std::max(mon_w, kMinWindowW);
    uint32_t area_h = std::max(sat_sub(mon_h, kTaskbarAllowance), kMinAreaH);
    const PixelPoint centre{mid_coord(mon_x, mon_w), mid_coord(mon_y, mon_h)};
    if (auto nearest = monitor_from_point(loop, centre); nearest && nearest->work_area) {
        const PixelRect& wa = *nearest->work_area;
        if (wa.width > 0 && wa.height > 0) {
            left = wa.x;
            top = wa.y;
            area_w = static_cast<uint32_t>(wa.width);
            area_h = static_cast<uint32_t>(wa.height);
        }
    }

    uint32_t border_w = std::max(frame_w, kFallbackFrameW);
    uint32_t border_h = std::max(frame_h, kFallbackFrameH);
    if (auto framed = system_frame_size(loop, kFrameProbeClient)) {
        border_w = std::max(sat_sub(framed->width, kFrameProbeClient.width), frame_w);
        border_h = std::max(sat_sub(framed->height, kFrameProbeClient.height), frame_h);
    }

    const uint32_t aw = std::max(area_w, kMinWindowW);
    const uint32_t ah = std::max(area_h, kMinAreaH);
    const uint32_t avail_w = std::max(sat_sub(aw, border_w), kMinWindowW);
    const uint32_t avail_h = std::max(sat_sub(ah, border_h), kMinWindowH);

    uint32_t w = 0, h = 0;
    if (req_w != 0 && req_h != 0) {
        w = std::min(std::max(req_w, kMinWindowW), avail_w);
        h = std::min(std::max(req_h, kMinWindowH), avail_h);
    } else {
        // 16:9 at 92% of the room, at least 1280 x 720 where the room allows it.
        const uint32_t w1 = std::min(std::max(static_cast<uint32_t>(uint64_t{avail_w} * 92 / 100), 1280u), avail_w);
        h = std::min(std::max(static_cast<uint32_t>(uint64_t{w1} * 9 / 16), 720u), avail_h);
        w = std::min(static_cast<uint32_t>(uint64_t{h} * 16 / 9), avail_w);
    }
    const int32_t x = offset_coord(left, sat_sub(aw, sat_add(border_w, w)) / 2);
    const int32_t y = offset_coord(top, sat_sub(ah, sat_add(border_h, h)) / 2);
    return WindowPlacement{w, h, x, y};
}

std::optional<VideoMode> pick_exclusive_video_mode(std::span<const VideoMode> modes, uint32_t target_w,
                                                   uint32_t target_h) {
    std::optional<VideoMode> best;
    for (const VideoMode& m : modes) {
        if (m.width != target_w || m.height != target_h) continue;
        // Equal rates: the later-listed mode (the lower bit depth) wins.
        if (!best || m.refresh_rate_millihertz >= best->refresh_rate_millihertz) best = m;
    }
    if (best) return best;
    uint64_t best_distance = 0;
    for (const VideoMode& m : modes) {
        const uint64_t d = static_cast<uint64_t>(std::llabs(int64_t{m.width} - target_w)) +
                           static_cast<uint64_t>(std::llabs(int64_t{m.height} - target_h));
        if (!best || d < best_distance ||
            (d == best_distance && m.refresh_rate_millihertz > best->refresh_rate_millihertz)) {
            best = m;
            best_distance = d;
        }
    }
    return best;
}

void apply_window_mode(const Window& window, WindowMode mode, uint8_t resolution_index) {
    const PixelSize preset = resolution_preset(resolution_index);
    const std::optional<Monitor> monitor = monitor_for(window);
    const PixelPoint corner = monitor ? monitor->position.value_or(PixelPoint{}) : PixelPoint{};

    switch (mode) {
        case WindowMode::Windowed: {
            set_fullscreen(window, FullscreenKind::None);
            set_decorations(window, true);
            if (!monitor) return;  // nothing to fit the window to
            const PixelSize inner = inner_size(window);
            const PixelSize outer = outer_size(window).value_or(inner);
            const WindowPlacement p = clamp_window_rect_to_monitor(
                window_event_loop(window), corner.x, corner.y, monitor->size.width, monitor->size.height,
                sat_sub(outer.width, inner.width), sat_sub(outer.height, inner.height), preset.width, preset.height);
            request_inner_size(window, PixelSize{p.width, p.height});
            set_outer_position(window, PixelPoint{p.x, p.y});
            return;
        }
        case WindowMode::Borderless: {
            set_decorations(window, false);
            if (monitor && resolution_index != 0 &&
                (preset.width < monitor->size.width || preset.height < monitor->size.height)) {
                const uint32_t mw = monitor->size.width, mh = monitor->size.height;
                set_fullscreen(window, FullscreenKind::None);
                const uint32_t w = std::min(std::max(preset.width, kMinWindowW), mw);
                const uint32_t h = std::min(std::max(preset.height, kMinAreaH), mh);
                request_inner_size(window, PixelSize{w, h});
                set_outer_position(window, PixelPoint{offset_coord(corner.x, sat_sub(mw, w) / 2),
                                                      offset_coord(corner.y, sat_sub(mh, h) / 2)});
                return;
            }
            set_fullscreen(window, FullscreenKind::Borderless);
            return;
        }
        case WindowMode::Fullscreen: {
            set_decorations(window, false);
            std::optional<VideoMode> video;
            if (monitor) {
                const PixelSize target = resolution_index == 0 ? monitor->size : preset;
                video = pick_exclusive_video_mode(monitor->video_modes, target.width, target.height);
            }
            if (video) {
                set_fullscreen(window, FullscreenKind::Exclusive, &*video);
            } else {
                set_fullscreen(window, FullscreenKind::Borderless);
            }
            return;
        }
    }
}

}  // namespace zo

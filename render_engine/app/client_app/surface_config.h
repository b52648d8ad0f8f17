// The window surface's configuration: format and its linear twin, view formats, present mode and
// frame latency, chosen from what the surface and adapter offer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/gpu/gpu.h"
#include "platform/window.h"

namespace zo {

struct SurfaceChoice {
    gpu::SurfaceConfiguration config;
    gpu::TextureFormat view_format = gpu::TextureFormat::Bgra8Unorm;  // the configured format's linear twin
};

gpu::PresentMode choose_present_mode(std::span<const gpu::PresentMode> supported, uint8_t vsync_mode);

// `view_formats_allowed`: the adapter lets surface views use other formats.
SurfaceChoice choose_surface_configuration(const gpu::SurfaceCapabilities& caps, bool view_formats_allowed,
                                           uint8_t vsync_mode, bool low_latency, PixelSize size);

// The first surface's size: the larger of monitor and window per side, at least 64, kept within
// the extent the surface accepts (a swapchain must match the window's extent on X11).
PixelSize first_surface_size(PixelSize monitor, PixelSize window, std::optional<PixelSize> max_extent);

}  // namespace zo

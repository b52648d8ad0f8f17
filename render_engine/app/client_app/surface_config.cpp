#include "render_engine/app/client_app/surface_config.h"

#include <algorithm>

namespace zo {
namespace {

constexpr uint32_t kMinSurfaceSide = 64;

bool offered(std::span<const gpu::PresentMode> supported, gpu::PresentMode mode) {
    return std::find(supported.begin(), supported.end(), mode) != supported.end();
}

bool is_plain_8bit_colour(gpu::TextureFormat f) {
    return f == gpu::TextureFormat::Rgba8Unorm || f == gpu::TextureFormat::Rgba8UnormSrgb ||
           f == gpu::TextureFormat::Bgra8Unorm || f == gpu::TextureFormat::Bgra8UnormSrgb;
}

}  // namespace

gpu::PresentMode choose_present_mode(std::span<const gpu::PresentMode> supported, uint8_t vsync_mode) {
    using gpu::PresentMode;
    static constexpr PresentMode kUncapped[] = {PresentMode::Immediate, PresentMode::Mailbox, PresentMode::Fifo};
    static constexpr PresentMode kAdaptive[] = {PresentMode::Mailbox, PresentMode::FifoRelaxed, PresentMode::Immediate,
                                                PresentMode::Fifo};
    static constexpr PresentMode kSynced[] = {PresentMode::Fifo};
    std::span<const PresentMode> order = vsync_mode == 0 ? std::span<const PresentMode>(kUncapped)
                                         : vsync_mode == 1 ? std::span<const PresentMode>(kAdaptive)
                                                           : std::span<const PresentMode>(kSynced);
    for (PresentMode m : order) {
        if (offered(supported, m)) return m;
    }
    // FIFO is the one mode every presentation engine must offer.
    return PresentMode::Fifo;
}

SurfaceChoice choose_surface_configuration(const gpu::SurfaceCapabilities& caps, bool view_formats_allowed,
                                           uint8_t vsync_mode, bool low_latency, PixelSize size) {
    SurfaceChoice out;
    gpu::TextureFormat format = gpu::TextureFormat::Bgra8Unorm;
    if (!caps.formats.empty()) {
        auto it = std::find_if(caps.formats.begin(), caps.formats.end(), is_plain_8bit_colour);
        format = it != caps.formats.end() ? *it : caps.formats.front();
    }
    gpu::SurfaceConfiguration& c = out.config;
    c.format = gpu::srgb_twin(format);
    out.view_format = gpu::linear_twin(c.format);
    if (view_formats_allowed && !(c.format == out.view_format)) c.view_formats = {c.format, out.view_format};
    c.present_mode = choose_present_mode(caps.present_modes, vsync_mode);
    c.desired_maximum_frame_latency = c.present_mode == gpu::PresentMode::Immediate && low_latency ? 1 : 2;
    c.alpha_mode = caps.alpha_modes.empty() ? gpu::CompositeAlphaMode::Opaque : caps.alpha_modes.front();
    c.usage = gpu::TextureUsageRenderAttachment;
    c.width = size.width;
    c.height = size.height;
    return out;
}

PixelSize first_surface_size(PixelSize monitor, PixelSize window, std::optional<PixelSize> max_extent) {
    PixelSize s{std::max({monitor.width, window.width, kMinSurfaceSide}),
                std::max({monitor.height, window.height, kMinSurfaceSide})};
    if (max_extent) {
        s.width = std::max(std::min(s.width, max_extent->width), kMinSurfaceSide);
        s.height = std::max(std::min(s.height, max_extent->height), kMinSurfaceSide);
    }
    return s;
}

}  // namespace zo

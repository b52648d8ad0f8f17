#include <gtest/gtest.h>

#include "render_engine/app/client_app/surface_config.h"

namespace zo {
namespace {

using gpu::PresentMode;
using gpu::TextureFormat;

gpu::SurfaceCapabilities caps_with(std::vector<TextureFormat> formats,
                                   std::vector<PresentMode> modes = {PresentMode::Fifo}) {
    gpu::SurfaceCapabilities c;
    c.formats = std::move(formats);
    c.present_modes = std::move(modes);
    c.alpha_modes = {gpu::CompositeAlphaMode::Opaque, gpu::CompositeAlphaMode::PreMultiplied};
    return c;
}

TEST(WindowSurfaceConfig, FormatAndViewFormats) {
    struct Case {
        const char* name;
        std::vector<TextureFormat> formats;
        bool view_formats_allowed;
        TextureFormat format;
        TextureFormat linear;
        std::vector<TextureFormat> views;
    };
    const Case cases[] = {
        {"float first, 8-bit wins, with views", {TextureFormat::Rgba16Float, TextureFormat::Bgra8Unorm}, true,
         TextureFormat::Bgra8UnormSrgb, TextureFormat::Bgra8Unorm,
         {TextureFormat::Bgra8UnormSrgb, TextureFormat::Bgra8Unorm}},
        {"without the view capability", {TextureFormat::Rgba16Float, TextureFormat::Bgra8Unorm}, false,
         TextureFormat::Bgra8UnormSrgb, TextureFormat::Bgra8Unorm, {}},
        {"float only", {TextureFormat::Rgba16Float}, true, TextureFormat::Rgba16Float, TextureFormat::Rgba16Float, {}},
        {"srgb listed first", {TextureFormat::Rgba8UnormSrgb, TextureFormat::Bgra8Unorm}, true,
         TextureFormat::Rgba8UnormSrgb, TextureFormat::Rgba8Unorm,
         {TextureFormat::Rgba8UnormSrgb, TextureFormat::Rgba8Unorm}},
        {"10-bit only", {TextureFormat::Rgb10a2Unorm}, true, TextureFormat::Rgb10a2Unorm, TextureFormat::Rgb10a2Unorm,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SurfaceChoice s =
            choose_surface_configuration(caps_with(c.formats), c.view_formats_allowed, 2, true, {1280, 720});
        EXPECT_EQ(s.config.format, c.format);
        EXPECT_EQ(s.view_format, c.linear);
        EXPECT_EQ(s.config.view_formats, c.views);
        EXPECT_EQ(s.config.alpha_mode, gpu::CompositeAlphaMode::Opaque);
        EXPECT_EQ(s.config.usage, gpu::TextureUsageRenderAttachment);
        EXPECT_EQ(s.config.width, 1280u);
        EXPECT_EQ(s.config.height, 720u);
    }
}

TEST(WindowSurfaceConfig, PresentModeAndLatency) {
    struct Case {
        const char* name;
        uint8_t vsync;
        bool low_latency;
        std::vector<PresentMode> offered;
        PresentMode mode;
        uint32_t latency;
    };
    const Case cases[] = {
        {"0: mailbox when no immediate", 0, true, {PresentMode::Fifo, PresentMode::Mailbox}, PresentMode::Mailbox, 2},
        {"0: immediate, low latency", 0, true, {PresentMode::Fifo, PresentMode::Mailbox, PresentMode::Immediate},
         PresentMode::Immediate, 1},
        {"0: immediate, latency off", 0, false, {PresentMode::Immediate, PresentMode::Fifo}, PresentMode::Immediate, 2},
        {"0: only FIFO", 0, true, {PresentMode::Fifo}, PresentMode::Fifo, 2},
        {"1: immediate before FIFO, low latency", 1, true, {PresentMode::Fifo, PresentMode::Immediate},
         PresentMode::Immediate, 1},
        {"1: immediate, latency off", 1, false, {PresentMode::Fifo, PresentMode::Immediate}, PresentMode::Immediate, 2},
        {"1: relaxed FIFO before immediate", 1, true,
         {PresentMode::Fifo, PresentMode::Immediate, PresentMode::FifoRelaxed}, PresentMode::FifoRelaxed, 2},
        {"1: mailbox first", 1, true, {PresentMode::FifoRelaxed, PresentMode::Mailbox}, PresentMode::Mailbox, 2},
        {"2: FIFO whatever is offered", 2, true,
         {PresentMode::Immediate, PresentMode::Mailbox, PresentMode::Fifo}, PresentMode::Fifo, 2},
        {"7: FIFO too", 7, true, {PresentMode::Immediate, PresentMode::Fifo}, PresentMode::Fifo, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SurfaceChoice s = choose_surface_configuration(caps_with({TextureFormat::Bgra8Unorm}, c.offered), true,
                                                             c.vsync, c.low_latency, {640, 480});
        EXPECT_EQ(s.config.present_mode, c.mode);
        EXPECT_EQ(s.config.desired_maximum_frame_latency, c.latency);
    }
}

TEST(WindowSurfaceConfig, FirstSurfaceSizeStaysWithinTheExtent) {
    // The larger of monitor and window, at least 64 a side...
    EXPECT_EQ(first_surface_size({1920, 1080}, {1280, 1200}, std::nullopt), (PixelSize{1920, 1200}));
    EXPECT_EQ(first_surface_size({32, 16}, {10, 10}, std::nullopt), (PixelSize{64, 64}));
    // ...but never beyond what the surface accepts.
    EXPECT_EQ(first_surface_size({3840, 2160}, {1280, 1024}, PixelSize{1280, 1024}), (PixelSize{1280, 1024}));
}

}  // namespace
}  // namespace zo

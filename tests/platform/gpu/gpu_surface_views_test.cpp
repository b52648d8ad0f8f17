// Surface view formats: configure_surface takes exactly what the adapter reports, and a frame can
// be written through the configured format's linear twin.
#include "platform/gpu/gpu_test_support.h"

namespace zo::gpu::test {
namespace {

struct GpuSurfaceViews : WindowVulkanFixture {};

TEST_F(GpuSurfaceViews, TwinsOnlyAndOnlyWhereTheAdapterSaysSo) {
    auto surface = create_surface(instance, window);
    ASSERT_TRUE(surface) << error_text(surface.error());
    const auto caps = surface_capabilities(*surface, adapter);
    ASSERT_FALSE(caps.formats.empty());
    SurfaceConfiguration config;
    config.format = srgb_twin(caps.formats.front());
    ASSERT_NE(config.format, linear_twin(config.format)) << "the surface offers no format with an sRGB twin";
    config.width = 64;
    config.height = 48;
    config.view_formats = {config.format, linear_twin(config.format)};
    const bool offered = adapter_downlevel_capabilities(adapter).flags & DownlevelFlagSurfaceViewFormats;
    auto configured = configure_surface(*surface, device, config);
    ASSERT_EQ(static_cast<bool>(configured), offered) << (configured ? "" : error_text(configured.error()));
    if (!offered) GTEST_SKIP() << "this device has no mutable-format swapchain";

    auto frame = get_current_texture(*surface);
    ASSERT_TRUE(frame) << error_text(frame.error());
    TextureViewDescriptor linear;
    linear.format = linear_twin(config.format);
    auto view = create_texture_view(device, frame->texture, linear);
    ASSERT_TRUE(view) << error_text(view.error());
    auto enc = create_command_encoder(device, "linear_view_frame");
    auto pass = begin_render_pass(enc, {"Pass9_Present", {{*view, {}, LoadOp::Clear, StoreOp::Store, {0.2, 0.4, 0.6, 1.0}}}, {}});
    end_render_pass(pass);
    auto cb = finish(std::move(enc));
    ASSERT_TRUE(cb) << error_text(cb.error());
    ASSERT_TRUE(queue_submit(queue, {*cb}));
    release(device, *view);
    auto presented = present_surface(*surface);
    ASSERT_TRUE(presented) << error_text(presented.error());
    EXPECT_EQ(*presented, SurfaceStatus::Good);

    // A format that is no twin of the surface's is refused before the driver sees it.
    config.view_formats = {config.format, TextureFormat::Rgba16Float};
    auto refused = configure_surface(*surface, device, config);
    ASSERT_FALSE(refused);
    EXPECT_NE(error_text(refused.error()).find("is not a twin of"), std::string::npos) << error_text(refused.error());
    device_wait_idle(device);
}

}  // namespace
}  // namespace zo::gpu::test

// A window surface on lavapipe under a virtual X server: configure, acquire, present, resize.
#include "platform/gpu/gpu_test_support.h"

namespace zo::gpu::test {
namespace {

struct GpuSurface : WindowVulkanFixture {
    // Acquires, clears to `color` (or leaves the image untouched) and presents one frame.
    void frame(const Surface& surface, bool draw, Color color) {
        auto st = get_current_texture(surface);
        ASSERT_TRUE(st) << error_text(st.error());
        ASSERT_TRUE(st->status == SurfaceStatus::Good || st->status == SurfaceStatus::Suboptimal);
        if (draw) {
            auto view = create_texture_view(device, st->texture);
            ASSERT_TRUE(view) << error_text(view.error());
            auto enc = create_command_encoder(device, "frame");
            auto pass = begin_render_pass(enc, {"Pass9_Present", {{*view, {}, LoadOp::Clear, StoreOp::Store, color}}, {}});
            end_render_pass(pass);
            auto cb = finish(std::move(enc));
            ASSERT_TRUE(cb) << error_text(cb.error());
            ASSERT_TRUE(queue_submit(queue, {*cb}));
            release(device, *view);
        }
        auto presented = present_surface(surface);
        ASSERT_TRUE(presented) << error_text(presented.error());
    }
};

TEST_F(GpuSurface, ConfiguresAcquiresPresentsAndReconfiguresAfterResize) {
    auto surface = create_surface(instance, window);
    ASSERT_TRUE(surface) << error_text(surface.error());
    ASSERT_TRUE(adapter_is_surface_supported(adapter, *surface));
    auto caps = surface_capabilities(*surface, adapter);
    ASSERT_FALSE(caps.formats.empty());
    TextureFormat format = srgb_twin(caps.formats.front());
    if (std::find(caps.formats.begin(), caps.formats.end(), format) == caps.formats.end()) format = caps.formats.front();

    SurfaceConfiguration config;
    config.format = format;
    config.width = 64;
    config.height = 48;
    ASSERT_TRUE(configure_surface(*surface, device, config));
    for (int i = 0; i < 3; ++i) frame(*surface, true, {0.1 * i, 0.2, 0.3, 1.0});
    frame(*surface, false, {});  // presenting an untouched image is allowed too

    // Presenting twice or acquiring twice is refused, not passed to the driver.
    EXPECT_FALSE(present_surface(*surface));
    auto first = get_current_texture(*surface);
    ASSERT_TRUE(first);
    EXPECT_FALSE(get_current_texture(*surface));
    ASSERT_TRUE(present_surface(*surface));

    SDL_SetWindowSize(window, 96, 64);
    config.width = 96;
    config.height = 64;
    ASSERT_TRUE(configure_surface(*surface, device, config));
    for (int i = 0; i < 2; ++i) frame(*surface, true, {0.5, 0.5, 0.5, 1.0});
    auto st = get_current_texture(*surface);
    ASSERT_TRUE(st);
    EXPECT_EQ(texture_descriptor(device, st->texture).size.width, 96u);
    ASSERT_TRUE(present_surface(*surface));
    device_wait_idle(device);
}

// The window system keeps the window at its size: a surface asked to be larger is made at the
// window's extent, tells that size, and a frame drawn at it is valid.
TEST_F(GpuSurface, ASurfaceAskedLargerThanItsWindowTellsTheSizeItWasMadeAt) {
    auto surface = create_surface(instance, window);
    ASSERT_TRUE(surface) << error_text(surface.error());
    EXPECT_EQ(surface_extent(*surface).width, 0u) << "not configured yet";
    auto caps = surface_capabilities(*surface, adapter);
    ASSERT_FALSE(caps.formats.empty());
    SurfaceConfiguration config;
    config.format = caps.formats.front();
    config.width = 200;
    config.height = 100;
    ASSERT_TRUE(configure_surface(*surface, device, config));
    const Extent3d made = surface_extent(*surface);
    EXPECT_EQ(made.width, 64u);
    EXPECT_EQ(made.height, 48u);
    auto st = get_current_texture(*surface);
    ASSERT_TRUE(st) << error_text(st.error());
    const Extent3d image = texture_descriptor(device, st->texture).size;
    EXPECT_EQ(image.width, made.width);
    EXPECT_EQ(image.height, made.height);
    auto view = create_texture_view(device, st->texture);
    ASSERT_TRUE(view) << error_text(view.error());
    auto enc = create_command_encoder(device, "fitted");
    auto pass = begin_render_pass(enc, {"Pass9_Present", {{*view, {}, LoadOp::Clear, StoreOp::Store, {0, 0, 0, 1}}}, {}});
    set_scissor_rect(pass, 0, 0, made.width, made.height);
    end_render_pass(pass);
    auto cb = finish(std::move(enc));
    ASSERT_TRUE(cb) << error_text(cb.error());
    ASSERT_TRUE(queue_submit(queue, {*cb}));
    release(device, *view);
    ASSERT_TRUE(present_surface(*surface));
    device_wait_idle(device);
}

}  // namespace
}  // namespace zo::gpu::test

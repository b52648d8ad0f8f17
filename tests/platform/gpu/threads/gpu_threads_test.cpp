// The GPU layer used from several threads at once, on lavapipe with validation.
#include <atomic>
#include <thread>

#include "platform/gpu/gpu_test_support.h"

namespace zo::gpu::test {
namespace {

template <typename T>
std::span<const uint8_t> bytes_of(const std::vector<T>& v) {
    return {reinterpret_cast<const uint8_t*>(v.data()), v.size() * sizeof(T)};
}

using GpuThreads = VulkanFixture;

TEST_F(GpuThreads, ObjectsAreCreatedOnOneThreadWhileAnotherSubmits) {
    // The boot thread builds GPU objects while the main thread keeps drawing the loading screen.
    auto target = create_texture(device, texture_2d("loading_target", 16, 16, TextureFormat::Rgba8Unorm,
                                                    TextureUsageRenderAttachment | TextureUsageCopySrc));
    ASSERT_TRUE(target);
    auto view = *create_texture_view(device, *target);
    std::atomic<bool> stop{false};
    std::thread builder([&] {
        std::vector<uint32_t> data(64, 7);
        for (int i = 0; i < 40; ++i) {
            auto b = create_buffer(device, {"boot_ubuf", 256, BufferUsageUniform | BufferUsageCopyDst});
            auto t = create_texture(device, texture_2d("boot_tex", 8, 8, TextureFormat::Rgba8Unorm,
                                                       TextureUsageTextureBinding | TextureUsageCopyDst));
            ASSERT_TRUE(b && t);
            ASSERT_TRUE(queue_write_buffer(queue, *b, 0, bytes_of(data)));
            ASSERT_TRUE(queue_write_texture(queue, {*t}, bytes_of(data), {0, 32, 0}, {8, 8, 1}));
            if (i % 2) {
                release(device, *b);
                release(device, *t);
            }
        }
        stop = true;
    });
    int frames = 0;
    while (!stop || frames < 5) {
        auto enc = create_command_encoder(device, "loading");
        auto pass = begin_render_pass(enc, {"Pass1_Loading", {{view, {}, LoadOp::Clear, StoreOp::Store, {0.2, 0.4, 0.6, 1.0}}}, {}});
        end_render_pass(pass);
        auto cb = finish(std::move(enc));
        ASSERT_TRUE(cb);
        ASSERT_TRUE(queue_submit(queue, {*cb}));
        ++frames;
    }
    builder.join();
    auto img = read_rgba8(device, queue, *target);
    EXPECT_NEAR(img.at(8, 8)[2], 153, 1);
}

}  // namespace
}  // namespace zo::gpu::test

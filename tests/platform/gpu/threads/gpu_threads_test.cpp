// The GPU layer used from several threads at once, on lavapipe with validation.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gpu/gpu_internal.h"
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

// Two threads write their own halves of one buffer and after each write submit a copy of their
// half: each copy holds the write made just before it, never the thread's next one, whether that
// went straight into the buffer or was staged because the other thread's copy still read it.
TEST_F(GpuThreads, WritesToOneBufferFromTwoThreadsReachEachThreadsNextSubmission) {
    constexpr uint32_t kRounds = 64;
    auto shared_buffer = *create_buffer(device, {"shared_halves", 32, BufferUsageCopySrc | BufferUsageCopyDst});
    auto run = [&](uint32_t half, Buffer out) {
        for (uint32_t i = 0; i < kRounds; ++i) {
            std::vector<uint32_t> words(4, half << 16 | (i + 1));
            ASSERT_TRUE(queue_write_buffer(queue, shared_buffer, half * 16, bytes_of(words)));
            auto enc = create_command_encoder(device, "copy_half");
            copy_buffer_to_buffer(enc, shared_buffer, half * 16, out, i * 16, 16);
            auto cb = finish(std::move(enc));
            ASSERT_TRUE(cb) << error_text(cb.error());
            ASSERT_TRUE(queue_submit(queue, {*cb}));
        }
    };
    Buffer outs[2];
    for (auto& o : outs) o = *create_buffer(device, {"half_copies", kRounds * 16, BufferUsageMapRead | BufferUsageCopyDst});
    std::thread other([&] { run(1, outs[1]); });
    run(0, outs[0]);
    other.join();
    for (uint32_t half = 0; half < 2; ++half) {
        auto bytes = read_mapped_buffer(device, outs[half], 0, kRounds * 16);
        ASSERT_TRUE(bytes) << error_text(bytes.error());
        std::vector<uint32_t> words(kRounds * 4);
        std::memcpy(words.data(), bytes->data(), bytes->size());
        for (uint32_t i = 0; i < kRounds * 4; ++i) ASSERT_EQ(words[i], half << 16 | (i / 4 + 1)) << half << " " << i;
    }
}

using GpuThreadsWindow = WindowVulkanFixture;

// A loader thread writes the 4096 x 8192 UI atlas while the main thread presents the loading
// screen. The writer is held inside its first copy into staging until ten frames are presented:
// had any lock of the queue been held across that copy, the first present would have waited for
// the hold to run out, far beyond the bound, whatever the machine's load.
TEST_F(GpuThreadsWindow, PresentsDoNotWaitForAnotherThreadsStagingCopy) {
    if (IsSkipped() || HasFatalFailure()) return;
    auto surface = create_surface(instance, window);
    ASSERT_TRUE(surface) << error_text(surface.error());
    auto caps = surface_capabilities(*surface, adapter);
    ASSERT_FALSE(caps.formats.empty());
    SurfaceConfiguration config;
    config.format = caps.formats.front();
    config.width = 64;
    config.height = 48;
    ASSERT_TRUE(configure_surface(*surface, device, config));
    constexpr uint32_t kW = 4096, kH = 8192;
    auto atlas = create_texture(device, texture_2d("ui_atlas", kW, kH, TextureFormat::Rgba8Unorm,
                                                   TextureUsageCopyDst | TextureUsageTextureBinding | TextureUsageCopySrc));
    ASSERT_TRUE(atlas) << error_text(atlas.error());
    std::vector<uint8_t> pixels(size_t{kW} * kH * 4);
    for (uint32_t y = 0; y < kH; ++y) std::memset(pixels.data() + size_t{y} * kW * 4, static_cast<int>(y * 7 + 1), kW * 4);

    std::mutex m;
    std::condition_variable cv;
    bool writer_in_copy = false, frames_done = false, hold_ran_out = false;
    std::thread::id writer_id;
    device.impl->staging_copy_hook = [&] {
        std::unique_lock lock(m);
        if (std::this_thread::get_id() != writer_id || writer_in_copy) return;
        writer_in_copy = true;
        cv.notify_all();
        hold_ran_out = !cv.wait_for(lock, std::chrono::seconds(60), [&] { return frames_done; });
    };
    Status written;
    std::thread writer;
    {
        std::lock_guard lock(m);
        writer = std::thread([&] { written = queue_write_texture(queue, {*atlas}, pixels, {0, kW * 4, kH}, {kW, kH, 1}); });
        writer_id = writer.get_id();
    }
    // The frames run in a lambda so that a failed assertion still lets the writer go.
    auto frames = [&] {
        {
            std::unique_lock lock(m);
            ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(60), [&] { return writer_in_copy; }));
        }
        for (int i = 0; i < 10; ++i) {
            auto st = get_current_texture(*surface);
            ASSERT_TRUE(st) << error_text(st.error());
            auto view = create_texture_view(device, st->texture);
            ASSERT_TRUE(view);
            auto enc = create_command_encoder(device, "loading");
            const Color color{0.1 * i, 0.2, 0.3, 1};
            auto pass = begin_render_pass(enc, {"Pass1_Loading", {{*view, {}, LoadOp::Clear, StoreOp::Store, color}}, {}});
            end_render_pass(pass);
            auto cb = finish(std::move(enc));
            ASSERT_TRUE(cb) << error_text(cb.error());
            ASSERT_TRUE(queue_submit(queue, {*cb}));
            release(device, *view);
            ASSERT_TRUE(present_surface(*surface));
            const PresentLockWaits waits = present_lock_waits(device);
            std::printf("present %d waited %.3f ms on the queue's locks\n", i, waits.last_ms);
            EXPECT_LE(waits.last_ms, 50.0) << "present " << i;
        }
    };
    frames();
    {
        std::lock_guard lock(m);
        frames_done = true;
    }
    cv.notify_all();
    writer.join();
    device.impl->staging_copy_hook = nullptr;
    // Every frame (acquire, submit, present) ran while the writer was still inside its copy.
    EXPECT_FALSE(hold_ran_out) << "a frame waited for the other thread's staging copy";
    EXPECT_EQ(present_lock_waits(device).presents, 10u);
    ASSERT_TRUE(written) << error_text(written.error());
    // The write landed whole, band after band.
    auto data = read_texture(device, queue, *atlas);
    ASSERT_TRUE(data) << error_text(data.error());
    ASSERT_EQ(data->bytes.size(), pixels.size());
    EXPECT_TRUE(data->bytes == pixels);
    release(device, *atlas);
}

}  // namespace
}  // namespace zo::gpu::test

// One shot through the frame capture on lavapipe (with validation) and on the null device: what is
// rendered, what is read back and what lands in the file and on the console.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stb_image.h>

#include "platform/file_io.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/capture/frame_capture.h"
#include "render_engine/engine/engine_state.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

using test::TempDir;

struct FrameCall {
    float frame_dt = 0;
    bool reset = false;
    bool cursor = false;
    float figure = 0;
};

std::vector<uint8_t> decode_rgba(const std::filesystem::path& path, int& w, int& h) {
    auto bytes = read_file_bytes(path);
    if (!bytes) return {};
    int channels = 0;
    stbi_uc* px = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &channels, 4);
    if (!px) return {};
    std::vector<uint8_t> out(px, px + size_t(w) * h * 4);
    stbi_image_free(px);
    return out;
}

// Frame n writes a picture of its own into the target, so the file shows which frame was read.
std::vector<uint8_t> frame_picture(uint32_t n, uint32_t w, uint32_t h) {
    std::vector<uint8_t> px(size_t{w} * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t{y} * w + x) * 4];
            p[0] = static_cast<uint8_t>(y);  // row 0 is the top
            p[1] = static_cast<uint8_t>(x);
            p[2] = static_cast<uint8_t>(n * 30);
            p[3] = static_cast<uint8_t>((x + y) % 3 == 0 ? 0 : 128);  // transparent and half-transparent texels
        }
    return px;
}

struct CaptureLavapipe : gpu::test::VulkanFixture {
    TempDir dir;
    EngineState engine;
    gpu::Texture texture;
    gpu::TextureView view;
    std::vector<FrameCall> calls;
    std::string out;

    void SetUp() override {
        VulkanFixture::SetUp();
        if (HasFatalFailure()) return;
        engine.device = device;
        engine.queue = queue;
        // The test writes its pictures straight into the target, so it also takes copies in.
        auto t = gpu::create_texture(device, gpu::test::texture_2d("Test_1920x1080_Tex", kCaptureWidth, kCaptureHeight,
                                                                   gpu::TextureFormat::Rgba8UnormSrgb,
                                                                   gpu::TextureUsageCopySrc | gpu::TextureUsageCopyDst |
                                                                       gpu::TextureUsageRenderAttachment));
        ASSERT_TRUE(t);
        texture = *t;
        auto v = gpu::create_texture_view(device, texture);
        ASSERT_TRUE(v);
        view = *v;
    }
    void TearDown() override {
        gpu::release(device, view);
        gpu::release(device, texture);
        release_engine_state_gpu(engine);
        VulkanFixture::TearDown();
    }

    FrameCaptureHooks picture_hooks() {
        FrameCaptureHooks h;
        h.render = [this](EngineState& e, gpu::CommandEncoder&, const gpu::TextureView& target, float figure,
                          bool cursor) {
            EXPECT_EQ(target, view);
            calls.push_back({e.frame_dt, e.reset_temporal_history, cursor, figure});
            e.reset_temporal_history = false;  // as the frame's history swap does
            const auto px = frame_picture(static_cast<uint32_t>(calls.size()), kCaptureWidth, kCaptureHeight);
            gpu::TexelCopyTextureInfo dst;
            dst.texture = texture;
            ASSERT_TRUE(gpu::queue_write_texture(queue, dst, px, {0, kCaptureWidth * 4, 0},
                                                 {kCaptureWidth, kCaptureHeight, 1}));
        };
        h.write_stdout = [this](std::string_view s) { out += s; };
        return h;
    }

    gpu::Buffer readback(uint64_t size) {
        auto b = gpu::create_buffer(device, {"Test_Readback_Buf", size, gpu::BufferUsageMapRead | gpu::BufferUsageCopyDst});
        EXPECT_TRUE(b);
        return b ? *b : gpu::Buffer{};
    }
};

TEST_F(CaptureLavapipe, OneShotIsTheLastOfEightFramesAsRendered) {
    const gpu::Buffer buf = readback(uint64_t{kCaptureBytesPerRow} * kCaptureHeight);
    const std::string path = (dir / "shot.png").string();
    engine.frame_dt = 0.5f;
    engine.reset_temporal_history = false;
    ASSERT_TRUE(capture_frame_png_with(engine, texture, view, buf, kCaptureBytesPerRow, kCaptureWidth, kCaptureHeight,
                                       240.0f, path, picture_hooks()));
    ASSERT_EQ(calls.size(), 8u);
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].frame_dt, 0.016f);
        EXPECT_EQ(calls[i].reset, i == 0) << "the history restarts at the shot's first frame only";
        EXPECT_TRUE(calls[i].cursor);
        EXPECT_EQ(calls[i].figure, 240.0f);
    }
    EXPECT_EQ(out, "  [SHOWCASE] Zapisano kadr 1080p -> " + path + "\n");

    auto bytes = read_file_bytes(path);
    ASSERT_TRUE(bytes);
    ASSERT_GT(bytes->size(), 26u);
    EXPECT_EQ((*bytes)[24], 8) << "bit depth";
    EXPECT_EQ((*bytes)[25], 6) << "colour type RGBA";
    int w = 0, h = 0;
    const auto px = decode_rgba(path, w, h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    EXPECT_TRUE(px == frame_picture(8, kCaptureWidth, kCaptureHeight)) << "the eighth frame, bytes untouched";
}

// A padded pitch is only a layout in the buffer: the file is the same, byte for byte.
TEST_F(CaptureLavapipe, PaddedPitchWritesTheSameFile) {
    const gpu::Buffer tight = readback(uint64_t{7680} * kCaptureHeight);
    const gpu::Buffer wide = readback(uint64_t{8192} * kCaptureHeight);
    ASSERT_TRUE(capture_frame_png_with(engine, texture, view, tight, 7680, kCaptureWidth, kCaptureHeight, 60.0f,
                                       (dir / "tight.png").string(), picture_hooks()));
    calls.clear();
    ASSERT_TRUE(capture_frame_png_with(engine, texture, view, wide, 8192, kCaptureWidth, kCaptureHeight, 60.0f,
                                       (dir / "wide.png").string(), picture_hooks()));
    auto a = read_file_bytes(dir / "tight.png");
    auto b = read_file_bytes(dir / "wide.png");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(*a == *b);
}

// A frame cleared to transparent black stays transparent: no alpha is forced to opaque.
TEST_F(CaptureLavapipe, TransparentClearKeepsAlphaZero) {
    const gpu::Buffer buf = readback(uint64_t{kCaptureBytesPerRow} * kCaptureHeight);
    FrameCaptureHooks h;
    h.render = [](EngineState&, gpu::CommandEncoder& encoder, const gpu::TextureView& target, float, bool) {
        gpu::RenderPassDescriptor rp;
        rp.label = "Test_Clear";
        rp.color_attachments.push_back({target, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0, 0, 0, 0}});
        gpu::RenderPass pass = gpu::begin_render_pass(encoder, rp);
        gpu::end_render_pass(pass);
    };
    h.write_stdout = [this](std::string_view s) { out += s; };
    ASSERT_TRUE(capture_frame_png_with(engine, texture, view, buf, kCaptureBytesPerRow, kCaptureWidth, kCaptureHeight,
                                       60.0f, (dir / "clear.png").string(), h));
    int w = 0, hgt = 0;
    const auto px = decode_rgba(dir / "clear.png", w, hgt);
    ASSERT_EQ(px.size(), size_t{kCaptureWidth} * kCaptureHeight * 4);
    EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint8_t v) { return v == 0; }));
}

TEST_F(CaptureLavapipe, FailuresWriteNothingAndPrintNothing) {
    const gpu::Buffer buf = readback(uint64_t{kCaptureBytesPerRow} * kCaptureHeight);
    // The folder is the script's to make.
    auto missing = capture_frame_png_with(engine, texture, view, buf, kCaptureBytesPerRow, kCaptureWidth,
                                          kCaptureHeight, 60.0f, (dir / "absent" / "shot.png").string(),
                                          picture_hooks());
    EXPECT_FALSE(missing);
    EXPECT_FALSE(std::filesystem::exists(dir / "absent"));
    // A pitch that does not fit the buffer: refused before a frame is drawn.
    calls.clear();
    auto too_wide = capture_frame_png_with(engine, texture, view, buf, 8192, kCaptureWidth, kCaptureHeight, 60.0f,
                                           (dir / "wide.png").string(), picture_hooks());
    ASSERT_FALSE(too_wide);
    EXPECT_EQ(too_wide.error().message, "Invalid pixel buffer size in showcase capture");
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "wide.png"));
    EXPECT_EQ(out, "");
}

TEST_F(CaptureLavapipe, CaptureObjectsHaveTheirLabelsAndSizes) {
    auto o = create_capture_objects(device, "QA");
    ASSERT_TRUE(o) << error_text(o.error());
    const gpu::TextureDescriptor td = gpu::texture_descriptor(device, o->texture);
    EXPECT_EQ(td.label, "QA_1920x1080_Tex");
    EXPECT_EQ(td.size.width, 1920u);
    EXPECT_EQ(td.size.height, 1080u);
    EXPECT_EQ(td.format, gpu::TextureFormat::Rgba8UnormSrgb);
    EXPECT_EQ(td.usage, gpu::TextureUsageCopySrc | gpu::TextureUsageRenderAttachment);
    EXPECT_THAT(td.view_formats,
                ::testing::ElementsAre(gpu::TextureFormat::Rgba8UnormSrgb, gpu::TextureFormat::Rgba8Unorm));
    EXPECT_TRUE(o->view && o->linear_view);
    EXPECT_EQ(gpu::buffer_size(device, o->readback), 8'294'400u);
    EXPECT_EQ(gpu::buffer_usage(device, o->readback), gpu::BufferUsageMapRead | gpu::BufferUsageCopyDst);
    release_capture_objects(device, *o);
    EXPECT_FALSE(o->texture);
}

// A readback whose completion never comes ends the shot with an error instead of a hang.
TEST(CaptureNullDevice, ReadbackThatNeverCompletesTimesOut) {
    const gpu::Instance instance = gpu::test::null_test_instance(gpu::test::null_test_adapter());
    auto adapters = gpu::enumerate_adapters(instance, gpu::backend_bit(gpu::Backend::Null));
    ASSERT_FALSE(adapters.empty());
    auto d = gpu::request_device(adapters.front(), {});
    ASSERT_TRUE(d) << error_text(d.error());
    EngineState engine;
    engine.device = d->first;
    engine.queue = d->second;
    auto o = create_capture_objects(engine.device, "Null");
    ASSERT_TRUE(o) << error_text(o.error());
    TempDir dir;
    std::string out;
    FrameCaptureHooks h;
    h.render = [](EngineState&, gpu::CommandEncoder&, const gpu::TextureView&, float, bool) {};
    h.write_stdout = [&](std::string_view s) { out += s; };
    h.readback_timeout = std::chrono::milliseconds(50);
    gpu::null_backend_hold_work(engine.device, true);
    auto r = capture_frame_png_with(engine, o->texture, o->view, o->readback, kCaptureBytesPerRow, kCaptureWidth,
                                    kCaptureHeight, 60.0f, (dir / "late.png").string(), h);
    gpu::null_backend_hold_work(engine.device, false);
    ASSERT_FALSE(r);
    EXPECT_THAT(r.error().message, ::testing::HasSubstr("readback did not finish"));
    EXPECT_FALSE(std::filesystem::exists(dir / "late.png"));
    EXPECT_EQ(out, "");
    release_capture_objects(engine.device, *o);
}

}  // namespace
}  // namespace zo

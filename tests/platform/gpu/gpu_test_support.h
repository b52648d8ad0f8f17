// Shared pieces of the GPU layer tests: a validated lavapipe device, texture read-back and
// golden pictures.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/embedded.h"
#include "platform/gpu/gpu.h"
#include "support/golden_image.h"

namespace zo::gpu::test {

using zo::test::matches_golden;
using zo::test::Rgba8Image;

// The null backend's one adapter as the layer tests describe it: a discrete GPU, before each
// test's own features, limits and formats.
inline NullAdapterDesc null_test_adapter() {
    NullAdapterDesc fake;
    fake.info = {"Null Adapter", 0x10DE, 1, DeviceType::DiscreteGpu, "null", "", Backend::Null};
    return fake;
}

// An instance on the null backend that offers just this adapter.
inline Instance null_test_instance(const NullAdapterDesc& fake) {
    InstanceDescriptor desc;
    desc.backends = backend_bit(Backend::Null);
    desc.null_adapters = {fake};
    return *create_instance(desc);
}

// An instance and device that every case of one suite shares, for suites whose cases would each
// compile the same slow pipelines again on a new device (seconds a pipeline on a CPU device). The
// fixture points `shared` at the suite's one before SetUp; the first case fills it, and the suite's
// TearDownTestSuite empties it.
struct SharedDevice {
    Instance instance;
    Adapter adapter;
    Device device;
    Queue queue;
};

// A Vulkan instance with the validation layer and its synchronisation checks on; any validation
// message fails the test. Every GPU test uses this fixture.
struct VulkanFixture : ::testing::Test {
    Instance instance;
    Adapter adapter;
    Device device;
    Queue queue;
    bool validation = true;  // off only where the layer's own work would be measured
    SharedDevice* shared = nullptr;
    uint32_t validation_messages_before = 0;  // a shared instance's messages from earlier cases

    void SetUp() override {
        if (shared && shared->device) {
            instance = shared->instance;
            adapter = shared->adapter;
            device = shared->device;
            queue = shared->queue;
            validation_messages_before = validation_message_count(instance);
            return;
        }
        InstanceDescriptor desc;
        desc.backends = backend_bit(Backend::Vulkan);
        desc.flags = validation ? InstanceFlagDebug | InstanceFlagValidation : 0u;
        auto i = create_instance(desc);
        ASSERT_TRUE(i) << error_text(i.error());
        instance = *i;
        auto adapters = enumerate_adapters(instance, backend_bit(Backend::Vulkan));
        ASSERT_FALSE(adapters.empty()) << "no Vulkan 1.3 adapter (is mesa-vulkan-drivers installed?)";
        adapter = adapters.front();
        const std::string name = adapter_info(adapter).name;
        zo::test::set_golden_driver(name.find("SwiftShader") != std::string::npos ? "swiftshader" : "");
        DeviceDescriptor dd;
        dd.label = "test_device";
        dd.required_features = adapter_features(adapter);
        dd.required_limits = adapter_limits(adapter);
        auto d = request_device(adapter, dd);
        ASSERT_TRUE(d) << error_text(d.error());
        device = d->first;
        queue = d->second;
        if (shared) *shared = {instance, adapter, device, queue};
    }
    void TearDown() override {
        if (device) device_wait_idle(device);
        device = {};
        queue = {};
        EXPECT_EQ(validation_message_count(instance), validation_messages_before)
            << ::testing::PrintToString(validation_messages(instance));
    }
};

// VulkanFixture with a hidden 64x48 window to make surfaces on. Window tests run under a
// (virtual) X server, which scripts/test provides; without one they are skipped.
struct WindowVulkanFixture : VulkanFixture {
    SDL_Window* window = nullptr;
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X display (run under xvfb-run)";
        // As the client's event loop does: a driver with XCB surfaces only makes SDL open the
        // Xlib-XCB bridge, by default under a name only its development package installs.
        SDL_setenv("SDL_X11_XCB_LIBRARY", "libX11-xcb.so.1", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("gpu_window_test", 0, 0, 64, 48, SDL_WINDOW_VULKAN | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        VulkanFixture::SetUp();
    }
    void TearDown() override {
        VulkanFixture::TearDown();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

inline TextureDescriptor texture_2d(std::string label, uint32_t w, uint32_t h, TextureFormat format, TextureUsages usage,
                                    uint32_t samples = 1) {
    TextureDescriptor t;
    t.label = std::move(label);
    t.size = {w, h, 1};
    t.sample_count = samples;
    t.format = format;
    t.usage = usage;
    return t;
}

inline float half_to_float(uint16_t h) {
    uint32_t sign = (h >> 15) & 1, exp = (h >> 10) & 0x1F, mant = h & 0x3FF;
    float v = exp == 0 ? std::ldexp(static_cast<float>(mant), -24)
              : exp == 31 ? (mant ? NAN : INFINITY)
                          : std::ldexp(static_cast<float>(mant | 0x400), static_cast<int>(exp) - 25);
    return sign ? -v : v;
}

// A read-back texture level as an RGBA8 picture: 8-bit formats as they are (BGRA swizzled),
// float formats clamped to 0..1, single channels as grey (R32Uint by its low byte).
inline Rgba8Image to_rgba8(const TextureData& t) {
    Rgba8Image img{t.width, t.height * t.layers, std::vector<uint8_t>(size_t{t.width} * t.height * t.layers * 4)};
    auto unit = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    size_t texels = size_t{t.width} * t.height * t.layers;
    for (size_t i = 0; i < texels; ++i) {
        const uint8_t* p = t.bytes.data() + i * format_block_bytes(t.format);
        uint8_t* o = &img.pixels[i * 4];
        switch (t.format.kind) {
            case TextureFormatKind::Bgra8Unorm:
            case TextureFormatKind::Bgra8UnormSrgb: o[0] = p[2], o[1] = p[1], o[2] = p[0], o[3] = p[3]; break;
            case TextureFormatKind::Rgba16Float: {
                uint16_t h[4];
                std::memcpy(h, p, 8);
                for (int c = 0; c < 4; ++c) o[c] = unit(half_to_float(h[c]));
                break;
            }
            case TextureFormatKind::R32Float:
            case TextureFormatKind::Depth32Float: {
                float f;
                std::memcpy(&f, p, 4);
                o[0] = o[1] = o[2] = unit(f), o[3] = 255;
                break;
            }
            case TextureFormatKind::R32Uint: o[0] = o[1] = o[2] = p[0], o[3] = 255; break;
            default: std::memcpy(o, p, 4); break;
        }
    }
    return img;
}

// Level 0 of a texture (CopySrc usage) as an RGBA8 picture.
inline Rgba8Image read_rgba8(const Device& device, const Queue& queue, Texture texture) {
    auto data = read_texture(device, queue, texture);
    EXPECT_TRUE(data) << (data ? "" : error_text(data.error()));
    return data ? to_rgba8(*data) : Rgba8Image{};
}

// A read-back Rgba16Float or Rgba32Float level as unclamped floats (HDR and G-buffer targets),
// four a texel, rows top first.
struct RgbaF32Image {
    uint32_t width = 0, height = 0;
    std::vector<float> texels;
    const float* at(uint32_t x, uint32_t y) const { return &texels[(size_t{y} * width + x) * 4]; }
};

inline Result<RgbaF32Image> to_rgba_f32(const TextureData& t) {
    if (t.format != TextureFormat::Rgba16Float && t.format != TextureFormat::Rgba32Float)
        return make_error("to_rgba_f32: not an RGBA float format");
    RgbaF32Image img{t.width, t.height * t.layers, std::vector<float>(size_t{t.width} * t.height * t.layers * 4)};
    size_t values = img.texels.size();
    for (size_t i = 0; i < values; ++i) {
        if (t.format == TextureFormat::Rgba16Float) {
            uint16_t h;
            std::memcpy(&h, t.bytes.data() + i * 2, 2);
            img.texels[i] = half_to_float(h);
        } else {
            std::memcpy(&img.texels[i], t.bytes.data() + i * 4, 4);
        }
    }
    return img;
}

// Level 0 of an RGBA float texture (CopySrc usage) as floats; an empty picture on failure.
inline RgbaF32Image read_rgba_f32(const Device& device, const Queue& queue, Texture texture) {
    auto data = read_texture(device, queue, texture);
    EXPECT_TRUE(data) << (data ? "" : error_text(data.error()));
    if (!data) return {};
    auto img = to_rgba_f32(*data);
    EXPECT_TRUE(img) << (img ? "" : error_text(img.error()));
    return img ? std::move(*img) : RgbaF32Image{};
}

inline Result<ShaderModule> shader(const Device& device, const char* label, const unsigned char* data, size_t size) {
    return create_shader_module(device, {label, embedded_bytes(data, size)});
}

}  // namespace zo::gpu::test

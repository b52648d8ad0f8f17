// Shared pieces of the GPU layer tests: a validated lavapipe device and a texture read-back.
#pragma once

#include <gtest/gtest.h>

#include "platform/embedded.h"
#include "platform/gpu/gpu.h"

namespace zo::gpu::test {

// A Vulkan instance with the validation layer on; any validation message fails the test.
struct VulkanFixture : ::testing::Test {
    Instance instance;
    Adapter adapter;
    Device device;
    Queue queue;

    void SetUp() override {
        InstanceDescriptor desc;
        desc.backends = backend_bit(Backend::Vulkan);
        desc.flags = InstanceFlagDebug | InstanceFlagValidation;
        auto i = create_instance(desc);
        ASSERT_TRUE(i) << error_text(i.error());
        instance = *i;
        auto adapters = enumerate_adapters(instance, backend_bit(Backend::Vulkan));
        ASSERT_FALSE(adapters.empty()) << "no Vulkan 1.3 adapter (is mesa-vulkan-drivers installed?)";
        adapter = adapters.front();
        DeviceDescriptor dd;
        dd.label = "test_device";
        dd.required_features = adapter_features(adapter);
        dd.required_limits = adapter_limits(adapter);
        auto d = request_device(adapter, dd);
        ASSERT_TRUE(d) << error_text(d.error());
        device = d->first;
        queue = d->second;
    }
    void TearDown() override {
        if (device) device_wait_idle(device);
        device = {};
        queue = {};
        EXPECT_EQ(validation_message_count(instance), 0u) << ::testing::PrintToString(validation_messages(instance));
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

struct Rgba8Image {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows top to bottom
    std::array<uint8_t, 4> at(uint32_t x, uint32_t y) const {
        const uint8_t* p = &pixels[(size_t{y} * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Copies level 0 of an Rgba8 texture (CopySrc usage) into CPU memory.
inline Rgba8Image read_texture(const Device& device, const Queue& queue, Texture texture) {
    auto desc = texture_descriptor(device, texture);
    uint32_t bpr = (desc.size.width * 4 + 255) / 256 * 256;
    auto buf = create_buffer(device, {"readback", uint64_t{bpr} * desc.size.height, BufferUsageMapRead | BufferUsageCopyDst});
    EXPECT_TRUE(buf);
    auto enc = create_command_encoder(device, "readback");
    copy_texture_to_buffer(enc, {texture}, {*buf, {0, bpr, 0}}, {desc.size.width, desc.size.height, 1});
    auto cb = finish(std::move(enc));
    EXPECT_TRUE(cb) << error_text(cb.error());
    EXPECT_TRUE(queue_submit(queue, {*cb}));
    auto bytes = read_mapped_buffer(device, *buf, 0, uint64_t{bpr} * desc.size.height);
    EXPECT_TRUE(bytes);
    Rgba8Image img{desc.size.width, desc.size.height, {}};
    for (uint32_t y = 0; y < desc.size.height; ++y)
        img.pixels.insert(img.pixels.end(), bytes->begin() + size_t{y} * bpr, bytes->begin() + size_t{y} * bpr + desc.size.width * 4);
    release(device, *buf);
    return img;
}

inline Result<ShaderModule> shader(const Device& device, const char* label, const unsigned char* data, size_t size) {
    return create_shader_module(device, {label, embedded_bytes(data, size)});
}

}  // namespace zo::gpu::test

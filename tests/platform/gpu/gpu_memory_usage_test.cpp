// The layer's count of what it holds by kind, on the null back end (exact texel bytes) and on
// lavapipe (the driver's memory requirements, and the staging chunks of queue writes).
#include <gtest/gtest.h>

#include <vector>

#include "platform/gpu/gpu_memory_usage.h"
#include "platform/gpu/gpu_test_support.h"

namespace zo::gpu::test {
namespace {

TEST(GpuTextureBytes, EveryLevelLayerAndSampleIsCounted) {
    struct Case {
        const char* what;
        TextureDescriptor desc;
        uint64_t bytes;
    };
    auto tex = [](Extent3d size, TextureFormat format, uint32_t mips, TextureDimension dim = TextureDimension::D2,
                  uint32_t samples = 1) {
        TextureDescriptor d;
        d.size = size;
        d.format = format;
        d.mip_level_count = mips;
        d.dimension = dim;
        d.sample_count = samples;
        return d;
    };
    const Case cases[] = {
        {"one level", tex({4, 4, 1}, TextureFormat::Rgba8Unorm, 1), 64},
        {"a full chain down to 1x1", tex({8, 8, 1}, TextureFormat::Rgba8Unorm, 4), 256 + 64 + 16 + 4},
        {"a side that halves to 1 before the other", tex({8, 2, 1}, TextureFormat::R8Unorm, 4), 16 + 4 + 2 + 1},
        {"compressed levels below a block still take a block", tex({8, 8, 1}, TextureFormat::Bc1RgbaUnorm, 4),
         32 + 8 + 8 + 8},
        {"array layers do not halve", tex({4, 4, 6}, TextureFormat::Rgba8Unorm, 2), 6 * (64 + 16)},
        {"a volume's depth halves", tex({4, 4, 4}, TextureFormat::Rgba8Unorm, 3, TextureDimension::D3),
         256 + 32 + 4},
        {"samples", tex({4, 4, 1}, TextureFormat::Rgba16Float, 1, TextureDimension::D2, 4), 4 * 128},
    };
    for (const auto& c : cases) EXPECT_EQ(texture_bytes(c.desc), c.bytes) << c.what;
}

// One resource of each kind, as an engine makes them.
struct KindSet {
    Texture target, msaa, sampled;
    Buffer vertex, index, uniform, storage, readback, upload;
};
KindSet make_kind_set(const Device& device) {
    KindSet s;
    s.target = *create_texture(device, texture_2d("hdr_target", 64, 32, TextureFormat::Rgba16Float,
                                                  TextureUsageRenderAttachment | TextureUsageTextureBinding));
    s.msaa = *create_texture(device, texture_2d("msaa_target", 16, 16, TextureFormat::Rgba8Unorm,
                                                TextureUsageRenderAttachment, 4));
    TextureDescriptor mipped = texture_2d("albedo", 32, 32, TextureFormat::Rgba8Unorm,
                                          TextureUsageTextureBinding | TextureUsageCopyDst);
    mipped.mip_level_count = 6;
    s.sampled = *create_texture(device, mipped);
    s.vertex = *create_buffer(device, {"vertices", 4096, BufferUsageVertex | BufferUsageCopyDst});
    s.index = *create_buffer(device, {"indices", 1024, BufferUsageIndex | BufferUsageCopyDst});
    s.uniform = *create_buffer(device, {"frame_uniforms", 256, BufferUsageUniform | BufferUsageCopyDst});
    s.storage = *create_buffer(device, {"palette", 65536, BufferUsageStorage | BufferUsageCopyDst});
    s.readback = *create_buffer(device, {"readback", 512, BufferUsageMapRead | BufferUsageCopyDst});
    s.upload = *create_buffer(device, {"upload", 768, BufferUsageMapWrite | BufferUsageCopySrc});
    return s;
}

// The null adapter with 4x multisampling of Rgba8Unorm.
NullAdapterDesc msaa_adapter() {
    NullAdapterDesc fake = null_test_adapter();
    fake.formats.push_back({TextureFormat::Rgba8Unorm,
                            {TextureUsageCopySrc | TextureUsageCopyDst | TextureUsageTextureBinding |
                                 TextureUsageRenderAttachment,
                             FormatFeatureFilterable | FormatFeatureMultisampleX4}});
    return fake;
}

struct GpuMemoryUsageNull : ::testing::Test {
    Instance instance = null_test_instance(msaa_adapter());
    Device device;
    void SetUp() override {
        auto adapters = enumerate_adapters(instance, backend_bit(Backend::Null));
        ASSERT_EQ(adapters.size(), 1u);
        auto d = request_device(adapters[0], {});
        ASSERT_TRUE(d) << error_text(d.error());
        device = d->first;
    }
};

TEST_F(GpuMemoryUsageNull, CountsEachResourceUnderItsKindUntilReleased) {
    const KindSet s = make_kind_set(device);
    MemoryUsage u = device_memory_usage(device);
    EXPECT_EQ(u.of(MemoryKind::RenderTarget), 64u * 32 * 8 + 16u * 16 * 4 * 4);
    EXPECT_EQ(u.objects[static_cast<size_t>(MemoryKind::RenderTarget)], 2u);
    EXPECT_EQ(u.of(MemoryKind::Texture), (32u * 32 + 16 * 16 + 8 * 8 + 4 * 4 + 2 * 2 + 1) * 4);
    EXPECT_EQ(u.of(MemoryKind::VertexIndex), 4096u + 1024);
    EXPECT_EQ(u.of(MemoryKind::UniformStorage), 256u + 65536);
    EXPECT_EQ(u.of(MemoryKind::Staging), 512u + 768);
    EXPECT_EQ(u.device_blocks, 0u) << "the null device takes no memory from a driver";
    EXPECT_FALSE(u.pipeline_bytes);

    const auto largest = largest_memory_items(device, 3);
    ASSERT_EQ(largest.size(), 3u);
    EXPECT_EQ(largest[0].label, "palette");
    EXPECT_EQ(largest[0].kind, MemoryKind::UniformStorage);
    EXPECT_EQ(largest[0].format, TextureFormat::Undefined);
    EXPECT_EQ(largest[1].label, "hdr_target");
    EXPECT_EQ(largest[1].bytes, 64u * 32 * 8);
    EXPECT_EQ(largest[1].size.width, 64u);
    EXPECT_EQ(largest[1].format, TextureFormat::Rgba16Float);
    EXPECT_EQ(largest[2].label, "albedo");
    EXPECT_EQ(largest_memory_items(device, 100).size(), 9u);

    release(device, s.target);
    release(device, s.storage);
    u = device_memory_usage(device);
    EXPECT_EQ(u.of(MemoryKind::RenderTarget), 16u * 16 * 4 * 4);
    EXPECT_EQ(u.of(MemoryKind::UniformStorage), 256u);
    EXPECT_EQ(largest_memory_items(device, 1)[0].label, "albedo");
}

TEST_F(GpuMemoryUsageNull, SurfaceImagesAreTheSurfacesNotTheLayers) {
    auto surface = *create_null_surface(instance);
    SurfaceConfiguration config;
    config.width = 64;
    config.height = 64;
    ASSERT_TRUE(configure_surface(surface, device, config));
    const MemoryUsage u = device_memory_usage(device);
    EXPECT_EQ(u.of(MemoryKind::RenderTarget), 0u);
    EXPECT_TRUE(largest_memory_items(device, 4).empty());
}

TEST_F(GpuMemoryUsageNull, PipelineCachesCountTheirData) {
    NullAdapterDesc fake = null_test_adapter();
    fake.features = FeaturePipelineCache;
    Instance with_cache = null_test_instance(fake);
    auto d = request_device(enumerate_adapters(with_cache, backend_bit(Backend::Null))[0],
                            {"cache_device", FeaturePipelineCache, {}, MemoryHints::Performance});
    ASSERT_TRUE(d) << error_text(d.error());
    const std::vector<uint8_t> blob(1000, 7);
    auto cache = create_pipeline_cache(d->first, {"pso", blob, true});
    ASSERT_TRUE(cache) << error_text(cache.error());
    EXPECT_EQ(device_memory_usage(d->first).pipeline_cache_bytes, 1000u);
    release(d->first, *cache);
    EXPECT_EQ(device_memory_usage(d->first).pipeline_cache_bytes, 0u);
}

using GpuMemoryUsage = VulkanFixture;

TEST_F(GpuMemoryUsage, CountsTheDriversRequirementsByKindAndTheBlocksBehindThem) {
    const MemoryUsage empty = device_memory_usage(device);
    const KindSet s = make_kind_set(device);
    const MemoryUsage u = device_memory_usage(device);
    // The driver may pad and align, never hold less than the texels.
    EXPECT_GE(u.of(MemoryKind::RenderTarget), 64u * 32 * 8 + 16u * 16 * 4 * 4);
    EXPECT_GE(u.of(MemoryKind::Texture), (32u * 32 + 16 * 16 + 8 * 8 + 4 * 4 + 2 * 2 + 1) * 4);
    EXPECT_GE(u.of(MemoryKind::VertexIndex), 4096u + 1024);
    EXPECT_GE(u.of(MemoryKind::UniformStorage), 256u + 65536);
    EXPECT_GE(u.of(MemoryKind::Staging), 512u + 768);
    EXPECT_EQ(u.objects[static_cast<size_t>(MemoryKind::RenderTarget)], 2u);
    uint64_t counted = 0;
    for (size_t k = 0; k < kMemoryKindCount; ++k) counted += u.bytes[k] - empty.bytes[k];
    EXPECT_GE(u.device_blocks, counted) << "what the resources hold comes out of the driver's blocks";
    EXPECT_EQ(largest_memory_items(device, 1)[0].label, "palette");

    for (Texture t : {s.target, s.msaa, s.sampled}) release(device, t);
    for (Buffer b : {s.vertex, s.index, s.uniform, s.storage, s.readback, s.upload}) release(device, b);
    device_wait_idle(device);
    const MemoryUsage after = device_memory_usage(device);
    EXPECT_EQ(after.of(MemoryKind::RenderTarget), 0u);
    EXPECT_EQ(after.of(MemoryKind::Texture), 0u);
    EXPECT_EQ(after.of(MemoryKind::VertexIndex), 0u);
}

TEST_F(GpuMemoryUsage, StagingOfALargeUploadIsGivenBackOnceItIsDone) {
    TextureDescriptor desc = texture_2d("big_upload", 1024, 1024, TextureFormat::Rgba8Unorm,
                                        TextureUsageTextureBinding | TextureUsageCopyDst);
    auto tex = *create_texture(device, desc);
    const uint64_t staged_before = device_memory_usage(device).of(MemoryKind::Staging);
    const std::vector<uint8_t> texels(1024 * 1024 * 4, 0x5A);
    ASSERT_TRUE(queue_write_texture(queue, {tex}, texels, {0, 4096, 1024}, {1024, 1024, 1}));
    EXPECT_GE(device_memory_usage(device).of(MemoryKind::Staging), texels.size()) << "the write waits in staging";
    // The write goes out with the next submission and its chunk is retired when that is done.
    auto enc = create_command_encoder(device, "flush");
    ASSERT_TRUE(queue_submit(queue, *finish(std::move(enc))));
    device_wait_idle(device);
    EXPECT_EQ(device_memory_usage(device).of(MemoryKind::Staging), staged_before);
    release(device, tex);
}

// A burst of small writes leaves a spare staging chunk and, once its texture goes, empty blocks:
// the trim gives them back, and the device still takes writes afterwards.
TEST_F(GpuMemoryUsage, TrimmingGivesBackSpareStagingAndEmptyBlocks) {
    trim_device_memory(device);
    const MemoryUsage start = device_memory_usage(device);
    TextureDescriptor desc = texture_2d("burst", 256, 256, TextureFormat::Rgba8Unorm,
                                        TextureUsageTextureBinding | TextureUsageCopyDst);
    auto tex = *create_texture(device, desc);
    const std::vector<uint8_t> row(256 * 4 * 16, 0x33);
    for (uint32_t y = 0; y < 256; y += 16)
        ASSERT_TRUE(queue_write_texture(queue, {tex, 0, {0, y, 0}}, row, {0, 1024, 16}, {256, 16, 1}));
    auto enc = create_command_encoder(device, "flush");
    ASSERT_TRUE(queue_submit(queue, *finish(std::move(enc))));
    release(device, tex);
    device_wait_idle(device);
    const MemoryUsage kept = device_memory_usage(device);
    EXPECT_GT(kept.of(MemoryKind::Staging), start.of(MemoryKind::Staging)) << "a spare chunk is kept for reuse";
    trim_device_memory(device);
    const MemoryUsage trimmed = device_memory_usage(device);
    EXPECT_EQ(trimmed.of(MemoryKind::Staging), start.of(MemoryKind::Staging));
    EXPECT_EQ(trimmed.device_blocks, start.device_blocks);
    // Still usable: a write after the trim takes new staging.
    auto again = *create_texture(device, desc);
    ASSERT_TRUE(queue_write_texture(queue, {again}, std::vector<uint8_t>(256 * 256 * 4, 1), {0, 1024, 256}, {256, 256, 1}));
    auto enc2 = create_command_encoder(device, "flush again");
    ASSERT_TRUE(queue_submit(queue, *finish(std::move(enc2))));
    device_wait_idle(device);
    release(device, again);
}

}  // namespace
}  // namespace zo::gpu::test

// Streaming memory, queue writes, read-back and the newer commands, on lavapipe with validation.
#include <cstring>
#include <filesystem>
#include <functional>

#include <gmock/gmock.h>

#include "platform/gpu/gpu_internal.h"
#include "platform/gpu/gpu_test_support.h"

ZO_DECLARE_EMBEDDED(zo_spv_triangle_vert)
ZO_DECLARE_EMBEDDED(zo_spv_color_frag)
ZO_DECLARE_EMBEDDED(zo_spv_fill_comp)
ZO_DECLARE_EMBEDDED(zo_spv_quad_vert)
ZO_DECLARE_EMBEDDED(zo_spv_quad_frag)

namespace zo::gpu::test {
namespace {

using ::testing::HasSubstr;
using GpuStreaming = VulkanFixture;

template <typename T>
std::span<const uint8_t> vector_bytes(const std::vector<T>& v) {
    return {reinterpret_cast<const uint8_t*>(v.data()), v.size() * sizeof(T)};
}

// The two ways a queue write reaches a buffer: staged and copied by the GPU (a discrete device, a
// busy buffer), or straight into the buffer's memory (an idle buffer of a CPU or integrated device).
struct WritePath {
    const char* name;
    bool direct;
};
constexpr WritePath kWritePaths[] = {{"staged", false}, {"direct where idle", true}};

void take_path(const Device& device, const WritePath& path) { device.impl->direct_buffer_writes = path.direct; }
uint64_t direct_writes(const Device& device) { return device.impl->direct_buffer_write_count.load(); }

// The white triangle over an Rgba8Unorm target that several cases draw.
Result<RenderPipeline> triangle_pipeline(const Device& device, const char* label) {
    RenderPipelineDescriptor rp;
    rp.label = label;
    rp.layout = *create_pipeline_layout(device, {"triangle_pl", {}});
    rp.vertex.module = *shader(device, "sh_triangle_vs", zo_spv_triangle_vert, zo_spv_triangle_vert_size);
    rp.fragment = FragmentState{*shader(device, "sh_color_fs", zo_spv_color_frag, zo_spv_color_frag_size), "main",
                                {ColorTargetState{TextureFormat::Rgba8Unorm, std::nullopt, ColorWriteAll}}};
    return create_render_pipeline(device, rp);
}

std::vector<uint8_t> read_buffer(const Device& device, const Queue& queue, Buffer src, uint64_t size) {
    auto dst = *create_buffer(device, {"readback", size, BufferUsageMapRead | BufferUsageCopyDst});
    auto enc = create_command_encoder(device, "readback");
    copy_buffer_to_buffer(enc, src, 0, dst, 0, size);
    auto cb = finish(std::move(enc));
    EXPECT_TRUE(cb);
    EXPECT_TRUE(queue_submit(queue, {*cb}));
    auto bytes = read_mapped_buffer(device, dst, 0, size);
    EXPECT_TRUE(bytes);
    release(device, dst);
    return bytes ? *bytes : std::vector<uint8_t>{};
}

TEST_F(GpuStreaming, SmallObjectsShareMemoryBlocksAndDescriptorPools) {
    // Staging memory for queue writes stays with the device once made: make it first.
    auto warm = *create_buffer(device, {"warm", 16, BufferUsageCopyDst});
    ASSERT_TRUE(queue_write_buffer(queue, warm, 0, std::vector<uint8_t>(16)));
    release(device, warm);
    device_wait_idle(device);
    auto before = device_memory_stats(device);
    auto bgl = *create_bind_group_layout(device, {"many_bgl", {uniform_entry(0, ShaderStageVertex)}});
    std::vector<Buffer> buffers;
    std::vector<BindGroup> groups;
    // More bind groups than one descriptor pool holds.
    for (int i = 0; i < 1500; ++i) {
        auto b = create_buffer(device, {"many_ubuf", 256, BufferUsageUniform | BufferUsageCopyDst});
        ASSERT_TRUE(b) << error_text(b.error());
        auto g = create_bind_group(device, {"many_bg", bgl, {bind_buffer(0, *b)}});
        ASSERT_TRUE(g) << error_text(g.error());
        buffers.push_back(*b);
        groups.push_back(*g);
    }
    auto during = device_memory_stats(device);
    EXPECT_GE(during.allocations, before.allocations + 1500);
    EXPECT_LE(during.blocks, before.blocks + 1);  // 1500 x 256 bytes fit one block
    std::vector<uint32_t> word = {42};
    ASSERT_TRUE(queue_write_buffer(queue, buffers.back(), 0, vector_bytes(word)));
    for (size_t i = 0; i < buffers.size(); ++i) {
        release(device, groups[i]);
        release(device, buffers[i]);
    }
    device_wait_idle(device);
    EXPECT_EQ(device_memory_stats(device).allocations, before.allocations);
}

TEST_F(GpuStreaming, QueueWritesLandInCallOrderWithinOneSubmission) {
    for (const WritePath& path : kWritePaths) {
        SCOPED_TRACE(path.name);
        take_path(device, path);
        auto buf = *create_buffer(device, {"writes", 4096, BufferUsageCopySrc | BufferUsageCopyDst});
        // 200 small writes side by side, then two overlapping ones: the later one wins where they meet.
        for (uint32_t i = 0; i < 200; ++i) {
            std::vector<uint32_t> v(4, i);
            ASSERT_TRUE(queue_write_buffer(queue, buf, i * 16, vector_bytes(v)));
        }
        std::vector<uint32_t> first(16, 0xAAAAAAAAu), second(16, 0xBBBBBBBBu);
        ASSERT_TRUE(queue_write_buffer(queue, buf, 3200, vector_bytes(first)));
        ASSERT_TRUE(queue_write_buffer(queue, buf, 3232, vector_bytes(second)));
        auto bytes = read_buffer(device, queue, buf, 4096);
        std::vector<uint32_t> out(1024);
        std::memcpy(out.data(), bytes.data(), 4096);
        for (uint32_t i = 0; i < 200; ++i) ASSERT_EQ(out[i * 4 + 3], i) << i;
        EXPECT_EQ(out[800], 0xAAAAAAAAu);
        EXPECT_EQ(out[807], 0xAAAAAAAAu);
        EXPECT_EQ(out[808], 0xBBBBBBBBu);
        EXPECT_EQ(out[823], 0xBBBBBBBBu);
        EXPECT_EQ(out[824], 0u);

        // A write to a read-back buffer is visible to a read with no submission in between.
        auto mapped = *create_buffer(device, {"mapped_read", 16, BufferUsageMapRead | BufferUsageCopyDst});
        std::vector<uint32_t> four = {1, 2, 3, 4};
        ASSERT_TRUE(queue_write_buffer(queue, mapped, 0, vector_bytes(four)));
        auto read = read_mapped_buffer(device, mapped, 0, 16);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, std::vector<uint8_t>(vector_bytes(four).begin(), vector_bytes(four).end()));
        release(device, buf);
        release(device, mapped);
    }
}

// Writes at spread-out offsets in one submission, then writes that go back below the furthest one
// written: into an earlier write (the later one wins), into a gap (both kept), and to a second
// buffer between two writes of the first.
TEST_F(GpuStreaming, SpreadOutQueueWritesLandInCallOrder) {
    for (const WritePath& path : kWritePaths) {
        SCOPED_TRACE(path.name);
        take_path(device, path);
        auto a = *create_buffer(device, {"spread_a", 4096, BufferUsageCopySrc | BufferUsageCopyDst});
        auto b = *create_buffer(device, {"spread_b", 256, BufferUsageCopySrc | BufferUsageCopyDst});
        struct Write {
            Buffer to;
            uint32_t offset, words, value;
        };
        std::vector<Write> writes;
        for (uint32_t i = 0; i < 8; ++i) writes.push_back({a, i * 512, 16, i + 1});
        writes.push_back({a, 1024 + 32, 16, 0xCCu});  // over the back half of the third write and past it
        writes.push_back({b, 0, 16, 0xB1u});
        writes.push_back({a, 128, 16, 0xDDu});  // in the gap after the first
        writes.push_back({b, 32, 16, 0xB2u});   // over the back half of b's first write
        for (const Write& w : writes) {
            std::vector<uint32_t> v(w.words, w.value);
            ASSERT_TRUE(queue_write_buffer(queue, w.to, w.offset, vector_bytes(v)));
        }
        std::vector<uint32_t> out_a(1024), out_b(64);
        std::memcpy(out_a.data(), read_buffer(device, queue, a, 4096).data(), 4096);
        std::memcpy(out_b.data(), read_buffer(device, queue, b, 256).data(), 256);
        std::vector<uint32_t> want_a(1024, 0), want_b(64, 0);
        for (const Write& w : writes)
            std::fill_n((w.to == a ? want_a : want_b).begin() + w.offset / 4, w.words, w.value);
        EXPECT_EQ(out_a, want_a);
        EXPECT_EQ(out_b, want_b);
        EXPECT_EQ(out_a[1024 / 4 + 7], 3u) << "the third write's front half stays";
        EXPECT_EQ(out_a[1024 / 4 + 8], 0xCCu);
        release(device, a);
        release(device, b);
    }
}

// Writes of one submission made in another order than their destinations': end to end but
// descending (neighbours in the buffer are not neighbours in staging), interleaved with writes to a
// second buffer in a shuffled order and with a texture write, over 4 MiB in all so that staging
// moves to a second chunk part way. Every word lands where it was aimed.
TEST_F(GpuStreaming, QueueWritesOutOfDestinationOrderLandWhole) {
    take_path(device, kWritePaths[0]);  // how staging is laid out and copied is what this checks
    constexpr uint32_t kSlots = 1100, kWords = 1024;  // 4 KiB each
    auto a = *create_buffer(device, {"unordered_a", uint64_t{kSlots} * kWords * 4, BufferUsageCopySrc | BufferUsageCopyDst});
    auto b = *create_buffer(device, {"unordered_b", 64 * 16, BufferUsageCopySrc | BufferUsageCopyDst});
    auto tex = create_texture(device, texture_2d("unordered_tex", 4, 4, TextureFormat::Rgba8Unorm,
                                                 TextureUsageCopyDst | TextureUsageCopySrc | TextureUsageTextureBinding));
    ASSERT_TRUE(tex) << error_text(tex.error());
    std::vector<uint8_t> texels(64);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint8_t>(i * 3 + 1);
    auto word_a = [](uint32_t slot, uint32_t w) { return slot << 10 | w; };
    for (uint32_t i = 0; i < kSlots; ++i) {
        const uint32_t slot = kSlots - 1 - i;
        std::vector<uint32_t> v(kWords);
        for (uint32_t w = 0; w < kWords; ++w) v[w] = word_a(slot, w);
        ASSERT_TRUE(queue_write_buffer(queue, a, uint64_t{slot} * kWords * 4, vector_bytes(v)));
        if (i < 64) {
            const uint32_t to = i * 7 % 64;  // every 16-byte slot of b once, out of order
            std::vector<uint32_t> four(4, 0xB000u + to);
            ASSERT_TRUE(queue_write_buffer(queue, b, to * 16, vector_bytes(four)));
        }
        if (i == 32) {
            ASSERT_TRUE(queue_write_texture(queue, {*tex}, texels, {0, 16, 4}, {4, 4, 1}));
        }
    }
    auto bytes_a = read_buffer(device, queue, a, uint64_t{kSlots} * kWords * 4);
    ASSERT_EQ(bytes_a.size(), size_t{kSlots} * kWords * 4);
    std::vector<uint32_t> out_a(size_t{kSlots} * kWords), out_b(64 * 4);
    std::memcpy(out_a.data(), bytes_a.data(), bytes_a.size());
    std::memcpy(out_b.data(), read_buffer(device, queue, b, 64 * 16).data(), 64 * 16);
    for (uint32_t slot = 0; slot < kSlots; ++slot)
        for (uint32_t w = 0; w < kWords; ++w) ASSERT_EQ(out_a[size_t{slot} * kWords + w], word_a(slot, w)) << slot << " " << w;
    for (uint32_t to = 0; to < 64; ++to)
        for (uint32_t w = 0; w < 4; ++w) ASSERT_EQ(out_b[to * 4 + w], 0xB000u + to) << to;
    auto picture = read_texture(device, queue, *tex);
    ASSERT_TRUE(picture) << error_text(picture.error());
    EXPECT_EQ(picture->bytes, texels);
}

// Buffer writes of 100 bytes end to end with writes of a 16-byte-texel texture between them, in
// one submission: every write lands whole, and each texture copy reads staging at a multiple of
// its texel size (the validation layer checks that).
TEST_F(GpuStreaming, OddSizedQueueWritesBesideTextureWritesLandWhole) {
    take_path(device, kWritePaths[0]);  // how staging is laid out is what this checks
    constexpr uint32_t kWrites = 40, kWords = 25;
    auto buf = *create_buffer(device, {"odd_sizes", kWrites * kWords * 4, BufferUsageCopySrc | BufferUsageCopyDst});
    auto tex = create_texture(device, texture_2d("odd_sizes_tex", 2, 2, TextureFormat::Rgba32Float,
                                                 TextureUsageCopyDst | TextureUsageCopySrc | TextureUsageTextureBinding));
    ASSERT_TRUE(tex) << error_text(tex.error());
    std::vector<float> texels;
    for (uint32_t i = 0; i < kWrites; ++i) {
        std::vector<uint32_t> v(kWords);
        for (uint32_t w = 0; w < kWords; ++w) v[w] = i * 1000 + w;
        ASSERT_TRUE(queue_write_buffer(queue, buf, i * kWords * 4, vector_bytes(v)));
        if (i % 5 == 0) {  // where staging stands off a multiple of 16; the last of these wins
            texels.assign(16, static_cast<float>(i));
            ASSERT_TRUE(queue_write_texture(queue, {*tex}, vector_bytes(texels), {0, 32, 2}, {2, 2, 1}));
        }
    }
    std::vector<uint32_t> out(kWrites * kWords);
    std::memcpy(out.data(), read_buffer(device, queue, buf, kWrites * kWords * 4).data(), out.size() * 4);
    for (uint32_t i = 0; i < kWrites; ++i)
        for (uint32_t w = 0; w < kWords; ++w) ASSERT_EQ(out[i * kWords + w], i * 1000 + w) << i << " " << w;
    auto picture = read_texture(device, queue, *tex);
    ASSERT_TRUE(picture) << error_text(picture.error());
    EXPECT_EQ(picture->bytes, std::vector<uint8_t>(vector_bytes(texels).begin(), vector_bytes(texels).end()));
}

// On a device that shares the host's memory (lavapipe and SwiftShader are such), the buffers a
// frame writes are host-visible, and a write lands in place while nothing uses its buffer. It is
// staged where a submission might still see the bytes change, behind a staged write of its own
// (which would land over it), and when too large to copy under the queue's lock.
TEST_F(GpuStreaming, WritesGoStraightIntoIdleBuffersOfAHostMemoryDevice) {
    const DeviceType type = device_adapter_info(device).device_type;
    if (type != DeviceType::Cpu && type != DeviceType::IntegratedGpu) GTEST_SKIP() << "a discrete device stages every write";
    EXPECT_TRUE(device.impl->direct_buffer_writes);
    struct Case {
        const char* name;
        BufferUsages usage;
        uint32_t words;
        std::function<void(Buffer)> before;
        bool direct;
    };
    auto read_then_wait = [&](Buffer b) {
        (void)read_buffer(device, queue, b, 16);  // a copy out of it, waited for
    };
    auto staged_first = [&](Buffer b) {
        take_path(device, kWritePaths[0]);
        std::vector<uint32_t> earlier(16, 0xEEEEEEEEu);
        EXPECT_TRUE(queue_write_buffer(queue, b, 0, vector_bytes(earlier)));
        take_path(device, kWritePaths[1]);
    };
    const Case cases[] = {
        {"uniform", BufferUsageUniform, 64, {}, true},
        {"vertex and index", BufferUsageVertex | BufferUsageIndex, 64, {}, true},
        {"storage and indirect", BufferUsageStorage | BufferUsageIndirect, 64, {}, true},
        {"after a submission that read it has finished", BufferUsageUniform, 64, read_then_wait, true},
        {"behind a staged write to it", BufferUsageUniform, 64, staged_first, false},
        {"above 64 KiB", BufferUsageStorage, 16385, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = *create_buffer(device, {"direct_target", c.words * 4u, c.usage | BufferUsageCopySrc | BufferUsageCopyDst});
        if (c.before) c.before(b);
        std::vector<uint32_t> words(c.words);
        for (uint32_t i = 0; i < c.words; ++i) words[i] = 0x5000u + i;
        const uint64_t before = direct_writes(device);
        ASSERT_TRUE(queue_write_buffer(queue, b, 0, vector_bytes(words)));
        EXPECT_EQ(direct_writes(device) - before, c.direct ? 1u : 0u);
        auto bytes = read_buffer(device, queue, b, c.words * 4u);
        EXPECT_TRUE(bytes == std::vector<uint8_t>(vector_bytes(words).begin(), vector_bytes(words).end()));
        release(device, b);
    }
    // A read-back buffer written and read with no submission between.
    auto mapped = *create_buffer(device, {"direct_readback", 16, BufferUsageMapRead | BufferUsageCopyDst});
    const uint64_t before = direct_writes(device);
    std::vector<uint32_t> four = {1, 2, 3, 4};
    ASSERT_TRUE(queue_write_buffer(queue, mapped, 0, vector_bytes(four)));
    EXPECT_EQ(direct_writes(device) - before, 1u);
    EXPECT_EQ(*read_mapped_buffer(device, mapped, 0, 16), std::vector<uint8_t>(vector_bytes(four).begin(), vector_bytes(four).end()));
}

// A submission that reads a buffer behind a long render pass is still running when the buffer is
// written again: it sees the old bytes and a later submission the new ones, for each way a
// submission reads a buffer (a copy, a uniform of a bind group, indirect arguments, a vertex and
// an index buffer).
TEST_F(GpuStreaming, AWriteWhileASubmissionStillReadsTheBufferLandsAfterIt) {
    auto busy_pipeline = triangle_pipeline(device, "busy_pipeline");
    ASSERT_TRUE(busy_pipeline) << error_text(busy_pipeline.error());
    auto busy_target = *create_texture(device, texture_2d("busy_target", 1024, 1024, TextureFormat::Rgba8Unorm, TextureUsageRenderAttachment));
    auto busy_view = *create_texture_view(device, busy_target);
    // The readers: the fill of fill.comp, and a white quad over an 8 x 8 target.
    auto fill_bgl = *create_bind_group_layout(device, {"fill_bgl", {storage_entry(0, ShaderStageCompute, false), uniform_entry(1, ShaderStageCompute)}});
    auto fill = create_compute_pipeline(device, {"fill_pipeline", *create_pipeline_layout(device, {"fill_pl", {fill_bgl}}),
                                                 *shader(device, "sh_fill_cs", zo_spv_fill_comp, zo_spv_fill_comp_size), "main", {}});
    ASSERT_TRUE(fill) << error_text(fill.error());
    auto quad_bgl = *create_bind_group_layout(device, {"quad_bgl", {uniform_entry(0, ShaderStageVertex | ShaderStageFragment),
                                                                    texture_entry(1, ShaderStageFragment), sampler_entry(2, ShaderStageFragment)}});
    RenderPipelineDescriptor qp;
    qp.label = "quad_pipeline";
    qp.layout = *create_pipeline_layout(device, {"quad_pl", {quad_bgl}});
    qp.vertex.module = *shader(device, "sh_quad_vs", zo_spv_quad_vert, zo_spv_quad_vert_size);
    qp.vertex.buffers = {{16, VertexStepMode::Vertex, {{VertexFormat::Float32x2, 0, 0}, {VertexFormat::Float32x2, 8, 1}}},
                         {8, VertexStepMode::Instance, {{VertexFormat::Float32x2, 0, 2}}}};
    qp.fragment = FragmentState{*shader(device, "sh_quad_fs", zo_spv_quad_frag, zo_spv_quad_frag_size), "main",
                                {ColorTargetState{TextureFormat::Rgba8Unorm, std::nullopt, ColorWriteAll}}};
    auto quad = create_render_pipeline(device, qp);
    ASSERT_TRUE(quad) << error_text(quad.error());
    auto white = *create_texture(device, texture_2d("quad_white", 1, 1, TextureFormat::Rgba8Unorm, TextureUsageTextureBinding | TextureUsageCopyDst));
    ASSERT_TRUE(queue_write_texture(queue, {white}, std::vector<uint8_t>(4, 255), {0, 4, 1}, {1, 1, 1}));
    const std::vector<float> quad_params = {1, 1, 1, 1, 1, 1, 0, 0};  // tint, scale
    auto quad_ubuf = *create_buffer_init(device, "quad_params", vector_bytes(quad_params), BufferUsageUniform);
    auto quad_group = *create_bind_group(device, {"quad_bg", quad_bgl, {bind_buffer(0, quad_ubuf), bind_view(1, *create_texture_view(device, white)),
                                                                        bind_sampler(2, *create_sampler(device, {}))}});
    const std::vector<float> corners = {-1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0, -1, 1, 0, 0};
    auto quad_vertices = *create_buffer_init(device, "quad_vertices", vector_bytes(corners), BufferUsageVertex);
    const std::vector<float> on_target = {0, 0};
    const std::vector<uint16_t> two_triangles = {0, 1, 2, 0, 2, 3};
    auto fixed_offsets = *create_buffer_init(device, "quad_offsets", vector_bytes(on_target), BufferUsageVertex);
    auto fixed_indices = *create_buffer_init(device, "quad_indices", vector_bytes(two_triangles), BufferUsageIndex);
    auto quad_target = *create_texture(device, texture_2d("quad_target", 8, 8, TextureFormat::Rgba8Unorm,
                                                          TextureUsageRenderAttachment | TextureUsageCopySrc));
    auto quad_view = *create_texture_view(device, quad_target);

    enum class Use { Copy, Uniform, Indirect, Vertex, Index };
    struct Case {
        const char* name;
        Use use;
        BufferUsages usage;
        std::vector<uint32_t> old_words, new_words;
        uint32_t old_seen, new_seen;
    };
    // What the reader saw, from its output: the copied first word; the bias the fill added (value
    // 5 is 25 + bias); the workgroups dispatched (64 values each); whether the quad covered the
    // target (its instance moved 4 away, or its indices all 0, it draws nothing).
    const Case cases[] = {
        {"copy source", Use::Copy, BufferUsageCopySrc, {11, 0, 0, 0}, {22, 0, 0, 0}, 11, 22},
        {"uniform", Use::Uniform, BufferUsageUniform, {64, 3, 0, 0}, {64, 9, 0, 0}, 3, 9},
        {"indirect arguments", Use::Indirect, BufferUsageIndirect, {1, 1, 1, 0}, {2, 1, 1, 0}, 1, 2},
        {"instance vertex buffer", Use::Vertex, BufferUsageVertex, {0, 0}, {0x40800000, 0x40800000}, 1, 0},
        {"index buffer", Use::Index, BufferUsageIndex, {0x00010000, 0x00000002, 0x00030002}, {0, 0, 0}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t size = static_cast<uint32_t>(c.old_words.size() * 4);
        auto read = *create_buffer_init(device, "busy_read", vector_bytes(c.old_words), c.usage | BufferUsageCopySrc | BufferUsageCopyDst);
        auto out = *create_buffer(device, {"busy_out", 128 * 4, BufferUsageStorage | BufferUsageCopySrc | BufferUsageCopyDst});
        std::vector<uint32_t> params = {128, 0, 0, 0};
        auto fixed_params = *create_buffer_init(device, "busy_params", vector_bytes(params), BufferUsageUniform);
        auto group = *create_bind_group(device, {"fill_bg", fill_bgl, {bind_buffer(0, out), bind_buffer(1, c.use == Use::Uniform ? read : fixed_params)}});
        device_wait_idle(device);  // `read` holds its first bytes and nothing uses it

        auto enc = create_command_encoder(device, "busy_then_read");
        auto pass = begin_render_pass(enc, {"Pass_Busy", {{busy_view, {}, LoadOp::Clear, StoreOp::Store, {0, 0, 0, 1}}}, {}});
        set_pipeline(pass, *busy_pipeline);
        for (int i = 0; i < 64; ++i) draw(pass, 3);
        end_render_pass(pass);
        if (c.use == Use::Copy) {
            copy_buffer_to_buffer(enc, read, 0, out, 0, 16);
        } else if (c.use == Use::Uniform || c.use == Use::Indirect) {
            auto cpass = begin_compute_pass(enc, "Pass_Fill");
            set_pipeline(cpass, *fill);
            set_bind_group(cpass, 0, group);
            if (c.use == Use::Indirect) dispatch_workgroups_indirect(cpass, read, 0);
            else dispatch_workgroups(cpass, 1);
            end_compute_pass(cpass);
        } else {
            auto qpass = begin_render_pass(enc, {"Pass_Quad", {{quad_view, {}, LoadOp::Clear, StoreOp::Store, {0, 0, 0, 1}}}, {}});
            set_pipeline(qpass, *quad);
            set_bind_group(qpass, 0, quad_group);
            set_vertex_buffer(qpass, 0, quad_vertices);
            set_vertex_buffer(qpass, 1, c.use == Use::Vertex ? read : fixed_offsets);
            set_index_buffer(qpass, c.use == Use::Index ? read : fixed_indices, IndexFormat::Uint16);
            draw_indexed(qpass, 6);
            end_render_pass(qpass);
        }
        auto cb = finish(std::move(enc));
        ASSERT_TRUE(cb) << error_text(cb.error());
        ASSERT_TRUE(queue_submit(queue, {*cb}));
        ASSERT_TRUE(queue_write_buffer(queue, read, 0, vector_bytes(c.new_words)));

        uint32_t saw = 0;
        if (c.use == Use::Vertex || c.use == Use::Index) {
            saw = read_rgba8(device, queue, quad_target).at(4, 4)[0] > 128 ? 1 : 0;
        } else {
            std::vector<uint32_t> seen(128);
            std::memcpy(seen.data(), read_buffer(device, queue, out, 128 * 4).data(), 128 * 4);
            saw = c.use == Use::Copy ? seen[0] : c.use == Use::Uniform ? seen[5] - 25 : (seen[64] ? 2u : 1u);
        }
        EXPECT_EQ(saw, c.old_seen) << "the running submission saw the later write";
        std::vector<uint32_t> now(c.new_words.size());
        std::memcpy(now.data(), read_buffer(device, queue, read, size).data(), size);
        EXPECT_EQ(now, c.new_words);
        release(device, group);
        release(device, fixed_params);
        release(device, out);
        release(device, read);
    }
}

TEST_F(GpuStreaming, MappedWritesWaitUntilTheGpuIsDoneWithTheBuffer) {
    auto upload = *create_buffer(device, {"upload", 16, BufferUsageMapWrite | BufferUsageCopySrc});
    auto a = *create_buffer(device, {"dst_a", 16, BufferUsageCopySrc | BufferUsageCopyDst});
    auto b = *create_buffer(device, {"dst_b", 16, BufferUsageCopySrc | BufferUsageCopyDst});
    auto copy_to = [&](Buffer dst) {
        auto enc = create_command_encoder(device, "copy_upload");
        copy_buffer_to_buffer(enc, upload, 0, dst, 0, 16);
        auto cb = finish(std::move(enc));
        ASSERT_TRUE(cb);
        ASSERT_TRUE(queue_submit(queue, {*cb}));
    };
    std::vector<uint32_t> one(4, 1), two(4, 2);
    ASSERT_TRUE(write_mapped_buffer(device, upload, 0, vector_bytes(one)));
    copy_to(a);
    ASSERT_TRUE(write_mapped_buffer(device, upload, 0, vector_bytes(two)));  // after the copy above has read
    copy_to(b);
    EXPECT_EQ(read_buffer(device, queue, a, 16), std::vector<uint8_t>(vector_bytes(one).begin(), vector_bytes(one).end()));
    EXPECT_EQ(read_buffer(device, queue, b, 16), std::vector<uint8_t>(vector_bytes(two).begin(), vector_bytes(two).end()));
    EXPECT_FALSE(write_mapped_buffer(device, a, 0, vector_bytes(one)));     // not MapWrite
    EXPECT_FALSE(write_mapped_buffer(device, upload, 8, vector_bytes(one)));  // past the end
}

// Expected bytes are the formats' own encodings: unorm8 round(v * 255), IEEE 754 binary16
// (0.5 = 0x3800, 1.0 = 0x3C00, 2.0 = 0x4000) and binary32 (0.25 = 0x3E800000), little-endian.
TEST_F(GpuStreaming, ReadsBackEveryTargetFormat) {
    struct Case {
        TextureFormat format;
        Color clear;
        std::vector<uint8_t> texel;
    };
    const Case cases[] = {
        {TextureFormat::Rgba8Unorm, {0.2, 0.4, 0.6, 1.0}, {51, 102, 153, 255}},
        {TextureFormat::Bgra8Unorm, {0.2, 0.4, 0.6, 1.0}, {153, 102, 51, 255}},
        {TextureFormat::Rgba16Float, {0.5, 1.0, 2.0, 1.0}, {0x00, 0x38, 0x00, 0x3C, 0x00, 0x40, 0x00, 0x3C}},
        {TextureFormat::R32Float, {0.25, 0, 0, 0}, {0x00, 0x00, 0x80, 0x3E}},
        {TextureFormat::R32Uint, {7, 0, 0, 0}, {7, 0, 0, 0}},
        {TextureFormat::Depth32Float, {}, {0x00, 0x00, 0x80, 0x3E}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(format_name(c.format));
        auto tex = create_texture(device, texture_2d("readback_target", 5, 3, c.format, TextureUsageRenderAttachment | TextureUsageCopySrc));
        ASSERT_TRUE(tex) << error_text(tex.error());
        auto view = *create_texture_view(device, *tex);
        RenderPassDescriptor rp;
        rp.label = "Pass_Clear";
        if (is_depth_format(c.format)) rp.depth_stencil_attachment = RenderPassDepthStencilAttachment{view, LoadOp::Clear, StoreOp::Store, 0.25f};
        else rp.color_attachments = {{view, {}, LoadOp::Clear, StoreOp::Store, c.clear}};
        auto enc = create_command_encoder(device, "clear");
        auto pass = begin_render_pass(enc, rp);
        end_render_pass(pass);
        auto cb = finish(std::move(enc));
        ASSERT_TRUE(cb) << error_text(cb.error());
        ASSERT_TRUE(queue_submit(queue, {*cb}));
        auto data = read_texture(device, queue, *tex);
        ASSERT_TRUE(data) << error_text(data.error());
        EXPECT_EQ(data->bytes_per_row, 5 * c.texel.size());
        ASSERT_EQ(data->bytes.size(), 15 * c.texel.size());
        EXPECT_EQ(std::vector<uint8_t>(data->bytes.end() - c.texel.size(), data->bytes.end()), c.texel);
    }
    auto no_copy = *create_texture(device, texture_2d("no_copy", 4, 4, TextureFormat::Rgba8Unorm, TextureUsageTextureBinding));
    auto r = read_texture(device, queue, no_copy);
    ASSERT_FALSE(r);
    EXPECT_THAT(r.error().message, HasSubstr("'no_copy'"));
}

TEST_F(GpuStreaming, ClearBufferAndIndirectDispatchAndDraw) {
    // clear_buffer zeroes exactly its range.
    auto data = *create_buffer(device, {"cleared", 64, BufferUsageCopySrc | BufferUsageCopyDst});
    std::vector<uint32_t> ones(16, 0xFFFFFFFFu);
    ASSERT_TRUE(queue_write_buffer(queue, data, 0, vector_bytes(ones)));
    auto enc = create_command_encoder(device, "clear_buffer");
    clear_buffer(enc, data, 16, 32);
    auto cb = finish(std::move(enc));
    ASSERT_TRUE(cb) << error_text(cb.error());
    ASSERT_TRUE(queue_submit(queue, {*cb}));
    auto bytes = read_buffer(device, queue, data, 64);
    std::vector<uint32_t> words(16);
    std::memcpy(words.data(), bytes.data(), 64);
    EXPECT_EQ(words, (std::vector<uint32_t>{~0u, ~0u, ~0u, ~0u, 0, 0, 0, 0, 0, 0, 0, 0, ~0u, ~0u, ~0u, ~0u}));

    // A dispatch and a draw whose arguments a copy wrote into the Indirect buffer just before.
    std::vector<uint32_t> args = {2, 1, 1, 0, 3, 1, 0, 0};  // dispatch (x, y, z), pad, draw (3 vertices, 1 instance)
    auto indirect = *create_buffer(device, {"indirect_args", 32, BufferUsageIndirect | BufferUsageCopyDst});
    auto staging = *create_buffer_init(device, "indirect_staging", vector_bytes(args), BufferUsageCopySrc);
    constexpr uint32_t count = 100;
    auto values = *create_buffer(device, {"fill_values", count * 4, BufferUsageStorage | BufferUsageCopySrc});
    std::vector<uint32_t> params = {count, 7, 0, 0};
    auto ubuf = *create_buffer_init(device, "fill_ubuf", vector_bytes(params), BufferUsageUniform);
    auto bgl = *create_bind_group_layout(device, {"fill_bgl", {storage_entry(0, ShaderStageCompute, false), uniform_entry(1, ShaderStageCompute)}});
    auto bg = *create_bind_group(device, {"fill_bg", bgl, {bind_buffer(0, values), bind_buffer(1, ubuf)}});
    auto compute = create_compute_pipeline(device, {"fill_pipeline", *create_pipeline_layout(device, {"fill_pl", {bgl}}),
                                                    *shader(device, "sh_fill_cs", zo_spv_fill_comp, zo_spv_fill_comp_size), "main", {}});
    ASSERT_TRUE(compute) << error_text(compute.error());
    auto draw_pipeline = triangle_pipeline(device, "triangle_pipeline");
    ASSERT_TRUE(draw_pipeline) << error_text(draw_pipeline.error());
    auto target = *create_texture(device, texture_2d("indirect_target", 32, 32, TextureFormat::Rgba8Unorm,
                                                     TextureUsageRenderAttachment | TextureUsageCopySrc));
    auto enc2 = create_command_encoder(device, "indirect");
    copy_buffer_to_buffer(enc2, staging, 0, indirect, 0, 32);
    auto cpass = begin_compute_pass(enc2, "Pass_Fill");
    set_pipeline(cpass, *compute);
    set_bind_group(cpass, 0, bg);
    dispatch_workgroups_indirect(cpass, indirect, 0);
    end_compute_pass(cpass);
    auto rpass = begin_render_pass(enc2, {"Pass_Triangle", {{*create_texture_view(device, target), {}, LoadOp::Clear, StoreOp::Store, {0, 0, 0, 1}}}, {}});
    set_pipeline(rpass, *draw_pipeline);
    draw_indirect(rpass, indirect, 16);
    end_render_pass(rpass);
    auto cb2 = finish(std::move(enc2));
    ASSERT_TRUE(cb2) << error_text(cb2.error());
    ASSERT_TRUE(queue_submit(queue, {*cb2}));
    auto filled = read_buffer(device, queue, values, count * 4);
    std::vector<uint32_t> out(count);
    std::memcpy(out.data(), filled.data(), count * 4);
    for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(out[i], i * i + 7) << i;
    auto img = read_rgba8(device, queue, target);
    EXPECT_GT(img.at(16, 5)[2], 150);  // the blue apex of the triangle
    EXPECT_EQ(img.at(0, 0), (std::array<uint8_t, 4>{0, 0, 0, 255}));

    // Arguments past the end, or a buffer without Indirect usage, are refused when recorded.
    auto bad = create_command_encoder(device, "indirect_bad");
    auto p = begin_compute_pass(bad, "Pass_Fill");
    set_pipeline(p, *compute);
    set_bind_group(p, 0, bg);
    dispatch_workgroups_indirect(p, indirect, 24);
    end_compute_pass(p);
    auto refused = finish(std::move(bad));
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error().message, HasSubstr("run past the end of 'indirect_args'"));
}

TEST_F(GpuStreaming, RenderedPictureMatchesItsGolden) {
    auto pipeline = *triangle_pipeline(device, "triangle_pipeline");
    auto target = *create_texture(device, texture_2d("golden_target", 48, 32, TextureFormat::Rgba8Unorm,
                                                     TextureUsageRenderAttachment | TextureUsageCopySrc));
    auto enc = create_command_encoder(device, "golden");
    auto pass = begin_render_pass(enc, {"Pass_Triangle", {{*create_texture_view(device, target), {}, LoadOp::Clear, StoreOp::Store, {0.1, 0.1, 0.1, 1}}}, {}});
    set_pipeline(pass, pipeline);
    draw(pass, 3);
    end_render_pass(pass);
    auto cb = finish(std::move(enc));
    ASSERT_TRUE(cb);
    ASSERT_TRUE(queue_submit(queue, {*cb}));
    auto img = read_rgba8(device, queue, target);
    EXPECT_TRUE(matches_golden(img, "platform/gpu/goldens/triangle_48x32.png", 2));

    // A picture that differs fails, naming the actual and difference pictures it wrote.
    if (std::getenv("ZO_UPDATE_GOLDENS")) return;
    auto changed = img;
    for (uint32_t x = 0; x < 10; ++x) changed.pixels[(16 * 48 + x) * 4 + 1] ^= 0x80;
    auto result = matches_golden(changed, "platform/gpu/goldens/triangle_48x32.png", 2);
    ASSERT_FALSE(result);
    EXPECT_THAT(result.message(), HasSubstr("10 pixels differ"));
    auto dir = zo::test::golden_output_dir();
    EXPECT_THAT(result.message(), HasSubstr((dir / "platform.gpu.goldens.triangle_48x32.png.diff.png").string()));
    EXPECT_TRUE(std::filesystem::exists(dir / "platform.gpu.goldens.triangle_48x32.png.actual.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "platform.gpu.goldens.triangle_48x32.png.diff.png"));
}

TEST_F(GpuStreaming, HalfFloatTargetsReadBackUnclamped) {
    // IEEE binary16 patterns and their values (from the format's definition, not our converter):
    // 0x3C00 = 1, 0xC000 = -2, 0x7BFF = 65504 (largest finite), 0x0001 = 2^-24 (smallest subnormal),
    // 0x3555 = 0.333251953125, 0x4900 = 10, 0x7C00 = +inf, 0x7E00 = NaN.
    const uint16_t halves[8] = {0x3C00, 0xC000, 0x7BFF, 0x0001, 0x3555, 0x4900, 0x7C00, 0x7E00};
    auto tex = *create_texture(device, texture_2d("hdr", 2, 1, TextureFormat::Rgba16Float,
                                                  TextureUsageCopySrc | TextureUsageCopyDst));
    std::vector<uint8_t> texels(sizeof halves);
    std::memcpy(texels.data(), halves, sizeof halves);
    ASSERT_TRUE(queue_write_texture(queue, {tex}, texels, {0, 16, 1}, {2, 1, 1}));
    auto img = read_rgba_f32(device, queue, tex);
    ASSERT_EQ(img.width, 2u);
    ASSERT_EQ(img.height, 1u);
    EXPECT_EQ(img.at(0, 0)[0], 1.0f);
    EXPECT_EQ(img.at(0, 0)[1], -2.0f);
    EXPECT_EQ(img.at(0, 0)[2], 65504.0f);
    EXPECT_EQ(img.at(0, 0)[3], std::ldexp(1.0f, -24));
    EXPECT_EQ(img.at(1, 0)[0], 0.333251953125f);
    EXPECT_EQ(img.at(1, 0)[1], 10.0f);
    EXPECT_TRUE(std::isinf(img.at(1, 0)[2]));
    EXPECT_TRUE(std::isnan(img.at(1, 0)[3]));

    auto unorm = *create_texture(device, texture_2d("ldr", 1, 1, TextureFormat::Rgba8Unorm, TextureUsageCopySrc));
    auto data = read_texture(device, queue, unorm);
    ASSERT_TRUE(data) << error_text(data.error());
    EXPECT_FALSE(to_rgba_f32(*data));
}

}  // namespace
}  // namespace zo::gpu::test

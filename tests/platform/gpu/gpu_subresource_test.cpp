// Per-subresource layouts and the barriers the WebGPU model implies, on lavapipe with validation
// and synchronisation validation: a missing barrier or a wrong layout fails the fixture.
#include <cstring>

#include <gmock/gmock.h>

#include "platform/gpu/gpu_test_support.h"

ZO_DECLARE_EMBEDDED(zo_spv_fullscreen_vert)
ZO_DECLARE_EMBEDDED(zo_spv_downsample_frag)
ZO_DECLARE_EMBEDDED(zo_spv_accumulate_comp)

namespace zo::gpu::test {
namespace {

using ::testing::HasSubstr;
using GpuSubresources = VulkanFixture;

// A pipeline drawing each target texel from the top-left texel of its 2x2 block in a source level.
struct Downsampler {
    BindGroupLayout bgl;
    Sampler sampler;
    RenderPipeline pipeline;
};

Downsampler make_downsampler(const Device& device) {
    Downsampler s;
    s.bgl = *create_bind_group_layout(device, {"downsample_bgl",
                                               {texture_entry(0, ShaderStageFragment, TextureSampleType::Float),
                                                sampler_entry(1, ShaderStageFragment, SamplerBindingType::NonFiltering)}});
    s.sampler = *create_sampler(device, {});
    RenderPipelineDescriptor rp;
    rp.label = "downsample_pipeline";
    rp.layout = *create_pipeline_layout(device, {"downsample_pl", {s.bgl}});
    rp.vertex.module = *shader(device, "sh_fullscreen_vs", zo_spv_fullscreen_vert, zo_spv_fullscreen_vert_size);
    rp.fragment = FragmentState{*shader(device, "sh_downsample_fs", zo_spv_downsample_frag, zo_spv_downsample_frag_size),
                                "main", {ColorTargetState{TextureFormat::Rgba8Unorm, std::nullopt, ColorWriteAll}}};
    auto p = create_render_pipeline(device, rp);
    EXPECT_TRUE(p) << error_text(p.error());
    s.pipeline = *p;
    return s;
}

// Renders into one subresource while sampling another of the same texture.
void downsample(const Device& device, CommandEncoder& enc, const Downsampler& s, Texture texture,
                TextureViewDescriptor from, TextureViewDescriptor to) {
    auto src = *create_texture_view(device, texture, from);
    auto dst = *create_texture_view(device, texture, to);
    auto bg = *create_bind_group(device, {"downsample_bg", s.bgl, {bind_view(0, src), bind_sampler(1, s.sampler)}});
    auto pass = begin_render_pass(enc, {"Pass_Downsample", {{dst, {}, LoadOp::Clear, StoreOp::Store, {0, 0, 0, 1}}}, {}});
    set_pipeline(pass, s.pipeline);
    set_bind_group(pass, 0, bg);
    draw(pass, 3);
    end_render_pass(pass);
}

TEST_F(GpuSubresources, MipLevelsAreRenderedFromThePreviousLevel) {
    TextureDescriptor td = texture_2d("mip_chain", 16, 16, TextureFormat::Rgba8Unorm,
                                      TextureUsageRenderAttachment | TextureUsageTextureBinding | TextureUsageCopySrc |
                                          TextureUsageCopyDst);
    td.mip_level_count = 3;
    auto tex = create_texture(device, td);
    ASSERT_TRUE(tex) << error_text(tex.error());
    // Level 0: a colour per 8x8 quadrant, so each level's top-left texel of a block is known.
    std::vector<uint8_t> texels(16 * 16 * 4);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            uint8_t* p = &texels[(y * 16 + x) * 4];
            p[0] = x < 8 ? 200 : 0, p[1] = y < 8 ? 100 : 0, p[2] = 50, p[3] = 255;
        }
    ASSERT_TRUE(queue_write_texture(queue, {*tex}, texels, {0, 64, 16}, {16, 16, 1}));
    auto s = make_downsampler(device);
    auto enc = create_command_encoder(device, "mips");
    for (uint32_t level = 1; level < 3; ++level) {
        TextureViewDescriptor from, to;
        from.base_mip_level = level - 1, from.mip_level_count = 1;
        to.base_mip_level = level, to.mip_level_count = 1;
        downsample(device, enc, s, *tex, from, to);
    }
    auto cb = finish(std::move(enc));
    ASSERT_TRUE(cb) << error_text(cb.error());
    ASSERT_TRUE(queue_submit(queue, {*cb}));
    auto level2 = read_texture(device, queue, *tex, 2);
    ASSERT_TRUE(level2) << error_text(level2.error());
    ASSERT_EQ(level2->width, 4u);
    auto img = to_rgba8(*level2);
    EXPECT_EQ(img.at(0, 0), (std::array<uint8_t, 4>{200, 100, 50, 255}));
    EXPECT_EQ(img.at(3, 0), (std::array<uint8_t, 4>{0, 100, 50, 255}));
    EXPECT_EQ(img.at(3, 3), (std::array<uint8_t, 4>{0, 0, 50, 255}));
    // Level 0 kept its texels through being sampled twice.
    EXPECT_EQ(read_rgba8(device, queue, *tex).at(15, 15), (std::array<uint8_t, 4>{0, 0, 50, 255}));
}

TEST_F(GpuSubresources, ArrayLayersAreRenderedWhileAnotherLayerIsSampled) {
    auto tex = create_texture(device, [] {
        auto t = texture_2d("layers", 8, 8, TextureFormat::Rgba8Unorm,
                            TextureUsageRenderAttachment | TextureUsageTextureBinding | TextureUsageCopySrc);
        t.size.depth_or_array_layers = 3;
        return t;
    }());
    ASSERT_TRUE(tex) << error_text(tex.error());
    auto s = make_downsampler(device);
    auto enc = create_command_encoder(device, "layers");
    TextureViewDescriptor layer0;
    layer0.dimension = TextureViewDimension::D2, layer0.array_layer_count = 1;
    auto l0 = *create_texture_view(device, *tex, layer0);
    auto clear = begin_render_pass(enc, {"Pass_Clear", {{l0, {}, LoadOp::Clear, StoreOp::Store, {0.0, 1.0, 0.0, 1.0}}}, {}});
    end_render_pass(clear);
    for (uint32_t layer = 1; layer < 3; ++layer) {
        TextureViewDescriptor from = layer0, to = layer0;
        from.base_array_layer = layer - 1;
        to.base_array_layer = layer;
        downsample(device, enc, s, *tex, from, to);
    }
    auto cb = finish(std::move(enc));
    ASSERT_TRUE(cb) << error_text(cb.error());
    ASSERT_TRUE(queue_submit(queue, {*cb}));
    auto all = read_texture(device, queue, *tex, 0, 0, 0);
    ASSERT_TRUE(all) << error_text(all.error());
    ASSERT_EQ(all->layers, 3u);
    auto img = to_rgba8(*all);  // layers stacked top to bottom
    // Each layer's top-left quarter comes from the layer before it.
    EXPECT_EQ(img.at(1, 1), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(img.at(2, 8 + 2), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(img.at(1, 16 + 1), (std::array<uint8_t, 4>{0, 255, 0, 255}));
}

TEST_F(GpuSubresources, DispatchesSharingAWrittenBufferRunInOrder) {
    constexpr uint32_t count = 256;
    auto values = create_buffer(device, {"accumulate_values", count * 4, BufferUsageStorage | BufferUsageCopySrc});
    auto readback = create_buffer(device, {"accumulate_readback", count * 4, BufferUsageMapRead | BufferUsageCopyDst});
    ASSERT_TRUE(values && readback);
    auto bgl = *create_bind_group_layout(device, {"accumulate_bgl", {storage_entry(0, ShaderStageCompute, false)}});
    auto bg = *create_bind_group(device, {"accumulate_bg", bgl, {bind_buffer(0, *values)}});
    auto pipeline = create_compute_pipeline(
        device, {"accumulate_pipeline", *create_pipeline_layout(device, {"accumulate_pl", {bgl}}),
                 *shader(device, "sh_accumulate_cs", zo_spv_accumulate_comp, zo_spv_accumulate_comp_size), "main", {}});
    ASSERT_TRUE(pipeline) << error_text(pipeline.error());
    auto enc = create_command_encoder(device, "accumulate");
    auto pass = begin_compute_pass(enc, "Pass_Accumulate");
    set_pipeline(pass, *pipeline);
    set_bind_group(pass, 0, bg);
    for (int i = 0; i < 4; ++i) dispatch_workgroups(pass, count / 64);  // read-after-write each time
    end_compute_pass(pass);
    copy_buffer_to_buffer(enc, *values, 0, *readback, 0, count * 4);
    auto cb = finish(std::move(enc));
    ASSERT_TRUE(cb) << error_text(cb.error());
    ASSERT_TRUE(queue_submit(queue, {*cb}));
    auto bytes = read_mapped_buffer(device, *readback, 0, count * 4);
    ASSERT_TRUE(bytes);
    std::vector<uint32_t> out(count);
    std::memcpy(out.data(), bytes->data(), count * 4);
    EXPECT_THAT(out, ::testing::Each(15u));  // ((((0*2+1)*2+1)*2+1)*2+1)
}

// A subresource attached and bound in one pass is refused when recorded, naming both uses; other
// subresources of the same texture, and a read-only depth attachment, may be sampled.
TEST_F(GpuSubresources, OnePassCannotAttachAndSampleOneSubresource) {
    TextureDescriptor td = texture_2d("scope_color", 8, 8, TextureFormat::Rgba8Unorm,
                                      TextureUsageRenderAttachment | TextureUsageTextureBinding);
    td.mip_level_count = 2;
    auto color = *create_texture(device, td);
    auto depth = *create_texture(device, texture_2d("scope_depth", 8, 8, TextureFormat::Depth32Float,
                                                    TextureUsageRenderAttachment | TextureUsageTextureBinding));
    TextureViewDescriptor mip0, mip1;
    mip0.mip_level_count = 1;
    mip1.base_mip_level = 1, mip1.mip_level_count = 1;
    auto all_mips = *create_texture_view(device, color);
    auto level0 = *create_texture_view(device, color, mip0);
    auto level1 = *create_texture_view(device, color, mip1);
    auto depth_view = *create_texture_view(device, depth);
    auto s = make_downsampler(device);
    auto sampled = [&](TextureView v) { return *create_bind_group(device, {"scope_bg", s.bgl, {bind_view(0, v), bind_sampler(1, s.sampler)}}); };
    auto depth_bgl = *create_bind_group_layout(device, {"scope_depth_bgl", {texture_entry(0, ShaderStageFragment, TextureSampleType::Depth)}});
    auto depth_bg = *create_bind_group(device, {"scope_depth_bg", depth_bgl, {bind_view(0, depth_view)}});

    struct Case {
        const char* name;
        TextureView target;
        std::optional<RenderPassDepthStencilAttachment> depth;
        BindGroup group;
        const char* error;  // nullptr: allowed
    };
    const Case cases[] = {
        {"other level sampled", level1, {}, sampled(level0), nullptr},
        {"attached level sampled", level0, {}, sampled(level0), "colour attachment 0"},
        {"whole view covers the level", level1, {}, sampled(all_mips), "binding 0 of bind group 'scope_bg' (sampled)"},
        {"read-only depth sampled", level0, RenderPassDepthStencilAttachment{depth_view, LoadOp::Load, StoreOp::Store, 1.0f, true},
         depth_bg, nullptr},
        {"written depth sampled", level0, RenderPassDepthStencilAttachment{depth_view}, depth_bg, "depth attachment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto enc = create_command_encoder(device, "scope");
        auto pass = begin_render_pass(enc, {"Pass_Scope", {{c.target, {}, LoadOp::Clear, StoreOp::Store, {}}}, c.depth});
        set_bind_group(pass, 0, c.group);
        end_render_pass(pass);
        auto cb = finish(std::move(enc));
        if (!c.error) {
            EXPECT_TRUE(cb) << error_text(cb.error());
            continue;
        }
        ASSERT_FALSE(cb);
        EXPECT_THAT(cb.error().message, HasSubstr(c.error));
        EXPECT_THAT(cb.error().message, HasSubstr("is used as"));
    }
}

}  // namespace
}  // namespace zo::gpu::test

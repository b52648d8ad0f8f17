// The layer's own descriptor checks, run on the null back end (no Vulkan, no display).
#include <gmock/gmock.h>

#include "platform/gpu/gpu_test_support.h"

ZO_DECLARE_EMBEDDED(zo_spv_triangle_vert)
ZO_DECLARE_EMBEDDED(zo_spv_color_frag)

namespace zo::gpu::test {
namespace {

using ::testing::HasSubstr;

RenderPassColorAttachment attach(TextureView v) {
    RenderPassColorAttachment a;
    a.view = v;
    return a;
}

struct GpuValidation : ::testing::Test {
    Instance instance;
    Device device;
    Queue queue;
    void SetUp() override {
        NullAdapterDesc fake = null_test_adapter();
        fake.features = FeatureTextureCompressionBc;
        fake.formats = {{TextureFormat::Rgba16Float, {TextureUsageRenderAttachment | TextureUsageTextureBinding,
                                                      FormatFeatureFilterable | FormatFeatureMultisampleX4}}};
        instance = null_test_instance(fake);
        auto adapters = enumerate_adapters(instance, backend_bit(Backend::Null));
        ASSERT_EQ(adapters.size(), 1u);
        auto d = request_device(adapters[0], {"null_device", FeatureTextureCompressionBc, Limits{}, MemoryHints::Performance});
        ASSERT_TRUE(d) << error_text(d.error());
        device = d->first;
        queue = d->second;
    }
};

TEST_F(GpuValidation, RejectsBadResourceDescriptors) {
    struct Case {
        const char* name;
        TextureDescriptor desc;
        const char* message;
    };
    auto t = [](TextureFormat f, TextureUsages u, uint32_t w = 16, uint32_t samples = 1) {
        return texture_2d("t", w, w, f, u, samples);
    };
    const Case cases[] = {
        {"no usage", t(TextureFormat::Rgba8Unorm, 0), "no usage"},
        {"too large", t(TextureFormat::Rgba8Unorm, TextureUsageTextureBinding, 9000), "above the limit"},
        {"BC size", t(TextureFormat::Bc7RgbaUnorm, TextureUsageTextureBinding, 6), "multiple of 4"},
        {"BC render", t(TextureFormat::Bc7RgbaUnorm, TextureUsageRenderAttachment), "cannot be rendered"},
        {"format usage", t(TextureFormat::Rgba16Float, TextureUsageStorageBinding), "usage not allowed"},
        {"8 samples", t(TextureFormat::Rgba16Float, TextureUsageRenderAttachment, 16, 8), "8 samples not supported"},
        {"msaa binding only", t(TextureFormat::Rgba16Float, TextureUsageTextureBinding, 16, 4), "render attachment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = create_texture(device, c.desc);
        ASSERT_FALSE(r);
        EXPECT_THAT(r.error().message, HasSubstr(c.message));
    }
    TextureDescriptor mips = t(TextureFormat::Rgba8Unorm, TextureUsageTextureBinding);
    mips.mip_level_count = 6;  // 16x16 has 5 levels
    EXPECT_FALSE(create_texture(device, mips));
    EXPECT_FALSE(create_buffer(device, {"b", 16, BufferUsageMapRead | BufferUsageUniform}));
    EXPECT_FALSE(create_buffer(device, {"b", Limits{}.max_buffer_size + 1, BufferUsageUniform}));
    EXPECT_FALSE(create_shader_module(device, {"sh_bad", std::span<const uint8_t>()}));
    SamplerDescriptor aniso;
    aniso.anisotropy_clamp = 8;  // nearest filters
    EXPECT_FALSE(create_sampler(device, aniso));
}

TEST_F(GpuValidation, BindGroupsMustMatchTheirLayout) {
    auto bgl = *create_bind_group_layout(device, {"test_bgl", {uniform_entry(0, ShaderStageFragment),
                                                               texture_entry(1, ShaderStageFragment),
                                                               sampler_entry(2, ShaderStageFragment)}});
    auto ubuf = *create_buffer(device, {"test_ubuf", 512, BufferUsageUniform});
    auto vbuf = *create_buffer(device, {"test_vbuf", 512, BufferUsageVertex});
    auto tex = *create_texture(device, texture_2d("test_tex", 4, 4, TextureFormat::Rgba8Unorm, TextureUsageTextureBinding));
    auto attach = *create_texture(device, texture_2d("test_attach", 4, 4, TextureFormat::Rgba8Unorm, TextureUsageRenderAttachment));
    auto view = *create_texture_view(device, tex);
    auto attach_view = *create_texture_view(device, attach);
    auto depth = *create_texture(device, texture_2d("test_depth", 4, 4, TextureFormat::Depth32Float, TextureUsageTextureBinding));
    auto depth_view = *create_texture_view(device, depth);
    auto sampler = *create_sampler(device, {});
    SamplerDescriptor cmp;
    cmp.compare = CompareFunction::Less;
    auto cmp_sampler = *create_sampler(device, cmp);

    struct Case {
        const char* name;
        std::vector<BindGroupEntry> entries;
        const char* message;
    };
    const Case cases[] = {
        {"missing binding", {bind_buffer(0, ubuf), bind_view(1, view)}, "2 entries for a layout of 3"},
        {"wrong kind", {bind_buffer(0, ubuf), bind_sampler(1, sampler), bind_sampler(2, sampler)}, "wrong kind"},
        {"no uniform usage", {bind_buffer(0, vbuf), bind_view(1, view), bind_sampler(2, sampler)}, "lacks Uniform usage"},
        {"misaligned", {bind_buffer(0, ubuf, 4, 16), bind_view(1, view), bind_sampler(2, sampler)}, "not aligned"},
        {"past the end", {bind_buffer(0, ubuf, 256, 512), bind_view(1, view), bind_sampler(2, sampler)}, "past the end"},
        {"no binding usage", {bind_buffer(0, ubuf), bind_view(1, attach_view), bind_sampler(2, sampler)}, "TextureBinding"},
        {"depth as float", {bind_buffer(0, ubuf), bind_view(1, depth_view), bind_sampler(2, sampler)}, "sample type"},
        {"comparison", {bind_buffer(0, ubuf), bind_view(1, view), bind_sampler(2, cmp_sampler)}, "comparison"},
        {"unknown binding", {bind_buffer(0, ubuf), bind_view(1, view), bind_sampler(5, sampler)}, "not in the layout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = create_bind_group(device, {"test_bg", bgl, c.entries});
        ASSERT_FALSE(r);
        EXPECT_THAT(r.error().message, HasSubstr(c.message));
    }
    EXPECT_TRUE(create_bind_group(device, {"test_bg", bgl, {bind_sampler(2, sampler), bind_buffer(0, ubuf), bind_view(1, view)}}));
    EXPECT_FALSE(create_bind_group_layout(device, {"dup_bgl", {uniform_entry(0, ShaderStageVertex), uniform_entry(0, ShaderStageVertex)}}));
    EXPECT_FALSE(create_bind_group_layout(device, {"vs_storage_bgl", {storage_entry(0, ShaderStageVertex, false)}}));
}

TEST_F(GpuValidation, EncoderReportsTheFirstInvalidCommand) {
    auto target = *create_texture(device, texture_2d("enc_target", 8, 8, TextureFormat::Rgba8Unorm,
                                                     TextureUsageRenderAttachment | TextureUsageCopySrc | TextureUsageCopyDst));
    auto other = *create_texture(device, texture_2d("enc_other", 4, 4, TextureFormat::Rgba8Unorm, TextureUsageRenderAttachment));
    auto view = *create_texture_view(device, target);
    auto other_view = *create_texture_view(device, other);
    auto buf = *create_buffer(device, {"enc_buf", 4096, BufferUsageCopyDst});
    auto vs = *shader(device, "sh_triangle_vs", zo_spv_triangle_vert, zo_spv_triangle_vert_size);
    auto fs = *shader(device, "sh_color_fs", zo_spv_color_frag, zo_spv_color_frag_size);
    auto layout = *create_pipeline_layout(device, {"enc_pl", {}});
    RenderPipelineDescriptor rp;
    rp.label = "hdr_pipeline";
    rp.layout = layout;
    rp.vertex.module = vs;
    rp.fragment = FragmentState{fs, "main", {ColorTargetState{TextureFormat::Rgba16Float, std::nullopt, ColorWriteAll}}};
    auto hdr_pipeline = *create_render_pipeline(device, rp);

    struct Case {
        const char* name;
        std::function<void(CommandEncoder&)> record;
        const char* message;
    };
    const Case cases[] = {
        {"draw without pipeline",
         [&](CommandEncoder& e) {
             auto p = begin_render_pass(e, {"P", {attach(view)}, {}});
             draw(p, 3);
             end_render_pass(p);
         },
         "draw without a pipeline"},
        {"pipeline format",
         [&](CommandEncoder& e) {
             auto p = begin_render_pass(e, {"P", {attach(view)}, {}});
             set_pipeline(p, hdr_pipeline);
             end_render_pass(p);
         },
         "does not fit the pass"},
        {"attachment sizes",
         [&](CommandEncoder& e) {
             auto p = begin_render_pass(e, {"P", {attach(view), attach(other_view)}, {}});
             end_render_pass(p);
         },
         "differ in size"},
        {"row pitch", [&](CommandEncoder& e) { copy_texture_to_buffer(e, {target}, {buf, {0, 32, 0}}, {8, 8, 1}); }, "multiple of 256"},
        {"copy outside",
         [&](CommandEncoder& e) { copy_texture_to_buffer(e, {target, 0, {4, 0, 0}}, {buf, {0, 256, 0}}, {8, 8, 1}); },
         "outside texture"},
        {"copy onto itself",
         [&](CommandEncoder& e) { copy_texture_to_texture(e, {target, 0, {0, 0, 0}}, {target, 0, {4, 4, 0}}, {4, 4, 1}); },
         "share subresources of 'enc_target'"},
        {"pass left open", [&](CommandEncoder& e) { begin_render_pass(e, {"P", {attach(view)}, {}}); }, "still open"},
        {"scissor", [&](CommandEncoder& e) {
             auto p = begin_render_pass(e, {"P", {attach(view)}, {}});
             set_scissor_rect(p, 4, 4, 8, 8);
             end_render_pass(p);
         }, "scissor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto enc = create_command_encoder(device, "checks");
        c.record(enc);
        auto cb = finish(std::move(enc));
        ASSERT_FALSE(cb);
        EXPECT_THAT(cb.error().message, HasSubstr(c.message));
    }
}

TEST_F(GpuValidation, QueueWritesAreChecked) {
    auto buf = *create_buffer(device, {"w_buf", 16, BufferUsageCopyDst | BufferUsageUniform});
    auto no_dst = *create_buffer(device, {"w_nodst", 16, BufferUsageUniform});
    std::vector<uint8_t> eight(8), twenty(20), three(3);
    EXPECT_TRUE(queue_write_buffer(queue, buf, 8, eight));
    EXPECT_FALSE(queue_write_buffer(queue, buf, 0, twenty));
    EXPECT_FALSE(queue_write_buffer(queue, buf, 0, three));
    EXPECT_FALSE(queue_write_buffer(queue, no_dst, 0, eight));
    auto tex = *create_texture(device, texture_2d("w_tex", 4, 4, TextureFormat::Rgba8Unorm, TextureUsageCopyDst));
    std::vector<uint8_t> texels(64);
    EXPECT_TRUE(queue_write_texture(queue, {tex}, texels, {0, 16, 0}, {4, 4, 1}));
    EXPECT_FALSE(queue_write_texture(queue, {tex}, std::span(texels).first(60), {0, 16, 0}, {4, 4, 1}));
    EXPECT_FALSE(queue_write_texture(queue, {tex, 0, {1, 0, 0}}, texels, {0, 16, 0}, {4, 4, 1}));
}

TEST_F(GpuValidation, NullBackendRecordsWhatReachesIt) {
    auto src = *create_buffer(device, {"rec_src", 16, BufferUsageCopySrc | BufferUsageCopyDst});
    auto dst = *create_buffer(device, {"rec_dst", 16, BufferUsageMapRead | BufferUsageCopyDst});
    std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_TRUE(queue_write_buffer(queue, src, 0, data));
    auto enc = create_command_encoder(device, "rec");
    push_debug_group(enc, "Pass1_SunShadow4096");
    copy_buffer_to_buffer(enc, src, 0, dst, 0, 16);
    pop_debug_group(enc);
    auto cb = finish(std::move(enc));
    ASSERT_TRUE(cb);
    ASSERT_TRUE(queue_submit(queue, {*cb}));
    EXPECT_EQ(*read_mapped_buffer(device, dst, 0, 16), data);
    auto log = null_backend_log(device);
    EXPECT_THAT(log, ::testing::IsSupersetOf({std::string("create_buffer rec_src"), std::string("submit rec"),
                                              std::string("push_debug_group Pass1_SunShadow4096"),
                                              std::string("copy_buffer_to_buffer 16")}));
    size_t live = live_object_count(device);
    release(device, src);
    release(device, src);  // a second release is harmless
    EXPECT_EQ(live_object_count(device), live - 1);
}

TEST_F(GpuValidation, SubmitRefusesReleasedObjectsAndSecondSubmissions) {
    auto target = *create_texture(device, texture_2d("sub_target", 8, 8, TextureFormat::Rgba8Unorm, TextureUsageRenderAttachment));
    auto view = *create_texture_view(device, target);
    auto ubuf = *create_buffer(device, {"sub_ubuf", 256, BufferUsageUniform});
    auto bgl = *create_bind_group_layout(device, {"sub_bgl", {uniform_entry(0, ShaderStageVertex)}});
    auto bg = *create_bind_group(device, {"sub_bg", bgl, {bind_buffer(0, ubuf)}});
    RenderPipelineDescriptor rp;
    rp.label = "sub_pipeline";
    rp.layout = *create_pipeline_layout(device, {"sub_pl", {bgl}});
    rp.vertex.module = *shader(device, "sh_triangle_vs", zo_spv_triangle_vert, zo_spv_triangle_vert_size);
    rp.fragment = FragmentState{*shader(device, "sh_color_fs", zo_spv_color_frag, zo_spv_color_frag_size), "main",
                                {ColorTargetState{TextureFormat::Rgba8Unorm, std::nullopt, ColorWriteAll}}};
    auto pipeline = *create_render_pipeline(device, rp);
    auto record = [&] {
        auto enc = create_command_encoder(device, "sub");
        auto pass = begin_render_pass(enc, {"P", {attach(view)}, {}});
        set_pipeline(pass, pipeline);
        set_bind_group(pass, 0, bg);
        draw(pass, 3);
        end_render_pass(pass);
        return *finish(std::move(enc));
    };
    auto once = record();
    ASSERT_TRUE(queue_submit(queue, {once}));
    auto again = queue_submit(queue, {once});
    ASSERT_FALSE(again);
    EXPECT_THAT(again.error().message, HasSubstr("submitted before"));

    auto stale = record();
    release(device, ubuf);  // still named by the bind group
    auto r = queue_submit(queue, {stale});
    ASSERT_FALSE(r);
    EXPECT_THAT(r.error().message, HasSubstr("a resource of bind group 'sub_bg'"));
    auto no_target = create_command_encoder(device, "gone");
    auto pass = begin_render_pass(no_target, {"P", {attach(view)}, {}});
    end_render_pass(pass);
    auto cb = *finish(std::move(no_target));
    release(device, target);
    r = queue_submit(queue, {cb});
    ASSERT_FALSE(r);
    EXPECT_THAT(r.error().message, HasSubstr("an attachment"));
}

TEST_F(GpuValidation, DeviceRequestsCheckFeaturesAndLimits) {
    auto adapter = enumerate_adapters(instance, backend_bit(Backend::Null)).front();
    Limits better = adapter_limits(adapter);
    better.max_texture_dimension_2d += 1;
    auto r = request_device(adapter, {"too_much", 0, better, MemoryHints::Performance});
    ASSERT_FALSE(r);
    EXPECT_THAT(r.error().message, HasSubstr("max_texture_dimension_2d"));
    Limits alignment = adapter_limits(adapter);
    alignment.min_uniform_buffer_offset_alignment = 64;  // smaller is better for a minimum
    EXPECT_FALSE(request_device(adapter, {"align", 0, alignment, MemoryHints::Performance}));
    EXPECT_FALSE(request_device(adapter, {"feature", FeaturePipelineCache, Limits{}, MemoryHints::Performance}));
}

}  // namespace
}  // namespace zo::gpu::test

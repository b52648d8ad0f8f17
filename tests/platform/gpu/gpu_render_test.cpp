// Offscreen rendering on lavapipe with the validation layer: draw, read back, check texels.
#include <cstring>

#include "platform/gpu/gpu_test_support.h"
#include "tests/support/allocation_counter.h"

ZO_DECLARE_EMBEDDED(zo_spv_triangle_vert)
ZO_DECLARE_EMBEDDED(zo_spv_color_frag)
ZO_DECLARE_EMBEDDED(zo_spv_quad_vert)
ZO_DECLARE_EMBEDDED(zo_spv_quad_frag)
ZO_DECLARE_EMBEDDED(zo_spv_fill_comp)
ZO_DECLARE_EMBEDDED(zo_spv_paint_comp)
ZO_DECLARE_EMBEDDED(zo_spv_fullscreen_vert)
ZO_DECLARE_EMBEDDED(zo_spv_depth_show_frag)

namespace zo::gpu::test {
namespace {

template <typename T>
std::span<const uint8_t> bytes_of(const std::vector<T>& v) {
    return {reinterpret_cast<const uint8_t*>(v.data()), v.size() * sizeof(T)};
}

using GpuOffscreen = VulkanFixture;

Result<RenderPipeline> triangle_pipeline(const Device& device, TextureFormat format, uint32_t samples) {
    auto vs = shader(device, "sh_triangle_vs", zo_spv_triangle_vert, zo_spv_triangle_vert_size);
    auto fs = shader(device, "sh_color_fs", zo_spv_color_frag, zo_spv_color_frag_size);
    if (!vs || !fs) return make_error("shader modules");
    auto layout = create_pipeline_layout(device, {"triangle_pl", {}});
    if (!layout) return forward_error(layout.error());
    RenderPipelineDescriptor rp;
    rp.label = "triangle_pipeline";
    rp.layout = *layout;
    rp.vertex.module = *vs;
    rp.fragment = FragmentState{*fs, "main", {ColorTargetState{format, std::nullopt, ColorWriteAll}}};
    rp.multisample.count = samples;
    rp.primitive.cull_mode = CullMode::Back;  // the triangle is counter-clockwise in y-up space
    return create_render_pipeline(device, rp);
}

TEST_F(GpuOffscreen, TriangleKeepsWebGpuOrientation) {
    auto target = create_texture(device, texture_2d("triangle_target", 32, 32, TextureFormat::Rgba8Unorm, TextureUsageRenderAttachment | TextureUsageCopySrc, 1));
    ASSERT_TRUE(target) << error_text(target.error());
    auto view = create_texture_view(device, *target);
    ASSERT_TRUE(view);
    auto pipeline = triangle_pipeline(device, TextureFormat::Rgba8Unorm, 1);
    ASSERT_TRUE(pipeline) << error_text(pipeline.error());

    auto enc = create_command_encoder(device, "triangle");
    RenderPassDescriptor rpd{"Pass1_Triangle", {{*view, {}, LoadOp::Clear, StoreOp::Store, {0.0, 0.0, 0.0, 1.0}}}, {}};
    auto pass = begin_render_pass(enc, rpd);
    set_pipeline(pass, *pipeline);
    draw(pass, 3);
    end_render_pass(pass);
    auto cb = finish(std::move(enc));
    ASSERT_TRUE(cb) << error_text(cb.error());
    ASSERT_TRUE(queue_submit(queue, {*cb}));

    auto img = read_rgba8(device, queue, *target);
    // Clip-space y up: the blue apex is near the top row, red and green along the bottom.
    auto apex = img.at(16, 5);
    EXPECT_GT(apex[2], 150);
    EXPECT_LT(apex[0], 100);
    auto bottom_left = img.at(6, 27);
    EXPECT_GT(bottom_left[0], 150);
    auto bottom_right = img.at(26, 27);
    EXPECT_GT(bottom_right[1], 150);
    EXPECT_EQ(img.at(0, 0), (std::array<uint8_t, 4>{0, 0, 0, 255}));  // cleared, outside the triangle
}

// The validation layer allocates on every call it checks; the player's client runs without it.
struct GpuOffscreenUnchecked : VulkanFixture {
    GpuOffscreenUnchecked() { validation = false; }
};

// A window frame's round on the device: a view of the image, an encoder, a pass that draws,
// the submission and the wait for it, and the view's release. Once warm, none of it allocates.
TEST_F(GpuOffscreenUnchecked, AWholeSteadyFrameAllocatesNothingOnceWarm) {
    auto image = create_texture(device, texture_2d("window_image", 32, 32, TextureFormat::Rgba8Unorm,
                                                   TextureUsageRenderAttachment, 1));
    ASSERT_TRUE(image) << error_text(image.error());
    auto pipeline = triangle_pipeline(device, TextureFormat::Rgba8Unorm, 1);
    ASSERT_TRUE(pipeline) << error_text(pipeline.error());
    auto uniforms = create_buffer(device, {"frame_uniforms", 256, BufferUsageUniform | BufferUsageCopyDst});
    ASSERT_TRUE(uniforms) << error_text(uniforms.error());
    const std::array<float, 16> frame_values{};
    const std::string label = "Frame_Encoder";
    RenderPassDescriptor window_pass{"window pass", {{TextureView{}, {}, LoadOp::Clear, StoreOp::Store, {}}}, {}};
    auto frame = [&](bool counted) -> size_t {
        zo::test::g_allocations = 0;
        zo::test::t_count_allocations = counted;
        // The frame's constants go up first, as the engine's frames write theirs.
        EXPECT_TRUE(queue_write_buffer(queue, *uniforms, 0, {reinterpret_cast<const uint8_t*>(frame_values.data()), sizeof(frame_values)}));
        auto view = create_texture_view(device, *image);
        EXPECT_TRUE(view);
        auto enc = create_command_encoder(device, label);
        window_pass.color_attachments[0].view = *view;
        {
            auto pass = begin_render_pass(enc, window_pass);
            set_pipeline(pass, *pipeline);
            draw(pass, 3);
            end_render_pass(pass);
        }
        auto cb = finish(std::move(enc));
        Status submitted = cb ? queue_submit(queue, std::move(*cb)) : Status{};
        release(device, *view);
        const bool done = queue_wait_serial(queue, queue_submission_serial(queue), std::chrono::seconds(30));
        zo::test::t_count_allocations = false;
        EXPECT_TRUE(cb) << error_text(cb.error());
        EXPECT_TRUE(submitted) << error_text(submitted.error());
        EXPECT_TRUE(done);
        return zo::test::g_allocations.load();
    };
    for (int i = 0; i < 6; ++i) frame(false);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(true), 0u) << "frame " << i;
}

TEST_F(GpuOffscreen, TexturedQuadWithSamplerUniformAndDepth) {
    // A 2x2 texture with four colours, drawn over the whole target by an indexed, instanced quad.
    auto tex = create_texture(device, texture_2d("quad_texture", 2, 2, TextureFormat::Rgba8Unorm, TextureUsageTextureBinding | TextureUsageCopyDst, 1));
    ASSERT_TRUE(tex);
    const uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255,  // top row: red, green
                              0, 0, 255, 255, 255, 255, 255, 255};  // bottom row: blue, white
    ASSERT_TRUE(queue_write_texture(queue, {*tex}, texels, {0, 8, 2}, {2, 2, 1}));
    auto tex_view = create_texture_view(device, *tex);
    SamplerDescriptor sd;
    sd.label = "quad_sampler";
    auto sampler = create_sampler(device, sd);
    ASSERT_TRUE(sampler);

    struct Params {
        float tint[4];
        float scale[2];
        float pad[2];
    } params{{1.0f, 1.0f, 0.5f, 1.0f}, {1.0f, 1.0f}, {0, 0}};
    auto ubuf = create_buffer(device, {"quad_ubuf", sizeof(Params), BufferUsageUniform | BufferUsageCopyDst});
    ASSERT_TRUE(ubuf);
    ASSERT_TRUE(queue_write_buffer(queue, *ubuf, 0, {reinterpret_cast<const uint8_t*>(&params), sizeof params}));

    // uv (0,0) is the texture's first row; y up in clip space puts it at the top.
    std::vector<float> verts = {-1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0, -1, 1, 0, 0};
    std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    std::vector<float> offsets = {0.0f, 0.0f};
    auto vbuf = create_buffer_init(device, "quad_vbuf", bytes_of(verts), BufferUsageVertex);
    auto ibuf = create_buffer_init(device, "quad_index", bytes_of(indices), BufferUsageIndex);
    auto instbuf = create_buffer_init(device, "quad_ibuf", bytes_of(offsets), BufferUsageVertex);
    ASSERT_TRUE(vbuf && ibuf && instbuf);

    auto bgl = create_bind_group_layout(
        device, {"quad_bgl",
                 {uniform_entry(0, ShaderStageVertex | ShaderStageFragment), texture_entry(1, ShaderStageFragment),
                  sampler_entry(2, ShaderStageFragment)}});
    ASSERT_TRUE(bgl) << error_text(bgl.error());
    auto bg = create_bind_group(device, {"quad_bg", *bgl, {bind_buffer(0, *ubuf), bind_view(1, *tex_view), bind_sampler(2, *sampler)}});
    ASSERT_TRUE(bg) << error_text(bg.error());
    auto layout = create_pipeline_layout(device, {"quad_pl", {*bgl}});
    auto vs = shader(device, "sh_quad_vs", zo_spv_quad_vert, zo_spv_quad_vert_size);
    auto fs = shader(device, "sh_quad_fs", zo_spv_quad_frag, zo_spv_quad_frag_size);
    ASSERT_TRUE(layout && vs && fs);

    RenderPipelineDescriptor rp;
    rp.label = "quad_pipeline";
    rp.layout = *layout;
    rp.vertex.module = *vs;
    rp.vertex.buffers = {{16, VertexStepMode::Vertex, {{VertexFormat::Float32x2, 0, 0}, {VertexFormat::Float32x2, 8, 1}}},
                         {8, VertexStepMode::Instance, {{VertexFormat::Float32x2, 0, 2}}}};
    rp.depth_stencil = DepthStencilState{TextureFormat::Depth32Float, true, CompareFunction::Less};
    rp.fragment = FragmentState{*fs, "main", {ColorTargetState{TextureFormat::Rgba8Unorm, blend_alpha(), ColorWriteAll}}};
    auto pipeline = create_render_pipeline(device, rp);
    ASSERT_TRUE(pipeline) << error_text(pipeline.error());

    auto target = create_texture(device, texture_2d("quad_target", 16, 16, TextureFormat::Rgba8Unorm, TextureUsageRenderAttachment | TextureUsageCopySrc, 1));
    auto depth = create_texture(device, texture_2d("quad_depth", 16, 16, TextureFormat::Depth32Float, TextureUsageRenderAttachment, 1));
    ASSERT_TRUE(target && depth);
    auto target_view = create_texture_view(device, *target);
    auto depth_view = create_texture_view(device, *depth);

    auto enc = create_command_encoder(device, "quad");
    RenderPassDescriptor rpd;
    rpd.label = "Pass1_Quad";
    rpd.color_attachments = {{*target_view, {}, LoadOp::Clear, StoreOp::Store, {0, 0, 0, 0}}};
    rpd.depth_stencil_attachment = RenderPassDepthStencilAttachment{*depth_view};
    auto pass = begin_render_pass(enc, rpd);
    set_pipeline(pass, *pipeline);
    set_bind_group(pass, 0, *bg);
    set_vertex_buffer(pass, 0, *vbuf);
    set_vertex_buffer(pass, 1, *instbuf);
    set_index_buffer(pass, *ibuf, IndexFormat::Uint16);
    draw_indexed(pass, 6);
    draw_indexed(pass, 6);  // the same depth again fails the Less test: nothing blends twice
    end_render_pass(pass);
    auto cb = finish(std::move(enc));
    ASSERT_TRUE(cb) << error_text(cb.error());
    ASSERT_TRUE(queue_submit(queue, {*cb}));

    auto img = read_rgba8(device, queue, *target);
    // Tint (1, 1, 0.5, 1) halves blue; alpha blending over transparent black keeps the colours.
    EXPECT_EQ(img.at(3, 3), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(img.at(12, 3), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    auto blue = img.at(3, 12);
    EXPECT_EQ(blue[0], 0);
    EXPECT_NEAR(blue[2], 128, 1);
    auto white = img.at(12, 12);
    EXPECT_EQ(white[0], 255);
    EXPECT_NEAR(white[2], 128, 1);
}

// A CPU device filters without anisotropy (its anisotropic path has taken minutes over one tile): a
// sampler that asks for 16x draws a steeply squeezed texture exactly as a plain trilinear one does.
TEST_F(GpuOffscreen, ACpuDeviceSamplesWithoutAnisotropy) {
    ASSERT_EQ(adapter_info(adapter).device_type, DeviceType::Cpu) << "this check is for the software device";
    constexpr uint32_t kSize = 64;
    auto tex = create_texture(device, texture_2d("squeezed_texture", kSize, kSize, TextureFormat::Rgba8Unorm,
                                                 TextureUsageTextureBinding | TextureUsageCopyDst, 1));
    ASSERT_TRUE(tex);
    std::vector<uint8_t> texels(kSize * kSize * 4);
    for (uint32_t i = 0; i < kSize * kSize; ++i) {
        const uint32_t h = (i * 2654435761u) >> 24;  // a noisy pattern, so any extra taps show
        texels[i * 4 + 0] = static_cast<uint8_t>(h);
        texels[i * 4 + 1] = static_cast<uint8_t>(255 - h);
        texels[i * 4 + 2] = static_cast<uint8_t>((i % kSize) * 4);
        texels[i * 4 + 3] = 255;
    }
    ASSERT_TRUE(queue_write_texture(queue, {*tex}, texels, {0, kSize * 4, kSize}, {kSize, kSize, 1}));
    auto tex_view = create_texture_view(device, *tex);

    const auto draw_with = [&](uint16_t anisotropy) -> Rgba8Image {
        SamplerDescriptor sd;
        sd.label = "squeezed_sampler";
        sd.address_mode_u = sd.address_mode_v = AddressMode::Repeat;
        sd.mag_filter = sd.min_filter = sd.mipmap_filter = FilterMode::Linear;
        sd.anisotropy_clamp = anisotropy;
        auto sampler = create_sampler(device, sd);
        EXPECT_TRUE(sampler);
        const float params[8] = {1, 1, 1, 1, 1, 1, 0, 0};
        auto ubuf = create_buffer_init(device, "squeezed_ubuf", {reinterpret_cast<const uint8_t*>(params), sizeof params},
                                       BufferUsageUniform);
        // u runs over the texture eight times across the target, v once: a footprint of about 8:1.
        std::vector<float> verts = {-1, -1, 0, 1, 1, -1, 8, 1, 1, 1, 8, 0, -1, 1, 0, 0};
        std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
        std::vector<float> offsets = {0.0f, 0.0f};
        auto vbuf = create_buffer_init(device, "squeezed_vbuf", bytes_of(verts), BufferUsageVertex);
        auto ibuf = create_buffer_init(device, "squeezed_index", bytes_of(indices), BufferUsageIndex);
        auto instbuf = create_buffer_init(device, "squeezed_ibuf", bytes_of(offsets), BufferUsageVertex);
        auto bgl = create_bind_group_layout(
            device, {"squeezed_bgl",
                     {uniform_entry(0, ShaderStageVertex | ShaderStageFragment), texture_entry(1, ShaderStageFragment),
                      sampler_entry(2, ShaderStageFragment)}});
        auto bg = create_bind_group(
            device, {"squeezed_bg", *bgl, {bind_buffer(0, *ubuf), bind_view(1, *tex_view), bind_sampler(2, *sampler)}});
        auto layout = create_pipeline_layout(device, {"squeezed_pl", {*bgl}});
        auto vs = shader(device, "sh_quad_vs", zo_spv_quad_vert, zo_spv_quad_vert_size);
        auto fs = shader(device, "sh_quad_fs", zo_spv_quad_frag, zo_spv_quad_frag_size);
        RenderPipelineDescriptor rp;
        rp.label = "squeezed_pipeline";
        rp.layout = *layout;
        rp.vertex.module = *vs;
        rp.vertex.buffers = {{16, VertexStepMode::Vertex, {{VertexFormat::Float32x2, 0, 0}, {VertexFormat::Float32x2, 8, 1}}},
                             {8, VertexStepMode::Instance, {{VertexFormat::Float32x2, 0, 2}}}};
        rp.fragment = FragmentState{*fs, "main", {ColorTargetState{TextureFormat::Rgba8Unorm, std::nullopt, ColorWriteAll}}};
        auto pipeline = create_render_pipeline(device, rp);
        EXPECT_TRUE(pipeline);
        auto target = create_texture(device, texture_2d("squeezed_target", 32, 32, TextureFormat::Rgba8Unorm,
                                                        TextureUsageRenderAttachment | TextureUsageCopySrc, 1));
        auto target_view = create_texture_view(device, *target);
        auto enc = create_command_encoder(device, "squeezed");
        auto pass = begin_render_pass(
            enc, {"Pass1_Squeezed", {{*target_view, {}, LoadOp::Clear, StoreOp::Store, {0, 0, 0, 0}}}, {}});
        set_pipeline(pass, *pipeline);
        set_bind_group(pass, 0, *bg);
        set_vertex_buffer(pass, 0, *vbuf);
        set_vertex_buffer(pass, 1, *instbuf);
        set_index_buffer(pass, *ibuf, IndexFormat::Uint16);
        draw_indexed(pass, 6);
        end_render_pass(pass);
        auto cb = finish(std::move(enc));
        EXPECT_TRUE(cb);
        EXPECT_TRUE(queue_submit(queue, {*cb}));
        return read_rgba8(device, queue, *target);
    };
    const Rgba8Image plain = draw_with(1);
    const Rgba8Image asked = draw_with(16);
    EXPECT_NE(plain.at(16, 16), (std::array<uint8_t, 4>{0, 0, 0, 0}));  // the quad was drawn
    EXPECT_EQ(asked.pixels, plain.pixels);
}

TEST_F(GpuOffscreen, MsaaResolveAveragesEdges) {
    auto features = adapter_texture_format_features(adapter, TextureFormat::Rgba8Unorm);
    ASSERT_TRUE(features.flags & FormatFeatureMultisampleX4);
    auto msaa = create_texture(device, texture_2d("msaa_color", 32, 32, TextureFormat::Rgba8Unorm, TextureUsageRenderAttachment, 4));
    ASSERT_TRUE(msaa) << error_text(msaa.error());
    auto resolved = create_texture(device, texture_2d("msaa_resolved", 32, 32, TextureFormat::Rgba8Unorm, TextureUsageRenderAttachment | TextureUsageCopySrc, 1));
    ASSERT_TRUE(resolved);
    auto msaa_view = create_texture_view(device, *msaa);
    auto resolved_view = create_texture_view(device, *resolved);
    auto pipeline = triangle_pipeline(device, TextureFormat::Rgba8Unorm, 4);
    ASSERT_TRUE(pipeline) << error_text(pipeline.error());

    auto enc = create_command_encoder(device, "msaa");
    auto pass = begin_render_pass(
        enc, {"Pass1_Msaa", {{*msaa_view, *resolved_view, LoadOp::Clear, StoreOp::Discard, {0, 0, 0, 1}}}, {}});
    set_pipeline(pass, *pipeline);
    draw(pass, 3);
    end_render_pass(pass);
    auto cb = finish(std::move(enc));
    ASSERT_TRUE(cb) << error_text(cb.error());
    ASSERT_TRUE(queue_submit(queue, {*cb}));

    auto img = read_rgba8(device, queue, *resolved);
    // Along the slanted edges some texels are partly covered: their channel sums fall between
    // the background (0) and a fully covered texel.
    int partial = 0;
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            auto p = img.at(x, y);
            int sum = p[0] + p[1] + p[2];
            if (sum > 40 && sum < 200) ++partial;
        }
    EXPECT_GT(partial, 4);
    EXPECT_GT(img.at(16, 16)[0] + img.at(16, 16)[1] + img.at(16, 16)[2], 200);
}

TEST_F(GpuOffscreen, ComputeWritesStorageBuffer) {
    constexpr uint32_t count = 100;
    auto values = create_buffer(device, {"fill_values", count * 4, BufferUsageStorage | BufferUsageCopySrc});
    auto readback = create_buffer(device, {"fill_readback", count * 4, BufferUsageMapRead | BufferUsageCopyDst});
    std::vector<uint32_t> params = {count, 7, 0, 0};
    auto ubuf = create_buffer_init(device, "fill_ubuf", bytes_of(params), BufferUsageUniform);
    ASSERT_TRUE(values && readback && ubuf);
    auto bgl = create_bind_group_layout(device, {"fill_bgl", {storage_entry(0, ShaderStageCompute, false),
                                                              uniform_entry(1, ShaderStageCompute)}});
    ASSERT_TRUE(bgl);
    auto bg = create_bind_group(device, {"fill_bg", *bgl, {bind_buffer(0, *values), bind_buffer(1, *ubuf)}});
    ASSERT_TRUE(bg) << error_text(bg.error());
    auto layout = create_pipeline_layout(device, {"fill_pl", {*bgl}});
    auto cs = shader(device, "sh_fill_cs", zo_spv_fill_comp, zo_spv_fill_comp_size);
    ASSERT_TRUE(layout && cs);
    auto pipeline = create_compute_pipeline(device, {"fill_pipeline", *layout, *cs, "main", {}});
    ASSERT_TRUE(pipeline) << error_text(pipeline.error());

    auto enc = create_command_encoder(device, "fill");
    auto pass = begin_compute_pass(enc, "Pass1_Fill");
    set_pipeline(pass, *pipeline);
    set_bind_group(pass, 0, *bg);
    dispatch_workgroups(pass, 2);
    end_compute_pass(pass);
    copy_buffer_to_buffer(enc, *values, 0, *readback, 0, count * 4);
    auto cb = finish(std::move(enc));
    ASSERT_TRUE(cb) << error_text(cb.error());
    ASSERT_TRUE(queue_submit(queue, {*cb}));
    auto bytes = read_mapped_buffer(device, *readback, 0, count * 4);
    ASSERT_TRUE(bytes);
    std::vector<uint32_t> out(count);
    std::memcpy(out.data(), bytes->data(), count * 4);
    for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(out[i], i * i + 7) << "at " << i;
}

TEST_F(GpuOffscreen, StorageTextureDynamicOffsetAndTextureCopy) {
    // Two colours 256 bytes apart in one uniform buffer; the dynamic offset picks the second.
    std::vector<float> colors(128, 0.0f);
    colors[0] = 1.0f, colors[3] = 1.0f;               // red at offset 0
    colors[64 + 1] = 1.0f, colors[64 + 3] = 1.0f;     // green at offset 256
    auto ubuf = create_buffer_init(device, "paint_ubuf", bytes_of(colors), BufferUsageUniform);
    auto painted = create_texture(device, texture_2d("paint_target", 16, 16, TextureFormat::Rgba8Unorm,
                                                     TextureUsageStorageBinding | TextureUsageCopySrc));
    auto copy = create_texture(device, texture_2d("paint_copy", 16, 16, TextureFormat::Rgba8Unorm,
                                                  TextureUsageCopyDst | TextureUsageCopySrc));
    ASSERT_TRUE(ubuf && painted && copy) << (painted ? "" : error_text(painted.error()));
    auto bgl = create_bind_group_layout(device, {"paint_bgl", {storage_texture_entry(0, ShaderStageCompute, TextureFormat::Rgba8Unorm),
                                                               uniform_entry(1, ShaderStageCompute, true)}});
    ASSERT_TRUE(bgl) << error_text(bgl.error());
    auto bg = create_bind_group(device, {"paint_bg", *bgl, {bind_view(0, *create_texture_view(device, *painted)),
                                                             bind_buffer(1, *ubuf, 0, 16)}});
    ASSERT_TRUE(bg) << error_text(bg.error());
    auto layout = create_pipeline_layout(device, {"paint_pl", {*bgl}});
    auto cs = shader(device, "sh_paint_cs", zo_spv_paint_comp, zo_spv_paint_comp_size);
    ASSERT_TRUE(layout && cs);
    auto pipeline = create_compute_pipeline(device, {"paint_pipeline", *layout, *cs, "main", {}});
    ASSERT_TRUE(pipeline) << error_text(pipeline.error());

    auto enc = create_command_encoder(device, "paint");
    auto pass = begin_compute_pass(enc, "Pass1_Paint");
    set_pipeline(pass, *pipeline);
    const uint32_t offset[] = {256};
    set_bind_group(pass, 0, *bg, offset);
    dispatch_workgroups(pass, 2, 2);
    end_compute_pass(pass);
    copy_texture_to_texture(enc, {*painted, 0, {0, 0, 0}}, {*copy, 0, {8, 8, 0}}, {8, 8, 1});
    auto cb = finish(std::move(enc));
    ASSERT_TRUE(cb) << error_text(cb.error());
    ASSERT_TRUE(queue_submit(queue, {*cb}));
    auto img = read_rgba8(device, queue, *copy);
    EXPECT_EQ(img.at(12, 12), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(img.at(3, 3), (std::array<uint8_t, 4>{0, 0, 0, 0}));  // untouched: textures start zeroed

    // An offset that runs past the buffer is refused when recorded.
    auto bad = create_command_encoder(device, "paint_bad");
    auto p2 = begin_compute_pass(bad, "Pass1_Paint");
    const uint32_t past[] = {512};
    set_bind_group(p2, 0, *bg, past);
    end_compute_pass(p2);
    EXPECT_FALSE(finish(std::move(bad)));
}

TEST_F(GpuOffscreen, DepthIsSampledWhileAttachedReadOnly) {
    auto depth = create_texture(device, texture_2d("scene_depth", 8, 8, TextureFormat::Depth32Float,
                                                   TextureUsageRenderAttachment | TextureUsageTextureBinding));
    auto color = create_texture(device, texture_2d("depth_view_target", 8, 8, TextureFormat::Rgba8Unorm,
                                                   TextureUsageRenderAttachment | TextureUsageCopySrc));
    ASSERT_TRUE(depth && color);
    auto depth_view = *create_texture_view(device, *depth);
    auto color_view = *create_texture_view(device, *color);
    auto bgl = create_bind_group_layout(device, {"depth_show_bgl",
                                                 {texture_entry(0, ShaderStageFragment, TextureSampleType::Depth),
                                                  sampler_entry(1, ShaderStageFragment, SamplerBindingType::NonFiltering)}});
    ASSERT_TRUE(bgl) << error_text(bgl.error());
    auto bg = create_bind_group(device, {"depth_show_bg", *bgl, {bind_view(0, depth_view), bind_sampler(1, *create_sampler(device, {}))}});
    ASSERT_TRUE(bg) << error_text(bg.error());
    RenderPipelineDescriptor rp;
    rp.label = "depth_show_pipeline";
    rp.layout = *create_pipeline_layout(device, {"depth_show_pl", {*bgl}});
    rp.vertex.module = *shader(device, "sh_fullscreen_vs", zo_spv_fullscreen_vert, zo_spv_fullscreen_vert_size);
    rp.depth_stencil = DepthStencilState{TextureFormat::Depth32Float, false, CompareFunction::Always};
    rp.fragment = FragmentState{*shader(device, "sh_depth_show_fs", zo_spv_depth_show_frag, zo_spv_depth_show_frag_size),
                                "main", {ColorTargetState{TextureFormat::Rgba8Unorm, std::nullopt, ColorWriteAll}}};
    auto pipeline = create_render_pipeline(device, rp);
    ASSERT_TRUE(pipeline) << error_text(pipeline.error());

    auto enc = create_command_encoder(device, "depth_show");
    RenderPassDescriptor clear_depth;
    clear_depth.label = "Pass1_DepthClear";
    clear_depth.depth_stencil_attachment = RenderPassDepthStencilAttachment{depth_view, LoadOp::Clear, StoreOp::Store, 0.25f};
    auto p1 = begin_render_pass(enc, clear_depth);
    end_render_pass(p1);
    RenderPassDescriptor show;
    show.label = "Pass2_DepthShow";
    show.color_attachments = {{color_view, {}, LoadOp::Clear, StoreOp::Store, {0, 0, 0, 1}}};
    show.depth_stencil_attachment = RenderPassDepthStencilAttachment{depth_view, LoadOp::Load, StoreOp::Store, 1.0f, true};
    auto p2 = begin_render_pass(enc, show);
    set_pipeline(p2, *pipeline);
    set_bind_group(p2, 0, *bg);
    draw(p2, 3);
    end_render_pass(p2);
    auto cb = finish(std::move(enc));
    ASSERT_TRUE(cb) << error_text(cb.error());
    ASSERT_TRUE(queue_submit(queue, {*cb}));
    auto img = read_rgba8(device, queue, *color);
    EXPECT_NEAR(img.at(4, 4)[0], 64, 1);
}

TEST_F(GpuOffscreen, WritesLandInSubmissionOrderAndReleasedObjectsAreDestroyed) {
    // Two writes to one buffer around a copy: the copy sees the first, the read the second.
    auto src = create_buffer(device, {"order_src", 16, BufferUsageCopySrc | BufferUsageCopyDst});
    auto mid = create_buffer(device, {"order_mid", 16, BufferUsageMapRead | BufferUsageCopyDst});
    ASSERT_TRUE(src && mid);
    std::vector<uint32_t> first = {1, 2, 3, 4}, second = {5, 6, 7, 8};
    ASSERT_TRUE(queue_write_buffer(queue, *src, 0, bytes_of(first)));
    auto enc = create_command_encoder(device, "order");
    copy_buffer_to_buffer(enc, *src, 0, *mid, 0, 16);
    auto cb = finish(std::move(enc));
    ASSERT_TRUE(cb);
    ASSERT_TRUE(queue_submit(queue, {*cb}));
    ASSERT_TRUE(queue_write_buffer(queue, *src, 0, bytes_of(second)));
    auto bytes = read_mapped_buffer(device, *mid, 0, 16);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes_of(first).begin(), bytes_of(first).end()), *bytes);

    size_t before = live_object_count(device);
    release(device, *src);
    release(device, *mid);
    EXPECT_EQ(live_object_count(device), before - 2);
}

TEST_F(GpuOffscreen, PipelineCacheRoundTrip) {
    auto cache = create_pipeline_cache(device, {"vardozo_vk_pso_cache", {}, true});
    ASSERT_TRUE(cache) << error_text(cache.error());
    auto data = pipeline_cache_data(device, *cache);
    EXPECT_GE(data.size(), 32u);  // at least the Vulkan header
    auto again = create_pipeline_cache(device, {"vardozo_vk_pso_cache_2", data, false});
    EXPECT_TRUE(again) << error_text(again.error());
    std::vector<uint8_t> foreign(64, 0xAB);
    EXPECT_FALSE(create_pipeline_cache(device, {"foreign", foreign, false}));
    EXPECT_TRUE(create_pipeline_cache(device, {"foreign_fallback", foreign, true}));
}

}  // namespace
}  // namespace zo::gpu::test

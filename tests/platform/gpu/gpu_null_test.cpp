// The null back end as frame-order tests use it: surfaces without a window and a typed record of
// what reached the queue, asserted on by structure.
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "platform/gpu/gpu_test_support.h"
#include "tests/support/allocation_counter.h"

ZO_DECLARE_EMBEDDED(zo_spv_triangle_vert)
ZO_DECLARE_EMBEDDED(zo_spv_color_frag)
ZO_DECLARE_EMBEDDED(zo_spv_fill_comp)

namespace zo::gpu::test {
namespace {

using ::testing::HasSubstr;

struct GpuNull : ::testing::Test {
    Instance instance;
    Adapter adapter;
    Device device;
    Queue queue;
    void SetUp() override {
        NullAdapterDesc fake = null_test_adapter();
        fake.limits.max_bind_groups = 32;  // more than the layer's slots
        instance = null_test_instance(fake);
        adapter = enumerate_adapters(instance, backend_bit(Backend::Null)).front();
        auto d = request_device(adapter, {"null_device", 0, adapter_limits(adapter), MemoryHints::Performance});
        ASSERT_TRUE(d) << error_text(d.error());
        device = d->first;
        queue = d->second;
    }
};

template <typename T>
std::vector<const T*> all_of(const std::vector<RecordedCommand>& rec) {
    std::vector<const T*> out;
    for (auto& c : rec)
        if (auto* p = std::get_if<T>(&c)) out.push_back(p);
    return out;
}

TEST_F(GpuNull, AFrameIsRecordedAsTypedCommandsInQueueOrder) {
    auto surface = create_null_surface(instance);
    ASSERT_TRUE(surface) << error_text(surface.error());
    auto caps = surface_capabilities(*surface, adapter);
    ASSERT_FALSE(caps.formats.empty());
    SurfaceConfiguration config;
    config.format = TextureFormat::Bgra8Unorm;
    config.usage = TextureUsageRenderAttachment | TextureUsageCopySrc;
    config.width = 8;
    config.height = 4;
    ASSERT_TRUE(configure_surface(*surface, device, config));

    auto ubuf = *create_buffer(device, {"frame_ubuf", 512, BufferUsageUniform | BufferUsageCopyDst});
    auto vbuf = *create_buffer(device, {"frame_vbuf", 64, BufferUsageVertex});
    auto ibuf = *create_buffer(device, {"frame_index", 64, BufferUsageIndex});
    auto args = *create_buffer(device, {"frame_args", 32, BufferUsageIndirect | BufferUsageCopyDst});
    auto bgl = *create_bind_group_layout(device, {"frame_bgl", {uniform_entry(0, ShaderStageVertex, true)}});
    auto bg = *create_bind_group(device, {"frame_bg", bgl, {bind_buffer(0, ubuf, 0, 64)}});
    RenderPipelineDescriptor rp;
    rp.label = "frame_pipeline";
    rp.layout = *create_pipeline_layout(device, {"frame_pl", {bgl}});
    rp.vertex.module = *shader(device, "sh_triangle_vs", zo_spv_triangle_vert, zo_spv_triangle_vert_size);
    rp.fragment = FragmentState{*shader(device, "sh_color_fs", zo_spv_color_frag, zo_spv_color_frag_size), "main",
                                {ColorTargetState{TextureFormat::Bgra8Unorm, std::nullopt, ColorWriteAll}}};
    auto pipeline = create_render_pipeline(device, rp);
    ASSERT_TRUE(pipeline) << error_text(pipeline.error());
    auto tex = *create_texture(device, texture_2d("frame_tex", 4, 4, TextureFormat::Rgba8Unorm, TextureUsageCopyDst));
    std::vector<uint8_t> texels(256 * 4);
    clear_null_backend_record(device);

    ASSERT_TRUE(queue_write_texture(queue, {tex}, texels, {0, 256, 4}, {4, 4, 1}));
    auto frame = get_current_texture(*surface);
    ASSERT_TRUE(frame) << error_text(frame.error());
    auto view = *create_texture_view(device, frame->texture);
    auto enc = create_command_encoder(device, "frame");
    auto pass = begin_render_pass(enc, {"Pass9_Ui", {{view, {}, LoadOp::Clear, StoreOp::Store, {0.0, 0.0, 1.0, 1.0}}}, {}});
    set_pipeline(pass, *pipeline);
    const uint32_t offset[] = {256};
    set_bind_group(pass, 0, bg, offset);
    set_vertex_buffer(pass, 0, vbuf, 16, 32);
    set_index_buffer(pass, ibuf, IndexFormat::Uint32);
    set_viewport(pass, 0, 0, 4, 4, 0, 1);
    set_scissor_rect(pass, 1, 1, 2, 2);
    draw_indexed(pass, 6, 2, 0, 0, 1);
    draw_indirect(pass, args, 16);
    end_render_pass(pass);
    clear_buffer(enc, args);
    auto cb = finish(std::move(enc));
    ASSERT_TRUE(cb) << error_text(cb.error());
    ASSERT_TRUE(queue_submit(queue, {*cb}));
    auto shown = read_texture(device, queue, frame->texture);  // the null back end runs clears and copies
    ASSERT_TRUE(present_surface(*surface));

    auto rec = null_backend_commands(device);
    // The order of kinds, each command once: write, submit, the pass, the clear, the read-back's
    // submission with its copy, the present.
    std::vector<size_t> kinds;
    for (auto& c : rec) kinds.push_back(c.index());
    auto k = [](auto t) { return RecordedCommand(t).index(); };
    EXPECT_EQ(kinds, (std::vector<size_t>{k(CmdWriteTexture{}), k(CmdSubmit{}), k(CmdBeginRenderPass{}), k(CmdSetRenderPipeline{}),
                                          k(CmdSetBindGroup{}), k(CmdSetVertexBuffer{}), k(CmdSetIndexBuffer{}),
                                          k(CmdSetViewport{}), k(CmdSetScissor{}), k(CmdDrawIndexed{}), k(CmdDrawIndirect{}),
                                          k(CmdEndRenderPass{}), k(CmdClearBuffer{}), k(CmdSubmit{}),
                                          k(CmdCopyTextureToBuffer{}), k(CmdPresent{})}));
    auto write = all_of<CmdWriteTexture>(rec).at(0);
    EXPECT_EQ(write->dst.texture, tex);
    EXPECT_EQ(write->layout.bytes_per_row, 256u);
    EXPECT_EQ(write->layout.rows_per_image, 4u);
    auto begin = all_of<CmdBeginRenderPass>(rec).at(0);
    EXPECT_EQ(begin->desc.label, "Pass9_Ui");
    ASSERT_EQ(begin->desc.color_attachments.size(), 1u);
    EXPECT_EQ(begin->desc.color_attachments[0].view, view);
    EXPECT_EQ(begin->desc.color_attachments[0].load_op, LoadOp::Clear);
    EXPECT_EQ(begin->bind_groups, std::vector<BindGroup>{bg});
    EXPECT_EQ(all_of<CmdSetRenderPipeline>(rec).at(0)->pipeline, *pipeline);
    const DynamicOffsets& offsets = all_of<CmdSetBindGroup>(rec).at(0)->dynamic_offsets;
    EXPECT_EQ(std::vector<uint32_t>(offsets.begin(), offsets.end()), std::vector<uint32_t>{256});
    auto vb = all_of<CmdSetVertexBuffer>(rec).at(0);
    EXPECT_EQ(vb->buffer, vbuf);
    EXPECT_EQ(vb->offset, 16u);
    EXPECT_EQ(vb->size, 32u);
    EXPECT_EQ(all_of<CmdSetIndexBuffer>(rec).at(0)->format, IndexFormat::Uint32);
    EXPECT_EQ(all_of<CmdSetScissor>(rec).at(0)->width, 2u);
    auto di = all_of<CmdDrawIndexed>(rec).at(0);
    EXPECT_EQ(di->index_count, 6u);
    EXPECT_EQ(di->instance_count, 2u);
    EXPECT_EQ(di->first_instance, 1u);
    EXPECT_EQ(all_of<CmdDrawIndirect>(rec).at(0)->offset, 16u);
    EXPECT_EQ(all_of<CmdClearBuffer>(rec).at(0)->size, 32u);
    EXPECT_EQ(all_of<CmdSubmit>(rec).at(0)->label, "frame");
    EXPECT_EQ(all_of<CmdPresent>(rec).at(0)->texture, frame->texture);
    ASSERT_TRUE(shown) << error_text(shown.error());
    // Every texel of the 8 x 4 target holds the clear colour, the last row's too.
    ASSERT_EQ(shown->bytes.size(), 8u * 4u * 4u);
    for (size_t i = 0; i < shown->bytes.size(); i += 4)
        EXPECT_EQ(std::vector<uint8_t>(shown->bytes.begin() + i, shown->bytes.begin() + i + 4),
                  (std::vector<uint8_t>{255, 0, 0, 255}))
            << "texel " << i / 4;
    // The log names the state a pass sets, by label, as the draw-routine checks read it.
    EXPECT_THAT(null_backend_log(device),
                ::testing::IsSupersetOf({std::string("set_pipeline frame_pipeline"), std::string("set_bind_group 0 frame_bg 256"),
                                         std::string("set_vertex_buffer 0 frame_vbuf 16 32"),
                                         std::string("set_index_buffer frame_index u32 0 0"),
                                         std::string("set_viewport 0 0 4 4 0 1"), std::string("set_scissor_rect 1 1 2 2")}));
}

// Recording a frame the device has seen before allocates nothing inside its passes: binding a
// pipeline shares its checks instead of copying them, a scope's uses are named only when they
// conflict, and the encoders' and lists' storage is handed from one frame to the next.
TEST_F(GpuNull, ASteadyFramesPassesRecordWithoutAllocating) {
    auto target = *create_texture(device, texture_2d("steady_target", 8, 8, TextureFormat::Rgba8Unorm,
                                                     TextureUsageRenderAttachment));
    auto target_view = *create_texture_view(device, target);
    auto bgl = *create_bind_group_layout(device, {"steady_bgl", {texture_entry(0, ShaderStageFragment)}});
    std::vector<BindGroup> groups;
    for (int i = 0; i < 24; ++i) {
        auto tex = *create_texture(device, texture_2d(fmt::format("steady_tex_{}", i), 4, 4, TextureFormat::Rgba8Unorm,
                                                      TextureUsageTextureBinding));
        groups.push_back(*create_bind_group(device, {fmt::format("steady_bg_{}", i), bgl,
                                                      {bind_view(0, *create_texture_view(device, tex))}}));
    }
    RenderPipelineDescriptor rp;
    rp.layout = *create_pipeline_layout(device, {"steady_pl", {bgl}});
    rp.vertex.module = *shader(device, "steady_vs", zo_spv_triangle_vert, zo_spv_triangle_vert_size);
    rp.fragment = FragmentState{*shader(device, "steady_fs", zo_spv_color_frag, zo_spv_color_frag_size), "main",
                                {ColorTargetState{TextureFormat::Rgba8Unorm, std::nullopt, ColorWriteAll}}};
    std::vector<RenderPipeline> pipelines;
    for (const char* label : {"a pipeline with a label longer than a short string", "another pipeline of that kind"}) {
        rp.label = label;
        pipelines.push_back(*create_render_pipeline(device, rp));
    }

    // Two passes a frame, each binding every group through both pipelines.
    auto record_frame = [&](bool counted) {
        auto enc = create_command_encoder(device, "steady_frame");
        for (const char* pass_label : {"the first pass of the steady frame", "the second pass of the steady frame"}) {
            auto pass = begin_render_pass(enc, {pass_label, {{target_view, {}, LoadOp::Load, StoreOp::Store, {}}}, {}});
            zo::test::g_allocations = 0;
            zo::test::t_count_allocations = counted;
            for (size_t i = 0; i < 96; ++i) {
                set_pipeline(pass, pipelines[i % 2]);
                set_bind_group(pass, 0, groups[i % groups.size()]);
                draw(pass, 3, 1, 0, 0);
            }
            zo::test::t_count_allocations = false;
            EXPECT_EQ(zo::test::g_allocations.load(), 0u) << pass_label;
            end_render_pass(pass);
        }
        auto cb = finish(std::move(enc));
        ASSERT_TRUE(cb) << error_text(cb.error());
    };
    record_frame(false);
    record_frame(true);
}

// The frame around the passes: the window image's view, the encoder and its list, finishing and
// submitting, and the view's release. Once a few frames have handed their storage back, none of it
// allocates.
TEST_F(GpuNull, AWholeSteadyFrameFromEncoderToSubmissionAllocatesNothing) {
    keep_null_backend_record(device, false);
    auto image = *create_texture(device, texture_2d("window_image", 8, 8, TextureFormat::Rgba8Unorm,
                                                    TextureUsageRenderAttachment));
    const std::string label = "Frame_Encoder";  // within a short string: copying it allocates nothing
    // The frame keeps its pass descriptor and points it at each frame's view.
    RenderPassDescriptor window_pass{"window pass", {{TextureView{}, {}, LoadOp::Load, StoreOp::Store, {}}}, {}};
    auto frame = [&](bool counted) -> size_t {
        zo::test::g_allocations = 0;
        zo::test::t_count_allocations = counted;
        auto view = create_texture_view(device, image);
        EXPECT_TRUE(view);
        auto enc = create_command_encoder(device, label);
        window_pass.color_attachments[0].view = *view;
        {
            auto pass = begin_render_pass(enc, window_pass);
            end_render_pass(pass);
        }
        auto cb = finish(std::move(enc));
        Status submitted = cb ? queue_submit(queue, std::move(*cb)) : Status{};
        release(device, *view);
        zo::test::t_count_allocations = false;
        EXPECT_TRUE(cb) << error_text(cb.error());
        EXPECT_TRUE(submitted) << error_text(submitted.error());
        return zo::test::g_allocations.load();
    };
    for (int i = 0; i < 4; ++i) frame(false);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(true), 0u) << "frame " << i;
}

// A frame limited to one first draw sets one pipeline that no pass has set before; the draws of
// the others are left out and counted, and later frames let them in one at a time. Pipelines set
// before, and every pipeline without a limit, draw as always.
TEST_F(GpuNull, ALimitOnFirstDrawsLetsInOneNewPipelineAFrame) {
    auto target = *create_texture(device, texture_2d("first_draws_target", 8, 8, TextureFormat::Rgba8Unorm,
                                                     TextureUsageRenderAttachment));
    auto target_view = *create_texture_view(device, target);
    RenderPipelineDescriptor rp;
    rp.layout = *create_pipeline_layout(device, {"first_draws_pl", {}});
    rp.vertex.module = *shader(device, "first_draws_vs", zo_spv_triangle_vert, zo_spv_triangle_vert_size);
    rp.fragment = FragmentState{*shader(device, "first_draws_fs", zo_spv_color_frag, zo_spv_color_frag_size), "main",
                                {ColorTargetState{TextureFormat::Rgba8Unorm, std::nullopt, ColorWriteAll}}};
    std::vector<RenderPipeline> pipelines;
    for (const char* label : {"first_a", "first_b", "first_c", "first_d"}) {
        rp.label = label;
        pipelines.push_back(*create_render_pipeline(device, rp));
    }
    // Each frame draws a, b, c, then a again (3, 4, 5 and 6 vertices, so each draw says whose it
    // is); d only in the unlimited frames. The draws recorded, by vertex count, and the settings
    // left out.
    struct Frame {
        std::optional<uint32_t> limit;
        bool with_d;
        std::vector<uint32_t> drawn;
        uint32_t deferred;
    };
    const Frame frames[] = {
        {1, false, {3, 6}, 2},           // a is new: let in; b and c wait
        {1, false, {3, 4, 6}, 1},        // b's turn
        {1, false, {3, 4, 5, 6}, 0},     // c's: every one drawn once now
        {0, false, {3, 4, 5, 6}, 0},     // none new: a limit of none keeps nothing out
        {std::nullopt, true, {3, 4, 5, 7, 6}, 0},  // no limit: d drawn at once
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(testing::Message() << "limit " << (f.limit ? std::to_string(*f.limit) : "none"));
        clear_null_backend_record(device);
        auto enc = create_command_encoder(device, "first_draws_frame");
        limit_first_draws(enc, f.limit);
        auto pass = begin_render_pass(enc, {"first_draws_pass", {{target_view, {}, LoadOp::Load, StoreOp::Store, {}}}, {}});
        const uint32_t counts[] = {3, 4, 5, 7, 6};
        const size_t order[] = {0, 1, 2, 3, 0};
        for (size_t i = 0; i < 5; ++i) {
            if (order[i] == 3 && !f.with_d) continue;
            set_pipeline(pass, pipelines[order[i]]);
            draw(pass, counts[i]);
        }
        end_render_pass(pass);
        EXPECT_EQ(first_draws_deferred(enc), f.deferred);
        auto cb = finish(std::move(enc));
        ASSERT_TRUE(cb) << error_text(cb.error());
        ASSERT_TRUE(queue_submit(queue, {*cb}));
        std::vector<uint32_t> drawn;
        for (const CmdDraw* d : all_of<CmdDraw>(null_backend_commands(device))) drawn.push_back(d->vertex_count);
        EXPECT_EQ(drawn, f.drawn);
    }
}

TEST_F(GpuNull, SurfacesRefuseWhatAWindowSurfaceWould) {
    NullSurfaceDesc desc;
    desc.image_count = 2;
    auto surface = *create_null_surface(instance, desc);
    SurfaceConfiguration config;
    config.format = TextureFormat::Rgba16Float;
    config.width = 4;
    config.height = 4;
    auto r = configure_surface(surface, device, config);
    ASSERT_FALSE(r);
    EXPECT_THAT(r.error().message, HasSubstr("format Rgba16Float is not supported"));
    EXPECT_FALSE(get_current_texture(surface));  // not configured
    config.format = TextureFormat::Bgra8UnormSrgb;
    ASSERT_TRUE(configure_surface(surface, device, config));
    EXPECT_FALSE(present_surface(surface));  // nothing acquired
    auto first = *get_current_texture(surface);
    EXPECT_FALSE(get_current_texture(surface));  // the first is not presented yet
    ASSERT_TRUE(present_surface(surface));
    auto second = *get_current_texture(surface);
    ASSERT_TRUE(present_surface(surface));
    auto third = *get_current_texture(surface);
    ASSERT_TRUE(present_surface(surface));
    EXPECT_NE(first.texture, second.texture);
    EXPECT_EQ(first.texture, third.texture);  // two images, taken in turn
    EXPECT_EQ(texture_descriptor(device, first.texture).size.width, 4u);
}

// As a device fits its swapchain to the window: the images take the window's extent where the
// size asked is larger, and the surface tells the size made.
TEST_F(GpuNull, ImagesFitTheWindowsExtentAndTheSurfaceTellsTheSizeMade) {
    struct Case {
        uint32_t window_w, window_h, asked_w, asked_h, made_w, made_h;
    };
    const Case cases[] = {
        {0, 0, 1280, 720, 1280, 720},      // a window that takes any size
        {1280, 720, 1280, 720, 1280, 720},  // the size asked is the window's
        {1024, 720, 1280, 720, 1024, 720},  // narrower
        {1280, 600, 1280, 720, 1280, 600},  // lower
        {800, 450, 1280, 720, 800, 450},    // both
        {1280, 720, 640, 480, 640, 480},    // smaller than the window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("window {}x{}, asked {}x{}", c.window_w, c.window_h, c.asked_w, c.asked_h));
        auto surface = *create_null_surface(instance);
        EXPECT_EQ(surface_extent(surface).width, 0u) << "not configured yet";
        null_surface_set_window_extent(surface, c.window_w, c.window_h);
        SurfaceConfiguration config;
        config.width = c.asked_w;
        config.height = c.asked_h;
        ASSERT_TRUE(configure_surface(surface, device, config));
        const Extent3d made = surface_extent(surface);
        EXPECT_EQ(made.width, c.made_w);
        EXPECT_EQ(made.height, c.made_h);
        auto frame = get_current_texture(surface);
        ASSERT_TRUE(frame) << error_text(frame.error());
        const Extent3d image = texture_descriptor(device, frame->texture).size;
        EXPECT_EQ(image.width, c.made_w);
        EXPECT_EQ(image.height, c.made_h);
        ASSERT_TRUE(present_surface(surface));
    }
}

TEST_F(GpuNull, BindGroupSlotsNeverExceedTheLayersArrays) {
    EXPECT_EQ(adapter_limits(adapter).max_bind_groups, kMaxBindGroups);
    EXPECT_EQ(device_limits(device).max_bind_groups, kMaxBindGroups);
    auto bgl = *create_bind_group_layout(device, {"slot_bgl", {uniform_entry(0, ShaderStageCompute)}});
    auto ubuf = *create_buffer(device, {"slot_ubuf", 256, BufferUsageUniform});
    auto bg = *create_bind_group(device, {"slot_bg", bgl, {bind_buffer(0, ubuf)}});
    std::vector<BindGroupLayout> nine(kMaxBindGroups + 1, bgl);
    auto too_many = create_pipeline_layout(device, {"slot_pl", nine});
    ASSERT_FALSE(too_many);
    EXPECT_THAT(too_many.error().message, HasSubstr("above the limit 8"));
    auto enc = create_command_encoder(device, "slots");
    auto pass = begin_compute_pass(enc, "Pass_Slots");
    set_bind_group(pass, kMaxBindGroups, bg);
    end_compute_pass(pass);
    auto cb = finish(std::move(enc));
    ASSERT_FALSE(cb);
    EXPECT_THAT(cb.error().message, HasSubstr("bind group index 8 above the limit"));
}

}  // namespace
}  // namespace zo::gpu::test

namespace zo::gpu::test {
namespace {

// The boot releases its pipeline layouts once the pipelines are built: the pipelines keep drawing,
// no new pipeline can name the released layout, and the layout goes with its last pipeline.
TEST_F(GpuNull, APipelineKeepsItsReleasedLayoutAlive) {
    auto layout = *create_pipeline_layout(device, {"kept_pl", {}});
    RenderPipelineDescriptor rp;
    rp.label = "kept_pipeline";
    rp.layout = layout;
    rp.vertex.module = *shader(device, "sh_triangle_vs", zo_spv_triangle_vert, zo_spv_triangle_vert_size);
    rp.fragment = FragmentState{*shader(device, "sh_color_fs", zo_spv_color_frag, zo_spv_color_frag_size), "main",
                                {ColorTargetState{TextureFormat::Rgba8Unorm, std::nullopt, ColorWriteAll}}};
    auto first = create_render_pipeline(device, rp);
    auto second = create_render_pipeline(device, rp);
    ASSERT_TRUE(first && second);
    release(device, layout);
    release(device, layout);  // a second release is harmless
    EXPECT_FALSE(create_render_pipeline(device, rp));

    auto tex = *create_texture(device, texture_2d("kept_target", 4, 4, TextureFormat::Rgba8Unorm,
                                                  TextureUsageRenderAttachment | TextureUsageCopySrc));
    auto view = *create_texture_view(device, tex);
    auto enc = create_command_encoder(device, "kept");
    auto pass = begin_render_pass(enc, {"kept_pass", {{view, {}, LoadOp::Clear, StoreOp::Store, {}}}, {}});
    set_pipeline(pass, *first);
    draw(pass, 3);
    end_render_pass(pass);
    auto cb = finish(std::move(enc));
    ASSERT_TRUE(cb) << error_text(cb.error());
    EXPECT_TRUE(queue_submit(queue, {*cb}));

    // The released layout no longer counts as the owner's; it goes with the last pipeline.
    const size_t live = live_object_count(device);
    release(device, *first);
    EXPECT_EQ(live_object_count(device), live - 1);
    release(device, *second);
    EXPECT_EQ(live_object_count(device), live - 2);
}

// New textures are zeroed only where a use reads texels nothing wrote: a first use that overwrites
// a level whole needs no zeroing, a sampled or loaded or partly written one gets it, once, in the
// submission (or ahead of the write) that needs it.
TEST_F(GpuNull, NewTexturesAreZeroedOnlyWhereAFirstUseReadsThem) {
    const TextureUsages usage = TextureUsageCopyDst | TextureUsageTextureBinding | TextureUsageRenderAttachment;
    auto bgl = *create_bind_group_layout(device, {"clear_bgl", {texture_entry(0, ShaderStageFragment)}});
    auto target = *create_texture(device, texture_2d("clear_target", 4, 4, TextureFormat::Rgba8Unorm, usage));
    auto target_view = *create_texture_view(device, target);
    std::vector<uint8_t> texels(4 * 4 * 4, 9);
    enum class FirstUse { FullWrite, PartialWrite, ClearingPass, LoadingPass, Sampled };
    struct Case {
        const char* name;
        FirstUse use;
        bool zeroed;
    };
    const Case cases[] = {
        {"a full write", FirstUse::FullWrite, false},
        {"a pass that clears it", FirstUse::ClearingPass, false},
        {"a partial write", FirstUse::PartialWrite, true},
        {"a pass that loads it", FirstUse::LoadingPass, true},
        {"sampling", FirstUse::Sampled, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tex = *create_texture(device, texture_2d(c.name, 4, 4, TextureFormat::Rgba8Unorm, usage));
        auto view = *create_texture_view(device, tex);
        auto group = *create_bind_group(device, {"clear_bg", bgl, {bind_view(0, view)}});
        clear_null_backend_record(device);
        // The first use, then a pass sampling the texture: only the first can need zeroing.
        if (c.use == FirstUse::FullWrite) {
            ASSERT_TRUE(queue_write_texture(queue, {tex}, texels, {0, 16, 4}, {4, 4, 1}));
        } else if (c.use == FirstUse::PartialWrite) {
            ASSERT_TRUE(queue_write_texture(queue, {tex}, texels, {0, 16, 2}, {4, 2, 1}));
        }
        for (int submission = 0; submission < 2; ++submission) {
            auto enc = create_command_encoder(device, fmt::format("use_{}", submission));
            if (submission == 0 && (c.use == FirstUse::ClearingPass || c.use == FirstUse::LoadingPass)) {
                const LoadOp load = c.use == FirstUse::ClearingPass ? LoadOp::Clear : LoadOp::Load;
                auto pass = begin_render_pass(enc, {"write", {{view, {}, load, StoreOp::Store, {}}}, {}});
                end_render_pass(pass);
            } else {
                auto pass = begin_render_pass(enc, {"sample", {{target_view, {}, LoadOp::Clear, StoreOp::Store, {}}}, {}});
                set_bind_group(pass, 0, group);
                end_render_pass(pass);
            }
            auto cb = finish(std::move(enc));
            ASSERT_TRUE(cb) << error_text(cb.error());
            ASSERT_TRUE(queue_submit(queue, {*cb}));
        }
        const auto rec = null_backend_commands(device);
        std::vector<size_t> clears;
        for (size_t i = 0; i < rec.size(); ++i)
            if (auto* p = std::get_if<CmdClearTexture>(&rec[i])) {
                EXPECT_EQ(p->texture, tex);
                EXPECT_EQ(p->mip_level, 0u);
                EXPECT_EQ(p->layer_count, 1u);
                clears.push_back(i);
            }
        ASSERT_EQ(clears.size(), c.zeroed ? 1u : 0u);
        if (!c.zeroed) continue;
        // Ahead of the partial write, else first in the submission that reads it.
        if (c.use == FirstUse::PartialWrite) {
            ASSERT_LT(clears[0] + 1, rec.size());
            EXPECT_TRUE(std::holds_alternative<CmdWriteTexture>(rec[clears[0] + 1]));
        } else {
            ASSERT_GT(clears[0], 0u);
            auto* submit = std::get_if<CmdSubmit>(&rec[clears[0] - 1]);
            ASSERT_TRUE(submit);
            EXPECT_EQ(submit->label, "use_0");
        }
    }
}

// An engine built without a device holds an empty queue: its writes and submits are errors, not
// crashes.
TEST(GpuNoDevice, AnEmptyQueueRefusesWritesAndSubmits) {
    const Queue none;
    const std::array<uint8_t, 4> bytes{};
    auto w = queue_write_buffer(none, Buffer{}, 0, bytes);
    ASSERT_FALSE(w);
    EXPECT_THAT(error_text(w.error()), HasSubstr("no queue"));
    auto t = queue_write_texture(none, TexelCopyTextureInfo{}, bytes, TexelCopyBufferLayout{}, Extent3d{1, 1, 1});
    ASSERT_FALSE(t);
    EXPECT_THAT(error_text(t.error()), HasSubstr("no queue"));
    auto s = queue_submit(none, std::vector<CommandBuffer>{});
    ASSERT_FALSE(s);
    EXPECT_THAT(error_text(s.error()), HasSubstr("no queue"));
}

}  // namespace
}  // namespace zo::gpu::test

// Drawing many models or item previews, each with a record of its own, must cost the driver no
// more code than drawing them all with one record. A software driver that specialises a stage on
// the uniform values its branches read builds and maps new machine code at every draw whose record
// differs: a shader that branches that way makes a bag of previews rebuild its stage once per item,
// every frame. The count read is the executable mappings of this process, where a JIT driver puts
// the code it builds; it needs no clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "ox_formats/ox_mesh.h"
#include "render_engine/engine/scene/model_draw_slot.h"
#include "render_engine/main_pass_fixture.h"
#include "render_engine/many_records.h"
#include "render_engine/pipelines/shader_interface.h"
#include "render_engine/pipelines/vfx_ui_pipelines.h"

namespace zo {
namespace {

using test::bytes_of;
using test::daylight_frame;
using test::MainPassFixture;

constexpr uint32_t kRecords = 16;

// Executable mappings of this process (where a JIT puts the code it builds).
int executable_mappings() {
    FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps) return -1;
    int count = 0;
    char line[1024];
    while (std::fgets(line, sizeof line, maps)) {
        char perms[8] = {};
        if (std::sscanf(line, "%*s %7s", perms) == 1 && perms[2] == 'x') ++count;
        // A line longer than the buffer goes on in the next read: skip its tail.
        while (!std::strchr(line, '\n') && std::fgets(line, sizeof line, maps)) {
        }
    }
    std::fclose(maps);
    return count;
}

struct DriverCode : MainPassFixture {
    gpu::TextureView white;
    std::vector<gpu::BindGroup> many;  // a material each

    void SetUp() override {
        MainPassFixture::SetUp();
        if (HasFatalFailure()) return;
        white = solid_view("albedo", {180, 160, 140, 255});
        for (uint32_t i = 0; i < kRecords; ++i) {
            auto ub = buffer("model_mat_ub", bytes_of(test::varied_material(i)), gpu::BufferUsageUniform);
            many.push_back(group("model_mat_bg", bgls.model_mat_bgl,
                                 {gpu::bind_view(0, white), gpu::bind_view(1, white), gpu::bind_view(2, white),
                                  gpu::bind_buffer(3, ub)}));
        }
    }

    // The executable mappings that three frames of each kind add (`frame(p, varied)`: every draw
    // binds a record of its own, or the first record is bound once for all), after both kinds have
    // been drawn twice: every pipeline and state the driver builds at first use is built by then.
    // The driver that specialises on block values rebuilds at every bind, so one record is bound
    // once, as a frame that shares a record draws it.
    struct Growth {
        int first_use = 0, one = 0, many = 0;
    };
    Growth growth(const std::function<gpu::RenderPipeline()>& make, const std::function<void(gpu::RenderPipeline, bool)>& frame) {
        const int before = executable_mappings();
        const gpu::RenderPipeline p = make();
        for (int i = 0; i < 2; ++i) frame(p, true), frame(p, false);
        Growth g;
        g.first_use = executable_mappings() - before;
        const int settled = executable_mappings();
        for (int i = 0; i < 3; ++i) frame(p, false);
        const int after_one = executable_mappings();
        for (int i = 0; i < 3; ++i) frame(p, true);
        g.one = after_one - settled;
        g.many = executable_mappings() - after_one;
        return g;
    }

    void submit_and_wait(gpu::CommandEncoder enc) {
        auto cb = gpu::finish(std::move(enc));
        ASSERT_TRUE(cb) << error_text(cb.error());
        ASSERT_TRUE(gpu::queue_submit(queue, {*cb}));
        gpu::device_wait_idle(device);
    }
};

void expect_no_more_code_with_many_records(const DriverCode::Growth& g, std::string_view what) {
    std::printf("[driver code] %.*s: %d executable mappings at first use; three frames with one record %d more, "
                "with %u records %d more\n",
                static_cast<int>(what.size()), what.data(), g.first_use, g.one, kRecords, g.many);
    if (g.first_use <= 0) GTEST_SKIP() << "this driver maps no code at a pipeline's first use: nothing to count";
    EXPECT_LE(g.many, g.one) << "three frames with " << kRecords << " records mapped " << g.many
                             << " new pieces of driver code, three with one record " << g.one
                             << ": a stage is specialised on a value its branches read from a uniform block";
}

// Depth-only passes (the sun's shadow map) or main passes, drawn with the world pipeline of `label`.
TEST_F(DriverCode, ModelsWithARecordEachBuildNoMoreCodeThanWithOne) {
    auto f = daylight_frame(size);
    const gpu::BindGroup g0 = global_group(f);
    std::vector<OxMeshVertex> square;
    for (auto [x, z] : {std::pair{120.0f, 120.0f}, {136.0f, 136.0f}, {120.0f, 136.0f}, {120.0f, 120.0f}, {136.0f, 120.0f},
                        {136.0f, 136.0f}}) {
        OxMeshVertex v;
        v.pos = {x, 0.0f, z};
        v.normal = {0.0f, 1.0f, 0.0f};
        v.tangent = {1.0f, 0.0f, 0.0f, 1.0f};
        v.uv = {x, z};
        square.push_back(v);
    }
    const ModelDrawSlot slot;
    const glm::mat4 bone(1.0f);
    const gpu::TextureView slots = slot_view("model_draw_slots", {&slot, 1});
    const gpu::TextureView bones = palette_view("skin_palette", {bone});
    const gpu::BindGroup g2 = group("model_draw_bg", bgls.model_draw_bgl,
                                    {gpu::bind_view(0, slots), gpu::bind_view(1, bones), gpu::bind_view(2, bones)});
    auto vb = buffer("model_vb", bytes_of(square), gpu::BufferUsageVertex);
    auto ib = buffer("model_ibuf", bytes_of(glm::uvec4(0u)), gpu::BufferUsageVertex);
    // A depth target of the shadow pass's own: the fixture's shadow map is bound in group 0.
    auto caster_depth = *gpu::create_texture(device, gpu::test::texture_2d("caster_depth", 64, 64, gpu::TextureFormat::Depth32Float,
                                                                           gpu::TextureUsageRenderAttachment));
    textures.push_back(caster_depth);
    const gpu::TextureView caster_view = view_of(caster_depth);
    for (std::string_view label : {"main_model_opaque", "shadow_model_cutout"}) {
        SCOPED_TRACE(label);
        const bool shadow = label.starts_with("shadow");
        const auto g = growth([&] { return pipeline(label); }, [&](gpu::RenderPipeline p, bool varied) {
            const auto record = [&](gpu::RenderPass& pass) {
                gpu::set_pipeline(pass, p);
                gpu::set_bind_group(pass, 0, g0);
                gpu::set_bind_group(pass, 2, g2);
                gpu::set_vertex_buffer(pass, 0, vb);
                gpu::set_vertex_buffer(pass, 1, ib);
                for (uint32_t i = 0; i < kRecords; ++i) {
                    if (varied || i == 0) gpu::set_bind_group(pass, 1, many[varied ? i : 0]);
                    gpu::draw(pass, static_cast<uint32_t>(square.size()));
                }
            };
            if (!shadow) {
                main_pass(record);
                return;
            }
            auto enc = gpu::create_command_encoder(device, "shadow_pass");
            gpu::RenderPassDepthStencilAttachment d{caster_view, gpu::LoadOp::Clear, gpu::StoreOp::Store, 1.0f, false};
            auto pass = gpu::begin_render_pass(enc, {"shadow_pass", {}, d});
            record(pass);
            gpu::end_render_pass(pass);
            submit_and_wait(std::move(enc));
        });
        expect_no_more_code_with_many_records(g, label);
    }
}

TEST_F(DriverCode, ItemPreviewsWithARecordEachBuildNoMoreCodeThanWithOne) {
    auto module = create_engine_shader_module(device, kShUiItem3d);
    ASSERT_TRUE(module) << error_text(module.error());
    // Released at the end: the fixture's world pipelines point into its own module list.
    struct Release {
        gpu::Device device;
        EngineShaderModule& m;
        ~Release() { release_engine_shader_module(device, m); }
    } release{device, *module};
    auto f = daylight_frame(size);
    const gpu::BindGroup g0 = global_group(f);
    const std::vector<OxMeshVertex> quad = test::preview_quad();
    auto vb = buffer("ui_item_vb", bytes_of(quad), gpu::BufferUsageVertex);
    constexpr uint64_t kSlotBytes = test::kPreviewRecordSlotBytes;
    const std::vector<uint8_t> records = test::preview_records(kRecords);
    auto rb = buffer("ui_item_draw_ub", records, gpu::BufferUsageUniform);
    const gpu::BindGroup g2 = group("ui_item_draw_bg", bgls.ui_item_draw_bgl, {gpu::bind_buffer(0, rb, 0, kUiItem3dUniformsSize)});
    const gpu::TextureFormat format{gpu::TextureFormatKind::Bgra8UnormSrgb};
    auto target = *gpu::create_texture(device, gpu::test::texture_2d("ui_target", size, size, format,
                                                                     gpu::TextureUsageRenderAttachment));
    textures.push_back(target);
    const gpu::TextureView target_view = view_of(target);
    const auto g = growth(
        [&] {
            PipelineBuildContext ctx{device, &pls, {}, {}, 1, {}};
            ctx.surface_format = format;
            VfxUiModules m;
            m.item_preview = &*module;
            size_t slot = 0;
            while (kVfxUiPipelineLabels[slot] != "ui_item_3d_double") ++slot;
            auto p = gpu::create_render_pipeline(device, vfx_ui_pipeline_descriptor(ctx, m, slot));
            EXPECT_TRUE(p) << (p ? "" : error_text(p.error()));
            if (p) pipelines.push_back(*p);
            return p ? *p : gpu::RenderPipeline{};
        },
        [&](gpu::RenderPipeline p, bool varied) {
            auto enc = gpu::create_command_encoder(device, "item_previews");
            gpu::RenderPassDescriptor rp;
            rp.label = "item_previews";
            rp.color_attachments = {{target_view, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0, 0, 0, 1}}};
            rp.depth_stencil_attachment = gpu::RenderPassDepthStencilAttachment{depth_view};
            auto pass = gpu::begin_render_pass(enc, rp);
            gpu::set_pipeline(pass, p);
            gpu::set_bind_group(pass, 0, g0);
            gpu::set_vertex_buffer(pass, 0, vb);
            const float cell = static_cast<float>(size) / 4.0f;
            for (uint32_t i = 0; i < kRecords; ++i) {
                gpu::set_viewport(pass, cell * static_cast<float>(i % 4), cell * static_cast<float>(i / 4), cell, cell, 0.0f, 1.0f);
                if (varied || i == 0) {
                    const uint32_t offset[] = {static_cast<uint32_t>(kSlotBytes * (varied ? i : 0))};
                    gpu::set_bind_group(pass, 2, g2, offset);
                    gpu::set_bind_group(pass, 1, many[varied ? i : 0]);
                }
                gpu::draw(pass, static_cast<uint32_t>(quad.size()));
            }
            gpu::end_render_pass(pass);
            submit_and_wait(std::move(enc));
        });
    expect_no_more_code_with_many_records(g, "ui_item_3d_double");
}

}  // namespace
}  // namespace zo

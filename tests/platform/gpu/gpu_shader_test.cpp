// Shader modules by entry-point name, and pipelines checked against their shaders' own bindings.
#include <cstring>

#include <gmock/gmock.h>

#include "platform/gpu/gpu_test_support.h"

ZO_DECLARE_EMBEDDED(zo_spv_triangle_vert)
ZO_DECLARE_EMBEDDED(zo_spv_tint_red_fs)
ZO_DECLARE_EMBEDDED(zo_spv_tint_green_fs)
ZO_DECLARE_EMBEDDED(zo_spv_quad_vert)
ZO_DECLARE_EMBEDDED(zo_spv_quad_frag)
ZO_DECLARE_EMBEDDED(zo_spv_spec_tint_frag)

namespace zo::gpu::test {
namespace {

using ::testing::HasSubstr;

uint32_t bits_of(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
using GpuShaders = VulkanFixture;

TEST_F(GpuShaders, ModulesBuiltFromOneSourceAreChosenByEntryPoint) {
    auto vs = *shader(device, "sh_triangle_vs", zo_spv_triangle_vert, zo_spv_triangle_vert_size);
    auto red = *shader(device, "sh_tint_red_fs", zo_spv_tint_red_fs, zo_spv_tint_red_fs_size);
    auto green = *shader(device, "sh_tint_green_fs", zo_spv_tint_green_fs, zo_spv_tint_green_fs_size);
    auto layout = *create_pipeline_layout(device, {"tint_pl", {}});
    auto make = [&](ShaderModule fs, std::string entry) {
        RenderPipelineDescriptor rp;
        rp.label = "tint_pipeline";
        rp.layout = layout;
        rp.vertex.module = vs;
        rp.fragment = FragmentState{fs, std::move(entry), {ColorTargetState{TextureFormat::Rgba8Unorm, std::nullopt, ColorWriteAll}}};
        return create_render_pipeline(device, rp);
    };
    struct Case {
        ShaderModule fs;
        const char* entry;
        std::array<uint8_t, 4> center;  // the define's colour, halved by the included helper
    };
    const Case cases[] = {{red, "fs_red", {128, 0, 0, 255}}, {green, "fs_green", {0, 128, 0, 255}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        auto pipeline = make(c.fs, c.entry);
        ASSERT_TRUE(pipeline) << error_text(pipeline.error());
        auto target = *create_texture(device, texture_2d("tint_target", 16, 16, TextureFormat::Rgba8Unorm,
                                                         TextureUsageRenderAttachment | TextureUsageCopySrc));
        auto enc = create_command_encoder(device, "tint");
        auto pass = begin_render_pass(enc, {"Pass_Tint", {{*create_texture_view(device, target), {}, LoadOp::Clear, StoreOp::Store, {0, 0, 0, 1}}}, {}});
        set_pipeline(pass, *pipeline);
        draw(pass, 3);
        end_render_pass(pass);
        auto cb = finish(std::move(enc));
        ASSERT_TRUE(cb);
        ASSERT_TRUE(queue_submit(queue, {*cb}));
        auto img = read_rgba8(device, queue, target);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(img.at(8, 8)[k], c.center[k], 1);
    }
    struct Bad {
        ShaderModule fs;
        const char* entry;
        const char* message;
    };
    const Bad bad[] = {
        {red, "main", "shader 'sh_tint_red_fs' has no fragment entry point 'main'"},
        {red, "fs_green", "no fragment entry point 'fs_green'"},
        {vs, "main", "shader 'sh_triangle_vs' has no fragment entry point 'main'"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.message);
        auto r = make(b.fs, b.entry);
        ASSERT_FALSE(r);
        EXPECT_THAT(r.error().message, HasSubstr(b.message));
    }
}

TEST_F(GpuShaders, SpecialisationConstantsFixEachPipelinesValuesAndMustBeDeclared) {
    auto vs = *shader(device, "sh_triangle_vs", zo_spv_triangle_vert, zo_spv_triangle_vert_size);
    auto fs = *shader(device, "sh_spec_tint_fs", zo_spv_spec_tint_frag, zo_spv_spec_tint_frag_size);
    auto layout = *create_pipeline_layout(device, {"spec_pl", {}});
    auto make = [&](std::vector<SpecializationConstant> constants) {
        RenderPipelineDescriptor rp;
        rp.label = "spec_pipeline";
        rp.layout = layout;
        rp.vertex.module = vs;
        rp.fragment = FragmentState{fs, "main", {ColorTargetState{TextureFormat::Rgba8Unorm, std::nullopt, ColorWriteAll}},
                                    std::move(constants)};
        return create_render_pipeline(device, rp);
    };
    struct Case {
        const char* name;
        std::vector<SpecializationConstant> constants;
        std::array<uint8_t, 4> center;
    };
    // Three pipelines of one module, drawn into one target each: no value leaks into another.
    const Case cases[] = {{"the defaults", {}, {255, 0, 0, 255}},
                          {"channel 1", {{3, 1}}, {0, 255, 0, 255}},
                          {"channel 2 at half", {{5, bits_of(0.5f)}, {3, 2}}, {0, 0, 128, 255}}};
    std::vector<RenderPipeline> pipelines;
    for (const auto& c : cases) {
        auto p = make(c.constants);
        ASSERT_TRUE(p) << c.name << ": " << error_text(p.error());
        pipelines.push_back(*p);
    }
    for (size_t i = 0; i < pipelines.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        auto target = *create_texture(device, texture_2d("spec_target", 16, 16, TextureFormat::Rgba8Unorm,
                                                         TextureUsageRenderAttachment | TextureUsageCopySrc));
        auto enc = create_command_encoder(device, "spec");
        auto pass = begin_render_pass(enc, {"Pass_Spec", {{*create_texture_view(device, target), {}, LoadOp::Clear, StoreOp::Store, {0, 0, 0, 0}}}, {}});
        set_pipeline(pass, pipelines[i]);
        draw(pass, 3);
        end_render_pass(pass);
        auto cb = finish(std::move(enc));
        ASSERT_TRUE(cb);
        ASSERT_TRUE(queue_submit(queue, {*cb}));
        auto img = read_rgba8(device, queue, target);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(img.at(8, 8)[k], cases[i].center[k], 1);
    }
    struct Bad {
        std::vector<SpecializationConstant> constants;
        const char* message;
    };
    // A stray or repeated id would leave the pipeline silently at its defaults: refused.
    const Bad bad[] = {
        {{{4, 1}}, "shader 'sh_spec_tint_fs' declares no specialisation constant 4"},
        {{{3, 1}, {5, 0}, {3, 2}}, "specialisation constant 3 given twice"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.message);
        auto r = make(b.constants);
        ASSERT_FALSE(r);
        EXPECT_THAT(r.error().message, HasSubstr(b.message));
    }
}

TEST_F(GpuShaders, LayoutsAreCheckedAgainstTheShadersBindings) {
    // The quad shaders use set 0: binding 0 a 32-byte uniform block (vertex and fragment),
    // binding 1 a float texture 2D and binding 2 a sampler (fragment).
    auto vs = *shader(device, "sh_quad_vs", zo_spv_quad_vert, zo_spv_quad_vert_size);
    auto fs = *shader(device, "sh_quad_fs", zo_spv_quad_frag, zo_spv_quad_frag_size);
    auto both = ShaderStageVertex | ShaderStageFragment;
    auto sized = [](BindGroupLayoutEntry e, uint64_t size) {
        e.buffer.min_binding_size = size;
        return e;
    };
    struct Case {
        const char* name;
        std::vector<std::vector<BindGroupLayoutEntry>> groups;
        const char* message;  // nullptr: the layout fits
    };
    const Case cases[] = {
        {"fits", {{uniform_entry(0, both), texture_entry(1, ShaderStageFragment), sampler_entry(2, ShaderStageFragment)}}, nullptr},
        {"no group", {}, "shader 'sh_quad_vs' (vertex 'main') set 0 binding 0: the pipeline layout has no bind group there"},
        {"binding missing", {{uniform_entry(0, both), sampler_entry(2, ShaderStageFragment)}},
         "shader 'sh_quad_fs' (fragment 'main') set 0 binding 1: bind group layout 'checked_bgl' has no such binding"},
        {"wrong kind", {{uniform_entry(0, both), uniform_entry(1, ShaderStageFragment), sampler_entry(2, ShaderStageFragment)}},
         "set 0 binding 1: the shader declares a sampled texture"},
        {"wrong dimension",
         {{uniform_entry(0, both), texture_entry(1, ShaderStageFragment, TextureSampleType::Float, TextureViewDimension::Cube),
           sampler_entry(2, ShaderStageFragment)}},
         "set 0 binding 1: the texture dimension differs"},
        {"hidden from a stage", {{uniform_entry(0, ShaderStageFragment), texture_entry(1, ShaderStageFragment), sampler_entry(2, ShaderStageFragment)}},
         "shader 'sh_quad_vs' (vertex 'main') set 0 binding 0: the layout does not make it visible to the vertex stage"},
        {"minimum too small", {{sized(uniform_entry(0, both), 16), texture_entry(1, ShaderStageFragment), sampler_entry(2, ShaderStageFragment)}},
         "set 0 binding 0: the layout's minimum size 16 is below the shader's 32 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BindGroupLayout> bgls;
        for (auto& g : c.groups) bgls.push_back(*create_bind_group_layout(device, {"checked_bgl", g}));
        RenderPipelineDescriptor rp;
        rp.label = "checked_pipeline";
        rp.layout = *create_pipeline_layout(device, {"checked_pl", bgls});
        rp.vertex.module = vs;
        rp.vertex.buffers = {{16, VertexStepMode::Vertex, {{VertexFormat::Float32x2, 0, 0}, {VertexFormat::Float32x2, 8, 1}}},
                             {8, VertexStepMode::Instance, {{VertexFormat::Float32x2, 0, 2}}}};
        rp.fragment = FragmentState{fs, "main", {ColorTargetState{TextureFormat::Rgba8Unorm, std::nullopt, ColorWriteAll}}};
        auto r = create_render_pipeline(device, rp);
        if (!c.message) {
            EXPECT_TRUE(r) << error_text(r.error());
            continue;
        }
        ASSERT_FALSE(r);
        EXPECT_THAT(r.error().message, HasSubstr("'checked_pipeline'"));
        EXPECT_THAT(r.error().message, HasSubstr(c.message));
    }
}

TEST_F(GpuShaders, DrawsNeedBuffersAsLargeAsTheShaderBlocks) {
    auto both = ShaderStageVertex | ShaderStageFragment;
    auto bgl = *create_bind_group_layout(device, {"quad_bgl", {uniform_entry(0, both), texture_entry(1, ShaderStageFragment),
                                                               sampler_entry(2, ShaderStageFragment)}});
    RenderPipelineDescriptor rp;
    rp.label = "quad_pipeline";
    rp.layout = *create_pipeline_layout(device, {"quad_pl", {bgl}});
    rp.vertex.module = *shader(device, "sh_quad_vs", zo_spv_quad_vert, zo_spv_quad_vert_size);
    rp.vertex.buffers = {{16, VertexStepMode::Vertex, {{VertexFormat::Float32x2, 0, 0}, {VertexFormat::Float32x2, 8, 1}}},
                         {8, VertexStepMode::Instance, {{VertexFormat::Float32x2, 0, 2}}}};
    rp.fragment = FragmentState{*shader(device, "sh_quad_fs", zo_spv_quad_frag, zo_spv_quad_frag_size), "main",
                                {ColorTargetState{TextureFormat::Rgba8Unorm, std::nullopt, ColorWriteAll}}};
    auto pipeline = create_render_pipeline(device, rp);
    ASSERT_TRUE(pipeline) << error_text(pipeline.error());
    auto tex = *create_texture(device, texture_2d("quad_tex", 2, 2, TextureFormat::Rgba8Unorm, TextureUsageTextureBinding));
    auto small = *create_buffer(device, {"quad_small_ubuf", 16, BufferUsageUniform});
    auto bg = *create_bind_group(device, {"quad_small_bg", bgl, {bind_buffer(0, small), bind_view(1, *create_texture_view(device, tex)),
                                                                 bind_sampler(2, *create_sampler(device, {}))}});
    auto vb = *create_buffer(device, {"quad_vbuf", 64, BufferUsageVertex});
    auto target = *create_texture(device, texture_2d("quad_target", 4, 4, TextureFormat::Rgba8Unorm, TextureUsageRenderAttachment));
    auto enc = create_command_encoder(device, "quad");
    auto pass = begin_render_pass(enc, {"Pass_Quad", {{*create_texture_view(device, target), {}, LoadOp::Clear, StoreOp::Store, {}}}, {}});
    set_pipeline(pass, *pipeline);
    set_bind_group(pass, 0, bg);
    set_vertex_buffer(pass, 0, vb);
    set_vertex_buffer(pass, 1, vb);
    draw(pass, 4);
    end_render_pass(pass);
    auto cb = finish(std::move(enc));
    ASSERT_FALSE(cb);
    EXPECT_THAT(cb.error().message,
                HasSubstr("pipeline 'quad_pipeline': bind group 0 ('quad_small_bg') binding 0 holds 16 bytes, the shader needs 32"));
}

}  // namespace
}  // namespace zo::gpu::test

// An uploaded mesh of two submeshes drawn on lavapipe (validation and synchronisation validation
// on) by a flat-colour pipeline over the material bind group: a wrong vertex layout, index range or
// uniform row shows as a picture that differs.
#include <gtest/gtest.h>

#include "platform/gpu/gpu_test_support.h"
#include "render_engine/assets/gpu_mesh.h"
#include "render_engine/assets/texture_fixture.h"
#include "render_engine/pipelines/pipeline_layouts.h"

ZO_DECLARE_EMBEDDED(zo_spv_mesh_flat_vert)
ZO_DECLARE_EMBEDDED(zo_spv_mesh_flat_frag)

namespace zo {
namespace {

using gpu::test::Rgba8Image;
using test::Rgba8Image;
using test::matches_image;

struct MeshDraw : gpu::test::VulkanFixture {};

OxMaterialDesc flat(std::string name, glm::vec4 colour) {
    OxMaterialDesc m = ox_default_material();
    m.material_name = std::move(name);
    m.base_color = colour;
    return m;
}

TEST_F(MeshDraw, TwoSubmeshesDrawTheirRangesWithTheirMaterials) {
    using namespace gpu;
    // The left half in one submesh, the right bottom quarter in the other (clip y +1 is the top).
    OxMesh mesh;
    mesh.name = "TwoPart";
    const glm::vec2 corners[] = {{-1, -1}, {0, -1}, {0, 1}, {-1, 1}, {0, -1}, {1, -1}, {1, 0}, {0, 0}};
    for (glm::vec2 c : corners) {
        OxMeshVertex v;
        v.pos = {c.x, c.y, 0.5f};
        v.normal = {9, 9, 9};  // anything after the position must not move it
        mesh.vertices.push_back(v);
    }
    mesh.indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    mesh.submeshes = {{0, 6, flat("Red", {1, 0, 0, 1})}, {6, 6, flat("Green", {0, 1, 0, 1})}};

    auto layouts = create_bind_group_layouts(device);
    ASSERT_TRUE(layouts) << error_text(layouts.error());
    EnginePipelines pipelines;
    pipelines.bind_group_layouts = *layouts;
    auto white = create_solid_texture(device, queue, kFallbackWhiteRgba, true, kFallbackWhiteLabel);
    auto normal = create_solid_texture(device, queue, kFallbackNormalRgba, false, kFallbackNormalLabel);
    auto mask = create_solid_texture(device, queue, kFallbackMaskRgba, false, kFallbackMaskLabel);
    ASSERT_TRUE(white && normal && mask);
    PackSet no_packs;
    TextureCache cache;
    {
        const GpuMesh g = upload_gpu_mesh(device, queue, pipelines, no_packs, cache, "maps/test/twopart.oxmesh", mesh,
                                          false, *white, *normal, *mask);
        ASSERT_EQ(g.submeshes.size(), 2u);

        const TextureFormat format = TextureFormat::Rgba8Unorm;
        RenderPipelineDescriptor rp;
        rp.label = "mesh_flat_pipeline";
        rp.layout = *create_pipeline_layout(device, {"mesh_flat_pl", {pipelines.bind_group_layouts.model_mat_bgl}});
        rp.vertex.module = *gpu::test::shader(device, "sh_mesh_flat_vs", zo_spv_mesh_flat_vert, zo_spv_mesh_flat_vert_size);
        rp.vertex.buffers = {{sizeof(OxMeshVertex), VertexStepMode::Vertex, {{VertexFormat::Float32x3, 0, 0}}}};
        rp.fragment = FragmentState{*gpu::test::shader(device, "sh_mesh_flat_fs", zo_spv_mesh_flat_frag, zo_spv_mesh_flat_frag_size),
                                    "main", {ColorTargetState{format, std::nullopt, ColorWriteAll}}};
        auto pipeline = create_render_pipeline(device, rp);
        ASSERT_TRUE(pipeline) << error_text(pipeline.error());
        auto target = *create_texture(device, gpu::test::texture_2d("mesh_flat_target", 16, 8, format,
                                                                    TextureUsageRenderAttachment | TextureUsageCopySrc));
        auto target_view = *create_texture_view(device, target);
        auto enc = create_command_encoder(device, "mesh_flat");
        auto pass = begin_render_pass(enc, {"Pass_MeshFlat", {{target_view, {}, LoadOp::Clear, StoreOp::Store, {0, 0, 0, 0}}}, {}});
        set_pipeline(pass, *pipeline);
        set_vertex_buffer(pass, 0, g.vertex_buffer);
        set_index_buffer(pass, g.index_buffer, IndexFormat::Uint32);
        for (const SubmeshDraw& s : g.submeshes) {
            set_bind_group(pass, 0, s.bind_group);
            draw_indexed(pass, s.index_count, 1, s.first_index, 0, 0);
        }
        end_render_pass(pass);
        auto cb = finish(std::move(enc));
        ASSERT_TRUE(cb) << error_text(cb.error());
        ASSERT_TRUE(queue_submit(queue, {*cb}));

        Rgba8Image want{16, 8, std::vector<uint8_t>(16 * 8 * 4, 0)};
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 16; ++x) {
                uint8_t* p = &want.pixels[(y * 16 + x) * 4];
                if (x < 8) p[0] = 255, p[3] = 255;
                else if (y >= 4) p[1] = 255, p[3] = 255;
            }
        EXPECT_TRUE(matches_image(gpu::test::read_rgba8(device, queue, target), want, "render_engine/assets/mesh_flat", 0));
        device_wait_idle(device);
    }
}

}  // namespace
}  // namespace zo

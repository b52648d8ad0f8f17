// The terrain shader drawn offscreen: layer discards, the reflection clip, sun shadows, history and
// bad uniforms, and one golden picture per pass kind.
#include <gtest/gtest.h>

#include "render_engine/main_pass_fixture.h"

namespace zo {
namespace {

using namespace zo::test;

struct TerrainShader : MainPassFixture {
    gpu::TextureView albedo, normal_flat, mask;

    void SetUp() override {
        MainPassFixture::SetUp();
        if (HasFatalFailure()) return;
        albedo = solid_view("albedo", {150, 130, 100, 255});
        normal_flat = solid_view("normal", {128, 128, 255, 255});
        mask = solid_view("mask", {0, 255, 128, 128});
        clear_shadow_map(1.0f);
    }

    gpu::BindGroup layer_group(const TerrainLayerUniforms& u, gpu::TextureView albedo_view = {}) {
        auto ub = buffer("terrain_layer_ub", bytes_of(u), gpu::BufferUsageUniform);
        return group("terrain_layer_bg", bgls.terrain_layer_bgl,
                     {gpu::bind_view(0, albedo_view ? albedo_view : albedo), gpu::bind_view(1, normal_flat),
                      gpu::bind_view(2, mask), gpu::bind_buffer(3, ub)});
    }

    // A flat square of ground at height y around the map's centre; `splat` in the colour's alpha.
    gpu::Buffer ground(float y, float splat, glm::vec3 normal = {0.0f, 1.0f, 0.0f}, float half = 30.0f) {
        auto v = [&](float x, float z) {
            TerrainVertexIn t;
            t.pos = {x, y, z};
            t.normal = normal;
            t.color = {1.0f, 1.0f, 1.0f, splat};
            t.uv = {x * 0.25f, z * 0.25f};
            return t;
        };
        float a = 128.0f - half, b = 128.0f + half;
        std::vector<TerrainVertexIn> q = {v(a, a), v(b, b), v(a, b), v(a, a), v(b, a), v(b, b)};
        return buffer("terrain_vb", bytes_of(q), gpu::BufferUsageVertex);
    }

    MainPassImages draw_layers(const GlobalFrameUniforms& f, std::vector<std::pair<TerrainLayerUniforms, float>> layers) {
        auto g0 = global_group(f);
        auto base = pipeline("main_terrain_opaque");
        auto blend = pipeline("main_terrain_blend");
        std::vector<std::pair<gpu::BindGroup, gpu::Buffer>> draws;
        for (auto& [u, splat] : layers) draws.emplace_back(layer_group(u), ground(0.0f, splat));
        return main_pass([&](gpu::RenderPass& pass) {
            gpu::set_bind_group(pass, 0, g0);
            for (size_t i = 0; i < draws.size(); ++i) {
                gpu::set_pipeline(pass, layers[i].first.layer_flags.x > 0.5f ? blend : base);
                gpu::set_bind_group(pass, 1, draws[i].first);
                gpu::set_vertex_buffer(pass, 0, draws[i].second);
                gpu::draw(pass, 6);
            }
        });
    }
};

TerrainLayerUniforms base_layer() { return {{0.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}}; }
TerrainLayerUniforms blend_layer() { return {{0.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 0.0f}}; }

TEST_F(TerrainShader, BaseLayerWritesColourHeightDepthAndStaticMotion) {
    auto f = daylight_frame(size);
    auto img = draw_layers(f, {{base_layer(), 1.0f}});
    glm::vec4 hdr = img.hdr_center(), gbuf = img.gbuf_center(), vel = img.vel_center();
    EXPECT_GT(hdr.r, 0.05f);
    EXPECT_NEAR(hdr.a, 0.0f, 1e-3) << "base layers carry the world height";
    EXPECT_NEAR(gbuf.y, 1.0f, 0.02f) << "flat normal map on flat ground";
    EXPECT_LT(gbuf.w, 9999.0f);
    EXPECT_NEAR(gbuf.w, glm::distance(glm::vec3(f.camera_pos_time), glm::vec3(128, 0, 128)) *
                            glm::dot(glm::normalize(glm::vec3(0, -6, 8)), glm::normalize(glm::vec3(0, -6, 8))), 1.0f);
    EXPECT_NEAR(vel.x, 0.0f, 1e-4);
    EXPECT_NEAR(vel.y, 0.0f, 1e-4);
    EXPECT_GE(vel.w, 0.024f);
}

}  // namespace
}  // namespace zo

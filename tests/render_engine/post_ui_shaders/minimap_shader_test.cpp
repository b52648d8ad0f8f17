// The minimap shader on lavapipe, through a pipeline laid out as the minimap code builds it (its
// bind group layout: uniforms, satellite, blueprint, overlay, sampler): the void outside the map,
// the clear margin around the radar box and the zoom clamps of the full-screen map.
#include <algorithm>
#include <cmath>

#include "render_engine/hud/minimap/minimap_state.h"
#include "shader_pass_fixture.h"

namespace zo::test {
namespace {

constexpr uint32_t kW = 400, kH = 300;

float srgb_to_linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

struct MinimapShaderTest : ShaderPassFixture {
    EngineShaderModule minimap_module;
    gpu::BindGroupLayout bgl;
    gpu::RenderPipeline pipeline;
    gpu::Buffer ubuf;
    MinimapUniforms u{};
    gpu::TextureView satellite, blueprint, overlay;

    void SetUp() override {
        ShaderPassFixture::SetUp();
        if (HasFatalFailure()) return;
        auto m = create_embedded_shader_module(device, "hud_minimap_shader_module", "hud_minimap");
        ASSERT_TRUE(m) << error_text(m.error());
        minimap_module = std::move(*m);
        const auto frag = gpu::ShaderStageFragment;
        bgl = *gpu::create_bind_group_layout(
            device, {"minimap_hud_bgl",
                     {gpu::uniform_entry(0, gpu::ShaderStageVertex | frag), gpu::texture_entry(1, frag),
                      gpu::texture_entry(2, frag), gpu::texture_entry(3, frag), gpu::sampler_entry(4, frag)}});
        auto layout = *gpu::create_pipeline_layout(device, {"minimap_hud_pipeline_layout", {bgl}});
        gpu::RenderPipelineDescriptor d;
        d.label = "minimap_hud_render_pipeline";
        d.layout = layout;
        d.vertex.module = shader_entry(minimap_module, "vs_main");
        d.vertex.entry_point = "vs_main";
        gpu::FragmentState fs;
        fs.module = shader_entry(minimap_module, "fs_minimap_hud");
        fs.entry_point = "fs_minimap_hud";
        fs.targets = {{gpu::TextureFormat::Rgba16Float, std::nullopt, gpu::ColorWriteAll}};  // straight output, unblended
        d.fragment = fs;
        auto p = gpu::create_render_pipeline(device, d);
        ASSERT_TRUE(p) << error_text(p.error());
        pipeline = *p;
        ubuf = *gpu::create_buffer(device, {"minimap_uniforms_ubuf", 80, gpu::BufferUsageUniform | gpu::BufferUsageCopyDst});
        satellite = rgba8_texture("minimap_astrolabe_1024", 64, 64, true, [](uint32_t x, uint32_t y) {
            return glm::vec4(0.3f + 0.005f * x, 0.5f, 0.2f + 0.005f * y, 1.0f);
        });
        // Every tile lies on a wall line (blue 0.5) unless the test says otherwise.
        blueprint = rgba8_texture("navimap_blueprint_512", 64, 64, false,
                                  [](uint32_t, uint32_t) { return glm::vec4(0.0f, 0.0f, 0.5f, 1.0f); });
        overlay = rgba8_texture("minimap_empty_1x1_overlay", 1, 1, false, [](uint32_t, uint32_t) { return glm::vec4(0.0f); });
        // The radar box as the minimap code places it on a 400x300 screen.
        u.viewport_size = {static_cast<float>(kW), static_cast<float>(kH)};
        u.local_time_hm = {300.0f, 80.0f};
        u.auto_nav_dest_tile = {64.0f, 0.0f};
        u.compass_center_rad = {300.0f, 94.0f, 64.0f, 0.6f};
        u.hero_tile = {128.0f, 128.0f};
        u.minimap_zoom = u.tab_map_zoom = 1.0f;
    }

    gpu::test::RgbaF32Image render() {
        EXPECT_TRUE(gpu::queue_write_buffer(queue, ubuf, 0, raw_bytes(u)));
        auto group = *gpu::create_bind_group(
            device, {"minimap_hud_bg", bgl,
                     {gpu::bind_buffer(0, ubuf), gpu::bind_view(1, satellite), gpu::bind_view(2, blueprint),
                      gpu::bind_view(3, overlay), gpu::bind_sampler(4, linear_clamp)}});
        auto out = target(kW, kH);
        draw(out, pipeline, group);
        return read(out);
    }

    void TearDown() override {
        if (device) release_engine_shader_module(device, minimap_module);
        ShaderPassFixture::TearDown();
    }
};

TEST_F(MinimapShaderTest, RadarOutsideTheMapShowsTheDarkVoid) {
    u.tab_map_open = 0.0f;
    u.hero_tile = {-500.0f, -500.0f};
    auto img = render();
    // Inside the box, away from the top band and the edge vignette: the void colour, mixed over
    // the empty map layer by the radar's alpha 0.72.
    const float* p = img.at(300, 100);
    EXPECT_NEAR(p[0], 0.72f * srgb_to_linear(0.036f), 2e-5f);
    EXPECT_NEAR(p[1], 0.72f * srgb_to_linear(0.033f), 2e-5f);
    EXPECT_NEAR(p[2], 0.72f * srgb_to_linear(0.030f), 2e-5f);
    EXPECT_NEAR(p[3], 0.72f, 1e-3f);
    // With the map closed nothing is drawn outside the box.
    EXPECT_EQ(img.at(100, 200)[3], 0.0f);
    // Inside the map the satellite shows instead.
    u.hero_tile = {128.0f, 128.0f};
    EXPECT_GT(render().at(300, 100)[1], 0.1f);
}

TEST_F(MinimapShaderTest, FullScreenMapKeepsAClearMarginAroundTheRadar) {
    u.tab_map_open = 1.0f;
    auto img = render();
    // The box spans x 236..364; left of it, along its centre line.
    EXPECT_EQ(img.at(234, 80)[3], 0.0f);   // 2 px out: inside the 4 px margin
    EXPECT_GT(img.at(200, 80)[3], 0.3f);   // 36 px out: the map's wall lines
    const float mid = img.at(222, 80)[3];  // 14 px out: fading in
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, img.at(200, 80)[3]);
    // Closed again, the map layer is gone.
    u.tab_map_open = 0.0f;
    EXPECT_EQ(render().at(200, 80)[3], 0.0f);
}

TEST_F(MinimapShaderTest, MapZoomClamps) {
    // A blueprint whose wall distance varies across the map, so the projection shows.
    blueprint = rgba8_texture("navimap_blueprint_512", 64, 64, false, [](uint32_t x, uint32_t y) {
        return glm::vec4(0.5f, 0.0f, 0.5f + 0.25f * std::sin(x * 0.4f) * std::cos(y * 0.3f), 1.0f);
    });
    u.tab_map_open = 1.0f;
    auto at_zoom = [&](float zoom) {
        u.tab_map_zoom = zoom;
        return render();
    };
    auto same = [](const gpu::test::RgbaF32Image& a, const gpu::test::RgbaF32Image& b) { return a.texels == b.texels; };
    auto low = at_zoom(0.30f), high = at_zoom(3.50f);
    EXPECT_TRUE(same(at_zoom(0.10f), low));   // projection and line width both clamped
    EXPECT_TRUE(same(at_zoom(5.00f), high));
    EXPECT_FALSE(same(at_zoom(0.50f), low));  // inside the range the zoom shows
}

}  // namespace
}  // namespace zo::test

// The minimap's HUD layer as the engine builds it (its own pipeline, bind group and uniforms) drawn
// over a 1920 x 1080 target on lavapipe: the corner box alone while the TAB map is closed, and the
// TAB map's lines kept clear of the box once it is open.
#include <algorithm>
#include <cmath>
#include <string>

#include "render_engine/hud/minimap/minimap_resources.h"
#include "render_engine/pipelines/shader_modules.h"
#include "shader_pass_fixture.h"
#include "support/golden_image.h"

namespace zo::test {
namespace {

constexpr uint32_t kHudW = 1920, kHudH = 1080;

struct MinimapHudGpu : ShaderPassFixture {
    MinimapState minimap;
    uint32_t width = kHudW, height = kHudH;  // of the target render() draws on
    float camera_pitch = 46.0f * 0.017453292f;

    void SetUp() override {
        ShaderPassFixture::SetUp();
        if (HasFatalFailure()) return;
        auto hud = minimap_create_hud(device, queue, gpu::TextureFormat::Rgba16Float, nullptr);
        ASSERT_TRUE(hud) << error_text(hud.error());
        minimap.hud = std::move(*hud);
    }
    void TearDown() override {
        minimap = MinimapState{};  // its objects go before the device
        ShaderPassFixture::TearDown();
    }

    // `whole`: the full-screen triangle unscissored through `whole_pipeline` (the corner box's own
    // when none is given).
    gpu::test::RgbaF32Image render(bool whole = false, float camera_yaw = 0.0f, glm::vec2 hero = {128.0f, 128.0f},
                                   gpu::RenderPipeline whole_pipeline = {}) {
        MinimapFrameInputs in;
        in.screen_width = static_cast<float>(width);
        in.screen_height = static_cast<float>(height);
        in.hero_tile = hero;
        in.camera_yaw = camera_yaw;
        in.camera_pitch = camera_pitch;
        in.dt = 0.0f;  // keep the fade the test set
        EXPECT_TRUE(minimap_update_uniforms(minimap, queue, in));
        auto out = target(width, height);
        auto view = *gpu::create_texture_view(device, out);
        auto enc = gpu::create_command_encoder(device, "minimap_hud_test");
        gpu::RenderPassDescriptor rp;
        rp.label = "Pass6_MinimapHud";
        rp.color_attachments = {{view, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0, 0, 0, 0}}};
        auto pass = gpu::begin_render_pass(enc, rp);
        if (whole) {
            gpu::set_pipeline(pass, whole_pipeline ? whole_pipeline : minimap.hud.pipeline);
            gpu::set_bind_group(pass, 0, minimap_map_bind_group(minimap.hud, minimap.map_id));
            gpu::draw(pass, 3, 1);
        } else {
            minimap_draw_hud(minimap, pass, width, height);
        }
        gpu::end_render_pass(pass);
        auto cb = gpu::finish(std::move(enc));
        EXPECT_TRUE(cb);
        if (cb) {
            EXPECT_TRUE(gpu::queue_submit(queue, {*cb}));
        }
        auto img = read(out);
        gpu::release(device, view);
        gpu::release(device, out);
        return img;
    }
};

bool minimap_hud_in_box(uint32_t x, uint32_t y, float margin) {
    return x + 0.5f >= 1584.0f - margin && x + 0.5f <= 1904.0f + margin && y + 0.5f >= 16.0f - margin &&
           y + 0.5f <= 234.0f + margin;
}

TEST_F(MinimapHudGpu, ClosedTabMapDrawsOnlyTheCornerBox) {
    minimap.tab_open = false;
    minimap.tab_fade = 0.0f;
    const auto img = render();
    size_t outside = 0, inside = 0;
    for (uint32_t y = 0; y < kHudH; ++y)
        for (uint32_t x = 0; x < kHudW; ++x) {
            const bool drawn = img.at(x, y)[3] > 0.0f;
            if (minimap_hud_in_box(x, y, 0.0f)) inside += drawn;
            else outside += drawn;
        }
    EXPECT_EQ(outside, 0u);
    EXPECT_GT(inside, 300u * 200u) << "the satellite picture fills the box";
}

// The closed map's draw is scissored to the box; what it leaves out must be what the shader draws
// nothing on, at each fade below the TAB map's threshold.
TEST_F(MinimapHudGpu, TheScissoredBoxDrawsWhatTheWholeTriangleDraws) {
    for (const float fade : {0.0f, 0.001f}) {
        SCOPED_TRACE(fade);
        minimap.tab_fade = fade;
        const auto scissored = render(), whole = render(true);
        ASSERT_EQ(scissored.texels.size(), whole.texels.size());
        size_t differing = 0;
        for (size_t i = 0; i < whole.texels.size(); ++i) differing += scissored.texels[i] != whole.texels[i];
        EXPECT_EQ(differing, 0u);
    }
}

TEST_F(MinimapHudGpu, OpenTabMapKeepsItsLinesOffTheBox) {
    minimap.tab_open = true;
    minimap.tab_fade = 1.0f;
    const auto img = render();
    size_t ring = 0, map = 0;
    for (uint32_t y = 0; y < kHudH; ++y)
        for (uint32_t x = 0; x < kHudW; ++x) {
            const bool drawn = img.at(x, y)[3] > 0.0f;
            if (minimap_hud_in_box(x, y, 0.0f)) continue;
            if (minimap_hud_in_box(x, y, 4.0f)) ring += drawn;
            else map += drawn;
        }
    EXPECT_EQ(ring, 0u) << "nothing within 4 pixels of the box";
    EXPECT_GT(map, 10000u) << "the map's coast and hatching show";
}

// The TAB map draws as cells of its blueprint, those far from any coast without the blueprint's
// samples, scissored to the oval the map reaches; together they must give, pixel for pixel, what the
// whole layer's shader gives over the whole screen: zoomed in and out, turned, at the map's edge,
// half faded, at both tilt clamps and on targets of other shapes.
TEST_F(MinimapHudGpu, TheTabMapsCellsDrawWhatTheWholeLayerDraws) {
    auto module = create_embedded_shader_module(device, "minimap_test_module", "hud_minimap");
    ASSERT_TRUE(module) << error_text(module.error());
    gpu::RenderPipelineDescriptor d;
    d.label = "minimap_whole_layer";
    d.layout = minimap.hud.pipeline_layout;
    d.vertex.module = shader_entry(*module, "vs_main");
    d.vertex.entry_point = "vs_main";
    gpu::FragmentState fs;
    fs.module = shader_entry(*module, "fs_minimap_hud");
    fs.entry_point = "fs_minimap_hud";
    fs.targets = {{gpu::TextureFormat::Rgba16Float, gpu::blend_alpha(), gpu::ColorWriteAll}};
    d.fragment = fs;
    auto whole = gpu::create_render_pipeline(device, d);
    ASSERT_TRUE(whole) << error_text(whole.error());
    struct Case {
        float fade, tab_zoom, camera_yaw;
        glm::vec2 hero;
        uint32_t width = kHudW, height = kHudH;
        float pitch_deg = 46.0f;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 0.0f, {128.0f, 128.0f}},
        {1.0f, 0.3f, -0.7f, {90.0f, 170.0f}},
        {0.6f, 3.5f, 2.3f, {20.0f, 236.0f}},
        {1.0f, 2.0f, 1.1f, {200.0f, 60.0f}},
        {0.3f, 0.5f, 3.0f, {250.0f, 5.0f}},
        {1.0f, 1.0f, 0.4f, {128.0f, 128.0f}, 1280, 1024, 20.0f},  // the flattest tilt
        {1.0f, 0.6f, -2.0f, {60.0f, 200.0f}, 1080, 1920, 90.0f},   // upright, the steepest tilt
        {0.15f, 1.5f, 0.9f, {128.0f, 128.0f}, 2560, 1080, 46.0f},  // wide, barely faded in
        {1.0f, 3.0f, 0.0f, {128.0f, 128.0f}, 801, 599, 60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tab_zoom << " " << c.width << " x " << c.height);
        width = c.width;
        height = c.height;
        camera_pitch = c.pitch_deg * 0.017453292f;
        minimap.tab_open = true;
        minimap.tab_fade = c.fade;
        minimap.tab_zoom = c.tab_zoom;
        const auto cells = render(false, c.camera_yaw, c.hero), reference = render(true, c.camera_yaw, c.hero, *whole);
        ASSERT_EQ(cells.texels.size(), reference.texels.size());
        size_t differing = 0, drawn = 0;
        // One look from two pipelines: within a level of the 8-bit picture (Vulkan promises two
        // pipelines no identical bits, and drivers differ there).
        for (size_t i = 0; i < reference.texels.size(); ++i)
            differing += std::abs(cells.texels[i] - reference.texels[i]) > 1.0f / 255.0f;
        for (size_t i = 3; i < reference.texels.size(); i += 4) drawn += reference.texels[i] > 0.0f;
        EXPECT_EQ(differing, 0u);
        EXPECT_GT(drawn, 10000u);
    }
    gpu::release(device, *whole);
    release_engine_shader_module(device, *module);
}

// Linear values rounded to 8 bits, so a picture can be kept as a PNG.
Rgba8Image minimap_hud_rgba8(const gpu::test::RgbaF32Image& img) {
    Rgba8Image out{img.width, img.height, std::vector<uint8_t>(img.texels.size())};
    for (size_t i = 0; i < img.texels.size(); ++i)
        out.pixels[i] = static_cast<uint8_t>(std::lround(std::clamp(img.texels[i], 0.0f, 1.0f) * 255.0f));
    return out;
}

// The whole layer as reviewed: the TAB map's coast, casing and hatching around the corner box, at
// the two zoom clamps, turned with the camera, near the map's edge (its fade and the radar's void),
// and with the Blood Moon's rim on the box. Any change to how the layer is drawn must keep these.
TEST_F(MinimapHudGpu, TheLayerMatchesItsReviewedPictures) {
    struct Case {
        const char* golden;
        float fade, tab_zoom, minimap_zoom, camera_yaw;
        glm::vec2 hero;
        bool blood_moon;
    };
    const Case cases[] = {
        {"minimap_hud_open.png", 1.0f, 1.0f, 1.0f, 0.0f, {128.0f, 128.0f}, false},
        {"minimap_hud_turned_edge.png", 0.6f, 3.5f, 0.25f, 2.3f, {20.0f, 236.0f}, true},
        {"minimap_hud_far.png", 1.0f, 0.3f, 2.6f, -0.7f, {90.0f, 170.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        minimap.tab_open = c.fade > 0.0f;
        minimap.tab_fade = c.fade;
        minimap.tab_zoom = c.tab_zoom;
        minimap.minimap_zoom = c.minimap_zoom;
        minimap.event_map_id = minimap.map_id;
        minimap.event_seconds_left = c.blood_moon ? 30 : 0;
        const auto img = minimap_hud_rgba8(render(false, c.camera_yaw, c.hero));
        // Another driver places the coast's and the casing's edges with other sub-pixel precision:
        // a few pixels along them change.
        EXPECT_TRUE(matches_golden(img, std::string("render_engine/post_ui_shaders/goldens/") + c.golden,
                                   test::GoldenTolerance{1, 0.002, 96}));
    }
}

}  // namespace
}  // namespace zo::test

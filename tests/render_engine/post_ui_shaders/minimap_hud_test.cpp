// The minimap's HUD layer as the engine builds it (its own pipeline, bind group and uniforms) drawn
// over a 1920 x 1080 target on lavapipe: the corner box alone while the TAB map is closed, and the
// TAB map's lines kept clear of the box once it is open.
#include <cmath>

#include "render_engine/hud/minimap/minimap_resources.h"
#include "shader_pass_fixture.h"

namespace zo::test {
namespace {

constexpr uint32_t kHudW = 1920, kHudH = 1080;

struct MinimapHudGpu : ShaderPassFixture {
    MinimapState minimap;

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

    // `whole`: the full-screen triangle unscissored, as the shader alone would draw it.
    gpu::test::RgbaF32Image render(bool whole = false) {
        MinimapFrameInputs in;
        in.screen_width = kHudW;
        in.screen_height = kHudH;
        in.hero_tile = {128.0f, 128.0f};
        in.camera_pitch = 46.0f * 0.017453292f;
        in.dt = 0.0f;  // keep the fade the test set
        EXPECT_TRUE(minimap_update_uniforms(minimap, queue, in));
        auto out = target(kHudW, kHudH);
        auto view = *gpu::create_texture_view(device, out);
        auto enc = gpu::create_command_encoder(device, "minimap_hud_test");
        gpu::RenderPassDescriptor rp;
        rp.label = "Pass6_MinimapHud";
        rp.color_attachments = {{view, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0, 0, 0, 0}}};
        auto pass = gpu::begin_render_pass(enc, rp);
        if (whole) {
            gpu::set_pipeline(pass, minimap.hud.pipeline);
            gpu::set_bind_group(pass, 0, minimap_map_bind_group(minimap.hud, minimap.map_id));
            gpu::draw(pass, 3, 1);
        } else {
            minimap_draw_hud(minimap, pass, kHudW, kHudH);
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

}  // namespace
}  // namespace zo::test

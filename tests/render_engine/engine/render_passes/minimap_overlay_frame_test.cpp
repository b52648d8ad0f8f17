// The booted client's frame with its default UI services: the minimap overlay's quads come between
// the world overlay and the panels, with the map title and the clock, and the rates popup finds the
// EXP chip that frame placed.
#include <gtest/gtest.h>

#include <string>

#include "frame_render_support.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/engine/render_passes/frame_plan.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "shader_ui/panels/top_left_hud/server_rates.h"
#include "shader_ui/panels/window_manager.h"
#include "world_sim/chat_and_events.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

struct MinimapOverlayFrame : gpu::test::VulkanFixture {
    test::TempDir temp;
};

// The glyphs of quads [from, to) read back through the atlas, spaces left out.
std::string minimap_frame_glyph_text(const UiState& ui, const std::vector<UiQuad>& quads, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to && i < quads.size(); ++i) {
        const UiQuad& q = quads[i];
        if (q.geom_params.w != static_cast<float>(UiShader::Glyph)) continue;
        for (const auto& [key, g] : ui.text_atlas.glyphs)
            if (g.has_bitmap && glm::vec4(g.uv[0], g.uv[1], g.uv[2], g.uv[3]) == q.uv_rect && key.codepoint < 128) {
                out += static_cast<char>(key.codepoint);
                break;
            }
    }
    return out;
}

TEST_F(MinimapOverlayFrame, OneFrameDrawsTheOverlayAndPlacesTheRatesChip) {
    std::unique_ptr<EngineState> engine = test::boot_frame_engine(device, queue, temp.path, 640, 360);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    e.clock.local_time = [] {
        LocalTime t;
        t.hour = 9;
        t.minute = 5;
        return t;
    };
    const FrameUiServices client = default_frame_ui_services();
    e.frame_setup.ui_services = client;
    size_t overlay_end = 0, minimap_end = 0;
    e.frame_setup.ui_services.world_overlay = [&, f = client.world_overlay](EngineState& s, std::vector<UiQuad>& q,
                                                                            float w, float h) {
        f(s, q, w, h);
        overlay_end = q.size();
    };
    e.frame_setup.ui_services.minimap_overlay = [&, f = client.minimap_overlay](EngineState& s, std::vector<UiQuad>& q,
                                                                                float w, float h) {
        f(s, q, w, h);
        minimap_end = q.size();
    };
    auto tex = gpu::create_texture(device, gpu::test::texture_2d("surface", 640, 360, e.surface_format,
                                                                  gpu::TextureUsageRenderAttachment |
                                                                      gpu::TextureUsageCopySrc));
    ASSERT_TRUE(tex) << error_text(tex.error());
    auto view = gpu::create_texture_view(device, *tex);
    ASSERT_TRUE(view);
    gpu::CommandEncoder enc = gpu::create_command_encoder(device, "frame");
    render_frame(e, enc, *view, 60.0f, false);
    auto cb = gpu::finish(std::move(enc));
    ASSERT_TRUE(cb) << error_text(cb.error());
    ASSERT_TRUE(gpu::queue_submit(queue, {*cb}));
    gpu::device_wait_idle(device);

    const std::vector<UiQuad>& quads = e.frame_setup.ui_quads;
    ASSERT_GT(minimap_end, overlay_end);
    EXPECT_GT(quads.size(), minimap_end);  // the panels come after
    const std::string text = minimap_frame_glyph_text(e.ui, quads, overlay_end, minimap_end);
    EXPECT_NE(text.find("VARNETH"), std::string::npos) << text;
    EXPECT_NE(text.find("09:05"), std::string::npos) << text;
    EXPECT_NE(text.find("60FPS"), std::string::npos) << text;

    // The rates popup opens over the chip this frame placed.
    const UiRect chip = e.ui.rates_anchor;
    ASSERT_GT(chip.w, 1.0f);
    EXPECT_EQ(chip.y, 210.0f);
    std::vector<UiQuad> q;
    std::vector<ClickRegion> regions;
    std::vector<UiRect> blockers;
    e.ui.top_layer_quads.clear();
    ui_panel_server_rates(e.ui, q, regions, blockers, 640.0f, 360.0f, e.world,
                          {chip.x + 0.5f * chip.w, chip.y + 0.5f * chip.h});
    EXPECT_FALSE(e.ui.top_layer_quads.empty());

    // The zone's name shown on entry is the centre notice: the auto-navigation banner waits for it.
    // A notice of the world's (a system line) shows in the world content window and holds nothing.
    e.minimap.marker = {1, 120, 145};
    struct NoticeCase {
        const char* name;
        bool zone, world_notice, banner;
    };
    for (const NoticeCase& c : {NoticeCase{"zone notice shown", true, false, false},
                                NoticeCase{"a world notice only", false, true, true},
                                NoticeCase{"no notice", false, false, true}}) {
        SCOPED_TRACE(c.name);
        e.ui.notice_remaining = 0.0f, e.ui.notice_visible = false;
        e.world.center_banner.reset();
        if (c.zone) ui_show_notice(e.ui, "VARNETH", "Continent of ZO");
        if (c.world_notice) {
            ws_notice_push(e.world, "[Invasion Alert] Skeleton King begins in ~5 minute(s)!", ChatLineKind::System,
                           false, false);
            ASSERT_TRUE(e.world.center_banner);
            e.ui.notice_visible = true;  // as the UI's frame update sets it while the world's notice lasts
        }
        std::vector<UiQuad> frame_quads;
        build_frame_ui_quads(e, frame_quads, 640.0f, 360.0f, false, false);
        const std::string banner = minimap_frame_glyph_text(e.ui, frame_quads, overlay_end, minimap_end);
        EXPECT_EQ(banner.find("AUTO-NAVIGATION") != std::string::npos, c.banner) << banner;
    }
    release_engine_state_gpu(e);
    engine.reset();
}

}  // namespace
}  // namespace zo

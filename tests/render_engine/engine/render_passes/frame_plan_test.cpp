// The frame's late work: motion blur, the packed post flags, the UI quad boundaries and backdrop
// flags, the item previews and what the plan carries.
#include "render_engine/engine/render_passes/frame_plan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include <vector>

#include "frame_test_support.h"
#include "render_engine/engine/render_passes/frame_setup.h"
#include "render_engine/hud/minimap/minimap_route.h"
#include "vfs_pack/asset_path.h"

namespace zo {
namespace {

using test::FrameEngine;
using test::read_record;
using test::writes_to;

TEST(FramePlan, MotionBlurFromTheClockGap) {
    const float s = 0.926f;
    float sigma = 0.016f;
    // d = 0.016, sigma' = 0.016; min(1.55 x 0.016, max(0.65 x 0.016, 0.016)) = 0.016.
    EXPECT_NEAR(motion_blur_strength(s, 0.016f, false, 0.016f, sigma), s * 0.036f / 0.016f, 1e-4f);
    EXPECT_NEAR(sigma, 0.016f, 1e-7f);

    sigma = 0.016f;
    EXPECT_EQ(motion_blur_strength(s, 0.07f, false, 0.2f, sigma), 0.0f);
    EXPECT_FLOAT_EQ(sigma, 1.0f / 30.0f);  // the frame time clamped to 1/240..1/30
    sigma = 0.016f;
    EXPECT_EQ(motion_blur_strength(s, 0.016f, true, 0.001f, sigma), 0.0f);
    EXPECT_FLOAT_EQ(sigma, 1.0f / 240.0f);
    sigma = 0.016f;
    EXPECT_EQ(motion_blur_strength(0.0f, 0.016f, false, 0.02f, sigma), 0.0f);
    EXPECT_FLOAT_EQ(sigma, 0.016f);  // blur off, no reset: sigma kept
    sigma = 0.0f;
    EXPECT_NEAR(motion_blur_strength(s, 0.04f, false, 0.04f, sigma),
                s * 0.036f / 0.04f * (1.0f - (0.04f - 0.028f) / 0.022f), 1e-4f);
}

TEST(FramePlan, PostFlagBits) {
    PostFlagInputs in;
    in.reflection_quality = 3;
    in.contact_shadows = true;
    in.minimap_shown = true;
    in.minimap_fade = 0.5f;
    in.map7_in_world = true;
    in.loaded_map = 7;
    EXPECT_EQ(pack_post_flags(in), 2u | 4u | (500u << 4) | (1u << 15));
    in.studio = true;
    EXPECT_EQ(pack_post_flags(in) & (1u << 15), 0u);
    EXPECT_NE(pack_post_flags(in) & (1u << 16), 0u);
    PostFlagInputs aurvek;
    aurvek.loaded_map = 10;
    EXPECT_EQ(pack_post_flags(aurvek), 1u << 17);
    aurvek.studio = true;
    EXPECT_EQ(pack_post_flags(aurvek), 1u << 16);
}

TEST(FramePlan, PostFlagsThroughAFrameOnMap7) {
    for (bool stage : {false, true}) {
        SCOPED_TRACE(stage ? "character screen" : "world");
        FrameEngine f;
        f->loaded_map_id = 7;
        f->ui.auth.on_account_screens = stage;
        f->ui.auth.logged_in = stage;
        setup_frame(*f, 800, 600, 800, 600, false);
        const auto post = read_record<PostUniforms>(f.gpu.device, f.gpu.queue, f->gpu.post_ubuf);
        const auto flags = static_cast<uint32_t>(post.fog_and_extra.w);
        EXPECT_EQ((flags >> 15) & 1u, stage ? 0u : 1u);
        EXPECT_EQ((flags >> 16) & 1u, stage ? 1u : 0u);
    }
}

TEST(FramePlan, TheTabMapStartsClosedAndFadesWithItsToggle) {
    // The post flags carry the TAB map's fade in thousandths (bits 4..14): it dims and blurs the
    // whole world frame, so a fresh world must carry 0.
    const auto fade_milli = [](FrameEngine& f) {
        setup_frame(*f, 800, 600, 800, 600, false);
        const auto post = read_record<PostUniforms>(f.gpu.device, f.gpu.queue, f->gpu.post_ubuf);
        return (static_cast<uint32_t>(post.fog_and_extra.w) >> 4) & 0x7FFu;
    };
    FrameEngine f;
    f->frame_dt = 1.0f / 60.0f;
    EXPECT_EQ(fade_milli(f), 0u);
    EXPECT_EQ(fade_milli(f), 0u);
    f->minimap.tab_open = true;
    EXPECT_EQ(fade_milli(f), 200u);  // a fifth of the way a frame at 60 frames a second
    EXPECT_EQ(fade_milli(f), 360u);
    f->frame_dt = 0.5f;
    EXPECT_EQ(fade_milli(f), 1000u);
    f->minimap.tab_open = false;
    f->frame_dt = 1.0f / 60.0f;
    EXPECT_EQ(fade_milli(f), 800u);
    f->minimap.tab_open = true;
    f->ui.large_window_open = true;  // closes it at once, without fading out
    EXPECT_EQ(fade_milli(f), 0u);
    EXPECT_FALSE(f->minimap.tab_open);

    // The corner panel is drawn unless a docked window covers it while the TAB map is closed.
    struct Case {
        const char* name;
        bool docked;
        bool tab_open;
        bool drawn;
    };
    const Case cases[] = {
        {"nothing docked", false, false, true},
        {"a docked window", true, false, false},
        {"a docked window under the open TAB map", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameEngine g;
        if (c.docked) g->ui.right_window = WindowKind::Inventory;
        g->minimap.tab_open = c.tab_open;
        bool drawn = false;
        g->frame_setup.ui_services.minimap_overlay = [&drawn](EngineState&, std::vector<UiQuad>&, float, float) {
            drawn = true;
        };
        setup_frame(*g, 800, 600, 800, 600, false);
        EXPECT_EQ(drawn, c.drawn);
    }
}

TEST(FramePlan, TheMinimapRouteIsTheTileWalksPathWhileTheWalkLasts) {
    // A click on the minimap set the clicked cell and a straight route; the hero's tile walk then
    // has a path of its own, which each frame shows, its rounded end as the banner's cell.
    FrameEngine f;
    f->frame_dt = 1.0f / 60.0f;
    HeroState& hero = f->world.hero;
    minimap_set_route_target(f->minimap, MinimapRouteTarget{1, 12, 10}, {10.5f, 10.5f});
    hero.walking_to_tile = 1;
    hero.path = {{11.5f, 10.5f}, {12.5f, 10.5f}};
    setup_frame(*f, 800, 600, 800, 600, false);
    EXPECT_EQ(f->minimap.marker.active, 1u);
    EXPECT_EQ(f->minimap.marker.x, 13);
    EXPECT_EQ(f->minimap.marker.y, 11);
    EXPECT_EQ(f->minimap.route.size(), 2u);

    // The walk's end, or any other command that ends it, takes the route and its banner away.
    struct Case {
        const char* name;
        uint8_t walking;
        std::vector<glm::vec2> path;
    };
    const Case cases[] = {
        {"arrived", 0, {}},
        {"a walk to a ground point has a path but is no tile walk", 0, {{11.5f, 11.5f}}},
        {"a tile walk whose path ran out", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameEngine g;
        g->frame_dt = 1.0f / 60.0f;
        minimap_set_route_target(g->minimap, MinimapRouteTarget{1, 12, 10}, {10.5f, 10.5f});
        g->world.hero.walking_to_tile = c.walking;
        g->world.hero.path = c.path;
        setup_frame(*g, 800, 600, 800, 600, false);
        EXPECT_EQ(g->minimap.marker.active, 0u);
        EXPECT_TRUE(g->minimap.route.empty());
    }
}

UiQuad quad(float mode, float kind = 0.0f, float p22 = 0.0f, float p23 = 0.0f) {
    UiQuad q;
    q.geom_params.w = mode;
    q.shader_params.y = kind;
    q.shader_params.z = p22;
    q.shader_params.w = p23;
    return q;
}

// Regions on an 800 x 600 screen with a margin of 10 px.
TEST(FramePlan, GlassRegionsGrowClipAndMergeTheGlassQuads) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const auto glass = [](float x, float y, float w, float h, float mode = 1.0f) {
        UiQuad q = quad(mode);
        q.rect = {x, y, w, h};
        return q;
    };
    struct Case {
        const char* name;
        std::vector<UiQuad> quads;
        uint64_t end;
        std::vector<GlassRect> want;
    };
    std::vector<UiQuad> scattered;  // ten quads far apart: eight regions, the last holding three
    for (int i = 0; i < 10; ++i) scattered.push_back(glass(static_cast<float>(i) * 80.0f, 300.0f, 20.0f, 20.0f));
    const Case cases[] = {
        {"one quad, grown", {glass(100, 200, 50, 30)}, 1, {{90, 190, 70, 50}}},
        {"fractional edges round outwards", {glass(100.5f, 200.25f, 50, 30)}, 1, {{90, 190, 71, 51}}},
        {"clipped at the corner", {glass(-30, 590, 50, 40)}, 1, {{0, 580, 30, 20}}},
        {"off the screen", {glass(900, 100, 50, 50)}, 1, {}},
        {"a negative size", {glass(150, 230, -50, -30)}, 1, {{90, 190, 70, 50}}},
        {"not glass, or past the end", {glass(100, 100, 20, 20, 0.0f), glass(400, 400, 20, 20)}, 1, {}},
        {"overlapping once grown", {glass(100, 100, 20, 20), glass(135, 100, 20, 20)}, 2, {{90, 90, 75, 40}}},
        {"apart", {glass(100, 100, 20, 20), glass(300, 100, 20, 20)}, 2, {{90, 90, 40, 40}, {290, 90, 40, 40}}},
        // The third quad bridges the first two: all three in one region.
        {"bridged", {glass(100, 100, 20, 20), glass(300, 100, 20, 20), glass(110, 105, 200, 10)}, 3,
         {{90, 90, 240, 40}}},
        {"no position to be sure of", {glass(100, 100, 20, 20), glass(kNaN, 100, 20, 20)}, 2, {{0, 0, 800, 600}}},
        {"past the room",
         scattered,
         10,
         {{0, 290, 30, 40}, {70, 290, 40, 40}, {150, 290, 40, 40}, {230, 290, 40, 40}, {310, 290, 40, 40},
          {390, 290, 40, 40}, {470, 290, 40, 40}, {550, 290, 200, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GlassRegions r = ui_glass_regions(c.quads, c.end, 800, 600, 10.0f);
        ASSERT_EQ(r.count, c.want.size());
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(r.rects[i].x, c.want[i].x) << i;
            EXPECT_EQ(r.rects[i].y, c.want[i].y) << i;
            EXPECT_EQ(r.rects[i].w, c.want[i].w) << i;
            EXPECT_EQ(r.rects[i].h, c.want[i].h) << i;
        }
    }
}

// The rest of the screen is tiled exactly once: each pixel outside every region lies in one
// rectangle, none inside a region; regions reaching past the screen, overlapping or empty included.
TEST(FramePlan, OutsideRectsTileTheRestOfTheScreenOnce) {
    constexpr uint32_t kW = 37, kH = 23;
    const auto check = [&](const GlassRegions& regions) {
        const OutsideRects out = outside_regions(regions, kW, kH);
        std::vector<int> hits(kW * kH, 0);
        for (uint32_t i = 0; i < out.count; ++i) {
            const GlassRect& r = out.rects[i];
            ASSERT_GT(r.w, 0u);
            ASSERT_GT(r.h, 0u);
            ASSERT_LE(r.x + r.w, kW);
            ASSERT_LE(r.y + r.h, kH);
            for (uint32_t y = r.y; y < r.y + r.h; ++y)
                for (uint32_t x = r.x; x < r.x + r.w; ++x) ++hits[y * kW + x];
        }
        for (uint32_t y = 0; y < kH; ++y)
            for (uint32_t x = 0; x < kW; ++x) {
                bool inside = false;
                for (uint32_t k = 0; k < regions.count; ++k) {
                    const GlassRect& g = regions.rects[k];
                    inside |= x >= g.x && x < g.x + g.w && y >= g.y && y < g.y + g.h;
                }
                ASSERT_EQ(hits[y * kW + x], inside ? 0 : 1) << x << "," << y;
            }
    };
    GlassRegions none;
    EXPECT_EQ(outside_regions(none, kW, kH).count, 1u);
    check(none);
    GlassRegions all;
    all.rects[0] = {0, 0, kW + 5, kH + 5};
    all.count = 1;
    EXPECT_EQ(outside_regions(all, kW, kH).count, 0u);
    check(all);
    // A staircase of eight: the most bands and cuts the room allows for.
    GlassRegions stairs;
    for (uint32_t k = 0; k < kMaxGlassRegions; ++k) stairs.rects[k] = {1 + 4 * k, 1 + 2 * k, 2, 12};
    stairs.count = kMaxGlassRegions;
    check(stairs);
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        GlassRegions r;
        r.count = static_cast<uint32_t>(rng() % (kMaxGlassRegions + 1));
        for (uint32_t k = 0; k < r.count; ++k)
            r.rects[k] = {static_cast<uint32_t>(rng() % 45), static_cast<uint32_t>(rng() % 30),
                          static_cast<uint32_t>(rng() % 20), static_cast<uint32_t>(rng() % 15)};
        check(r);
    }
}

TEST(FramePlan, GlassQuadsAndBackdropFlags) {
    struct GlassCase {
        UiQuad q;
        bool glass;
    };
    const GlassCase glass[] = {
        {quad(1.2f), true},       {quad(0.0f), false},         {quad(18.0f, 23.0f), true},
        {quad(18.0f, 28.0f), true}, {quad(18.0f, 25.0f), false}, {quad(18.0f, 21.0f, 3.0f), true},
        {quad(18.0f, 21.0f, 0.0f, 1.0f), true}, {quad(18.0f, 21.0f), false},
    };
    for (size_t i = 0; i < std::size(glass); ++i) EXPECT_EQ(ui_is_glass_quad(glass[i].q), glass[i].glass) << i;

    // Panels [0, 3) with the tooltip [3, 5).
    std::vector<UiQuad> quads{quad(0), quad(0), quad(0), quad(0), quad(0)};
    EXPECT_EQ(ui_backdrop_flags(quads, 3, 0, 5, 0.0f).ui_blur, false);  // plain tooltip, minimap closed
    EXPECT_EQ(ui_backdrop_flags(quads, 3, 0, 5, 0.0f).tooltip, false);
    quads[1] = quad(1.0f);  // a glass base panel
    BackdropFlags b = ui_backdrop_flags(quads, 3, 0, 5, 0.0f);
    EXPECT_TRUE(b.ui_blur);
    EXPECT_FALSE(b.tooltip);
    quads[1] = quad(0);
    b = ui_backdrop_flags(quads, 3, 0, 5, 500.0f);  // an open minimap
    EXPECT_TRUE(b.ui_blur);
    EXPECT_FALSE(b.tooltip);
    quads[4] = quad(1.0f);  // a glass tooltip
    b = ui_backdrop_flags(quads, 3, 0, 5, 0.0f);
    EXPECT_TRUE(b.ui_blur);
    EXPECT_TRUE(b.tooltip);
    // The tooltip start is clamped into [A, B].
    b = ui_backdrop_flags(quads, 99, 0, 5, 0.0f);
    EXPECT_TRUE(b.ui_blur);
    EXPECT_FALSE(b.tooltip);
}

// With UI looks built without the backdrop's read (a CPU adapter's glass without the blur) the
// blur runs only for glass that the full UI pipeline draws instead of its look's pipeline.
TEST(FramePlan, UnblurredLooksLeaveTheBlurToGlassTheFullPipelineDraws) {
    HudLookPipelines looks;
    looks.unblurred_glass = true;
    looks.owned = {gpu::RenderPipeline{1}};
    looks.by_look.fill(gpu::RenderPipeline{1});
    looks.widget_by_family.fill(gpu::RenderPipeline{1});
    HudLookPipelines refused = looks;
    refused.refused = true;
    UiQuad defocused = quad(1.0f);
    defocused.geom_params.z = -1.0f;  // asks for the defocused atlas: the full pipeline draws it
    struct Case {
        const char* name;
        UiQuad q;
        const HudLookPipelines* looks;
        bool reads;
    };
    const Case cases[] = {
        {"frosted glass by its look", quad(1.0f), &looks, false},
        {"a glass widget by its family", quad(18.0f, 23.0f), &looks, false},
        {"glass the full pipeline draws", defocused, &looks, true},
        {"glass when the looks were refused", quad(1.0f), &refused, true},
        {"glass with the blurred looks", quad(1.0f), nullptr, true},
        {"a plain quad", quad(0.0f), nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui_reads_backdrop(c.q, c.looks), c.reads);
        const std::vector<UiQuad> quads{quad(0.0f), c.q};
        EXPECT_EQ(ui_backdrop_flags(quads, 2, 0, 2, 0.0f, c.looks).ui_blur, c.reads);
        EXPECT_EQ(ui_glass_regions(quads, 2, 800, 600, 10.0f, c.looks).count, c.reads ? 1u : 0u);
    }
    // The minimap's fade still blurs the scene behind it.
    EXPECT_TRUE(ui_backdrop_flags(std::vector<UiQuad>{quad(1.0f)}, 1, 0, 1, 500.0f, &looks).ui_blur);
}

TEST(FramePlan, UiBoundariesStayOrderedAndCapped) {
    struct Case {
        const char* name;
        bool account;
        size_t overlay, minimap, panels, cursor;
        uint64_t a, b, c;
    };
    const Case cases[] = {
        {"world", false, 10, 4, 20, 1, 10, 34, 35},
        {"account screens", true, 10, 4, 20, 1, 0, 20, 21},
        {"overlay past the cap", false, 17000, 4, 20, 1, 16384, 16384, 16384},
        {"panels past the cap", false, 100, 0, 20000, 1, 100, 16384, 16384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameEngine f;
        f->ui.auth.on_account_screens = c.account;
        FrameUiServices& s = f->frame_setup.ui_services;
        const auto adder = [](size_t n) {
            return [n](EngineState&, std::vector<UiQuad>& q, float, float) { q.resize(q.size() + n); };
        };
        s.world_overlay = adder(c.overlay);
        s.minimap_overlay = adder(c.minimap);
        s.draw_ui_frame = adder(c.panels);
        s.cursor = [n = c.cursor](EngineState&, std::vector<UiQuad>& q) { q.resize(q.size() + n); };
        const FramePlan plan = setup_frame(*f, 800, 600, 800, 600, true);
        EXPECT_EQ(plan.ui_a, c.a);
        EXPECT_EQ(plan.ui_b, c.b);
        EXPECT_EQ(plan.ui_c, c.c);
        EXPECT_THAT(writes_to(f.gpu.device, f->gpu.ui_inst_buf), ::testing::ElementsAre(c.c * 96));
    }
    // Before the world is ready there is no UI quad.
    FrameEngine f;
    f->world_ready = false;
    const FramePlan plan = setup_frame(*f, 800, 600, 800, 600, true);
    EXPECT_EQ(plan.ui_c, 0u);
}

// The world's plates are drawn before the interface: once the panels are drawn, those under what
// the frame drew over the HUD (a window here) are dropped, the others and the panels stay.
TEST(FramePlan, WorldOverlayUnderAWindowIsDroppedOnceThePanelsAreDrawn) {
    FrameEngine f;
    f->ui.auth.on_account_screens = false;
    FrameUiServices& s = f->frame_setup.ui_services;
    const auto quad = [](UiRect r) {
        UiQuad q;
        q.rect = {r.x, r.y, r.w, r.h};
        return q;
    };
    s.world_overlay = [&](EngineState&, std::vector<UiQuad>& q, float, float) {
        q.push_back(quad({500, 300, 40, 12}));  // under the window
        q.push_back(quad({100, 300, 40, 12}));  // in the open
    };
    s.minimap_overlay = nullptr;
    s.draw_ui_frame = [&](EngineState& e, std::vector<UiQuad>& q, float, float) {
        q.push_back(quad({480, 100, 300, 400}));
        e.ui.over_hud_rects = {{480, 100, 300, 400}};
    };
    s.cursor = nullptr;
    const FramePlan plan = setup_frame(*f, 800, 600, 800, 600, false);
    ASSERT_EQ(plan.ui_a, 2u);
    const std::vector<UiQuad>& q = f->frame_setup.ui_quads;
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].rect, glm::vec4(500, 300, 0, 0));
    EXPECT_EQ(q[1].rect, glm::vec4(100, 300, 40, 12));
    EXPECT_EQ(q[2].rect, glm::vec4(480, 100, 300, 400));
    f->ui.over_hud_rects.clear();
}

TEST(FramePlan, ItemPreviewsSkipUnloadedMeshesSmallRectanglesAndTheOverflow) {
    FrameEngine f;
    GpuMesh sword;
    sword.aabb_min = {-1, -1, -1};
    sword.aabb_max = {1, 1, 1};
    register_gpu_mesh(f->assets.mesh_registry, f->assets.meshes_by_id, "items/sword.oxmesh", std::move(sword));
    std::vector<UiItemPreviewRequest> req;
    const auto request = [](const char* name, float w, float h, uint8_t cursor) {
        UiItemPreviewRequest r;
        r.mesh_name = name;
        r.rect = {10, 20, w, h};
        r.cursor = cursor;
        r.upgrade_level = 9;
        return r;
    };
    req.push_back(request("items/sword.oxmesh", 40, 40, 0));
    req.push_back(request("items/missing.oxmesh", 40, 40, 0));
    req.push_back(request("items/sword.oxmesh", 5.9f, 40, 0));
    req.push_back(request("items/sword.oxmesh", 40, 40, 1));
    req.push_back(request("items/sword.oxmesh", std::nanf(""), 40, 0));
    while (req.size() < 512) req.push_back(request("items/missing.oxmesh", 40, 40, 0));
    req.push_back(request("items/sword.oxmesh", 40, 40, 0));  // the 513th
    // The requests are the frame's own: its UI draw makes them, after the frame emptied the last ones.
    f->frame_setup.ui_services.draw_ui_frame = [req](EngineState& e, std::vector<UiQuad>&, float, float) {
        e.ui.item_preview_requests = req;
    };
    const FramePlan plan = setup_frame(*f, 800, 600, 800, 600, false);
    ASSERT_EQ(plan.panel_previews.size(), 1u);
    ASSERT_EQ(plan.cursor_previews.size(), 1u);
    EXPECT_EQ(plan.panel_previews[0].draw_slot, 0u);
    EXPECT_EQ(plan.cursor_previews[0].draw_slot, 1u);
    EXPECT_EQ(plan.panel_previews[0].rect, glm::vec4(10, 20, 40, 40));
    EXPECT_THAT(writes_to(f.gpu.device, f->gpu.ui_item_draw_buf), ::testing::ElementsAre(2u * 256u));
    const auto slot = read_record<UiItem3dSlot>(f.gpu.device, f.gpu.queue, f->gpu.ui_item_draw_buf);
    EXPECT_EQ(slot.u.item_params.x, 9.0f);
}

}  // namespace
}  // namespace zo

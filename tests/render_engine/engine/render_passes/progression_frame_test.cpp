// The running client draws the progression effects: one scene build of a booted engine ends the
// veil layer with the helper's range ring while the helper runs or its window is open, and adds the
// level-up column and progression markers with their lights; a hidden hero's frame shows none of
// them, the near players' neither.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "frame_render_support.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/engine/scene/scene_build.h"
#include "zo_vfx/skills/global/helper_range_ring.h"

namespace zo {
namespace {

size_t progression_ground_band_vertices(const VfxLayer& veil) {
    size_t n = 0;
    for (const VfxVertex& v : veil.vertices) n += v.sub_mode == 18 ? 1 : 0;
    return n;
}

// Whether the band that ends at `end` is a whole ring of `radius` around `centre`.
bool progression_band_at(const VfxLayer& veil, size_t end, glm::vec3 centre, float radius, float half_width) {
    if (end < kGroundBandVertices) return false;
    const size_t first = end - kGroundBandVertices;
    for (size_t i = first; i < end; ++i) {
        const VfxVertex& v = veil.vertices[i];
        const float r = std::hypot(v.pos_ws.x - centre.x, v.pos_ws.z - centre.z);
        const float want = (i - first) % 2 == 0 ? std::max(radius - half_width, 0.05f) : radius + half_width;
        if (v.sub_mode != 18 || std::abs(r - want) > 1e-3f) return false;
    }
    return true;
}

TEST(ProgressionFrame, TheHelperRingEndsTheVeilWhileTheHelperRunsOrItsWindowIsOpen) {
    test::TempDir temp;
    test::NullGpu gpu = test::make_null_gpu();
    std::unique_ptr<EngineState> engine = test::boot_frame_engine(gpu.device, gpu.queue, temp.path, 320, 180);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    WorldState& w = e.world;
    w.world_clock = 0.0f;
    PlayerRecord& me = w.local_player;
    me.helper_config.hunting_range = 6;
    me.helper_config.pickup_range = 3;
    me.helper_running = true;

    build_scene_draw_lists(e);
    const VfxLayer& veil = e.vfx_batch.veil;
    // Hunting and echo rings, 24 marks, pickup ring, centre mark: 4 bands of 194 and 96 mark corners.
    EXPECT_EQ(progression_ground_band_vertices(veil), 4 * kGroundBandVertices + 96);
    const glm::vec3 hero = w.hero.position;
    EXPECT_TRUE(progression_band_at(veil, veil.vertices.size(), hero, 0.56f, 0.095f)) << "the running mark last";
    EXPECT_TRUE(progression_band_at(veil, veil.vertices.size() - kGroundBandVertices, hero, 3.5f, 0.078f));
    EXPECT_EQ(veil.velocities.size(), veil.vertices.size());

    // The anchor tile moves the centre while the helper runs.
    me.helper_anchor_x = 120;
    me.helper_anchor_y = 80;
    build_scene_draw_lists(e);
    EXPECT_TRUE(progression_band_at(e.vfx_batch.veil, e.vfx_batch.veil.vertices.size(), {120.5f, 0.0f, 80.5f}, 0.56f,
                                    0.095f));

    // Stopped with the window closed: nothing. The open window shows its own working copy.
    me.helper_running = false;
    build_scene_draw_lists(e);
    EXPECT_EQ(progression_ground_band_vertices(e.vfx_batch.veil), 0u);
    e.ui.left_window = WindowKind::Helper;
    e.ui.helper_config.hunting_range = 2;
    e.ui.helper_config.pickup_range = 5;
    build_scene_draw_lists(e);
    EXPECT_EQ(progression_ground_band_vertices(e.vfx_batch.veil), 3 * kGroundBandVertices + 48);
    EXPECT_TRUE(progression_band_at(e.vfx_batch.veil, e.vfx_batch.veil.vertices.size(), hero, 5.5f, 0.078f));
}

TEST(ProgressionFrame, LevelUpColumnAndMarkersAddTheirGeometryAndLights) {
    test::TempDir temp;
    test::NullGpu gpu = test::make_null_gpu();
    std::unique_ptr<EngineState> engine = test::boot_frame_engine(gpu.device, gpu.queue, temp.path, 320, 180);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    WorldState& w = e.world;
    w.world_clock = 1.0f;

    build_scene_draw_lists(e);
    const size_t quiet_add = e.vfx_batch.add.vertices.size();

    // The HUD's short flash (lit by experience and hits too) raises no column.
    w.hero.level_up_time = 0.95f;
    build_scene_draw_lists(e);
    EXPECT_EQ(e.vfx_batch.add.vertices.size(), quiet_add);

    w.hero.level_up_timer = 1.6f;  // u = 0.5, strength 0.68136 (python3)
    SceneFrameLights lights = build_scene_draw_lists(e);
    EXPECT_GT(e.vfx_batch.add.vertices.size(), quiet_add + 1000);
    bool column_light = false;
    for (uint32_t i = 0; i < lights.count; ++i) {
        const PointLightGpu& l = lights.lights[i];
        if (l.pos_range.w == -8.8f) {
            column_light = true;
            EXPECT_NEAR(l.color_intensity.w, 0.6813598f * 3.15f, 1e-4f);
            EXPECT_NEAR(l.pos_range.y, w.hero.position.y + 0.95f, 1e-5f);
        }
    }
    EXPECT_TRUE(column_light);
    // The column's vertices rise: the velocity fill ran.
    bool rising = false;
    for (const glm::vec3& v : e.vfx_batch.add.velocities) rising = rising || v.y > 4.0f;
    EXPECT_TRUE(rising);

    w.hero.level_up_timer = 0.0f;
    ProgressionMarker m;
    m.position = w.hero.position + glm::vec3(1.0f, 1.0f, 0.0f);
    m.path = {w.hero.position, m.position};
    w.progression_markers = {m, m};
    m.variant = 1;
    w.progression_markers.push_back(m);
    lights = build_scene_draw_lists(e);
    size_t marker_lights = 0;
    for (uint32_t i = 0; i < lights.count; ++i) {
        const PointLightGpu& l = lights.lights[i];
        if (l.pos_range.w != -2.65f) continue;
        ++marker_lights;
        EXPECT_NEAR(l.color_intensity.w, 0.56f / std::sqrt(3.0f), 1e-5f);
    }
    EXPECT_EQ(marker_lights, 3u);
    EXPECT_GT(e.vfx_batch.veil.vertices.size(), 0u);
}

TEST(ProgressionFrame, AHiddenHerosFrameDrawsNoLevelUpColumnsOrMarkersOfAnyone) {
    test::TempDir temp;
    test::NullGpu gpu = test::make_null_gpu();
    std::unique_ptr<EngineState> engine = test::boot_frame_engine(gpu.device, gpu.queue, temp.path, 320, 180);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    WorldState& w = e.world;
    w.world_clock = 1.0f;
    w.hero.level_up_timer = 1.6f;
    RemotePlayer p;
    p.record.player_id = 7;
    p.position = w.hero.position + glm::vec3(2.0f, 0.0f, 1.0f);
    p.level_up_timer = 1.6f;
    w.remote_players = {p};
    ProgressionMarker m;
    m.position = w.hero.position + glm::vec3(1.0f, 1.0f, 0.0f);
    m.path = {w.hero.position, m.position};
    w.progression_markers = {m, m};
    const auto count_radius = [](const SceneFrameLights& l, float radius) {
        return std::count_if(l.lights.begin(), l.lights.begin() + l.count,
                             [&](const PointLightGpu& x) { return x.pos_range.w == radius; });
    };
    struct Case {
        const char* name;
        bool hidden;
        long column_lights, marker_lights;
    };
    for (const Case& c : {Case{"the hero in view", false, 1, 2}, Case{"the hero hidden", true, 0, 0}}) {
        SCOPED_TRACE(c.name);
        e.frame_setup.hidden_hero = c.hidden;
        const SceneFrameLights l = build_scene_draw_lists(e);
        EXPECT_EQ(count_radius(l, -8.8f), c.column_lights);
        EXPECT_EQ(count_radius(l, -2.65f), c.marker_lights);
        const size_t vertices = e.vfx_batch.veil.vertices.size() + e.vfx_batch.add.vertices.size();
        if (c.hidden) {
            EXPECT_EQ(vertices, 0u) << "neither the player's column nor the markers";
        } else {
            EXPECT_GT(vertices, 0u);
        }
    }
    // With the hero in view, the player's column alone draws.
    e.frame_setup.hidden_hero = false;
    w.hero.level_up_timer = 0.0f;
    w.progression_markers.clear();
    build_scene_draw_lists(e);
    EXPECT_GT(e.vfx_batch.add.vertices.size(), 0u);
}

}  // namespace
}  // namespace zo

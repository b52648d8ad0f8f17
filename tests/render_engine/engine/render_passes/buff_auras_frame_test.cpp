// The running client draws buff auras: the scene build of a booted engine calls the aura pass once a
// frame (also for a hidden hero, and without the hero in a preview capture), and its lights reach
// the frame's lights until the buffs run out.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frame_render_support.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/engine/scene/buff_auras.h"
#include "render_engine/engine/scene/scene_build.h"

namespace zo {
namespace {

std::vector<PointLightGpu> aura_frame_lights(const SceneFrameLights& l, float range) {
    std::vector<PointLightGpu> out;
    std::copy_if(l.lights.begin(), l.lights.begin() + l.count, std::back_inserter(out),
                 [&](const PointLightGpu& p) { return p.pos_range.w == range; });
    return out;
}

TEST(BuffAurasFrame, TheSceneBuildLightsTheHerosAndAPlayersAuras) {
    test::TempDir temp;
    test::NullGpu gpu = test::make_null_gpu();
    std::unique_ptr<EngineState> engine = test::boot_frame_engine(gpu.device, gpu.queue, temp.path, 320, 180);
    ASSERT_TRUE(engine);
    EngineState& e = *engine;
    WorldState& w = e.world;
    w.world_clock = 0.0f;  // the first pulse is 0.9
    w.hero.skills.active_buffs = {{30.0f, 60.0f, 1}};
    RemotePlayer p;
    p.record.player_id = 12;
    p.position = w.hero.position + glm::vec3(2.0f, 0.0f, 1.0f);
    p.buff_ids.assign(30, 2);
    w.remote_players = {p};

    struct Case {
        const char* name;
        bool hidden, capture;
        uint32_t hero_lights;
    };
    const Case cases[] = {
        {"in the world", false, false, 1},
        {"hidden hero", true, false, 1},
        {"preview capture", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.frame_setup.hidden_hero = c.hidden;
        e.frame_setup.capture_preview = c.capture;
        w.world_clock = 0.0f;
        const SceneFrameLights lights = build_scene_draw_lists(e);
        const auto hero = aura_frame_lights(lights, kBuffAuraHeroLightRange);
        ASSERT_EQ(hero.size(), c.hero_lights) << "the pass runs once a frame";
        if (!hero.empty()) {
            EXPECT_NEAR(hero[0].color_intensity.w, 1.98f, 1e-5f);
            EXPECT_EQ(glm::vec3(hero[0].color_intensity), glm::vec3(1.38f, 0.24f, 0.05f));
            EXPECT_NEAR(hero[0].pos_range.y, ox_map_height_at(w.map, w.hero.position.x, w.hero.position.z) + 0.74f,
                        1e-5f);
        }
        EXPECT_EQ(aura_frame_lights(lights, kBuffAuraPlayerLightRange).size(), 1u);
    }

    // The next frame, the hero's buff has run out and the player's have gone.
    e.frame_setup.hidden_hero = false;
    e.frame_setup.capture_preview = false;
    w.hero.skills.active_buffs[0].remaining = 0.0f;
    w.remote_players[0].buff_ids.clear();
    const SceneFrameLights later = build_scene_draw_lists(e);
    EXPECT_TRUE(aura_frame_lights(later, kBuffAuraHeroLightRange).empty());
    EXPECT_TRUE(aura_frame_lights(later, kBuffAuraPlayerLightRange).empty());
}

}  // namespace
}  // namespace zo

#include "world_sim/trample_spheres.h"

#include <cmath>

#include <gtest/gtest.h>

#include "world_sim/support/synthetic_map.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

WorldState world_on_named_map(const char* map_name, float water = -100.0f) {
    WorldState w;
    w.map = test::flat_map(0.0f, map_name);
    w.map.water_level_y = water;
    w.hero.position = {100.5f, 0.0f, 100.5f};
    return w;
}

size_t used(const TrampleSpheres& s) {
    size_t n = 0;
    while (n < s.size() && std::fabs(s[n].w) > 0.05f) ++n;
    return n;
}

TEST(TrampleSpheres, TheHeroAloneFillsEntryZero) {
    const WorldState w = world_on_named_map("Varneth");
    const TrampleSpheres s = ws_collect_ground_interactors(w);
    EXPECT_EQ(s[0], glm::vec4(100.5f, 0.0f, 100.5f, 0.94f));
    for (size_t i = 1; i < s.size(); ++i) EXPECT_EQ(s[i], kTrampleUnused) << i;
}

TEST(TrampleSpheres, PlayersThenMonstersThenStampsTakeTheirShare) {
    WorldState w = world_on_named_map("Varneth");
    w.hero.companions[0].ridden = true;
    for (int i = 0; i < 30; ++i) {
        RemotePlayer p;
        p.record.player_id = i + 1;
        p.record.hp = 10;
        p.position = {101.0f + 0.1f * static_cast<float>(i), 0.0f, 100.5f};
        w.remote_players.push_back(p);
    }
    for (int i = 0; i < 30; ++i) {
        WorldEntity e;
        e.id = i + 1;
        e.hp = 10;
        e.pick_radius = 0.6f;
        e.position = {99.0f, 0.0f, 100.5f};
        w.entities.entities.push_back(e);
    }
    for (int i = 0; i < 40; ++i) {
        GroundRipple r;
        r.position = {90.0f, 0.0f, 90.0f};
        r.size = 1.0f;
        r.strength = 1.0f;
        r.lifetime = 2.0f;
        w.ground_ripples.push_back(r);
    }
    const TrampleSpheres s = ws_collect_ground_interactors(w);
    EXPECT_FLOAT_EQ(s[0].w, 1.18f);  // riding
    for (size_t i = 1; i <= 11; ++i) EXPECT_FLOAT_EQ(s[i].w, 0.96f) << i;
    for (size_t i = 12; i <= 17; ++i) EXPECT_FLOAT_EQ(s[i].w, 0.99f) << i;
    for (size_t i = 18; i < 32; ++i) EXPECT_FLOAT_EQ(s[i].y, 4000.0f) << i;
    EXPECT_EQ(used(s), 32u);
}

TEST(TrampleSpheres, StampsByKindAndAge) {
    struct Case {
        const char* name;
        float height;
        uint8_t flag_a, flag_b;
        float age;
        float y;  // 0: skipped
        float w;
    };
    // Water level 0; size 1, strength 1, lifetime 2.
    const Case cases[] = {
        {"water step", 0.1f, 0, 0, 0.5f, 6000.1f, 10.25f},
        {"0.2 above the water: grass", 0.2f, 0, 0, 0.0f, 4000.2f, 10.0f + 1.0f / 1.5f},
        {"flag A negates", 0.2f, 1, 0, 0.0f, 4000.2f, -(10.0f + 1.0f / 1.5f)},
        {"flag B burns", 0.1f, 0, 1, 1.0f, 2000.1f, 0.5f},
        {"nearly gone", 0.2f, 0, 0, 1.8f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldState w = world_on_named_map("Varneth", 0.0f);
        GroundRipple r;
        r.position = {90.0f, c.height, 90.0f};
        r.size = 1.0f;
        r.strength = 1.0f;
        r.lifetime = 2.0f;
        r.age = c.age;
        r.kind = c.flag_a;
        r.local = c.flag_b;
        w.ground_ripples.push_back(r);
        const TrampleSpheres s = ws_collect_ground_interactors(w);
        if (c.y == 0.0f) {
            EXPECT_EQ(s[1], kTrampleUnused);
        } else {
            EXPECT_NEAR(s[1].y, c.y, 1e-3f);
            EXPECT_NEAR(s[1].w, c.w, 1e-4f);
        }
    }
}

TEST(TrampleSpheres, SnowMapsShowFirePatchesAndFootprints) {
    WorldState w = world_on_named_map("Ithmar");
    ActiveSkillFx burst;
    burst.code_name = "FireBurst";
    burst.origin = {50.0f, 0.0f, 60.0f};
    burst.yaw = 0.0f;
    burst.duration = 1.0f;
    w.hero.skill_fx.push_back(burst);
    Footprint fresh;
    fresh.position = {101.0f, 0.0f, 101.0f};
    fresh.scale = 1.25f;
    fresh.kind = 1;
    fresh.yaw = 0.0f;
    Footprint half = fresh;
    half.age = 30.0f;
    half.kind = 9;  // counts as 3
    Footprint gone = fresh;
    gone.age = 36.0f;
    w.footprints = {half, gone, fresh};
    const TrampleSpheres s = ws_collect_ground_interactors(w);
    EXPECT_EQ(s[0], glm::vec4(50.0f, 2000.0f, 62.15f, 3.05f));  // no hero entry on snow
    EXPECT_EQ(s[1], glm::vec4(101.0f, -201.0f, 101.0f, 1000.0f + 100.0f + 32.0f + 0.5f));
    EXPECT_EQ(s[2], glm::vec4(101.0f, -200.5f, 101.0f, 1000.0f + 300.0f + 33.0f + 0.5f));
    EXPECT_EQ(s[3], kTrampleUnused);

    // Snow by map id too.
    WorldState by_id = world_on_named_map("");
    by_id.local_player.map_id = 57;
    EXPECT_TRUE(ws_is_snow_map(by_id));
    by_id.local_player.map_id = 51;
    EXPECT_FALSE(ws_is_snow_map(by_id));
    by_id.map.base_tile_layers[100 * 256 + 100] = 11;
    EXPECT_TRUE(ws_is_snow_map(by_id));
}

TEST(TrampleSpheres, FlaggedPrintsComeFirstThenNearOnes) {
    WorldState w = world_on_named_map("yssfal");
    for (int i = 0; i < 40; ++i) {
        Footprint f;
        f.position = {100.0f + (i % 2 ? 20.0f : 0.0f), 0.0f, 100.0f};
        f.local = i < 30 ? 1 : 0;
        f.kind = 0;
        f.scale = 1.25f;
        w.footprints.push_back(f);
    }
    const TrampleSpheres s = ws_collect_ground_interactors(w);
    EXPECT_EQ(used(s), 32u);
    // 22 flagged prints, then the five near unflagged, then the far ones.
    size_t near = 0;
    for (size_t i = 22; i < 27; ++i) near += s[i].x == 100.0f ? 1 : 0;
    EXPECT_EQ(near, 5u);
    for (size_t i = 27; i < 32; ++i) EXPECT_FLOAT_EQ(s[i].x, 120.0f);
}

}  // namespace
}  // namespace zo

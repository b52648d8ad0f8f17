#include "world_sim/map_change.h"

#include <gtest/gtest.h>

#include <string>

#include "world_sim/support/synthetic_map.h"
#include "world_sim/support/world_fixtures.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

TEST(CurrentMapId, ByTheLoadedMapsNameElseTheServers) {
    struct Case {
        const char* name;
        int32_t expected;
    };
    const Case cases[] = {
        {"CHAOS_CASTLE", 18},    {"Chaos Castle", 18},   {"chaoscastle", 18},   {"Lost Tower", 4},
        {"LOSTTOWER", 4},        {"Varneth", 0},         {"vadir erariv", 9},   {"Stronghold", 90},
        {"GoblinEstate", 90},    {"BastionYssfal", 200}, {"dunmere1", 80},      {"Eclipse_Caldera", 95},
        {"", 42},                {"chaos-castle", 42},   {" varneth", 42},      {"Varneth2", 42},
    };
    WorldState w;
    w.local_player.map_id = 42;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.map.map_name = c.name;
        EXPECT_EQ(ws_current_map_id(w), c.expected);
    }
}

WorldEntity entity(int32_t id, bool monster, int32_t map_id = 0, int32_t instance = 0) {
    WorldEntity e;
    e.id = id;
    e.is_monster = monster ? 1 : 0;
    e.map_id = map_id;
    e.event_instance = instance;
    e.position = {100.5f, 0.0f, 100.5f};
    e.move_from = {101.5f, 0.0f, 100.5f};
    e.move_to = {102.5f, 0.0f, 100.5f};
    return e;
}

TEST(WorldSetMap, HeroLandsOnItsCellClampedTo2To253) {
    struct Case {
        int32_t cell_x, cell_y;
        float x, y;
    };
    const Case cases[] = {
        {0, 255, 2.5f, 253.5f},   {100, 50, 100.5f, 50.5f},  {254, 2, 253.5f, 2.5f},
        {-7, 100000, 2.5f, 253.5f}, {253, 1, 253.5f, 2.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell_x << ", " << c.cell_y);
        WorldState w;
        w.local_player.cell_x = c.cell_x;
        w.local_player.cell_y = c.cell_y;
        w.hero.velocity = {1.0f, 0.0f, 1.0f};
        const float height = ws_world_set_map(w, test::shaped_map([](int x, int y) { return 0.01f * (x + y); }));
        EXPECT_EQ(w.hero.position.x, c.x);
        EXPECT_EQ(w.hero.position.z, c.y);
        EXPECT_FLOAT_EQ(w.hero.position.y, ox_map_height_at(w.map, c.x, c.y));
        EXPECT_EQ(height, w.hero.position.y);
        EXPECT_EQ(w.hero.velocity, glm::vec3(0.0f));
    }
}

TEST(WorldSetMap, HeroPendingStateAndGroundMarksAreCleared) {
    WorldState w;
    HeroState& hero = w.hero;
    hero.path = {{1.0f, 2.0f}};
    hero.hero_particles.resize(2);
    hero.trail_particles.resize(2);
    hero.move_target = {1, {5.0f, 0.0f, 5.0f}};
    hero.pending_attack = {1, 9};
    hero.pending_talk = {1, 10};
    hero.pending_prop = {1, 2, {}, 0.5f};
    hero.pending_cast = {1, 30, 4};
    hero.action_state = kHeroActionMoving;
    for (CompanionSlot& slot : hero.companions) {
        slot.item = 1806;
        slot.placed = true;
        slot.moving = true;
        slot.velocity = {1.0f, 1.0f, 1.0f};
        slot.speed = 3.0f;
    }
    w.pending_loot_pickup = 4;
    w.local_player.helper_running = true;
    w.local_player.helper_paused = true;
    w.local_warp_request = LocalWarpRequest{1, 2};
    w.content.on_estate_map = 1;
    w.footprints.resize(3);
    w.footprint_walkers[1] = FootprintWalker{};
    w.ground_ripples.resize(3);

    ws_world_set_map(w, test::flat_map(0.0f, "Ithmar"));
    EXPECT_EQ(w.map.map_name, "Ithmar");
    EXPECT_TRUE(hero.path.empty());
    EXPECT_TRUE(hero.hero_particles.empty());
    EXPECT_TRUE(hero.trail_particles.empty());
    EXPECT_EQ(hero.move_target.moving, 0u);
    EXPECT_EQ(hero.pending_attack.set, 0u);
    EXPECT_EQ(hero.pending_talk.set, 0u);
    EXPECT_EQ(hero.pending_prop.set, 0u);
    EXPECT_EQ(hero.pending_cast.set, 0u);
    EXPECT_EQ(hero.action_state, kHeroActionIdle);
    for (const CompanionSlot& slot : hero.companions) {
        EXPECT_EQ(slot.item, 1806) << "the companion stays; it is placed again beside the hero";
        EXPECT_FALSE(slot.placed);
        EXPECT_FALSE(slot.moving);
        EXPECT_EQ(slot.velocity, glm::vec3(0.0f));
        EXPECT_EQ(slot.speed, 0.0f);
    }
    EXPECT_FALSE(w.pending_loot_pickup);
    EXPECT_FALSE(w.local_player.helper_running);
    EXPECT_FALSE(w.local_player.helper_paused);
    EXPECT_FALSE(w.local_warp_request);
    EXPECT_EQ(w.content.on_estate_map, 0);
    EXPECT_TRUE(w.footprints.empty());
    EXPECT_TRUE(w.footprint_walkers.empty());
    EXPECT_TRUE(w.ground_ripples.empty());
}

TEST(WorldSetMap, OfflineCreaturesLiveOnlyOnMapZero) {
    WorldState w;
    w.entities.entities = {entity(1, true), entity(2, false)};
    ws_world_set_map(w, test::flat_map(0.0f, "Varneth"));
    EXPECT_EQ(w.entities.entities.size(), 2u);

    ws_world_set_map(w, test::flat_map(0.0f, "Ithmar"));  // map 2
    EXPECT_TRUE(w.entities.entities.empty());
    ws_world_set_map(w, test::flat_map(0.0f, "Varneth"));
    EXPECT_TRUE(w.entities.entities.empty()) << "the world tick repopulates, not the map change";

    // An unknown name goes by the server's map id.
    w.entities.entities = {entity(1, true)};
    w.local_player.map_id = 0;
    ws_world_set_map(w, test::flat_map(0.0f, "somewhere new"));
    EXPECT_EQ(w.entities.entities.size(), 1u);
}

TEST(WorldSetMap, OnlineKeepsOnlyTheCreaturesOfThePlayersMapAndInstance) {
    WorldState w;
    const auto sent = test::go_online(w);
    w.local_player.level = 50;
    w.local_player.map_id = 3;
    w.local_player.map_instance = 2;
    w.entities.entities = {entity(1, true, 3, 2), entity(2, true, 3, 1), entity(3, false, 4, 2),
                           entity(4, false, 3, 2)};
    ws_world_set_map(w, test::flat_map(0.0f, "Selvak"));
    ASSERT_EQ(w.entities.entities.size(), 2u);
    EXPECT_EQ(w.entities.entities[0].id, 1);
    EXPECT_EQ(w.entities.entities[1].id, 4);

    w.local_player.level = 0;  // no character in the world yet: nothing is filtered
    w.entities.entities = {entity(1, true, 7, 7)};
    ws_world_set_map(w, test::flat_map(0.0f, "Selvak"));
    EXPECT_EQ(w.entities.entities.size(), 1u);
}

TEST(WorldSetMap, CreaturesAreReheightedAtTheirPointAndMoveEnds) {
    struct Case {
        const char* name;
        bool monster;
        int32_t type_id;
        const char* code_name;
        float scale;
        float slope;   // height per tile along x
        float lift;    // expected height above the ground at the point
    };
    const Case cases[] = {
        // A steep slope: the highest sample is 0.34 tiles uphill, capped at 0.24.
        {"steep monster", true, 1, "Spider", 1.0f, 1.0f, 0.035f + 0.45f * 0.24f},
        {"gentle monster", true, 1, "Spider", 1.0f, 0.1f, 0.035f + 0.45f * 0.034f},
        {"big monster on a gentle slope", true, 1, "Spider", 2.0f, 0.1f, 0.035f + 0.45f * 0.056f},
        {"flat ground", true, 1, "Spider", 1.0f, 0.0f, 0.035f},
        {"NPC", false, 5, "Merchant", 1.0f, 0.1f, 0.0f},
        {"NPC of type 16", false, 16, "Guard", 1.0f, 0.1f, 1.38f},
        {"FairyElfQuela", false, 3, "FairyElfQuela", 1.0f, 0.1f, 1.38f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorldState w;
        WorldEntity e = entity(1, c.monster);
        e.type_id = c.type_id;
        e.code_name = c.code_name;
        e.scale = c.scale;
        w.entities.entities = {e};
        const float slope = c.slope;
        ws_world_set_map(w, test::shaped_map([slope](int x, int) { return slope * static_cast<float>(x); }, "Varneth"));
        const WorldEntity& after = w.entities.entities.at(0);
        for (const glm::vec3& p : {after.position, after.move_from, after.move_to}) {
            EXPECT_NEAR(p.y, slope * p.x + c.lift, 1e-4f) << "at x " << p.x;
        }
    }
}

TEST(WorldSetMap, ShortGridsGiveTheMissingCellHeight) {
    WorldState w;
    w.local_player.cell_x = 100;
    w.local_player.cell_y = 100;
    OxMap map = test::flat_map(3.0f, "Varneth");
    test::cut_grids(map, 100 * 256);  // rows 100 and up are missing
    OxMap reference = map;
    ws_world_set_map(w, std::move(map));
    EXPECT_FLOAT_EQ(w.hero.position.y, ox_map_height_at(reference, 100.5f, 100.5f));
    EXPECT_NE(w.hero.position.y, 3.0f);
}

TEST(WorldSetMap, WideCameraNeverSurvivesAndTheCameraSnapsToTheHero) {
    WorldState w;
    w.local_player.cell_x = 60;
    w.local_player.cell_y = 70;
    CameraState& c = w.camera;
    c.mode = kCameraModeWide;
    c.distance = 39.5f;
    c.target_distance = 20.0f;
    c.pitch = 50.0f;
    c.target_pitch = 56.0f;
    c.yaw = 10.0f;
    c.target_yaw = 400.0f;
    c.shake_amplitude = 0.3f;
    c.zoom_velocity = 2.0f;
    c.wide_blend = 0.7f;
    ws_world_set_map(w, test::flat_map(1.0f));
    EXPECT_EQ(c.mode, kCameraModeNormal);
    EXPECT_FLOAT_EQ(c.distance, 15.8f);
    EXPECT_FLOAT_EQ(c.target_distance, 15.8f);
    EXPECT_EQ(c.target_pitch, 50.0f);
    EXPECT_EQ(c.target_yaw, 10.0f);
    EXPECT_EQ(c.shake_amplitude, 0.0f);
    EXPECT_EQ(c.zoom_velocity, 0.0f);
    EXPECT_EQ(c.wide_blend, 0.0f) << "the pitch does not ease back down from the wide view";
    EXPECT_EQ(c.target, glm::vec3(60.5f, 1.0f + 1.05f, 70.5f));
    EXPECT_EQ(c.desired_target, c.target);

    c.distance = 22.0f;  // normal mode keeps its distance
    ws_world_set_map(w, test::flat_map(1.0f));
    EXPECT_FLOAT_EQ(c.distance, 22.0f);
    EXPECT_FLOAT_EQ(c.target_distance, 22.0f);
}

}  // namespace
}  // namespace zo

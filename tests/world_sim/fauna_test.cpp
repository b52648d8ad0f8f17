#include "world_sim/fauna.h"

#include <cmath>

#include <gtest/gtest.h>

#include "world_sim/support/synthetic_map.h"

namespace zo {
namespace {

// Terrain 1 below a water level of 0 everywhere, so every spot holds fish.
OxMap wet_map(const char* name) {
    OxMap map = test::flat_map(-1.0f, name);
    map.water_level_y = 0.0f;
    return map;
}

TEST(Fauna, MapsGetTheirBirdsAndFishByName) {
    struct Case {
        const char* name;
        size_t birds;
        size_t fish;
    };
    const Case cases[] = {{"VARNETH", 20, 12}, {"goblinestate", 20, 12}, {"RerovIzerir", 20, 0},
                          {"quorral", 0, 12},  {"trialquorral", 0, 12},   {"Varneth2", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FaunaState fauna = ws_fauna_spawn(wet_map(c.name));
        EXPECT_EQ(fauna.birds.size(), c.birds);
        EXPECT_EQ(fauna.fish.size(), c.fish);
    }
    const FaunaState line = ws_fauna_spawn(wet_map("rerovizerir"));
    for (size_t i = 8; i < line.birds.size(); ++i) EXPECT_FLOAT_EQ(line.birds[i].anchor.x, 15.0f);

    // A dry map has no fish; a shallow one neither.
    EXPECT_TRUE(ws_fauna_spawn(test::flat_map(1.0f, "varneth")).fish.empty());
    OxMap shallow = wet_map("varneth");
    shallow.water_level_y = -0.8f;  // depth 0.2 < 0.22
    EXPECT_TRUE(ws_fauna_spawn(shallow).fish.empty());
}

TEST(Fauna, SpotsTooCloseShareOneSchoolAndShortGridsAreSafe) {
    // One pond around the second spot: the fifth spot, 8.3 tiles away, reaches it through its outer
    // rings and gives up because the second took it.
    OxMap map = test::shaped_map([](int x, int z) {
        return std::hypot(static_cast<float>(x) - 159.5f, static_cast<float>(z) - 132.5f) < 3.2f ? -1.0f : 1.0f;
    }, "varneth");
    map.water_level_y = 0.0f;
    const FaunaState pond = ws_fauna_spawn(map);
    ASSERT_EQ(pond.fish.size(), 2u);
    EXPECT_FLOAT_EQ(pond.fish[0].centre_x, 159.5f);
    EXPECT_FLOAT_EQ(pond.fish[0].centre_z, 132.5f);

    OxMap cut = wet_map("varneth");
    test::cut_grids(cut, 1000);
    const FaunaState fauna = ws_fauna_spawn(cut);
    EXPECT_TRUE(fauna.fish.empty());
    EXPECT_EQ(ws_water_depth_at(cut, 100.5f, 100.5f), -1.0f);
    EXPECT_EQ(ws_water_depth_at(cut, 0.5f, 0.5f), -1.0f);
    EXPECT_FLOAT_EQ(ws_water_depth_at(wet_map("x"), 100.5f, 100.5f), 1.0f);
}

TEST(Fauna, TheFirstFlockFollowsTheHeroAndStraysComeBack) {
    const OxMap map = wet_map("varneth");
    FaunaState fauna = ws_fauna_spawn(map);
    glm::vec3 hero(60.0f, 0.0f, 60.0f);
    float t = 0.0f;
    for (int i = 0; i < 600; ++i) {
        t += 0.05f;
        ws_fauna_tick(fauna, 0.05f, t, map, hero);
    }
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(std::hypot(fauna.birds[i].position.x - hero.x, fauna.birds[i].position.z - hero.z), 14.0f);
    }
    // A bird far from its perch is put back on its circle.
    Bird& stray = fauna.birds[12];
    stray.position = glm::vec3(240.0f, 5.0f, 240.0f);
    ws_fauna_tick(fauna, 0.05f, t, map, hero);
    EXPECT_LT(std::hypot(stray.position.x - stray.anchor.x, stray.position.z - stray.anchor.z), stray.orbit_radius + 0.5f);
}

TEST(Fauna, LongFramesCountAsAFiftiethAndFishStayUnderTheSurface) {
    const OxMap map = wet_map("varneth");
    FaunaState a = ws_fauna_spawn(map);
    FaunaState b = a;
    ws_fauna_tick(a, 0.2f, 3.0f, map, glm::vec3(138.0f, 1.75f, 126.0f));
    ws_fauna_tick(b, 0.05f, 3.0f, map, glm::vec3(138.0f, 1.75f, 126.0f));
    EXPECT_EQ(a.birds[0].position, b.birds[0].position);
    EXPECT_EQ(a.fish[0].tail_phase, b.fish[0].tail_phase);
    for (const Fish& f : a.fish) {
        EXPECT_LE(f.position.y, -0.11f + 0.0101f);
        EXPECT_GE(f.position.y, -0.16f - 0.0101f);
        EXPECT_NEAR(std::hypot(f.orientation.y, f.orientation.w), 1.0f, 1e-5f);
    }
    // Off the grid a fish swims 0.11 below the surface.
    FaunaState edge;
    Fish f;
    f.centre_x = -5.0f;
    f.centre_z = 100.0f;
    f.radius = 0.9f;
    edge.fish.push_back(f);
    ws_fauna_tick(edge, 0.05f, 0.0f, map, glm::vec3(0.0f));
    EXPECT_NEAR(edge.fish[0].position.y, -0.11f, 1e-6f);
}

}  // namespace
}  // namespace zo

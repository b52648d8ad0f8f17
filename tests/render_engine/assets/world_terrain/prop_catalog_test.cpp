// The placed-object catalogue: flags from names, hashes, matrices and the block grid.
#include "render_engine/assets/world_terrain/prop_catalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render_engine/assets/world_terrain/prepared_terrain.h"

namespace zo {
namespace {

using ::testing::ElementsAre;

OxPlacedObject object(std::string code, glm::vec3 pos = {8, 0, 8}, std::string mesh = "maps/a.oxmesh") {
    OxPlacedObject o;
    o.object_code = std::move(code);
    o.mesh_path = std::move(mesh);
    o.pos = pos;
    return o;
}

uint16_t flags_of(std::string code, size_t index = 0, bool sand = false, bool roof = false, std::string mesh = "m") {
    OxPlacedObject o = object(std::move(code), {}, std::move(mesh));
    o.is_tavern_roof = roof;
    return world_prop_flags(o, index, sand);
}

TEST(PropCatalog, FlagsOfTheNamedObjects) {
    struct Case {
        const char* code;
        uint16_t flags;
        bool sand = false;
    };
    const Case cases[] = {
        {"Trigger_QuorralBubbles", 0x0202},
        {"SmoothStone", 0x0008},
        {"EmeraldFernClusterA", 0x0088},
        {"OakTree", 0x0230},
        {"PalmFern", 0x0028},
        {"AutumnLeafMaple", 0x0270},
        {"TownCenterFountain", 0x0300},
        {"AuroraSkyCurtain", 0x0000},
        {"WoodenCabinDoorA", 0x0600},
        {"CastleSlidingIronGate", 0x0610},
        {"WroughtIronStreetLantern", 0x0630},
        {"CastleIronBrazier", 0x0A10},
        {"ElvenPavilionDome", 0x1210},
        {"RadiantManaCrystal", 0x1200},
        {"SabrunRuinedPropAE", 0x2000, true},
        // A foliage word drops STRUCTURE, never TREE; "palm" is a tree but no structure.
        {"CastleFern", 0x0008},
        {"FernTree", 0x0028},
        {"CastleTree", 0x0230},
        {"Palm", 0x0220},
        {"CastleLightShaft", 0x0010},
        {"GiantAuroraBeamB", 0x0000},
        // Exact names are case-sensitive except the maple and the fountain.
        {"woodencabindoora", 0x0200},
        {"towncenterfountain", 0x0300},
        {"autumnleafmaple", 0x0270},
        // Only a leading "Trigger_" hides.
        {"trigger_x", 0x0200},
        {"XTrigger_", 0x0200},
        {"Trigger_Fern", 0x0009},
        {"SabrunSandVortex", 0x0201, true},
        {"SabrunSandVortex", 0x0200, false},
        {"SabrunRuinedPropAE", 0x0200, false},
        {"KnightHelmet", 0x0220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(flags_of(c.code, 0, c.sand), c.flags);
    }
    EXPECT_EQ(flags_of("EmeraldFernClusterA", 0, false, true), 0x0888);
    EXPECT_EQ(flags_of("Boulder", 0, false, false, ""), 0x0201) << "no mesh: hidden, still classified";
    EXPECT_EQ(flags_of("Trigger_QuorralBubbles", 0, false, false, ""), 0x0202) << "bubbles need no mesh";
}

TEST(PropCatalog, SeaLifeFallsOnEveryThirdObject) {
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((flags_of("Coral", i) & WorldPropFlags::SEA_LIFE) != 0, i % 3 == 0);
    }
    EXPECT_NE(flags_of("GiantClam", 3) & WorldPropFlags::SEA_LIFE, 0);
    EXPECT_NE(flags_of("SeaAnemone", 6) & WorldPropFlags::SEA_LIFE, 0);
}

TEST(PropCatalog, OnlyTheExactNameIsTheSandMap) {
    EXPECT_TRUE(prop_is_sand_map("sabrun"));
    EXPECT_TRUE(prop_is_sand_map("SABRUN"));
    for (const char* name : {"Sabrun2", "sabru", "", "xsabrun"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(prop_is_sand_map(name));
    }
}

TEST(PropCatalog, MeshHashIsFnv1a64) {
    EXPECT_EQ(prop_mesh_hash(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(prop_mesh_hash("maps/a.oxmesh"), 0x91a74ce9aac786c2ull);  // computed with a short Python loop
}

TEST(PropCatalog, GridAxisClampsEveryValueIntoTheMap) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float v;
        size_t axis;
    };
    const Case cases[] = {{-3.0f, 0},  {300.0f, 15}, {16.0f, 1}, {15.999f, 0}, {255.9f, 15},
                          {nan, 0},    {inf, 15},    {-inf, 0},  {1e30f, 15},  {-1e30f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(prop_grid_axis(c.v), c.axis);
    }
}

TEST(PropCatalog, ModelMatrixIsTranslationRotationScale) {
    // 90 degrees about Y, given unnormalised (times 2): x maps to -z.
    const float h = std::sqrt(0.5f) * 2.0f;
    const glm::mat4 m = prop_model_matrix({1, 2, 3}, {0, h, 0, h}, {2, 3, 4});
    const glm::vec4 x = m * glm::vec4(1, 0, 0, 1);
    EXPECT_NEAR(x.x, 1.0f, 1e-5f);
    EXPECT_NEAR(x.y, 2.0f, 1e-5f);
    EXPECT_NEAR(x.z, 3.0f - 2.0f, 1e-5f);
    EXPECT_EQ(m[3], glm::vec4(1, 2, 3, 1));
    EXPECT_EQ(m[0].w, 0.0f);
    EXPECT_NEAR(glm::length(glm::vec3(m[1])), 3.0f, 1e-5f);
    // A zero quaternion is no rotation, not a NaN matrix.
    const glm::mat4 z = prop_model_matrix({1, 2, 3}, {0, 0, 0, 0}, {2, 2, 2});
    EXPECT_EQ(z[0], glm::vec4(2, 0, 0, 0));
    EXPECT_EQ(z[1], glm::vec4(0, 2, 0, 0));
    EXPECT_EQ(z[2], glm::vec4(0, 0, 2, 0));
    const glm::mat4 n = prop_model_matrix({0, 0, 0}, {std::nanf(""), 0, 0, 1}, {1, 1, 1});
    EXPECT_EQ(n[0], glm::vec4(1, 0, 0, 0));
}

PreparedTerrain catalogued(std::vector<OxPlacedObject> objects, std::string map_name = "varneth") {
    PreparedTerrain t;
    t.map.map_name = std::move(map_name);
    t.placed_objects = std::move(objects);
    world_prop_catalog(t);
    return t;
}

TEST(PropCatalog, EntriesStayAlignedAndHiddenObjectsAreInNoCell) {
    OxPlacedObject rigged = object("OakTree", {16.0f, 0, 40.0f}, "Maps\\Varneth\\Oak.OXMESH");
    rigged.rig_path = "/Maps/Oak.oxrig";
    OxPlacedObject empty_rig = object("Rock", {-3.0f, 0, 300.0f});
    empty_rig.rig_path = "";
    const PreparedTerrain t = catalogued({object("Boulder", {8, 0, 8}, ""), rigged, empty_rig,
                                          object("Trigger_QuorralBubbles", {100, 0, 100}, ""),
                                          object("Trigger_Spawn", {8, 0, 8}), object("Rock", {8, 0, 8})});
    ASSERT_EQ(t.prop_entries.size(), 6u);
    EXPECT_EQ(t.prop_entries[0].flags, WorldPropFlags::HIDDEN | WorldPropFlags::SOLID);
    EXPECT_EQ(t.prop_entries[1].mesh_path, "maps/varneth/oak.oxmesh");
    EXPECT_EQ(t.prop_entries[1].mesh_hash, prop_mesh_hash("maps/varneth/oak.oxmesh"));
    EXPECT_EQ(t.prop_entries[1].rig_path, std::optional<std::string>("maps/oak.oxrig"));
    EXPECT_FALSE(t.prop_entries[2].rig_path) << "an empty rig path is none";
    EXPECT_EQ(t.prop_entries[1].model[3], glm::vec4(16.0f, 0, 40.0f, 1));

    size_t listed = 0;
    for (const auto& cell : t.prop_grid) listed += cell.size();
    EXPECT_EQ(listed, 4u);
    EXPECT_THAT(t.prop_grid[0], ElementsAre(5u));                     // (8, 8); 0 and 4 hidden
    EXPECT_THAT(t.prop_grid[2 * 16 + 1], ElementsAre(1u));            // x 16 is column 1, z 40 row 2
    EXPECT_THAT(t.prop_grid[15 * 16 + 0], ElementsAre(2u));           // x -3, z 300
    EXPECT_THAT(t.prop_grid[6 * 16 + 6], ElementsAre(3u));            // the bubble trigger
}

TEST(PropCatalog, CellsListAscendingAndARebuildIsIdentical) {
    std::vector<OxPlacedObject> objects;
    for (int i = 0; i < 40; ++i) objects.push_back(object(i % 2 ? "OakTree" : "Coral", {float(i % 5) * 3, 0, 1}));
    objects.push_back(object("Odd", {std::nanf(""), 0, 1e30f}));
    PreparedTerrain t = catalogued(objects, "Sabrun");
    EXPECT_TRUE(std::is_sorted(t.prop_grid[0].begin(), t.prop_grid[0].end()));
    EXPECT_EQ(t.prop_grid[0].size(), 40u);
    EXPECT_THAT(t.prop_grid[15 * 16], ElementsAre(40u));
    const auto entries = t.prop_entries;
    const auto grid = t.prop_grid;
    world_prop_catalog(t);
    ASSERT_EQ(t.prop_entries.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.prop_entries[i].flags, entries[i].flags);
        EXPECT_EQ(t.prop_entries[i].mesh_hash, entries[i].mesh_hash);
        EXPECT_EQ(t.prop_entries[i].mesh_path, entries[i].mesh_path);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                const float a = t.prop_entries[i].model[c][r], b = entries[i].model[c][r];
                EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b)));
            }
    }
    EXPECT_EQ(t.prop_grid, grid);
}

}  // namespace
}  // namespace zo

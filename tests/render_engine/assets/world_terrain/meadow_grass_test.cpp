#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "render_engine/assets/world_terrain/terrain_prepare.h"
#include "render_engine/assets/world_terrain/terrain_test_maps.h"

namespace zo {
namespace {

using test::cell;

OxGrassInstance instance_at(float x, float z, float scale = 1.0f, float extra_x = 1.0f) {
    OxGrassInstance g;
    g.pos_scale = {x, 1.0f, z, scale};
    g.rot_tint = {0.0f, 0.2f, 0.4f, 0.6f};
    g.extra = {extra_x, 0.5f, 0.04f, 0.0f};
    return g;
}

// Ground 1.0 high, water at 0.1, no class anywhere but the meadow cells a test names, and one
// pure-grass batch with an instance far away (scale and size 1).
struct MeadowScene {
    OxMap map;
    std::vector<uint8_t> classes = std::vector<uint8_t>(65536, 9);
    std::vector<float> path_weights;
    MeadowScene() {
        map.map_name = "varneth";
        map.water_level_y = 0.1f;
        map.heights.assign(65536, 1.0f);
        map.attributes.assign(65536, 0);
        OxGrassBatch b;
        b.batch_name = "MeadowGrass";
        b.mesh_path = "grass/tuft.oxmesh";
        b.instances.push_back(instance_at(200.5f, 200.5f));
        map.grass_batches.push_back(b);
    }
    // What the fill appended after the one far instance.
    std::vector<OxGrassInstance> added() const {
        const auto& all = map.grass_batches[0].instances;
        return {all.begin() + 1, all.end()};
    }
    void fill() { fill_varneth_meadow_grass(map, classes, path_weights, map.water_level_y); }
};

TEST(MeadowGrass, TheGeneratorAndTheFirstCandidateOfCell3x3) {
    EXPECT_EQ(meadow_cell_seed(3, 3), 0xEE59AC27u);
    EXPECT_EQ(meadow_cell_seed(0, 0), 0xA53C9E4Du);
    uint32_t s = 1;
    EXPECT_EQ(xorshift32(s), 270369u);  // 1 ^ 1<<13 = 8193; ^ >>17 = 8193; ^ <<5 = 270369
    EXPECT_EQ(xorshift_unit(0xFFFFFFFFu), 16777215.0f / 16777216.0f);

    MeadowScene s3;
    s3.classes[cell(3, 3)] = 0;
    s3.fill();
    const auto added = s3.added();
    ASSERT_EQ(added.size(), 5u);
    // Worked outside the code from the seed: u1 = 0.62685, u2 = 0.93718, u4 = 0.80062,
    // u5 = 0.90703, u6 = 0.08112, u7 = 0.45877.
    const OxGrassInstance& g = added[0];
    EXPECT_NEAR(g.pos_scale.x, 3.28313f, 1e-4f);
    EXPECT_NEAR(g.pos_scale.z, 3.38864f, 1e-4f);
    EXPECT_FLOAT_EQ(g.pos_scale.y, 1.0f);
    EXPECT_NEAR(g.pos_scale.w, 0.94f * (0.84f + 0.28f * 0.907031f), 1e-4f);
    EXPECT_NEAR(g.rot_tint.x, 0.509676f, 1e-4f);
    EXPECT_EQ(glm::vec3(g.rot_tint.y, g.rot_tint.z, g.rot_tint.w), glm::vec3(0.9f, 0.92f, 0.86f)) << "no grass near";
    EXPECT_NEAR(g.extra.x, 1.06816f, 1e-4f);
    EXPECT_NEAR(g.extra.y, 0.458766f, 1e-5f);
    EXPECT_EQ(g.extra.z, 0.04f);
    EXPECT_EQ(g.ground_slope, glm::vec4(0.0f));
    // The fifth candidate jitters around the cell centre.
    EXPECT_NEAR(added[4].pos_scale.x, 3.5f, 0.171f);
    EXPECT_NEAR(added[4].pos_scale.z, 3.5f, 0.171f);
}

TEST(MeadowGrass, PathsLowGroundAndFullCellsLimitTheFill) {
    struct Case {
        const char* what;
        std::function<void(MeadowScene&)> edit;
        size_t added;
        float scale_factor = 0.94f;  // of the first added instance, over its (0.84 + 0.28 u5)
    };
    const Case cases[] = {
        {"path weight 0.39", [](MeadowScene& s) { s.path_weights.assign(65536, 0.39f); }, 0},
        {"path weight 0.38", [](MeadowScene& s) { s.path_weights.assign(65536, 0.38f); }, 5, 0.54f},
        {"path weight 0.2", [](MeadowScene& s) { s.path_weights.assign(65536, 0.2f); }, 5, 0.71f},
        {"ground 0.7199 over water 0.1", [](MeadowScene& s) { s.map.heights.assign(65536, 0.7199f); }, 0},
        {"ground 0.7201 over water 0.1", [](MeadowScene& s) { s.map.heights.assign(65536, 0.7201f); }, 5},
        {"ground 0.8999 over water 0.5",
         [](MeadowScene& s) {
             s.map.water_level_y = 0.5f;
             s.map.heights.assign(65536, 0.8999f);
         },
         0},
        {"ground 0.9001 over water 0.5",
         [](MeadowScene& s) {
             s.map.water_level_y = 0.5f;
             s.map.heights.assign(65536, 0.9001f);
         },
         5},
        {"NaN ground", [](MeadowScene& s) { s.map.heights.assign(65536, std::nanf("")); }, 0},
        {"two instances already", [](MeadowScene& s) {
             s.map.grass_batches[0].instances.push_back(instance_at(40.2f, 40.2f));
             s.map.grass_batches[0].instances.push_back(instance_at(40.7f, 40.7f));
         }, 3},
        {"five instances already", [](MeadowScene& s) {
             for (int k = 0; k < 5; ++k) s.map.grass_batches[0].instances.push_back(instance_at(40.5f, 40.5f));
         }, 0},
        {"blocked cell", [](MeadowScene& s) { s.map.attributes[cell(40, 40)] = 0x08; }, 0},
        {"not meadow", [](MeadowScene& s) { s.classes[cell(40, 40)] = 5; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeadowScene s;
        s.classes[cell(40, 40)] = 0;
        c.edit(s);
        const size_t before = s.map.grass_batches[0].instances.size();
        s.fill();
        const auto& all = s.map.grass_batches[0].instances;
        ASSERT_EQ(all.size() - before, c.added);
        if (c.added == 5) {
            const OxGrassInstance& g = all[before];
            // The scale is factor x 1 x (0.84 + 0.28 u5), and u5 < 1.
            EXPECT_GE(g.pos_scale.w, c.scale_factor * 0.84f - 1e-5f);
            EXPECT_LE(g.pos_scale.w, c.scale_factor * 1.12f + 1e-5f);
        }
    }
}

TEST(MeadowGrass, OnlyInnerMeadowOutsideTheTownCoreIsFilled) {
    const std::pair<int, int> never[] = {{2, 40}, {40, 2}, {252, 40}, {40, 252}, {112, 106}, {156, 150}, {130, 120}};
    MeadowScene s;
    for (auto [c, r] : never) s.classes[cell(c, r)] = 0;
    s.classes[cell(3, 251)] = 0;
    s.classes[cell(157, 150)] = 0;
    s.fill();
    const auto added = s.added();
    ASSERT_EQ(added.size(), 10u);
    for (const OxGrassInstance& g : added) {
        const int c = static_cast<int>(g.pos_scale.x);
        const int r = static_cast<int>(g.pos_scale.z);
        EXPECT_TRUE((c == 3 && r == 251) || (c == 157 && r == 150)) << c << "," << r;
    }
}

TEST(MeadowGrass, PureGrassBatchesGiveTheTemplates) {
    struct Case {
        const char* name;
        const char* mesh;
        bool pure;
    };
    const Case cases[] = {
        {"MeadowGrass", "meshes/tuft.oxmesh", true},
        {"Tufts", "meshes/GRASS_tuft.oxmesh", true},
        {"TallGrass", "meshes/flower_grass.oxmesh", true},
        {"GrassFlowerMix", "meshes/a.oxmesh", false},
        {"FernGrass", "meshes/a.oxmesh", false},
        {"grassPLANTs", "meshes/a.oxmesh", false},
        {"Tufts", "meshes/moss.oxmesh", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.mesh);
        MeadowScene s;
        s.classes[cell(40, 40)] = 0;
        // A batch that is never grass comes first: without a template the fill copies its first
        // instance (scale 0.2 and size 3 clamp to 0.45 and 1.45).
        OxGrassBatch rocks;
        rocks.batch_name = "Rocks";
        rocks.mesh_path = "rocks.oxmesh";
        rocks.instances.push_back(instance_at(210.5f, 210.5f, 0.2f, 3.0f));
        OxGrassBatch tested = s.map.grass_batches[0];
        tested.batch_name = c.name;
        tested.mesh_path = c.mesh;
        s.map.grass_batches = {rocks, tested};
        s.fill();
        const size_t into = c.pure ? 1 : 0;
        ASSERT_EQ(s.map.grass_batches[into].instances.size(), 6u);
        EXPECT_EQ(s.map.grass_batches[1 - into].instances.size(), 1u);
        const OxGrassInstance& g = s.map.grass_batches[into].instances[1];
        if (!c.pure) {
            EXPECT_LE(g.pos_scale.w, 0.94f * 0.45f * 1.12f);
            EXPECT_GE(g.extra.x, 1.45f * 0.86f - 1e-5f);
        }
    }
}

TEST(MeadowGrass, TintFollowsNearbyGrassAndTwoRunsAgree) {
    MeadowScene s;
    s.classes[cell(40, 40)] = 0;
    s.map.grass_batches[0].instances.push_back(instance_at(43.5f, 37.5f));  // 3 cells away
    s.map.grass_batches[0].instances.push_back(instance_at(44.5f, 40.5f));  // 4: outside the window
    MeadowScene again = s;
    s.fill();
    again.fill();
    const auto& added = s.map.grass_batches[0].instances;
    ASSERT_EQ(added.size(), 8u);
    EXPECT_EQ(glm::vec3(added[3].rot_tint.y, added[3].rot_tint.z, added[3].rot_tint.w), glm::vec3(0.2f, 0.4f, 0.6f));
    ASSERT_EQ(again.map.grass_batches[0].instances.size(), added.size());
    EXPECT_EQ(std::memcmp(added.data(), again.map.grass_batches[0].instances.data(), added.size() * sizeof(OxGrassInstance)),
              0);
}

}  // namespace
}  // namespace zo

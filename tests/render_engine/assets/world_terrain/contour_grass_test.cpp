#include <gtest/gtest.h>

#include <functional>

#include "render_engine/assets/world_terrain/terrain_prepare.h"
#include "render_engine/assets/world_terrain/terrain_test_maps.h"

namespace zo {
namespace {

using test::TerrainMapBuilder;

// A pond of riverbed silt over cells 39..45 (water at 0, ground 1 high) with meadow east of it on
// cells 46..50 x 40..44: the whole pond is a grown bank and is repainted.
struct ContourScene {
    TerrainMapBuilder b{"varneth", 0.0f, 1.0f, 0};
    size_t silt = b.layer("WetRiverbedSilt", false);
    size_t meadow = b.layer("ValleyMeadowGrass", false);
    size_t overlay = b.layer("ValleyMeadowGrassBlend", true);
    ContourScene() {
        for (int z = 40; z <= 45; ++z)
            for (int x = 40; x <= 45; ++x) b.height(x, z) = -0.5f;
        b.water(42.5f, 42.5f);
        for (int r = 39; r <= 45; ++r)
            for (int c = 39; c <= 45; ++c) b.quad(silt, c, r);
        for (int r = 40; r <= 44; ++r)
            for (int c = 46; c <= 50; ++c) b.quad(meadow, c, r);
        OxGrassBatch grass;
        grass.batch_name = "MeadowGrass";
        for (auto [x, y, z] : {std::tuple{43.5f, 0.3f, 43.5f}, {43.5f, 0.29f, 43.6f}, {60.5f, -1.0f, 60.5f}}) {
            OxGrassInstance g;
            g.pos_scale = {x, y, z, 1.0f};
            grass.instances.push_back(g);
        }
        b.map.grass_batches.push_back(grass);
    }
};

bool same_map(const OxMap& a, const OxMap& b) {
    return ox_map_geometry_bytes(a) == ox_map_geometry_bytes(b) && ox_map_meta_json(a) == ox_map_meta_json(b);
}

TEST(ContourGrass, EachFailedPreconditionLeavesTheMapUntouched) {
    struct Case {
        const char* what;
        std::function<void(ContourScene&)> edit;
    };
    const Case cases[] = {
        {"another map", [](ContourScene& s) { s.b.map.map_name = "ithmar"; }},
        {"a name with a trailing space", [](ContourScene& s) { s.b.map.map_name = "varneth "; }},
        {"short heights", [](ContourScene& s) { s.b.map.heights.resize(65535); }},
        {"short attributes", [](ContourScene& s) { s.b.map.attributes.clear(); }},
        {"no water vertex", [](ContourScene& s) { s.b.map.water_vertices.clear(); }},
        {"no meadow overlay", [](ContourScene& s) { s.b.map.terrain_layers[s.overlay].is_blend_layer = false; }},
        {"no silt layer", [](ContourScene& s) { s.b.map.terrain_layers[s.silt].is_blend_layer = true; }},
        {"no bank anchored to meadow or cliff",
         [](ContourScene& s) { s.b.map.terrain_layers[s.meadow].material.material_name = "TownCobblestone"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContourScene s;
        c.edit(s);
        OxMap map = s.b.build();
        const OxMap read = map;
        apply_contour_grass(map);
        EXPECT_TRUE(same_map(map, read));
    }
}

TEST(ContourGrass, RepaintsTheBankWithSiltAndFadedMeadow) {
    ContourScene s;
    s.b.map.map_name = "Varneth";
    OxMap map = s.b.build();
    const size_t vertices = map.terrain_vertices.size();
    apply_contour_grass(map);

    // Every pond cell gets one silt quad of its own; the old silt triangles are gone.
    const OxTerrainLayerDraw& silt = map.terrain_layers[s.silt];
    ASSERT_EQ(silt.index_count, 49u * 6u);
    for (uint32_t i = silt.first_index; i < silt.first_index + silt.index_count; ++i)
        EXPECT_GE(map.terrain_indices[i], vertices);
    EXPECT_EQ(map.terrain_layers[s.meadow].index_count, 25u * 6u) << "meadow cells are not repainted";
    // Meadow quads only where a corner touches open meadow: the pond's eastern column.
    const OxTerrainLayerDraw& overlay = map.terrain_layers[s.overlay];
    EXPECT_EQ(overlay.index_count, 7u * 6u);
    for (uint32_t i = overlay.first_index; i < overlay.first_index + overlay.index_count; ++i) {
        const MapTerrainVertex& v = map.terrain_vertices[map.terrain_indices[i]];
        EXPECT_GE(v.position.x, 45.0f);
        EXPECT_EQ(v.color.a, v.position.x == 46.0f && v.position.z >= 40.0f && v.position.z <= 45.0f ? 1.0f : 0.0f)
            << v.position.x << "," << v.position.z;
        EXPECT_FLOAT_EQ(v.uv.x, 0.25f * v.position.x);
        EXPECT_EQ(v.tangent, glm::vec4(1, 0, 0, 1));
    }
    uint32_t next = 0;
    for (const OxTerrainLayerDraw& l : map.terrain_layers) {
        EXPECT_EQ(l.first_index, next);
        next += l.index_count;
    }
    EXPECT_EQ(next, map.terrain_indices.size());

    // Grass below wl + 0.3 in a repainted cell goes; at wl + 0.3, or outside, it stays.
    const auto& grass = map.grass_batches[0].instances;
    ASSERT_EQ(grass.size(), 2u);
    EXPECT_EQ(grass[0].pos_scale.y, 0.3f);
    EXPECT_EQ(grass[1].pos_scale.y, -1.0f);
}

TEST(ContourGrass, QuadsSplitAlongTheFlatterDiagonal) {
    struct Case {
        float h00;
        std::vector<uint32_t> split;
    };
    const Case cases[] = {
        {0.015f, {0, 3, 2, 0, 2, 1}},  // |h10 - h01| + 0.015 equals |h00 - h11|
        {0.02f, {0, 3, 1, 1, 3, 2}},
        {0.01f, {0, 3, 2, 0, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h00);
        ContourScene s;
        s.b.height(42, 42) = c.h00;
        s.b.height(43, 42) = s.b.height(42, 43) = s.b.height(43, 43) = 0.0f;
        OxMap map = s.b.build();
        apply_contour_grass(map);
        const OxTerrainLayerDraw& silt = map.terrain_layers[s.silt];
        bool found = false;
        for (uint32_t i = silt.first_index; i < silt.first_index + silt.index_count; i += 6) {
            const uint32_t b = map.terrain_indices[i];
            const glm::vec3 p = map.terrain_vertices[b].position;
            if (p.x != 42.0f || p.z != 42.0f) continue;
            found = true;
            EXPECT_EQ(p.y, c.h00);
            std::vector<uint32_t> split;
            for (uint32_t k = 0; k < 6; ++k) split.push_back(map.terrain_indices[i + k] - b);
            EXPECT_EQ(split, c.split);
        }
        EXPECT_TRUE(found);
    }
}

TEST(ContourGrass, ARepaintedPointTakesItsLastVertexBrightEnough) {
    // The silt quad's corner on point (42, 42) takes the colour of the last vertex on the point
    // above luminance 0.08; with none, 0.82. The scene's own vertices there are 0.5 grey.
    struct Case {
        const char* what;
        std::vector<float> appended;  // grey of vertices added on the point after all others
        bool darken_own;               // the scene's own vertices on the point made 0.05 grey
        float expected;
    };
    const Case cases[] = {
        {"the scene's own", {}, false, 0.5f},
        {"a dark vertex last", {0.05f}, false, 0.5f},
        {"a dark vertex at the limit", {0.08f}, false, 0.5f},
        {"a brighter vertex last", {0.7f}, false, 0.7f},
        {"bright then dark", {0.7f, 0.01f}, false, 0.7f},
        {"only dark vertices", {0.01f}, true, 0.82f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContourScene s;
        if (c.darken_own)
            for (MapTerrainVertex& v : s.b.map.terrain_vertices)
                if (v.position.x == 42.0f && v.position.z == 42.0f) v.color = glm::vec4(glm::vec3(0.05f), v.color.a);
        for (float grey : c.appended) s.b.vertex({42.0f, 0.0f, 42.03f}, glm::vec4(glm::vec3(grey), 1.0f));
        OxMap map = s.b.build();
        const size_t vertices = map.terrain_vertices.size();
        apply_contour_grass(map);
        int corners = 0;
        const OxTerrainLayerDraw& silt = map.terrain_layers[s.silt];
        for (uint32_t i = silt.first_index; i < silt.first_index + silt.index_count; ++i) {
            const MapTerrainVertex& v = map.terrain_vertices[map.terrain_indices[i]];
            if (map.terrain_indices[i] < vertices || v.position.x != 42.0f || v.position.z != 42.0f) continue;
            ++corners;
            EXPECT_EQ(glm::vec3(v.color), glm::vec3(c.expected));
        }
        EXPECT_GT(corners, 0);
    }
}

}  // namespace
}  // namespace zo

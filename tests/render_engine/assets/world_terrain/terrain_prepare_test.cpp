#include "render_engine/assets/world_terrain/terrain_prepare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include "platform/log.h"
#include "render_engine/assets/world_terrain/terrain_test_maps.h"
#include "render_engine/assets/world_terrain/terrain_triangle_check.h"

namespace zo {
namespace {

using test::TerrainMapBuilder;

OxMap one_vertex_map(std::string name, glm::vec4 color, glm::vec3 normal = {0, 1, 0}, float y = 0.0f,
                     float tangent_w = 1.0f) {
    OxMap map;
    map.map_name = std::move(name);
    MapTerrainVertex v;
    v.position = {5.0f, y, 5.0f};
    v.normal = normal;
    v.tangent = {1.0f, 0.0f, 0.0f, tangent_w};
    v.color = color;
    map.terrain_vertices.push_back(v);
    return map;
}

TEST(TerrainPrepare, MapNameChoosesTheColourLift) {
    struct Case {
        const char* name;
        glm::vec4 in;
        glm::vec3 out;
        glm::vec3 normal = {0, 1, 0};
        float y = 0.0f;
        float tangent_w = 1.0f;
    };
    const Case cases[] = {
        {"Varneth", {0.3f, 0.3f, 0.3f, 0.5f}, glm::vec3(0.3f)},
        {"VARNETH", {0.3f, 0.3f, 0.3f, 0.5f}, glm::vec3(0.3f)},
        {"varneth ", {0.3f, 0.3f, 0.3f, 0.5f}, glm::vec3(0.545f)},  // not the starting town: default lift
        {"aurvek", {0.1f, 0.1f, 0.1f, 0.5f}, glm::vec3(0.1f)},
        {"ithmar", {0.4f, 0.4f, 0.4f, 0.5f}, glm::vec3(0.78f)},
        {"GoblinEstate", {0.0f, 0.0f, 0.0f, 0.5f}, glm::vec3(0.68f)},
        {"selvak", {0.3f, 0.3f, 0.3f, 0.5f}, glm::vec3(0.545f)},
        {"somewhere", {0.0f, 0.0f, 0.0f, 0.5f}, glm::vec3(0.44f)},
        // 0.9/0.1/0.1: L = 0.3392, scaled by 0.55872 / L; red caps at 1.1.
        {"somewhere", {0.9f, 0.1f, 0.1f, 0.5f}, {1.1f, 0.16472f, 0.16472f}},
        {"somewhere", {0.3f, 0.3f, 0.3f, 0.5f}, glm::vec3(0.3f), {0.0f, 0.5f, 0.0f}},  // too steep
        {"somewhere", {0.3f, 0.3f, 0.3f, 0.5f}, glm::vec3(0.3f), {0, 1, 0}, -0.25f},     // too low
        {"somewhere", {0.3f, 0.3f, 0.3f, 0.5f}, glm::vec3(0.3f), {0, 1, 0}, 0.0f, -1.25f},
        {"ithmar", {0.3f, 0.3f, 0.3f, 0.5f}, glm::vec3(0.755f), {0, 1, 0}, 0.0f, -1.25f},  // strong ignores w
        {"somewhere", {0.44f, 0.44f, 0.44f, 0.5f}, glm::vec3(0.44f)},  // already bright enough
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.in.r);
        OxMap map = one_vertex_map(c.name, c.in, c.normal, c.y, c.tangent_w);
        terrain_prepare_map(map);
        const glm::vec4 got = map.terrain_vertices[0].color;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.out[k], 1e-4f) << k;
        EXPECT_EQ(got.a, 0.5f);
    }
}

TEST(TerrainPrepare, ShoreBlendWeightCountsMatchingCells) {
    const TerrainMapRules rules = terrain_map_rules("selvak");
    const float expected[5] = {0.0f, 0.72f, 0.92f, 1.0f, 1.0f};
    const std::pair<int, int> cells[4] = {{9, 9}, {10, 9}, {9, 10}, {10, 10}};
    for (int n = 0; n <= 4; ++n) {
        TerrainMapBuilder b("selvak", 0.0f, 1.0f, 2);
        for (int k = 0; k < n; ++k) b.tile(cells[k].first, cells[k].second) = k % 2 ? 13 : 0;
        EXPECT_FLOAT_EQ(shore_blend_weight(b.map, rules, 10, 10), expected[n]) << n;
    }
    TerrainMapBuilder corner("selvak", 0.0f, 1.0f, 2);
    corner.tile(0, 0) = 1;  // all four clamped cells of point (0, 0) are this one
    EXPECT_FLOAT_EQ(shore_blend_weight(corner.map, rules, 0, 0), 1.0f);
}

// A ground quad of tile `tile` at cell (10, 10) and an empty overlay; cell (9, 9) weighs 0.72 at
// grid point (10, 10).
struct BlendScene {
    TerrainMapBuilder b;
    size_t ground, overlay;
    explicit BlendScene(std::string name, uint8_t tile = 2) : b(std::move(name), 0.0f, 1.0f, 99) {
        ground = b.layer("Ground", false);
        overlay = b.layer("ValleyMeadowGrassBlend", true);
        b.tile(10, 10) = tile;
        b.tile(9, 9) = 0;
    }
};

TEST(TerrainPrepare, ShoreBlendCopiesSelectedTrianglesIntoTheOverlay) {
    BlendScene s("Selvak");
    s.b.quad(s.ground, 10, 10, 0.5f);
    OxMap map = s.b.build();
    const std::vector<MapTerrainVertex> before = map.terrain_vertices;
    terrain_prepare_map(map);

    ASSERT_EQ(map.terrain_vertices.size(), 10u);  // two triangles copied
    const OxTerrainLayerDraw& ground = map.terrain_layers[s.ground];
    const OxTerrainLayerDraw& overlay = map.terrain_layers[s.overlay];
    EXPECT_EQ(ground.first_index, 0u);
    EXPECT_EQ(ground.index_count, 6u);
    EXPECT_EQ(overlay.first_index, 6u);
    ASSERT_EQ(overlay.index_count, 6u);
    for (uint32_t k = 0; k < 6; ++k) {
        const MapTerrainVertex& copy = map.terrain_vertices[map.terrain_indices[6 + k]];
        const MapTerrainVertex& src = map.terrain_vertices[map.terrain_indices[k]];
        EXPECT_EQ(copy.position, src.position);
        const bool weighted = copy.position.x == 10.0f && copy.position.z == 10.0f;
        EXPECT_FLOAT_EQ(copy.color.a, weighted ? 0.5f * 0.72f : 0.0f);
        EXPECT_FLOAT_EQ(copy.uv.x, 0.25f * copy.position.x);
        EXPECT_FLOAT_EQ(copy.uv.y, 1.0f - 0.25f * copy.position.z);
    }
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(std::memcmp(&before[i], &map.terrain_vertices[i], sizeof(MapTerrainVertex)), 0) << i;
}

TEST(TerrainPrepare, ShoreBlendLeavesCellsThatDoNotQualify) {
    struct Case {
        const char* what;
        const char* map;
        uint8_t tile;
        std::function<void(BlendScene&)> edit;
    };
    const Case cases[] = {
        {"weights sum below 0.05", "selvak", 2, [](BlendScene& s) { s.b.tile(9, 9) = 99; }},
        {"already covered", "selvak", 2, [](BlendScene& s) { s.b.quad(s.overlay, 10, 10, 1.0f); }},
        {"blocked corner cell", "selvak", 2, [](BlendScene& s) { s.b.attr(11, 11) = 0x08; }},
        {"not a copy tile", "selvak", 3, [](BlendScene&) {}},
        {"no overlay layer", "selvak", 2,
         [](BlendScene& s) { s.b.map.terrain_layers[s.overlay].material.material_name = "Other"; }},
        {"overlay not a blend layer", "selvak", 2, [](BlendScene& s) { s.b.map.terrain_layers[s.overlay].is_blend_layer = false; }},
        {"aurvek has no shore blend", "aurvek", 2, [](BlendScene&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlendScene s(c.map, c.tile);
        s.b.quad(s.ground, 10, 10, 0.5f);
        c.edit(s);
        OxMap map = s.b.build();
        const size_t vertices = map.terrain_vertices.size();
        const std::vector<uint32_t> indices = map.terrain_indices;
        terrain_prepare_map(map);
        EXPECT_EQ(map.terrain_vertices.size(), vertices);
        EXPECT_EQ(map.terrain_indices, indices);
    }
}

TEST(TerrainPrepare, CopiedVertexFarOutsideTheGridTakesTheLastGridColumn) {
    BlendScene s("selvak");
    s.b.tile(106, 10) = 2;
    s.b.tile(105, 9) = 0;
    const uint32_t a = s.b.vertex({10.0f, 1.0f, 10.0f}, glm::vec4(1.0f));
    const uint32_t b = s.b.vertex({10.0f, 1.0f, 11.0f}, glm::vec4(1.0f));
    const uint32_t c = s.b.vertex({300.0f, 1.0f, 10.0f}, glm::vec4(1.0f));
    s.b.triangle(s.ground, a, b, c);  // mean x 106.67: cell (106, 10)
    OxMap map = s.b.build();
    terrain_prepare_map(map);
    ASSERT_EQ(map.terrain_layers[s.overlay].index_count, 3u);
    const MapTerrainVertex& far = map.terrain_vertices[map.terrain_indices[map.terrain_layers[s.overlay].first_index + 2]];
    EXPECT_EQ(far.position.x, 300.0f);
    EXPECT_FLOAT_EQ(far.uv.x, 63.75f);
}

TEST(TerrainPrepare, IthmarCopiesOnlyIntoTheSnowOverlay) {
    TerrainMapBuilder b("ITHMAR", 0.0f, 1.0f, 99);
    const size_t ground = b.layer("Ground", false);
    const size_t meadow = b.layer("ValleyMeadowGrassBlend", true);
    const size_t snow = b.layer("SnowfieldBlanketBlend", true);
    b.tile(10, 10) = 7;
    b.tile(9, 9) = 1;
    b.quad(ground, 10, 10);
    OxMap map = b.build();
    terrain_prepare_map(map);
    EXPECT_EQ(map.terrain_layers[meadow].index_count, 0u);
    EXPECT_EQ(map.terrain_layers[snow].index_count, 6u);
}

// Maps that break the rules in many ways at once: after preparation every layer range lies in the
// index buffer, names only existing vertices, and the ranges follow one another.
TEST(TerrainPrepare, PreparedMapsHaveValidContiguousLayerRanges) {
    const char* names[] = {"varneth", "ithmar", "selvak", "arena", "bastiondefense", "tiraval", "aurvek", "other"};
    std::vector<std::string> lines;
    set_log_sink([&](std::string_view line) { lines.emplace_back(line); });
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        OxMap map = test::terrain_fixture_map(names[seed % 8], 40, 80);
        auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
        const float nan = std::numeric_limits<float>::quiet_NaN();
        for (int k = 0; k < 200; ++k) map.heights[pick(map.heights.size())] = nan;
        for (int k = 0; k < 20; ++k) map.terrain_vertices[pick(map.terrain_vertices.size())].position.x = nan;
        map.terrain_vertices[pick(map.terrain_vertices.size())].position.z = 1e30f;
        map.terrain_vertices[pick(map.terrain_vertices.size())].position.x = -1e30f;
        map.water_vertices[pick(map.water_vertices.size())].position.x = nan;
        const size_t bad = seed % 3;
        for (size_t k = 0; k < bad; ++k)
            map.terrain_indices[pick(map.terrain_indices.size())] = static_cast<uint32_t>(map.terrain_vertices.size() + k);
        if (seed % 4 == 0) map.attributes.resize(100);
        if (seed % 5 == 0) map.base_tile_layers.clear();
        if (seed % 7 == 0) map.heights.resize(65535);
        lines.clear();
        terrain_prepare_map(map);
        EXPECT_EQ(lines.size(), bad == 0 ? 0u : 1u);
        if (bad) EXPECT_EQ(lines[0].rfind("[Terrain] ", 0), 0u) << lines[0];
        uint32_t next = 0;
        for (const OxTerrainLayerDraw& l : map.terrain_layers) {
            EXPECT_EQ(l.first_index, next);
            EXPECT_EQ(l.index_count % 3, 0u);
            next = l.first_index + l.index_count;
        }
        EXPECT_EQ(next, map.terrain_indices.size());
        for (uint32_t i : map.terrain_indices) ASSERT_LT(i, map.terrain_vertices.size());
    }
    set_log_sink({});
}

TEST(TerrainPrepare, TheTriangleCheckDropsOnlyBadTrianglesAndSaysSoOnce) {
    TerrainMapBuilder b("aurvek");
    const size_t a = b.layer("A", false);
    const size_t c = b.layer("C", false);
    b.quad(a, 1, 1);
    b.quad(c, 2, 2);
    OxMap map = b.build();
    map.terrain_indices[1] = 8;  // one past the last vertex
    map.terrain_indices[11] = 4000000000u;
    std::vector<std::string> lines;
    set_log_sink([&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(terrain_drop_bad_triangles(map), 2u);
    set_log_sink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[Terrain] ", 0), 0u);
    EXPECT_EQ(map.terrain_indices, (std::vector<uint32_t>{0, 2, 1, 4, 7, 6}));
    EXPECT_EQ(map.terrain_layers[0].first_index, 0u);
    EXPECT_EQ(map.terrain_layers[0].index_count, 3u);
    EXPECT_EQ(map.terrain_layers[1].first_index, 3u);
    EXPECT_EQ(map.terrain_layers[1].index_count, 3u);
    // A sound map passes untouched and silently.
    OxMap sound = b.build();
    const std::vector<uint32_t> indices = sound.terrain_indices;
    EXPECT_EQ(terrain_drop_bad_triangles(sound), 0u);
    EXPECT_EQ(sound.terrain_indices, indices);
}

TEST(TerrainPrepare, TheStartingTownIsPreparedTheSameWayEveryTime) {
    OxMap first = test::terrain_fixture_map("varneth", 30, 110);
    OxMap second = first;
    const OxMap read = first;
    terrain_prepare_map(first);
    terrain_prepare_map(second);
    // The fixture has river banks, blend edges and bare meadow: every pass has work.
    EXPECT_GT(first.terrain_vertices.size(), read.terrain_vertices.size());
    EXPECT_NE(first.heights, read.heights);
    EXPECT_GT(first.grass_batches[0].instances.size(), read.grass_batches[0].instances.size());
    EXPECT_EQ(ox_map_meta_json(first), ox_map_meta_json(second));
    EXPECT_EQ(ox_map_geometry_bytes(first), ox_map_geometry_bytes(second));
}

// FNV-1a over the bytes of everything the preparation may write.
uint64_t prepared_map_digest(const OxMap& map) {
    uint64_t h = 0xcbf29ce484222325ull;
    auto bytes = [&](const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h ^= static_cast<const uint8_t*>(p)[i];
            h *= 0x100000001b3ull;
        }
    };
    auto all = [&](const auto& v) { bytes(v.data(), v.size() * sizeof(v[0])); };
    all(map.terrain_vertices);
    all(map.terrain_indices);
    all(map.heights);
    all(map.attributes);
    for (const OxTerrainLayerDraw& l : map.terrain_layers) {
        bytes(&l.first_index, sizeof l.first_index);
        bytes(&l.index_count, sizeof l.index_count);
    }
    for (const OxGrassBatch& b : map.grass_batches) all(b.instances);
    return h;
}

TEST(TerrainPrepare, PreparedFixturesKeepTheirRecordedOutput) {
    // Recorded from the first, plainly written passes. The passes have since been reworked for
    // speed only: a different digest means the prepared map changed, which must be on purpose.
    const struct {
        const char* name;
        int32_t first, last;
        size_t vertices, indices;
        uint64_t digest;
    } cases[] = {
        {"varneth", 0, 255, 315676, 441426, 0xf212d99e1ab07b9dull},
        {"varneth", 30, 110, 45508, 58140, 0xbb372bcbc6cac322ull},
        {"ithmar", 40, 80, 7792, 11688, 0xb8bdd6bd4a6f1380ull},
        {"bastiondefense", 90, 180, 38144, 57216, 0xf77ab1ab6d537bd9ull},
        {"arena", 90, 180, 38168, 57240, 0x68173ab3ce5e1319ull},
        {"selvak", 40, 80, 7996, 11892, 0x2f3b0e60f840db8cull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " " << c.first << ".." << c.last);
        OxMap map = test::terrain_fixture_map(c.name, c.first, c.last);
        terrain_prepare_map(map);
        EXPECT_EQ(map.terrain_vertices.size(), c.vertices);
        EXPECT_EQ(map.terrain_indices.size(), c.indices);
        EXPECT_EQ(prepared_map_digest(map), c.digest) << std::hex << prepared_map_digest(map);
    }
}

TEST(TerrainPrepare, ShortGridsSkipTheirPasses) {
    OxMap map = test::terrain_fixture_map("varneth", 40, 80);
    map.heights.resize(1000);
    const OxMap read = map;
    terrain_prepare_map(map);
    // No lift on the starting town, and every other pass needs the heights.
    EXPECT_EQ(ox_map_geometry_bytes(map), ox_map_geometry_bytes(read));
    EXPECT_EQ(ox_map_meta_json(map), ox_map_meta_json(read));
}

}  // namespace
}  // namespace zo

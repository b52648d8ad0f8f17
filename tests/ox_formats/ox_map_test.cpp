#include "ox_formats/ox_map.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "vfs_pack/lz4_block.h"

namespace zo {
namespace {

using ::testing::MatchesRegex;
using ::testing::StartsWith;

std::span<const uint8_t> map_bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

OxMap sample_map(std::string name = "Lorencia") {
    OxMap m;
    m.map_name = std::move(name);
    m.water_level_y = 0.5f;
    m.heights.assign(kOxMapCells, 1.0f);
    m.attributes.assign(kOxMapCells, 0);
    m.base_tile_layers.assign(kOxMapCells, 2);
    OxTerrainLayerDraw layer;
    layer.index_count = 3;
    layer.is_blend_layer = true;
    layer.parallax_strength = 0.25f;
    layer.material = ox_default_material();
    m.terrain_layers.push_back(layer);
    OxGrassBatch grass;
    grass.batch_name = "meadow";
    grass.mesh_path = "grass/tuft.oxmesh";
    grass.material = ox_default_material();
    grass.instances.push_back({{1, 2, 3, 1}, {0.5f, 0.2f, 0.8f, 0.1f}, {1, 2, 0.5f, 0}, {0.1f, -0.1f, 0, 0}});
    grass.sector_starts = {0, 1};
    m.grass_batches.push_back(grass);
    OxPlacedObject obj;
    obj.instance_name = "bridge_1";
    obj.object_code = "ArchedFootbridge";
    obj.mesh_path = "props/ArchedFootbridge.oxmesh";
    obj.rig_path = "props/ArchedFootbridge.oxrig";
    obj.pos = {10, 0.5f, 12};
    m.placed_objects.push_back(obj);
    OxWorldLight light;
    light.pos = {5, 2, 5};
    light.color = {1, 0.5f, 0.2f};
    light.intensity = 3;
    light.range = 8;
    light.is_fire_vfx = true;
    light.flame_scale = 0.7f;
    m.lights.push_back(light);
    MapTerrainVertex tv;
    tv.position = {1, 2, 3};
    tv.uv = {0.5f, 0.25f};
    m.terrain_vertices = {tv, tv, tv};
    m.terrain_indices = {0, 1, 2, 7};  // an index past the vertices is not checked
    MapWaterVertex wv;
    wv.uv1 = {3, 4};
    m.water_vertices = {wv};
    m.water_indices = {0, 0, 0};
    return m;
}

std::vector<uint8_t> file_with_meta(const std::string& meta, std::span<const uint8_t> geometry_raw) {
    return ox_map_file(lz4_compress_size_prepended(map_bytes(meta)).value(), lz4_compress_size_prepended(geometry_raw).value());
}

void replace(std::string& s, std::string_view from, std::string_view to) {
    const size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
}

TEST(OxMapFile, RoundTripsThroughTheWriter) {
    const OxMap m = sample_map();
    auto bytes = write_ox_map(m).value();
    bytes.insert(bytes.end(), {7, 7, 7});  // ignored
    auto r = read_ox_map(bytes);
    ASSERT_TRUE(r) << error_text(r.error());
    EXPECT_EQ(r->map_name, "Lorencia");
    EXPECT_EQ(r->heights, m.heights);
    EXPECT_EQ(r->attributes, m.attributes);
    EXPECT_EQ(r->base_tile_layers, m.base_tile_layers);
    EXPECT_EQ(r->terrain_layers[0].material, m.terrain_layers[0].material);
    EXPECT_EQ(r->grass_batches[0].instances[0].rot_tint, m.grass_batches[0].instances[0].rot_tint);
    EXPECT_EQ(r->grass_batches[0].sector_starts, m.grass_batches[0].sector_starts);
    EXPECT_EQ(r->placed_objects[0].rig_path, m.placed_objects[0].rig_path);
    EXPECT_EQ(r->lights[0].flame_scale, 0.7f);
    EXPECT_EQ(r->terrain_indices, m.terrain_indices);
    ASSERT_EQ(r->terrain_vertices.size(), 3u);
    EXPECT_EQ(r->terrain_vertices[2].position, glm::vec3(1, 2, 3));
    ASSERT_EQ(r->water_vertices.size(), 1u);
    EXPECT_EQ(r->water_vertices[0].uv1, glm::vec2(3, 4));
    EXPECT_EQ(r->walkable_layer, nullptr);
}

TEST(OxMapFile, RejectsBadFiles) {
    const OxMap m = sample_map("Name");
    const auto good = write_ox_map(m).value();
    auto magic = good;
    magic[3] = 'm';
    auto past_end = good;
    past_end[12] += 1;
    std::vector<uint8_t> sixteen(good.begin(), good.begin() + 8);
    sixteen.resize(16, 0);
    const auto raw = ox_map_geometry_bytes(m);
    const std::string meta = ox_map_meta_json(m);
    auto plus_one = raw;
    plus_one.push_back(0);
    auto minus_one = raw;
    minus_one.pop_back();

    struct Case { const char* name; std::vector<uint8_t> bytes; std::string message; size_t causes; };
    const Case cases[] = {
        {"15 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 15), "Invalid .oxmap file header", 0},
        {"bad magic", magic, "Invalid .oxmap file header", 0},
        {"sizes past the end", past_end, "Corrupted section size in .oxmap", 0},
        {"16 bytes, sizes 0/0", sixteen, "Failed to decompress .oxmap metadata", 1},
        {"metadata not LZ4", ox_map_file(std::vector<uint8_t>{5, 0, 0, 0, 0xF0}, {}), "Failed to decompress .oxmap metadata", 1},
        {"geometry + 1", file_with_meta(meta, plus_one), "Mismatched geometry buffer size in .oxmap 'Name'", 0},
        {"geometry - 1", file_with_meta(meta, minus_one), "Mismatched geometry buffer size in .oxmap 'Name'", 0},
        {"geometry not LZ4", ox_map_file(lz4_compress_size_prepended(map_bytes(meta)).value(), std::vector<uint8_t>{1, 2}),
         "Failed to decompress .oxmap geometry", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = read_ox_map(c.bytes);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, c.message);
        EXPECT_EQ(r.error().causes.size(), c.causes);
    }

    // Broken metadata and broken geometry: the JSON error, unchanged.
    auto both = read_ox_map(ox_map_file(lz4_compress_size_prepended(map_bytes(meta + "x")).value(), std::vector<uint8_t>{1}));
    ASSERT_FALSE(both);
    EXPECT_THAT(both.error().message, MatchesRegex("trailing characters at line 1 column [0-9]+"));
    EXPECT_TRUE(both.error().causes.empty());

    // Counts 0 and an empty geometry: a map without geometry.
    OxMap bare = sample_map();
    bare.terrain_vertices.clear();
    bare.terrain_indices.clear();
    bare.water_vertices.clear();
    bare.water_indices.clear();
    auto r = read_ox_map(write_ox_map(bare).value());
    ASSERT_TRUE(r) << error_text(r.error());
    EXPECT_TRUE(r->terrain_vertices.empty() && r->water_indices.empty());
}

TEST(OxMapFile, RecordRules) {
    const OxMap m = sample_map();
    const auto raw = ox_map_geometry_bytes(m);
    const std::string meta = ox_map_meta_json(m);

    std::string defaults = meta;
    replace(defaults, R"(,"flame_scale":0.7)", "");
    replace(defaults, R"(,"sector_starts":[0,1])", "");
    replace(defaults, R"("rig_path":"props/ArchedFootbridge.oxrig",)", "");
    auto r = read_ox_map(file_with_meta(defaults, raw));
    ASSERT_TRUE(r) << error_text(r.error());
    EXPECT_EQ(r->lights[0].flame_scale, 0.0f);
    EXPECT_TRUE(r->grass_batches[0].sector_starts.empty());
    EXPECT_EQ(r->placed_objects[0].rig_path, std::nullopt);

    struct Case { const char* name; std::string from, to; const char* message; };
    const Case cases[] = {
        {"no is_tavern_roof", R"(,"is_tavern_roof":false)", "", "missing field `is_tavern_roof`"},
        {"no water_index_count", R"(,"water_index_count":3)", "", "missing field `water_index_count`"},
        {"attribute 256", R"("attributes":[0,)", R"("attributes":[256,)", "invalid value: integer `256`, expected u8"},
        {"light as array of 4", R"({"pos":[5,2,5],"color":[1,0.5,0.2],"intensity":3,"range":8,"is_fire_vfx":true,"flame_scale":0.7})",
         "[[5,2,5],[1,0.5,0.2],3,8]", "invalid length 4, expected struct OxWorldLight with 6 elements"},
        {"object as number", R"("placed_objects":[{)", R"("placed_objects":[1,{)", "invalid type: integer `1`, expected struct OxPlacedObject"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = meta;
        replace(text, c.from, c.to);
        auto e = read_ox_map(file_with_meta(text, raw));
        ASSERT_FALSE(e);
        EXPECT_THAT(e.error().message, StartsWith(c.message));
    }
    // The array form of a light may stop before flame_scale.
    std::string array_light = meta;
    replace(array_light, R"({"pos":[5,2,5],"color":[1,0.5,0.2],"intensity":3,"range":8,"is_fire_vfx":true,"flame_scale":0.7})",
            "[[5,2,5],[1,0.5,0.2],3,8,true]");
    auto a = read_ox_map(file_with_meta(array_light, raw));
    ASSERT_TRUE(a) << error_text(a.error());
    EXPECT_EQ(a->lights[0].range, 8.0f);

    // Short grids load as they are.
    OxMap shortm = sample_map();
    shortm.heights.resize(10);
    shortm.attributes.clear();
    auto s = read_ox_map(write_ox_map(shortm).value());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->heights.size(), 10u);
}

TEST(OxMapFile, TheVertexAndIndexListsAreReadWithTheRoomAskedFor) {
    const OxMap m = sample_map();
    const std::vector<uint8_t> file = write_ox_map(m).value();
    const struct { size_t vertices, indices; } rooms[] = {{0, 0}, {1, 0}, {0, 1}, {8180, 24540}};
    for (const auto [room, index_room] : rooms) {
        SCOPED_TRACE(testing::Message() << room << " " << index_room);
        auto r = read_ox_map(file, room, index_room);
        ASSERT_TRUE(r) << error_text(r.error());
        ASSERT_EQ(r->terrain_vertices.size(), m.terrain_vertices.size());
        EXPECT_GE(r->terrain_vertices.capacity(), m.terrain_vertices.size() + room);
        ASSERT_EQ(r->terrain_indices.size(), m.terrain_indices.size());
        EXPECT_GE(r->terrain_indices.capacity(), m.terrain_indices.size() + index_room);
        EXPECT_EQ(std::memcmp(r->terrain_vertices.data(), m.terrain_vertices.data(),
                              m.terrain_vertices.size() * sizeof(MapTerrainVertex)), 0);
        EXPECT_EQ(r->terrain_indices, m.terrain_indices);
    }
}

TEST(OxMapFile, SkyMapSafeZone) {
    struct Case { const char* name; size_t cells; bool applies; };
    const Case cases[] = {{"aUrVeK", kOxMapCells, true}, {"AURVEK", kOxMapCells + 5, true},
                          {"aUrVeK", kOxMapCells - 1, false}, {"Aurvek2", kOxMapCells, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.cells);
        OxMap m = sample_map(c.name);
        m.attributes.assign(c.cells, 0x02);
        m.attributes[12 * 256 + 11] = 0x10;
        m.attributes[17 * 256 + 19] = 0x04;
        auto r = read_ox_map(write_ox_map(m).value());
        ASSERT_TRUE(r);
        const auto& a = r->attributes;
        EXPECT_EQ(a[12 * 256 + 10], c.applies ? 0x03 : 0x02);
        EXPECT_EQ(a[17 * 256 + 18], c.applies ? 0x03 : 0x02);
        EXPECT_EQ(a[12 * 256 + 11], 0x10);
        EXPECT_EQ(a[17 * 256 + 19], 0x04);
        EXPECT_EQ(a[12 * 256 + 20], 0x02);
        EXPECT_EQ(a[18 * 256 + 10], 0x02);
        EXPECT_EQ(a[11 * 256 + 10], 0x02);
        EXPECT_EQ(a[12 * 256 + 9], 0x02);
    }
}

}  // namespace
}  // namespace zo

#include "render_engine/assets/map_loading.h"

#include <gtest/gtest.h>

#include <fstream>

#include "render_engine/assets/low_detail_mode.h"
#include "render_engine/assets/packs_dir.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "tests/render_engine/assets/asset_test_support.h"
#include "tests/support/temp_dir.h"

namespace zo {
namespace {

TEST(MapLoading, MapTableAndWaterFolders) {
    struct Case {
        uint32_t id;
        const char* path;
    };
    const Case cases[] = {{0, "maps/Varneth/Varneth.oxmap"},      {5, "maps/Varneth/Varneth.oxmap"},
                          {12, "maps/Varneth/Varneth.oxmap"},     {1, "maps/Dungeon/Dungeon.oxmap"},
                          {58, "maps/YssfalHatchery/YssfalHatchery.oxmap"},
                          {192, "maps/BastionDefense/BastionSelvak.oxmap"},
                          {200, "maps/BastionDefense/BastionYssfal.oxmap"}, {201, "maps/Varneth/Varneth.oxmap"}};
    for (const Case& c : cases) EXPECT_EQ(map_file_for_id(c.id), c.path) << c.id;
    EXPECT_EQ(water_folder_for_map("goblinestate"), "maps/Tiraval/Water");
    EXPECT_EQ(water_folder_for_map("ARENA"), "maps/Arena/Water");
    EXPECT_EQ(water_folder_for_map("Ithmar"), "maps/Varneth/Water");
    EXPECT_EQ(terrain_cache_limit(false), 6u);
    EXPECT_EQ(terrain_cache_limit(true), 2u);
}

OxPlacedObject placed(std::string mesh, float x, float z) {
    OxPlacedObject o;
    o.mesh_path = std::move(mesh);
    o.pos = {x, 0.0f, z};
    return o;
}

// Maps are served as loose files of a program folder (so a test can take one away), meshes from
// the packs.
struct MapLoadingRun : ::testing::Test {
    test::TempDir dir;
    test::NullGpu gpu = test::make_null_gpu();
    EnginePipelines pipelines;
    LoadedAssets assets;

    void SetUp() override {
        set_program_dir_override(dir / "bin");
        assets.packs = std::make_shared<const PackSet>(test::pack_set_of(
            dir / "packs", {{"maps/Selvak/Objects/Near.oxmesh", test::one_triangle_mesh_file("Near")},
                            {"maps/Selvak/Objects/Far.oxmesh", test::one_triangle_mesh_file("Far")},
                            {"maps/Selvak/Objects/StoneBridge.oxmesh", test::one_triangle_mesh_file("StoneBridge")},
                            {"maps/Varneth/Varneth.oxmap", test::small_map_file("PackVarneth")}}));
    }
    void TearDown() override {
        set_program_dir_override(std::nullopt);
        low_detail_mode = false;
        release_loaded_assets(gpu.device, assets);
    }
    void put_map(std::string_view path, std::vector<uint8_t> bytes) {
        const auto file = dir / "bin" / "user_maps" / normalize_asset_path(path);
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(write_file_atomic(file, bytes));
    }
    void remove_map(std::string_view path) {
        std::filesystem::remove(dir / "bin" / "user_maps" / normalize_asset_path(path));
    }
    Result<OxMap> load(uint32_t id, std::optional<glm::vec2> hero = std::nullopt) {
        return load_map_by_id(assets, gpu.device, gpu.queue, pipelines, id, hero);
    }
};

TEST_F(MapLoadingRun, ALooseStartingMapWinsAndIsTakenAsItIs) {
    // A fresh load of the loaded map (0, as after the boot) replaces it; nothing is cached.
    auto pack_copy = load(0);
    ASSERT_TRUE(pack_copy) << error_text(pack_copy.error());
    EXPECT_EQ(pack_copy->map_name, "PackVarneth");
    EXPECT_TRUE(assets.terrain.per_map_fixes);
    EXPECT_TRUE(assets.terrain_cache.empty());
    put_map("maps/Varneth/Varneth.oxmap", test::small_map_file("LooseVarneth"));
    auto loose = load(0);
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->map_name, "LooseVarneth");
    EXPECT_FALSE(assets.terrain.per_map_fixes);
    EXPECT_TRUE(assets.terrain_cache.empty());
    // Numbers outside the table load the starting map too.
    for (uint32_t id : {5u, 12u}) {
        auto other = load(id);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->map_name, "LooseVarneth");
    }
    EXPECT_EQ(assets.recent_map_ids, (std::vector<uint32_t>{0, 5}));
}

TEST_F(MapLoadingRun, ReturningToALeftMapTakesItsTerrainFromTheCache) {
    put_map("maps/Ithmar/Ithmar.oxmap", test::small_map_file("Ithmar"));
    put_map("maps/Selvak/Selvak.oxmap",
            test::small_map_file("Selvak", {placed("maps/Selvak/Objects/Far.oxmesh", 200, 200)}));
    ASSERT_TRUE(load(2, glm::vec2(10, 10)));
    ASSERT_TRUE(load(3, glm::vec2(10, 10)));
    ASSERT_TRUE(assets.mesh_stream_rx);  // the far mesh streams
    const auto stream_flag = assets.stream_stop;

    remove_map("maps/Ithmar/Ithmar.oxmap");  // any read of map 2 would now fail
    auto back = load(2, glm::vec2(10, 10));
    ASSERT_TRUE(back) << error_text(back.error());
    EXPECT_EQ(back->map_name, "Ithmar");
    EXPECT_EQ(assets.loaded_map_id, 2u);
    EXPECT_EQ(assets.terrain.map.map_name, "Ithmar");
    EXPECT_EQ(assets.recent_map_ids, (std::vector<uint32_t>{0, 3}));  // 0: the boot's map
    EXPECT_EQ(assets.terrain_cache.at(3).map.map_name, "Selvak");
    // The stream of map 3 goes on.
    EXPECT_EQ(assets.stream_stop, stream_flag);
    EXPECT_FALSE(stream_flag->load());
    EXPECT_TRUE(assets.mesh_stream_rx);
}

TEST_F(MapLoadingRun, TheOldestLeftMapIsEvictedBeyondTheLimit) {
    const uint32_t ids[] = {1, 2, 3, 4, 6, 7, 8, 9};
    for (uint32_t id : ids) put_map(map_file_for_id(id), test::small_map_file(std::to_string(id)));
    for (uint32_t id : ids) ASSERT_TRUE(load(id)) << id;
    // Left in order: 0 (the boot's map), 1, 2, ... 8; the six most recent stay.
    EXPECT_FALSE(assets.terrain_cache.contains(1));
    EXPECT_EQ(assets.recent_map_ids, (std::vector<uint32_t>{2, 3, 4, 6, 7, 8}));
    EXPECT_EQ(assets.terrain_cache.size(), 6u);
    low_detail_mode = true;  // reduced resolution keeps two
    ASSERT_TRUE(load(1));
    EXPECT_EQ(assets.recent_map_ids, (std::vector<uint32_t>{8, 9}));
    EXPECT_EQ(assets.terrain_cache.size(), 2u);
}

TEST_F(MapLoadingRun, NearAndWalkableMeshesLoadNowTheRestStreams) {
    // Hero at (100, 100): 28 cells is near, 28.01 streams; a bridge is loaded however far.
    put_map("maps/Selvak/Selvak.oxmap",
            test::small_map_file("Selvak", {placed("maps/Selvak/Objects/Near.oxmesh", 128.0f, 100.0f),
                                            placed("maps/Selvak/Objects/Far.oxmesh", 128.01f, 100.0f),
                                            placed("maps/Selvak/Objects/StoneBridge.oxmesh", 250.0f, 250.0f)}));
    assets.deferred_meshes = {"maps/selvak/objects/near.oxmesh", "maps/selvak/objects/far.oxmesh", "other.oxmesh"};
    auto map = load(3, glm::vec2(100.0f, 100.0f));
    ASSERT_TRUE(map) << error_text(map.error());
    EXPECT_TRUE(assets.mesh_registry.contains("maps/selvak/objects/near.oxmesh"));
    EXPECT_TRUE(assets.mesh_registry.contains("maps/selvak/objects/stonebridge.oxmesh"));
    EXPECT_FALSE(assets.mesh_registry.contains("maps/selvak/objects/far.oxmesh"));
    EXPECT_EQ(assets.deferred_meshes, PathSet{"other.oxmesh"});
    ASSERT_TRUE(assets.mesh_stream_rx);
    StreamedMesh streamed;
    ASSERT_EQ(assets.mesh_stream_rx->recv_timeout(streamed, std::chrono::seconds(10)), RecvStatus::Value);
    EXPECT_EQ(streamed.path, "maps/selvak/objects/far.oxmesh");
}

TEST_F(MapLoadingRun, AFailedMapKeepsThePreviousTerrainAndIsNotReadEveryFrame) {
    put_map("maps/Ithmar/Ithmar.oxmap", test::small_map_file("Ithmar"));
    ASSERT_TRUE(load(2));
    auto failed = load(3);
    ASSERT_FALSE(failed);
    EXPECT_NE(error_text(failed.error()).find("maps/selvak/selvak.oxmap"), std::string::npos);
    EXPECT_EQ(assets.loaded_map_id, 2u);
    EXPECT_EQ(assets.terrain.map.map_name, "Ithmar");
    // The file appears, but the next frames get the remembered error without reading.
    put_map("maps/Selvak/Selvak.oxmap", test::small_map_file("Selvak"));
    auto again = load(3);
    ASSERT_FALSE(again);
    EXPECT_EQ(error_text(again.error()), error_text(failed.error()));
    EXPECT_EQ(assets.failed_map_loads.at(3).wait, kMapRetryFirstWait);
    // Once the wait is over it is read again.
    assets.failed_map_loads.at(3).retry_at = std::chrono::steady_clock::now() - std::chrono::milliseconds(1);
    auto later = load(3);
    ASSERT_TRUE(later) << error_text(later.error());
    EXPECT_EQ(later->map_name, "Selvak");
    EXPECT_FALSE(assets.failed_map_loads.contains(3));
}

}  // namespace
}  // namespace zo

// The running client prepares pack maps on a map change, and takes override maps as they are (the
// starting map's preparation at boot is a case of the boot sequence's tests).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ox_formats/ox_mesh.h"
#include "render_engine/assets/asset_test_support.h"
#include "render_engine/assets/map_loading.h"
#include "render_engine/assets/packs_dir.h"
#include "render_engine/assets/world_terrain/terrain_prepare.h"
#include "render_engine/assets/world_terrain/terrain_prepare_pair.h"
#include "render_engine/assets/world_terrain/terrain_test_maps.h"
#include "render_engine/assets/world_terrain/terrain_triangle_check.h"
#include "render_engine/assets/world_terrain/terrain_upload.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "tests/support/temp_dir.h"
#include "vfs_pack/asset_path.h"

namespace zo {
namespace {

using test::map_bytes;
using test::prepared_pair;
using test::PreparedPair;

OxMap dark_selvak() {
    test::TerrainMapBuilder b("Selvak");
    b.quad(b.layer("Ground", false), 10, 10, 1.0f, glm::vec3(0.0f));
    return b.build();
}

struct TerrainPrepareMapChange : ::testing::Test {
    test::TempDir dir;
    test::NullGpu gpu = test::make_null_gpu();
    EnginePipelines pipelines;
    LoadedAssets assets;
    std::vector<uint8_t> varneth = map_bytes(test::terrain_fixture_map("Varneth", 40, 70));
    std::vector<uint8_t> selvak = map_bytes(dark_selvak());

    void SetUp() override {
        set_program_dir_override(dir / "bin");
        assets.packs = std::make_shared<const PackSet>(test::pack_set_of(
            dir / "packs", {{"maps/Varneth/Varneth.oxmap", varneth},
                            {"maps/Selvak/Selvak.oxmap", selvak},
                            {"grass/tuft.oxmesh", test::one_triangle_mesh_file("tuft")},
                            {"plants/flower.oxmesh", test::one_triangle_mesh_file("flower")}}));
    }
    void TearDown() override {
        set_program_dir_override(std::nullopt);
        release_loaded_assets(gpu.device, assets);
    }
    void put_override(std::string_view path, const std::vector<uint8_t>& bytes) {
        const auto file = dir / "bin" / "user_maps" / normalize_asset_path(path);
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(write_file_atomic(file, bytes));
    }
};

TEST_F(TerrainPrepareMapChange, PackMapsArePreparedOverridesAreNot) {
    const PreparedPair v = prepared_pair(varneth);
    const PreparedPair s = prepared_pair(selvak);
    ASSERT_GT(s.prepared.terrain_vertices[0].color.r, 0.4f) << "the dark ground is lifted";

    // Every load reads its file: no map comes back from the cache of left maps.
    auto load = [&](uint32_t id) {
        assets.terrain_cache.clear();
        assets.recent_map_ids.clear();
        auto map = load_map_by_id(assets, gpu.device, gpu.queue, pipelines, id, std::nullopt);
        EXPECT_TRUE(map) << id << ": " << (map ? "" : error_text(map.error()));
        return map.has_value();
    };
    ASSERT_TRUE(load(3));
    EXPECT_EQ(ox_map_geometry_bytes(assets.terrain.map), ox_map_geometry_bytes(s.prepared));
    ASSERT_TRUE(load(0));
    EXPECT_EQ(ox_map_geometry_bytes(assets.terrain.map), ox_map_geometry_bytes(v.prepared));

    put_override("maps/Varneth/Varneth.oxmap", varneth);
    put_override("maps/Selvak/Selvak.oxmap", selvak);
    ASSERT_TRUE(load(3));
    EXPECT_EQ(ox_map_geometry_bytes(assets.terrain.map), ox_map_geometry_bytes(s.read));
    ASSERT_TRUE(load(0));
    EXPECT_EQ(ox_map_geometry_bytes(assets.terrain.map), ox_map_geometry_bytes(v.read));
    EXPECT_EQ(assets.terrain.map.heights, v.read.heights);
}

}  // namespace
}  // namespace zo

// Mesh prefetch: the pet table, the 24- and 15.5-tile ranges, the account screens and the rule that a
// registered (or known-missing) mesh never reaches the loader again.
#include "render_engine/engine/scene/mesh_prefetch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "render_engine/assets/mesh_registry.h"
#include "render_engine/assets/mesh_stream_test_support.h"
#include "render_engine/engine/engine_state.h"

namespace zo {
namespace {

using ::testing::Contains;
using ::testing::Not;

constexpr std::string_view kPrefetchSword = "items/test/sword.oxmesh";
constexpr std::string_view kPrefetchImp = "items/pets/imp/imp.oxmesh";

TEST(PetMeshPath, TableAndRediroColours) {
    struct Case {
        int32_t id;
        uint32_t flags;
        std::string_view mesh;
    };
    const Case cases[] = {
        {1807, 5, "items/pets/mounts/RediroGold/fenrirgold.oxmesh"},
        {1807, 2, "items/pets/mounts/RediroBlue/fenrirblue.oxmesh"},
        {1807, 0, "items/pets/mounts/RediroRed/fenrirred.oxmesh"},
        {1807, 3, "items/pets/mounts/RediroBlack/fenrirblack.oxmesh"},
        {1801, 7, "items/pets/GuardianAngel/guardianangel.oxmesh"},
        {1809, 0, "items/pets/SpiritOfGuardian/spiritofguardian.oxmesh"},
        {1800, 0, ""},
        {1810, 0, ""},
        {-1807, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(pet_mesh_path(c.id, c.flags), c.mesh) << c.id << " flags " << c.flags;
}

struct Prefetch : ::testing::Test {
    std::unique_ptr<EngineState> e = std::make_unique<EngineState>();
    std::vector<std::string> wanted;

    void SetUp() override {
        e->ui.auth.on_account_screens = false;
        e->world.hero.position = {100.0f, 0.0f, 100.0f};
    }
    void add_player_with_imp(glm::vec3 at) {
        RemotePlayer p;
        p.position = at;
        p.record.companion_item_1 = 1802;
        e->world.remote_players.push_back(p);
    }
    void add_armed_monster(glm::vec3 at) {
        WorldEntity m;
        m.is_monster = 1;
        m.display_name = "Spider";
        m.weapon_mesh = std::string(kPrefetchSword);
        m.position = at;
        e->world.entities.entities.push_back(m);
    }
};

TEST_F(Prefetch, RangesOfPlayersAndCreatures) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float player_dx;
        float monster_dz;
        bool player;
        bool monster;
    };
    const Case cases[] = {
        {"on the edges", 24.0f, 15.5f, true, true},
        {"just beyond", 24.1f, 15.6f, false, false},
        {"NaN positions", nan, nan, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e->world.remote_players.clear();
        e->world.entities.entities.clear();
        add_player_with_imp(e->world.hero.position + glm::vec3(c.player_dx, 5.0f, 0.0f));
        add_armed_monster(e->world.hero.position + glm::vec3(0.0f, -3.0f, c.monster_dz));
        collect_wanted_meshes(*e, wanted);
        EXPECT_EQ(std::count(wanted.begin(), wanted.end(), kPrefetchImp), c.player ? 1 : 0);
        EXPECT_EQ(std::count(wanted.begin(), wanted.end(), kPrefetchSword), c.monster ? 1 : 0);
    }
}

TEST_F(Prefetch, RegisteredAndMissingMeshesAreNotLoadedAgain) {
    add_player_with_imp(e->world.hero.position);
    add_player_with_imp(e->world.hero.position);  // listed once
    add_armed_monster(e->world.hero.position);
    e->world.entities.entities.back().armor_set = "Dragon";
    collect_wanted_meshes(*e, wanted);
    EXPECT_EQ(std::count(wanted.begin(), wanted.end(), kPrefetchImp), 1);
    EXPECT_THAT(wanted, Contains("items/armor_sets/dragon/dragonboots.oxmesh"));

    GpuMesh imp;
    imp.name = kPrefetchImp;
    register_gpu_mesh(e->assets.mesh_registry, e->assets.meshes_by_id, std::string(kPrefetchImp), std::move(imp));
    // Without packs every other wanted mesh is recorded as missing by the loader.
    prefetch_scene_meshes(*e);
    EXPECT_THAT(e->assets.missing_meshes.order, Not(Contains(std::string(kPrefetchImp))));
    EXPECT_THAT(e->assets.missing_meshes.order, Contains(std::string(kPrefetchSword)));
    collect_wanted_meshes(*e, wanted);
    EXPECT_TRUE(wanted.empty()) << wanted.front();
}

TEST_F(Prefetch, AccountScreensOnlyTakeTheStream) {
    e->ui.auth.on_account_screens = true;
    add_player_with_imp(e->world.hero.position);
    add_armed_monster(e->world.hero.position);
    prefetch_scene_meshes(*e);
    EXPECT_TRUE(e->assets.missing_meshes.empty());
    EXPECT_TRUE(e->frame_setup.scene.prefetch_wanted.empty());
}

TEST_F(Prefetch, EachCallTakesSixStreamedMeshesInTheWorldAndOnTheAccountScreens) {
    // Copies of a registered mesh are taken and dropped, so no device is needed.
    GpuMesh imp;
    imp.name = kPrefetchImp;
    register_gpu_mesh(e->assets.mesh_registry, e->assets.meshes_by_id, std::string(kPrefetchImp), std::move(imp));
    for (const bool account_screens : {false, true}) {
        SCOPED_TRACE(account_screens);
        e->ui.auth.on_account_screens = account_screens;
        test::HandFedMeshStream stream;
        stream.start(e->assets, kPrefetchImp, 8);
        prefetch_scene_meshes(*e);
        EXPECT_EQ(stream.queued(e->assets), 2u);
        prefetch_scene_meshes(*e);
        EXPECT_EQ(stream.queued(e->assets), 0u);
        EXPECT_TRUE(e->assets.mesh_registry.contains(std::string(kPrefetchImp)));
    }
}

}  // namespace
}  // namespace zo

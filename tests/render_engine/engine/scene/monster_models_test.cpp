// Monster and NPC model paths: aliases, the folder search over registry, stream and packs, the
// cache and its 512-entry rule; the display heights.
#include "render_engine/engine/scene/monster_models.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "render_engine/assets/asset_test_support.h"
#include "render_engine/assets/boot_assets.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

struct MonsterModels : ::testing::Test {
    test::TempDir temp;
    LoadedAssets assets;
    ModelPathCache cache;

    std::string path(std::string_view name, bool monster = true) {
        return monster_model_path(cache, assets, monster, name);
    }
    size_t cached() const { return cache.monsters.size() + cache.npcs.size(); }
};

TEST_F(MonsterModels, AliasesIgnoreCaseAndEachSpellingIsCachedOnItsOwn) {
    for (const char* name : {"DeathKing", "deathking", "DEATHKING", "dEaThKiNg"})
        EXPECT_EQ(path(name), "monsters/Varneth/SkeletonKing/SkeletonKing") << name;
    EXPECT_EQ(cache.monsters.size(), 4u);
    EXPECT_EQ(path("ThrexCommander"), path("barracksdeathspirit"));
    EXPECT_EQ(path("ThrexCommander"), "monsters/Hollin/DeathSpirit/DeathSpirit");
    EXPECT_EQ(path("IthmarCrossbowGuard", false), "npcs/Varneth/TownGuard/TownGuard");
    // Each table serves its own kind only.
    EXPECT_EQ(path("IthmarCrossbowGuard"), "monsters/Varneth/IthmarCrossbowGuard/IthmarCrossbowGuard");
    EXPECT_EQ(path("DeathKing", false), "npcs/Varneth/DeathKing/DeathKing");
}

TEST_F(MonsterModels, TheFirstFolderThatKnowsTheMeshWins) {
    GpuMesh m;
    register_gpu_mesh(assets.mesh_registry, assets.meshes_by_id, "monsters/okhar/goblin/goblin.oxmesh", std::move(m));
    assets.deferred_meshes.insert("monsters/selvak/goblin/goblin.oxmesh");
    assets.deferred_meshes.insert("monsters/hollin/orc/orc.oxmesh");
    assets.packs = std::make_shared<const PackSet>(test::pack_set_of(
        temp.path, {{"monsters/Arena/Orc/Orc.oxmesh", {1}}, {"npcs/Ithmar/Smith/Smith.oxmesh", {1}},
                    {"monsters/LandOfTrials/Wisp/Wisp.oxmesh", {1}}}));
    struct Case {
        const char* name;
        bool monster;
        const char* path;
    };
    const Case cases[] = {
        {"Goblin", true, "monsters/Selvak/Goblin/Goblin"},      // pending beats a registered later folder
        {"Orc", true, "monsters/Arena/Orc/Orc"},                // in the packs, before the pending Hollin
        {"Wisp", true, "monsters/LandOfTrials/Wisp/Wisp"},      // the last folder
        {"Smith", false, "npcs/Ithmar/Smith/Smith"},
        {"Smith", true, "monsters/Varneth/Smith/Smith"},        // nowhere: the Varneth fallback
        {"../../etc/x", true, "monsters/Varneth/../../etc/x/../../etc/x"},
        {"Drak\xc3\xa9", true, "monsters/Varneth/Drak\xc3\xa9/Drak\xc3\xa9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(path(c.name, c.monster), c.path);
    }
}

TEST_F(MonsterModels, AResolvedPathStaysWhileCachedAndTheCacheEmptiesPast512) {
    EXPECT_EQ(path("Newcomer"), "monsters/Varneth/Newcomer/Newcomer");
    assets.deferred_meshes.insert("monsters/ithmar/newcomer/newcomer.oxmesh");
    EXPECT_EQ(path("Newcomer"), "monsters/Varneth/Newcomer/Newcomer");
    for (size_t i = 1; i < kModelPathCacheLimit; ++i) path(fmt::format("m{}", i), i % 2 == 0);
    EXPECT_EQ(cached(), kModelPathCacheLimit);
    path("one more");
    EXPECT_EQ(cached(), 1u);
    EXPECT_EQ(path("Newcomer"), "monsters/Ithmar/Newcomer/Newcomer");
    // A long server name is a key like any other.
    const std::string huge(100'000, 'A');
    EXPECT_EQ(path(huge).size(), 100'000u * 2 + 18);
}

TEST(MonsterDisplayScale, TheHeightTableIsCaseSensitive) {
    const std::pair<const char*, float> cases[] = {{"Goblin", 1.18f},  {"goblin", 1.88f},    {"Riri", 1.96f},
                                                   {"StoneGolem", 2.3f}, {"DarkKnight", 1.84f}, {"", 1.88f},
                                                   {"Goblin ", 1.88f}};
    for (const auto& [name, h] : cases) EXPECT_EQ(monster_display_scale(name), h) << name;
}

}  // namespace
}  // namespace zo

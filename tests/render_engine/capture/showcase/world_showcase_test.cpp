// The world showcase without a GPU: the stale files it clears (and all it leaves), the fountain
// lookup and its fallback, the scenes staged with and without monsters, the slash's area damage and
// the weapon fallbacks.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "ox_formats/ox_map.h"
#include "render_engine/capture/showcase/common/scene_staging.h"
#include "render_engine/capture/showcase/world_showcase.h"
#include "render_engine/engine/engine_state.h"
#include "support/temp_dir.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr size_t kGrid = 256 * 256;

void touch(const std::filesystem::path& p) { std::ofstream(p) << "x"; }

OxPlacedObject object(std::string code, glm::vec3 pos) {
    OxPlacedObject o;
    o.instance_name = code + "1";
    o.object_code = std::move(code);
    o.pos = pos;
    return o;
}

WorldEntity monster(int32_t id, glm::vec3 position, int32_t hp = 1000) {
    WorldEntity e;
    e.id = id;
    e.type_id = 5;
    e.is_monster = 1;
    e.hp = hp;
    e.max_hp = 1000;
    e.position = position;
    return e;
}

struct ShowcaseStaging : ::testing::Test {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    EngineState& e = *engine;
    static inline int scene_builds = 0;

    void SetUp() override {
        e.world.map.attributes.assign(kGrid, 0);
        e.world.map.heights.assign(kGrid, 2.0f);
        scene_builds = 0;
        e.frame_setup.scene_build = [](EngineState&) {
            ++scene_builds;
            return SceneFrameLights{};
        };
    }
    void stage_all() {
        for (uint32_t shot = 1; shot <= kShowcaseShotCount; ++shot) stage_showcase_shot(e, shot);
    }
};

TEST(StaleShowcaseFiles, OnlyTheSevenFixedFilesGoAndAFolderOfThatNameStays) {
    test::TempDir dir;
    for (std::string_view name : kStaleShowcaseFiles) touch(dir / name);
    // A folder under a stale name, near-miss names, the current series and a link's target outside.
    std::filesystem::remove(dir / kStaleShowcaseFiles[2]);
    std::filesystem::create_directory(dir / kStaleShowcaseFiles[2]);
    touch(dir / kStaleShowcaseFiles[2] / "keep.png");
    for (const char* keep : {"01_EastBridge_River_And_ShaderHUD.png.bak", "01_eastbridge_river_and_shaderhud.png",
                             "01_EastBridge_MillionDollarWater_StudioPanel.png"})
        touch(dir / keep);
    test::TempDir outside;
    touch(outside / "target.png");
    std::filesystem::remove(dir / kStaleShowcaseFiles[6]);
    std::filesystem::create_symlink(outside / "target.png", dir / kStaleShowcaseFiles[6]);

    remove_stale_showcase_files(dir.path);
    for (size_t i = 0; i < kStaleShowcaseFileCount; ++i) {
        if (i == 2) continue;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / kStaleShowcaseFiles[i])))
            << kStaleShowcaseFiles[i];
    }
    EXPECT_TRUE(std::filesystem::exists(dir / kStaleShowcaseFiles[2] / "keep.png"));
    EXPECT_TRUE(std::filesystem::exists(outside / "target.png")) << "a link is removed, never its target";
    size_t left = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path)) ++left;
    EXPECT_EQ(left, 4u);

    // Again, with none of them there: nothing happens and nothing is reported.
    remove_stale_showcase_files(dir.path);
    remove_stale_showcase_files(dir / "missing_folder");
    EXPECT_TRUE(std::filesystem::exists(dir / "01_EastBridge_MillionDollarWater_StudioPanel.png"));
}

TEST(TownFountain, TheFirstObjectWithExactlyThatCode) {
    EXPECT_FALSE(find_town_fountain({}));
    const std::vector<OxPlacedObject> near_misses = {object("towncenterfountain", {1, 1, 1}),
                                                     object("TownCenterFountain2", {2, 2, 2}),
                                                     object("TownCenterFountai", {3, 3, 3})};
    EXPECT_FALSE(find_town_fountain(near_misses));
    std::vector<OxPlacedObject> two = near_misses;
    two.push_back(object("TownCenterFountain", {150.0f, 3.0f, 130.0f}));
    two.push_back(object("TownCenterFountain", {10.0f, 1.0f, 10.0f}));
    EXPECT_EQ(find_town_fountain(two), glm::vec3(150.0f, 3.0f, 130.0f));
}

TEST_F(ShowcaseStaging, FountainShotStandsBesideTheFountainOrAtTheFallbackPoint) {
    stage_showcase_shot(e, 2);
    EXPECT_FLOAT_EQ(e.world.hero.position.x, 138.75f);
    EXPECT_FLOAT_EQ(e.world.hero.position.z, 126.35f);
    EXPECT_EQ(e.world.camera.target, glm::vec3(140.45f, 2.55f, 127.15f));

    e.assets.terrain.placed_objects = {object("House", {1, 1, 1}), object("TownCenterFountain", {150.0f, 3.0f, 130.0f})};
    stage_showcase_shot(e, 2);
    const HeroState& hero = e.world.hero;
    EXPECT_FLOAT_EQ(hero.position.x, 150.0f - 2.25f);
    EXPECT_FLOAT_EQ(hero.position.z, 130.0f - 1.65f);
    EXPECT_FLOAT_EQ(hero.yaw, -0.58f);
    EXPECT_FLOAT_EQ(e.world.camera.target.x, 149.45f);
    EXPECT_FLOAT_EQ(e.world.camera.target.y, 3.85f);
    EXPECT_FLOAT_EQ(e.world.camera.target.z, 129.15f);
    EXPECT_EQ(hero.has_wings, 0);
    EXPECT_EQ(hero.forced_walk, 1);
    EXPECT_FLOAT_EQ(e.world.world_clock, 8.6f);
    EXPECT_EQ(e.ui.cursor_pos, glm::vec2(760.0f, 540.0f));
}

TEST_F(ShowcaseStaging, LaterShotsChangeOnlyTheCurrentPhaseAndTheLockStaysNoon) {
    e.world.day_phase_override = 255;
    const uint8_t phase[kShowcaseShotCount] = {1, 1, 2, 0, 1, 2};
    for (uint32_t shot = 1; shot <= kShowcaseShotCount; ++shot) {
        stage_showcase_shot(e, shot);
        EXPECT_EQ(e.world.day_phase, phase[shot - 1]) << shot;
        EXPECT_EQ(e.world.day_phase_override, 1) << shot;
    }
}

TEST_F(ShowcaseStaging, WithoutMonstersTheSkillsAimAtTheFallbackPointAndWoundNothing) {
    stage_showcase_shot(e, 5);
    const HeroState& hero = e.world.hero;
    ASSERT_EQ(hero.skill_fx.size(), 1u);
    EXPECT_EQ(hero.skill_fx[0].code_name, "MultiShot");
    EXPECT_EQ(hero.skill_fx[0].target, glm::vec3(162.0f, 1.65f, 102.0f));
    EXPECT_EQ(hero.skill_fx[0].origin, hero.position);
    EXPECT_EQ(hero.skill_fx[0].count, 5);
    EXPECT_EQ(e.world.entities.hover_entity, 0);
    // The hero stands 3.6 and 2.4 short of the target, facing it.
    EXPECT_FLOAT_EQ(hero.position.x, 158.4f);
    EXPECT_FLOAT_EQ(hero.position.z, 99.6f);
    EXPECT_NEAR(hero.yaw, std::atan2(3.6f, 2.4f), 1e-5f);
    EXPECT_EQ(hero.emote_clip, "skillMultiShotBow");
    ASSERT_EQ(hero.skills.active_buffs.size(), 2u);
    EXPECT_EQ(hero.skills.active_buffs[1].buff_id, 6);

    stage_showcase_shot(e, 6);
    ASSERT_EQ(hero.skill_fx.size(), 1u) << "the reset clears shot 5's effect";
    EXPECT_EQ(hero.skill_fx[0].code_name, "TwistingSlash");
    EXPECT_EQ(hero.skill_fx[0].target, glm::vec3(154.0f, 1.65f, 86.0f));
    EXPECT_EQ(scene_builds, 1);
    EXPECT_EQ(hero.drip_on, 1);
    EXPECT_FLOAT_EQ(e.world.world_clock, 24.4f);
    EXPECT_FLOAT_EQ(hero.cast_lock_time, 0.58f);
}

TEST_F(ShowcaseStaging, SlashWoundsAtMostThreeLiveMonstersWithinReachInListOrder) {
    const glm::vec3 c{100.0f, 2.0f, 100.0f};
    auto& list = e.world.entities.entities;
    WorldEntity dying = monster(1, c);
    dying.state = kEntityDying;
    WorldEntity npc = monster(2, c);
    npc.is_monster = 0;
    list = {dying, npc, monster(3, c, 0), monster(4, c + glm::vec3(7.6f, 0, 0)), monster(5, c + glm::vec3(0, 7.5f, 0)),
            monster(6, c + glm::vec3(3, 0, 4)), monster(7, c, 10), monster(8, c), monster(9, c)};
    EXPECT_EQ(damage_monsters_around(e.world, c), 3u);
    auto hp_of = [&](int32_t id) {
        for (const WorldEntity& m : list)
            if (m.id == id) return m.hp;
        return -1;
    };
    EXPECT_EQ(hp_of(5), 1000 - 460);  // 7.5 up counts: the reach is over all three axes
    EXPECT_EQ(hp_of(6), 1000 - 460);
    EXPECT_EQ(hp_of(7), 1) << "never below 1 life";
    for (int32_t untouched : {4, 8, 9}) EXPECT_EQ(hp_of(untouched), 1000) << untouched;
    EXPECT_EQ(hp_of(3), 0);
}

TEST_F(ShowcaseStaging, MissingWeaponsFallBackAndMissingBothLeaveTheClassWeapon) {
    HeroState& hero = e.world.hero;
    auto weapon = [](const char* code) {
        OxWeaponDef w;
        w.code = code;
        return w;
    };
    hero.weapons = {weapon("Other"), weapon("ShiningScepter"), weapon("ArrowViperBow")};
    stage_showcase_shot(e, 4);
    EXPECT_EQ(hero.weapon_index, 1u);
    stage_showcase_shot(e, 5);
    EXPECT_EQ(hero.weapon_index, 2u);

    hero.weapons.push_back(weapon("SylphWindBow"));
    stage_showcase_shot(e, 5);
    EXPECT_EQ(hero.weapon_index, 3u) << "the first code wins when it is there";

    hero.weapons = {weapon("Other")};
    hero.weapon_index = 0;
    hero.has_weapon = 1;
    stage_showcase_shot(e, 4);
    EXPECT_EQ(hero.weapon_index, 0u);
}

}  // namespace
}  // namespace zo

// The summoner series without a GPU: its folders, files and failures, the loadout's fallbacks, the
// curse dummies and framing, the chain lightning's targets and the book strikes at hero height.
#include <gtest/gtest.h>

#include "render_engine/capture/showcase/class_showcase_fixture.h"
#include "render_engine/capture/showcase/summoner_showcase.h"
#include "render_engine/capture/tool_scripts.h"
#include "world_sim/hero/skill_book.h"

namespace zo {
namespace {

using SummonerShowcase = test::ClassShowcaseFixture;

std::vector<int32_t> entity_ids(const WorldState& world) {
    std::vector<int32_t> ids;
    for (const WorldEntity& m : world.entities.entities) ids.push_back(m.id);
    return ids;
}

const WorldEntity* entity(const WorldState& world, int32_t id) {
    for (const WorldEntity& m : world.entities.entities)
        if (m.id == id) return &m;
    return nullptr;
}

TEST_F(SummonerShowcase, WritesTwentyFilesIntoFourFolders) {
    for (std::string_view folder : kSummonerFolders) std::filesystem::create_directories(dir / folder);
    e.frame_setup.capture_studio = true;
    ASSERT_TRUE(run_summoner_shots(e, dir.path, writer()));
    ASSERT_EQ(written.size(), 20u);
    const size_t per_folder[kSummonerFolderCount] = {4, 8, 4, 4};
    for (size_t f = 0; f < kSummonerFolderCount; ++f) {
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir / kSummonerFolders[f]))
            n += entry.is_regular_file();
        EXPECT_EQ(n, per_folder[f]) << kSummonerFolders[f];
    }
    EXPECT_EQ(std::filesystem::path(written[5]), dir / "02_Debuffy_i_Klatwy" / "03b_Debuff72_Sleep_OnMob.png");
    EXPECT_FALSE(e.frame_setup.capture_studio);

    written.clear();
    fail_at = 13;
    const Status s = run_summoner_shots(e, dir.path, writer());
    ASSERT_FALSE(s);
    EXPECT_EQ(error_text(s.error()), "disk full");
    EXPECT_EQ(written.size(), 13u);
    EXPECT_TRUE(e.frame_setup.capture_studio);
}

// The folders are made in order before anything else; the first that fails ends the script.
TEST_F(SummonerShowcase, AFolderThatCannotBeMadeEndsTheScriptBeforeAnyShot) {
    std::ofstream(dir / "02_Debuffy_i_Klatwy") << "a file";
    const Status s = capture_summoner(e, dir.path.string());
    ASSERT_FALSE(s);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "01_Buffy"));
    EXPECT_FALSE(std::filesystem::exists(dir / "03_Skille_Bojowe"));
    EXPECT_FALSE(std::filesystem::exists(dir / "04_Ksiagi_Klatw"));
    EXPECT_FALSE(e.frame_setup.capture_studio);
    EXPECT_EQ(e.frame_index, 0u);
}

TEST_F(SummonerShowcase, LoadoutFallbacksAndAMissingBook) {
    HeroState& hero = e.world.hero;
    test::ClassShowcaseFixture::add_codes(hero.armor_sets, {"RedWing"});
    test::ClassShowcaseFixture::add_codes(hero.weapons, {"DemonicStick"});
    test::ClassShowcaseFixture::add_codes(hero.offhands, {"BookOfVesk"});
    for (uint32_t shot : {1u, 3u}) {
        SCOPED_TRACE(shot);
        hero.summon = SummonedCreature{};
        hero.hit_sparks.push_back(HitSpark{});
        stage_summoner_shot(e, shot);
        EXPECT_EQ(hero.armor_sets[hero.armor_set_index].code, "RedWing");
        EXPECT_EQ(hero.weapons[hero.weapon_index].code, "DemonicStick");
        // Vesk is in the catalog, Orrindel (shot 3) is not: its offhand is not shown.
        EXPECT_EQ(hero.has_offhand, shot == 1 ? 1 : 0);
        EXPECT_FALSE(hero.summon);
        EXPECT_TRUE(hero.hit_sparks.empty());
        EXPECT_TRUE(e.frame_setup.capture_studio);
        EXPECT_FLOAT_EQ(e.world.world_clock, 14.5f);
        EXPECT_FLOAT_EQ(hero.yaw, 1.18f);
        EXPECT_FLOAT_EQ(e.world.camera.yaw, -14.0f);
    }
}

TEST_F(SummonerShowcase, BuffCastAndAuraShots) {
    HeroState& hero = e.world.hero;
    test::ClassShowcaseFixture::add_codes(hero.wings, {"Wing0", "WingOfDimension"});
    stage_summoner_shot(e, 1);
    ASSERT_EQ(hero.skill_fx.size(), 1u);
    EXPECT_EQ(hero.skill_fx[0].delivery_kind, "BuffCast");
    EXPECT_EQ(hero.skill_fx[0].target, hero.position);
    EXPECT_TRUE(hero.skills.active_buffs.empty());
    EXPECT_EQ(hero.has_wings, 0);
    stage_summoner_shot(e, 4);
    EXPECT_TRUE(hero.skill_fx.empty());
    ASSERT_EQ(hero.skills.active_buffs.size(), 1u);
    EXPECT_EQ(hero.skills.active_buffs[0].buff_id, 81);
    EXPECT_EQ(hero.wings[hero.wing_index].code, "WingOfDimension");
    EXPECT_EQ(hero.has_wings, 1);
}

// Each curse: the ritual at a dummy 4.2 ahead, then the dummy 3.0 ahead wearing the debuff alone.
TEST_F(SummonerShowcase, CurseRitualsAndTheirDebuffedDummies) {
    struct Curse {
        uint32_t ritual_shot;
        uint16_t skill, debuff;
        float distance;
    };
    const glm::vec3 hero = [&] {
        stage_summoner_loadout(e, kSummonerSpot, "BookOfVesk");
        return e.world.hero.position;
    }();
    for (const Curse c :
         {Curse{5, 705, 72, 8.4f}, Curse{7, 706, 73, 8.4f}, Curse{9, 707, 76, 10.6f}, Curse{11, 708, 77, 10.6f}}) {
        SCOPED_TRACE(c.skill);
        stage_summoner_shot(e, c.ritual_shot);
        ASSERT_EQ(entity_ids(e.world), std::vector<int32_t>{c.skill + 100});
        const WorldEntity& ritual_dummy = e.world.entities.entities[0];
        ASSERT_EQ(ritual_dummy.effects.size(), 1u);
        EXPECT_EQ(ritual_dummy.effects[0].code, c.debuff);
        EXPECT_FLOAT_EQ(ritual_dummy.effects[0].remaining, 12.0f);
        EXPECT_FLOAT_EQ(ritual_dummy.position.x, hero.x + 3.883345f);
        EXPECT_FLOAT_EQ(ritual_dummy.position.y, ground(ritual_dummy.position.x, ritual_dummy.position.z));
        ASSERT_EQ(e.world.hero.skill_fx.size(), 1u);
        EXPECT_EQ(e.world.hero.skill_fx[0].skill_id, c.skill);
        EXPECT_EQ(e.world.hero.skill_fx[0].delivery_kind, "CurseDebuff");
        EXPECT_EQ(e.world.hero.skill_fx[0].target, ritual_dummy.position);
        EXPECT_FLOAT_EQ(e.world.camera.distance, c.distance);

        stage_summoner_shot(e, c.ritual_shot + 1);
        ASSERT_EQ(entity_ids(e.world), std::vector<int32_t>{c.skill + 200});
        const WorldEntity& dummy = e.world.entities.entities[0];
        EXPECT_EQ(dummy.effects[0].code, c.debuff);
        EXPECT_FLOAT_EQ(dummy.position.z, hero.z + 1.1427746f);
        EXPECT_TRUE(e.world.hero.skill_fx.empty());
        EXPECT_NEAR(e.world.camera.target.y, dummy.position.y + 1.48f, 1e-5f);
    }
}

TEST_F(SummonerShowcase, ChainLightningJumpsFromTheFirstDummyToTheOtherTwo) {
    stage_summoner_shot(e, 14);
    ASSERT_EQ(entity_ids(e.world), (std::vector<int32_t>{302, 303, 304}));
    const WorldEntity* first = entity(e.world, 302);
    const HeroState& hero = e.world.hero;
    // 3.8 F + 0.85 L beside the hero.
    EXPECT_NEAR(first->position.x, hero.position.x + 3.8f * 0.92460597f - 0.85f * 0.38092488f, 1e-4f);
    EXPECT_NEAR(first->position.z, hero.position.z + 3.8f * 0.38092488f + 0.85f * 0.92460597f, 1e-4f);
    ASSERT_EQ(hero.skill_fx.size(), 1u);
    const ActiveSkillFx& fx = hero.skill_fx[0];
    EXPECT_EQ(fx.code_name, "ChainLightning");
    EXPECT_EQ(fx.delivery_kind, "ActiveSpell");
    EXPECT_EQ(fx.count, 3);
    EXPECT_EQ(fx.target, first->position);
    EXPECT_EQ(fx.extra_points,
              (std::vector<glm::vec3>{entity(e.world, 303)->position, entity(e.world, 304)->position}));
    for (const WorldEntity& m : e.world.entities.entities) EXPECT_TRUE(m.effects.empty()) << m.id;

    // A later shot has none of these dummies.
    stage_summoner_shot(e, 16);
    EXPECT_TRUE(e.world.entities.entities.empty());
}

// The book strikes aim at the hero's own height, whatever the ground ahead does.
TEST_F(SummonerShowcase, BookStrikesAimAtTheHerosHeightOnSlopedGround) {
    for (uint32_t shot = 17; shot <= 20; ++shot) {
        SCOPED_TRACE(shot);
        stage_summoner_shot(e, shot);
        const HeroState& hero = e.world.hero;
        ASSERT_EQ(hero.skill_fx.size(), 1u);
        const ActiveSkillFx& fx = hero.skill_fx[0];
        EXPECT_EQ(fx.delivery_kind, "BookSummonStrike");
        EXPECT_EQ(fx.count, 2);
        EXPECT_EQ(fx.target.y, hero.position.y);
        EXPECT_GT(ground(fx.target.x, fx.target.z), hero.position.y + 0.1f) << "the fixture's ground rises ahead";
        EXPECT_EQ(hero.has_offhand, 0) << "no book in the bare catalog";
    }
    // The leap and the crater are one record at two moments.
    stage_summoner_shot(e, 17);
    const ActiveSkillFx leap = e.world.hero.skill_fx[0];
    stage_summoner_shot(e, 18);
    const ActiveSkillFx& crater = e.world.hero.skill_fx[0];
    EXPECT_EQ(leap.target, crater.target);
    EXPECT_FLOAT_EQ(leap.elapsed, 0.3f);
    EXPECT_FLOAT_EQ(crater.elapsed, 0.78f);
}

}  // namespace
}  // namespace zo

#include "world_sim/hero/skill_book.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "world_sim/hero/hero_state.h"
#include "world_sim/support/hero_fixtures.h"

namespace zo {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using Slots = std::array<uint16_t, kQuickbarSlots>;

// Skill ids of the shipped catalog used below.
constexpr uint16_t kDefense = 101;
constexpr uint16_t kTwistingSlash = 201;
constexpr uint16_t kImpale = 204;
constexpr uint16_t kCrescentMoonSlash = 206;
constexpr uint16_t kGreaterFortitude = 1007;
constexpr uint16_t kTeleport = 305;
constexpr uint16_t kEnergyBall = 301;

TEST(SkillBook, UnchangedRefreshesRebuildOnce) {
    HeroState hero = test::make_hero();
    ws_hero_refresh_skills(hero);
    ASSERT_FALSE(hero.skills.known_skills.empty());
    // A rebuild would fill the list again; an unchanged refresh must leave it alone.
    hero.skills.known_skills.clear();
    ws_hero_refresh_skills(hero);
    ws_hero_refresh_skills(hero);
    EXPECT_THAT(hero.skills.known_skills, IsEmpty());

    // The record's skill-book flag alone forces the next rebuild.
    hero.skills.all_skills = true;
    ws_hero_refresh_skills(hero);
    EXPECT_EQ(hero.skills.known_skills.size(), test::shipped_skills().skills.size());
}

TEST(SkillBook, ClassModeSeedsTheQuickbarFromTheClassList) {
    HeroState hero = test::make_hero();
    // Class skills of a tier-1 knight in catalog order; item skills such as Defense stay out.
    EXPECT_THAT(hero.skills.known_skills, ElementsAre(kTwistingSlash, kImpale, kCrescentMoonSlash, kGreaterFortitude));
    EXPECT_EQ(hero.skills.quickbar,
              (Slots{kTwistingSlash, kGreaterFortitude, kCrescentMoonSlash, kImpale, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(hero.skills.active_skill, kTwistingSlash);

    // A shield that grants Defense brings it in after the seeded skills.
    hero.offhands[0].skill_id = kDefense;
    hero.skills.quickbar = {};
    hero.skills.active_skill = 0;
    ws_hero_equip_offhand_by_code(hero, "SmallShield");
    EXPECT_EQ(hero.skills.known_skills.front(), kDefense);
    EXPECT_EQ(hero.skills.quickbar,
              (Slots{kTwistingSlash, kGreaterFortitude, kCrescentMoonSlash, kImpale, kDefense, 0, 0, 0, 0, 0}));
}

TEST(SkillBook, AnotherClassEmptiesTheQuickbarBuffsAndLearnedSkills) {
    HeroState hero = test::make_hero();
    hero.skills.learned_skills = {kEnergyBall};
    hero.skills.active_buffs.push_back(ActiveBuff{5, 5, 1});
    ws_hero_select_class(hero, 1);  // FairyElf with her bow
    EXPECT_THAT(hero.skills.learned_skills, IsEmpty());
    EXPECT_THAT(hero.skills.active_buffs, IsEmpty());
    // Her seeds that a tier-1 elf knows (Penetration, Starfall, Greater Defense, Greater Damage, Heal,
    // Summon Voro), then her other skills in catalog order.
    EXPECT_EQ(hero.skills.quickbar, (Slots{402, 405, 1001, 1002, 401, 906, 901, 902, 903, 904}));
    EXPECT_EQ(hero.skills.active_skill, 402);
}

TEST(SkillBook, RoyaleLoadoutReplacesTheBookAndLeavingRestoresIt) {
    HeroState hero = test::make_hero();
    HeroSkillState& s = hero.skills;
    ws_skill_book_apply_server_list(s, true, false, std::vector<uint16_t>{kTwistingSlash, kImpale});
    ws_hero_refresh_skills(hero);
    ws_assign_quickbar_slot(s, 5, kImpale);
    const Slots own = s.quickbar;
    const uint16_t own_active = s.active_skill;
    const auto own_hidden = s.hidden_skills;

    ws_skill_book_apply_server_list(s, true, true, std::vector<uint16_t>{kTeleport, 0, kEnergyBall});
    EXPECT_TRUE(s.loadout_active);
    EXPECT_THAT(s.learned_skills, ElementsAre(kTeleport, kEnergyBall));
    EXPECT_EQ(s.quickbar, (Slots{kTeleport, kEnergyBall, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.active_skill, kTeleport);
    ws_hero_refresh_skills(hero);
    EXPECT_THAT(s.known_skills, ElementsAre(kTeleport, kEnergyBall)) << "match skills need no class";
    EXPECT_EQ(s.quickbar[0], kTeleport);

    ws_skill_book_apply_server_list(s, true, false, std::vector<uint16_t>{kTwistingSlash});
    EXPECT_FALSE(s.loadout_active);
    EXPECT_FALSE(s.saved_book);
    EXPECT_EQ(s.quickbar, own);
    EXPECT_EQ(s.active_skill, own_active);
    EXPECT_EQ(s.hidden_skills, own_hidden);
    EXPECT_TRUE(s.quickbar_set);
    EXPECT_THAT(s.learned_skills, ElementsAre(kTwistingSlash, kImpale));
}

TEST(SkillBook, AssigningMovesASkillAndClearingHidesIt) {
    HeroState hero = test::make_hero();
    HeroSkillState& s = hero.skills;
    ws_skill_book_apply_server_list(s, true, false, std::vector<uint16_t>{kTwistingSlash, kImpale});
    ws_hero_refresh_skills(hero);
    s.quickbar = {};
    s.quickbar[7] = kImpale;

    ws_assign_quickbar_slot(s, 3, kImpale);
    EXPECT_EQ(s.quickbar, (Slots{0, 0, 0, kImpale, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.active_skill, kImpale);
    EXPECT_TRUE(s.quickbar_set);

    ws_assign_quickbar_slot(s, 3, 0);
    EXPECT_EQ(s.quickbar[3], 0);
    EXPECT_EQ(s.active_skill, 0);
    EXPECT_THAT(s.hidden_skills, ElementsAre(kImpale));
    // The server-mode fill leaves a hidden skill off the bar...
    s.memo_tier = kForceRebuildTier;
    ws_hero_refresh_skills(hero);
    EXPECT_THAT(s.quickbar, ::testing::Not(::testing::Contains(kImpale)));
    // ...until the player puts it back.
    ws_assign_quickbar_slot(s, 0, kImpale);
    EXPECT_THAT(s.hidden_skills, IsEmpty());

    struct Case {
        const char* name;
        size_t slot;
        uint16_t skill;
    };
    const Case refused[] = {{"unknown skill", 1, 9999}, {"slot 11", 11, kImpale}, {"active slot, unknown", 10, 9999}};
    for (const auto& c : refused) {
        const HeroSkillState before = s;
        ws_assign_quickbar_slot(s, c.slot, c.skill);
        EXPECT_EQ(s.quickbar, before.quickbar) << c.name;
        EXPECT_EQ(s.active_skill, before.active_skill) << c.name;
    }
    ws_assign_quickbar_slot(s, kActiveSkillSlot, kTwistingSlash);
    EXPECT_EQ(s.active_skill, kTwistingSlash);
    ws_assign_quickbar_slot(s, kActiveSkillSlot, 0);
    EXPECT_EQ(s.active_skill, 0);
}

TEST(SkillBook, SelectingASlotKeepsAPendingCastOfTheSameKind) {
    HeroState hero = test::make_hero();
    HeroSkillState& s = hero.skills;
    ASSERT_EQ(s.quickbar[0], kTwistingSlash);
    ASSERT_EQ(s.quickbar[1], kGreaterFortitude);
    ASSERT_EQ(s.quickbar[2], kCrescentMoonSlash);

    hero.pending_cast = {1, kImpale, 42};
    ws_hero_select_quickbar_slot(hero, 2);
    EXPECT_EQ(s.active_skill, kCrescentMoonSlash);
    EXPECT_EQ(hero.pending_cast.skill_id, kCrescentMoonSlash) << "offensive for offensive";

    hero.cast_at_player = 1;
    ws_hero_select_quickbar_slot(hero, 1);
    EXPECT_EQ(s.active_skill, kGreaterFortitude);
    EXPECT_EQ(hero.pending_cast.set, 0u) << "a support skill drops the attack";
    EXPECT_EQ(hero.cast_at_player, 0);

    ws_hero_select_quickbar_slot(hero, 9);  // empty slot: nothing changes
    EXPECT_EQ(s.active_skill, kGreaterFortitude);
}

TEST(SkillBook, ParsesTheSkillAMessageNames) {
    const HeroState hero = test::make_hero();
    struct Case {
        const char* text;
        std::optional<uint16_t> want;
    };
    const Case cases[] = {
        {"Twisting Slash.", kTwistingSlash},
        {" twisting SLASH (rank 2)!", kTwistingSlash},
        {"TwistingSlash", kTwistingSlash},
        {"Strike-of   Destruction!!.", 205},
        {"Earth Prison...", 321},
        {"(Twisting Slash)", std::nullopt},
        {"  .!  ", std::nullopt},
        {"", std::nullopt},
        {"Sword Dance", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ws_parse_skill_from_message(hero.skills, c.text), c.want) << c.text;
}

TEST(SkillBook, LearningFillsTheFirstEmptySlot) {
    HeroState hero = test::make_hero();
    HeroSkillState& s = hero.skills;
    s.quickbar = {1, 2, 3, 0, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(ws_learn_skill_from_message(s, " Energy Ball", false), kEnergyBall);
    EXPECT_EQ(s.quickbar[3], kEnergyBall);
    EXPECT_EQ(s.active_skill, kTwistingSlash) << "not made active";
    EXPECT_EQ(ws_learn_skill_from_message(s, "Teleport", true), kTeleport);
    EXPECT_THAT(s.known_skills, ::testing::Contains(kTeleport));
    EXPECT_THAT(s.learned_skills, ElementsAre(kEnergyBall, kTeleport));
    EXPECT_THAT(s.quickbar, ::testing::Not(::testing::Contains(kTeleport))) << "every slot full";
    EXPECT_EQ(s.active_skill, kTeleport);
    EXPECT_EQ(ws_learn_skill_from_message(s, "Nothing Known", true), std::nullopt);
}

TEST(SkillBook, ServerQuickbarsLoadOnce) {
    HeroState hero = test::make_hero();
    HeroSkillState& s = hero.skills;
    ws_skill_book_apply_server_list(s, true, false, std::vector<uint16_t>{kTwistingSlash, kImpale, kEnergyBall});
    const std::vector<uint16_t> stored = {kImpale, 0, kTwistingSlash, 1, 2, 3, 4, 5, 6, 7, 8, 9};  // twelve ids
    ws_skill_book_apply_server_quickbar(s, false, {true, stored, kImpale}, {});
    EXPECT_EQ(s.quickbar, (Slots{kImpale, 0, kTwistingSlash, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(s.active_skill, kImpale);
    EXPECT_TRUE(s.quickbar_set);
    EXPECT_TRUE(s.server_quickbar_applied);

    const std::vector<uint16_t> other = {kEnergyBall};
    ws_skill_book_apply_server_quickbar(s, false, {true, other, kEnergyBall}, {});
    EXPECT_EQ(s.quickbar[0], kImpale) << "the stored bar is taken once";

    // In the royale the match bar fills an unarranged quickbar and hides the rest.
    ws_skill_book_apply_server_list(s, true, true, std::vector<uint16_t>{kTeleport, kEnergyBall, kImpale});
    const std::vector<uint16_t> match = {kEnergyBall, kTeleport};
    ws_skill_book_apply_server_quickbar(s, true, {}, {true, match, 0});
    EXPECT_EQ(s.quickbar, (Slots{kEnergyBall, kTeleport, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.active_skill, kEnergyBall);
    EXPECT_THAT(s.hidden_skills, ElementsAre(kImpale));
}

TEST(SkillBook, OffensiveAndTravelKinds) {
    for (std::string_view kind : {"BuffAura", "PartyHeal", "PartyPortal", "WeaponGuard", "PartyUtility",
                                  "SummonMonster", "MobilityBlink", "SummonCompanion"})
        EXPECT_FALSE(ws_skill_is_offensive(kind)) << kind;
    for (std::string_view kind : {"ActiveAttack", "CurseDebuff", "BookSummonStrike", "buffaura", ""})
        EXPECT_TRUE(ws_skill_is_offensive(kind)) << kind;
    EXPECT_TRUE(ws_skill_is_travel("PartyUtility"));
    EXPECT_FALSE(ws_skill_is_travel("PartyHeal"));
}

}  // namespace
}  // namespace zo

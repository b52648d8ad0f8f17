#include "world_sim/hero/animation.h"

#include <gtest/gtest.h>

#include "world_sim/entities/bow_kinds.h"
#include "world_sim/hero/skill_effect_rules.h"
#include "world_sim/name_tables.h"
#include "world_sim/support/hero_fixtures.h"

namespace zo {
namespace {

TEST(HeroAnimClip, ChoosesByStateStanceMountAndWater) {
    struct Case {
        const char* name;
        void (*setup)(HeroState&);
        bool safe;
        std::string_view clip;
        float speed;
        uint8_t looping;
    };
    const Case cases[] = {
        {"unarmed knight idle", [](HeroState&) {}, false, "idleMale", 1, 1},
        {"Vivo Dozev in a safe zone", [](HeroState& h) { h.pet_item_3 = kItemVivoDozev; }, true, "idleDarkLord", 1, 1},
        {"two-handed sword attack, agility 1250",
         [](HeroState& h) {
             ws_hero_equip_weapon_by_code(h, "GreatSword");
             h.agility = 1250;
             h.action_state = kHeroActionAttacking;
         },
         false, "attackTwoHandSword1", 2.52f, 0},
        {"no agility", [](HeroState& h) { h.agility = -3; h.action_state = kHeroActionAttacking; }, false,
         "attackFist", 1.15f, 0},
        {"swimming archer",
         [](HeroState& h) {
             ws_hero_equip_weapon_by_code(h, "SilverBow");
             h.map_id = 7;
             h.action_state = kHeroActionAttacking;
         },
         false, "attackFlyBow", 1.15f * (1.0f + 2.5f * 20 / 1270.0f), 0},
        {"Rediro in a safe zone walks", [](HeroState& h) { h.pet_item_1 = kItemRediro; h.action_state = 1; }, true,
         "walkMale", 1, 1},
        {"Rediro outside runs", [](HeroState& h) { h.pet_item_1 = kItemRediro; h.action_state = 1; }, false,
         "runMountRediro", 1, 1},
        {"a dance on the Diru Vodev",
         [](HeroState& h) {
             h.pet_item_2 = kItemDiruVodev;
             h.action_state = kHeroActionEmote;
             h.emote_clip = "danceMacarena";
             h.emote_loops = 1;
         },
         false, "danceMacarena", 1, 1},
        {"scythe runs with the spear clip",
         [](HeroState& h) {
             h.weapons[0].stance = 6;
             ws_hero_equip_weapon_by_code(h, "Kris");
             ws_hero_set_class(h, "DarkLord");  // always runs
             ws_hero_equip_weapon_by_code(h, "Kris");
             h.action_state = 1;
         },
         false, "runSpear", 1, 1},
        {"casting without a clip idles", [](HeroState& h) { h.action_state = kHeroActionCasting; }, false, "idleMale",
         1, 1},
        {"casting a clip", [](HeroState& h) { h.action_state = kHeroActionCasting; h.emote_clip = "skillNovaBegin"; },
         false, "skillNovaBegin", 1.0f + 2.5f * 20 / 1270.0f, 0},
        {"elf sits", [](HeroState& h) { ws_hero_set_class(h, "FairyElf"); h.action_state = kHeroActionSit; }, false,
         "sitFemale1", 1, 1},
        {"dead", [](HeroState& h) { h.action_state = kHeroActionDead; }, false, "die1", 1, 0},
        {"winged crossbow idle",
         [](HeroState& h) {
             ws_hero_equip_weapon_by_code(h, "Crossbow");
             h.has_wings = 1;
         },
         false, "idleFlyCrossbow", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeroState hero = test::make_hero();
        c.setup(hero);
        const AnimClipChoice choice = ws_hero_anim_clip(hero, c.safe);
        EXPECT_EQ(choice.clip, c.clip);
        EXPECT_NEAR(choice.speed, c.speed, 1e-5f);
        EXPECT_EQ(choice.looping, c.looping);
    }
}

TEST(HeroAnimClip, GesturesAreCaseSensitive) {
    struct Case {
        uint8_t state;
        const char* clip;
        bool gesturing;
    };
    const Case cases[] = {{4, "emoteSalute", true},  {4, "emotesalute", false}, {4, "emoteGreetingFemale", true},
                          {4, "danceApt", true},     {4, "myDanceX", true},     {4, "emoteVictory", false},
                          {5, "", true},             {7, "", true},             {2, "emoteSalute", false}};
    HeroState hero = test::make_hero();
    for (const auto& c : cases) {
        hero.action_state = c.state;
        hero.emote_clip = c.clip;
        EXPECT_EQ(ws_hero_is_gesturing(hero, false), c.gesturing) << int(c.state) << " " << c.clip;
    }
    hero.action_state = kHeroActionIdle;
    EXPECT_TRUE(ws_hero_is_gesturing(hero, true));
}

TEST(NameTables, DancePhasesFollowTheWallClock) {
    EXPECT_NEAR(*ws_dance_phase("danceMacarena", 1e9), 1.6f, 1e-4f);
    // Just below the period in double precision (3.2 is not exact), which rounds to 3.2 as a float.
    const float apt = *ws_dance_phase("danceApt", 1e9);
    EXPECT_LE(apt, 3.2f);
    EXPECT_GT(apt, 3.19f);
    EXPECT_FLOAT_EQ(*ws_dance_phase("danceFoo", 1002.5), 2.5f) << "unlisted dances loop over 4 s";
    EXPECT_FLOAT_EQ(*ws_dance_phase("danceMoonwalk", 10.0), 1.2f);
    EXPECT_FALSE(ws_dance_phase("DanceFoo", 1e9));
    EXPECT_FALSE(ws_dance_phase("emoteVictoryFemale", 1e9));
    EXPECT_EQ(*ws_dance_phase("danceApt", -50.0), 0.0f) << "before 1970 counts as 0";
    const auto now = ws_dance_phase("danceHotToGo");
    ASSERT_TRUE(now);
    EXPECT_GE(*now, 0.0f);
    EXPECT_LT(*now, 4.8f);
}

TEST(NameTables, RiderAttackClips) {
    struct Case {
        uint32_t mount;
        uint8_t stance;
        const char* klass;
        std::string_view clip;
    };
    const Case cases[] = {
        {1807, 3, "ragefighter", "attackRageRediroRight"}, {1807, 0, "RageFighter", "attackRageRediroRight"},
        {1807, 1, "DarkKnight", "attackRediroOneSword"},  {1807, 11, "DarkKnight", "attackRageRediroRight"},
        {1807, 10, "DARKLORD", "attackRediroDarkLordSword"}, {1807, 0, "darklord", "attackRediroUnarmed"},
        {1807, 12, "DarkKnight", "attackRediroOneSword"}, {1803, 1, "DarkKnight", "attackRideSword"},
        {1804, 0, "RageFighter", "attackRageBrenn"},      {1803, 8, "FairyElf", "attackRideCrossbow"},
        {1805, 3, "DarkLord", "skillDarkLordHorseSword"}, {1806, 3, "DarkKnight", "attackOneHandRight1"},
        {1807, 4, "ragefighterx", "attackRediroTwoSword"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ws_mount_attack_clip(c.mount, c.stance, c.klass), c.clip) << c.mount << " " << int(c.stance);
}

TEST(NameTables, SkillClipsOnFootAndRiding) {
    struct Case {
        const char* name;
        SkillClipInput in;
        std::string_view clip;
    };
    const Case cases[] = {
        {"Impale on foot beside Brannoch", {.skill_name = "Impale", .skill_clip = "own", .mount_id = 1803},
         "skillRiderSpear"},
        {"Impale on foot", {.skill_name = "Impale", .skill_clip = "own"}, "skillImpale"},
        {"crossbow, no crossbow clip", {.skill_name = "Heal", .skill_clip = "skillHeal", .crossbow = true},
         "skillHeal"},
        {"crossbow with its clip",
         {.skill_name = "Heal", .skill_clip = "skillHeal", .crossbow_clip = "skillHealXb", .crossbow = true},
         "skillHealXb"},
        {"flying crossbow starfall", {.skill_name = "Starfall", .flying = true, .crossbow = true},
         "skillFlyCrossbowUp"},
        {"multishot bow", {.skill_name = "MultiShot"}, "skillMultiShotBow"},
        {"riding flag on a non-mount", {.skill_name = "Nova", .mount_id = 1806, .riding = true}, "skillNovaBegin"},
        {"summon on Pellox", {.skill_name = "Tarrow", .mount_id = 1804, .riding = true}, "skillSummonPelk"},
        {"strike on Rediro", {.skill_name = "Force", .mount_id = 1807, .riding = true}, "attackRediroDarkLordStrike"},
        {"ride bow crossbow", {.skill_name = "IceArrow", .mount_id = 1803, .riding = true, .crossbow = true},
         "attackRideCrossbow"},
        {"impale on Rediro", {.skill_name = "Impale", .mount_id = 1807, .riding = true}, "attackRediroSpear"},
        {"plasma storm rage",
         {.skill_name = "PlasmaStorm", .mount_id = 1807, .riding = true, .class_code = "RAGEFIGHTER"},
         "skillRageRediro"},
        {"melee rider", {.skill_name = "Cyclone", .mount_id = 1803, .riding = true, .stance = 3},
         "attackRideTwoHandSword"},
        {"other on Diru Vodev", {.skill_name = "Heal", .mount_id = 1805, .riding = true}, "attackRideMagic"},
        {"other on Brannoch", {.skill_name = "Heal", .mount_id = 1803, .riding = true}, "skillRideMagic"},
    };
    for (const auto& c : cases) EXPECT_EQ(ws_skill_clip(c.in), c.clip) << c.name;
}

TEST(NameTables, EquipmentAssetPaths) {
    EXPECT_EQ(ws_equipment_asset_path("  Assets\\Art\\Equipment\\Wings\\Wing01.prefab \n"),
              "items/wings/Wing01.oxmesh");
    EXPECT_EQ(ws_equipment_asset_path("Assets/Art/Equipment/Weapons/Bows/Silver.prefab"),
              "items/weapons/bows/Silver.oxmesh");
    EXPECT_EQ(ws_equipment_asset_path("Other\\Thing.prefab"), "Other/Thing.oxmesh");
    EXPECT_EQ(ws_equipment_asset_path(" \t "), std::nullopt);
}

TEST(BowKinds, ProjectileKindsAndBonusBows) {
    struct Case {
        const char* code;
        uint8_t plain;
        uint8_t infinity;
    };
    const Case cases[] = {{"SilverBow", 1, 19},       {"ElvenBow", 2, 2},   {"Crossbow", 10, 19},
                          {"GoldenCrossbow", 10, 19}, {"GreatReignCrossbow", 18, 18},
                          {"silverbow", 0, 19},       {"SilverBow ", 0, 19}, {"", 0, 19}};
    for (const auto& c : cases) {
        EXPECT_EQ(ws_bow_projectile_kind(c.code, false), c.plain) << c.code;
        EXPECT_EQ(ws_bow_projectile_kind(c.code, true), c.infinity) << c.code;
    }
    EXPECT_TRUE(ws_is_bonus_bow("GreatReignCrossbow"));
    EXPECT_FALSE(ws_is_bonus_bow("GoldenCrossbow"));
    EXPECT_FALSE(ws_is_bonus_bow("briscabow"));
}

TEST(SkillEffectRules, DurationsByNameThenDelivery) {
    struct Case {
        const char* code;
        const char* delivery;
        float factor;
        float want;
    };
    const Case cases[] = {
        {"Weakness", "", 1, 12},           {"Cyclone", "", 1, 0.76f},        {"Cyclone", "", 3.5f, 0.42f},
        {"TwistingSlash", "", 2.25f, 0.76f / 1.5f}, {"Earthshake", "", 1, 1.56f}, {"Earthshake", "", 1.69f, 1.2f},
        {"Unlisted", "BeamLine", 1, 0.68f}, {"Unlisted", "Mystery", 1, 0.72f}, {"Nova", "BeamLine", 1, 1.65f},
    };
    for (const auto& c : cases) {
        OxSkillDef d;
        d.codeName = c.code;
        d.deliveryKind = c.delivery;
        EXPECT_NEAR(ws_skill_effect_duration(d, c.factor), c.want, 1e-4f) << c.code << " at " << c.factor;
    }
}

TEST(SkillEffectRules, BowTierAndCastClip) {
    HeroState hero = test::make_hero();
    EXPECT_EQ(ws_hero_bow_tier(hero), 1) << "no weapon";
    hero.weapons[1].code = "DivineElvenBow";
    ws_hero_equip_weapon_by_code(hero, "DivineElvenBow");
    EXPECT_EQ(ws_hero_bow_tier(hero), 2) << "the bright list is tested first";
    hero.weapons[1].code = "ArrowViperBow";
    EXPECT_EQ(ws_hero_bow_tier(hero), 3);
    hero.weapons[1].code = "SilverBow";
    EXPECT_EQ(ws_hero_bow_tier(hero), 1);
    ws_sync_active_buffs(hero.skills, std::vector<uint16_t>{kInfinityArrowBuff}, std::nullopt);
    EXPECT_EQ(ws_hero_bow_tier(hero), 2) << "Infinity Arrow";
    EXPECT_FALSE(ws_hero_has_bonus_bow(hero));
    hero.weapons[1].code = "BriscaBow";
    EXPECT_TRUE(ws_hero_has_bonus_bow(hero));

    const OxSkillDef* multishot = ws_skill_def(hero.skills, 404);
    ASSERT_NE(multishot, nullptr);
    EXPECT_EQ(ws_hero_skill_clip(hero, *multishot, false), "skillMultiShotBow");
    hero.pet_item_1 = kItemRediro;
    EXPECT_EQ(ws_hero_skill_clip(hero, *multishot, false), "attackRediroBow");
    EXPECT_EQ(ws_hero_skill_clip(hero, *multishot, true), "skillMultiShotBow") << "never mounted in a safe zone";
}

// The idles of characters posed outside the simulation (the character stage).
TEST(IdleClips, ByClassAndWeaponStance) {
    const struct { uint8_t stance; const char* code; const char* clip; } cases[] = {
        {0, "FairyElf", "idleFemale"},      {7, "FairyElf", "idleBow"},
        {1, "Knight", "idleOneHandWeapon"}, {2, "Knight", "idleOneHandWeapon"},
        {10, "Knight", "idleOneHandWeapon"}, {3, "Knight", "idleTwoHandSword"},
        {11, "Knight", "idleRageFighter"},  {12, "Knight", "idleTwoHandSword"},
        {255, "Knight", "idleTwoHandSword"}, {0, "RageFighter", "idleRageFighter"},
        {0, "Summoner", "idleSummoner"},    {0, "fairyelf", "idleMale"},  // exact case only
    };
    for (const auto& c : cases) EXPECT_EQ(idle_clip_for_weapon(c.stance, c.code), c.clip) << int(c.stance) << c.code;
}

TEST(DancePeriods, ListedUnlistedAndNone) {
    EXPECT_EQ(ws_dance_period("danceApt"), 3.2);
    EXPECT_EQ(ws_dance_period("danceNotInTheList"), 4.0);
    EXPECT_FALSE(ws_dance_period("idleMale"));
    // Two clients at one wall-clock instant: the same phase.
    EXPECT_EQ(ws_dance_phase("danceApt", 1'700'000'000.25), ws_dance_phase("danceApt", 1'700'000'000.25));
}

}  // namespace
}  // namespace zo

#include "world_sim/hero/hero_state.h"

#include <climits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "world_sim/support/hero_fixtures.h"
#include "world_sim/support/synthetic_map.h"

namespace zo {
namespace {

using ::testing::ElementsAre;

TEST(HeroNew, StartsAsALevelOneKnightAtTheStartPoint) {
    const HeroState hero = test::make_hero();
    EXPECT_EQ(hero.position, glm::vec3(134.5f, 1.65f, 128.5f));
    EXPECT_FLOAT_EQ(hero.yaw, 2.35f);
    EXPECT_NEAR(hero.rotation.x, 0.0f, 1e-6f);
    EXPECT_NEAR(hero.rotation.y, 0.92269f, 1e-5f);
    EXPECT_NEAR(hero.rotation.z, 0.0f, 1e-6f);
    EXPECT_NEAR(hero.rotation.w, 0.385543f, 1e-5f);
    EXPECT_EQ(hero.level, 1);
    EXPECT_EQ((std::array{hero.hp, hero.max_hp, hero.mp, hero.max_mp}), (std::array{110.0f, 110.0f, 20.0f, 20.0f}));
    EXPECT_EQ((std::array{hero.sd, hero.max_sd, hero.ag, hero.max_ag}), (std::array{80.0f, 80.0f, 35.0f, 35.0f}));
    EXPECT_EQ(hero.agility, 20);
    EXPECT_EQ(hero.evolution_tier, 1);
    EXPECT_EQ(hero.action_state, kHeroActionIdle);
    EXPECT_FLOAT_EQ(hero.mana_potion_amount, 35.0f);
    EXPECT_EQ(hero.move_marker.state, kMarkerHidden);
    EXPECT_EQ(hero.has_ammo, 1);
    EXPECT_EQ(hero.rng_state, 0x9E3779B9u);
    EXPECT_EQ(ws_hero_class_code(hero), "DarkKnight");

    ASSERT_EQ(hero.companions.size(), 3u);
    EXPECT_EQ(hero.companions[0].rng, 0x1805CAFEu);
    EXPECT_EQ(hero.companions[1].rng, 0x1805D100u);
    EXPECT_EQ(hero.companions[2].rng, 0x1806BEEFu);
    EXPECT_NEAR(hero.companions[0].clock, 6.223f, 1e-4f);
    EXPECT_EQ(hero.companions[1].clock, 0.0f);
    EXPECT_NEAR(hero.companions[2].clock, 5.8555f, 1e-4f);
    for (const CompanionSlot& slot : hero.companions) {
        EXPECT_FLOAT_EQ(slot.idle_timer, 3.5f);
        EXPECT_FLOAT_EQ(slot.strike_length, 0.68f);
    }
    EXPECT_GE(hero.path.capacity(), 64u);
    EXPECT_GE(hero.skill_fx.capacity(), 24u);
    EXPECT_GE(hero.hero_particles.capacity(), 96u);
    EXPECT_GE(hero.trail_particles.capacity(), 192u);
}

TEST(HeroSetClass, LookupIgnoresCaseButStatsFollowTheCatalogSpelling) {
    struct Case {
        const char* code;
        uint64_t index;
        float hp, mp;
    };
    const Case cases[] = {
        {"FairyElf", 1, 80, 30},    {"fairyelf", 1, 80, 30}, {"DARKLORD", 2, 90, 40},   {"Summoner", 3, 70, 40},
        {"ragefighter", 4, 100, 40}, {"DarkWizard", 5, 60, 60}, {"Nobody", 0, 110, 20}, {"", 0, 110, 20},
    };
    HeroState hero = test::make_hero();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        hero.level = 50;
        hero.pending_text = "hint";
        hero.pet_item_1 = kItemRediro;
        ws_hero_set_class(hero, c.code);
        EXPECT_EQ(hero.class_index, c.index);
        EXPECT_EQ(hero.max_hp, c.hp);
        EXPECT_EQ(hero.hp, c.hp);
        EXPECT_EQ(hero.max_mp, c.mp);
        EXPECT_EQ(hero.level, 1);
        EXPECT_FALSE(hero.pending_text);
        EXPECT_EQ(hero.pet_item_1, 0u);
    }

    // A catalog that spells the class differently keeps the knight's figures.
    OxCharacterCatalog odd = test::character_catalog();
    odd.classes[1].code = "Fairyelf";
    HeroState elf = ws_hero_new(odd, OxSkillsCatalog{});
    ws_hero_set_class(elf, "FairyElf");
    EXPECT_EQ(elf.class_index, 1u);
    EXPECT_EQ((std::array{elf.max_hp, elf.max_mp}), (std::array{110.0f, 20.0f}));
}

TEST(HeroSelectors, GearLevelStepsThroughTheShowcaseLevels) {
    struct Case {
        uint32_t from;
        bool up;
        uint32_t to;
    };
    const Case cases[] = {{0, false, 15}, {15, true, 0},  {2, true, 5},   {1, false, 0},
                          {13, true, 15}, {20, false, 13}, {4, false, 3}, {7, true, 9}};
    HeroState hero = test::make_hero();
    for (const auto& c : cases) {
        hero.gear_level = c.from;
        ws_hero_step_gear_level(hero, c.up);
        EXPECT_EQ(hero.gear_level, c.to) << c.from << (c.up ? " up" : " down");
    }
}

TEST(HeroSelectors, SelectingAClassTakesItsDefaultGear) {
    HeroState hero = test::make_hero();
    ws_hero_select_class(hero, 9);  // 9 mod 6 = 3: Summoner with its book
    EXPECT_EQ(hero.class_index, 3u);
    EXPECT_EQ(hero.weapons[hero.weapon_index].code, "Staff");
    EXPECT_EQ(hero.has_weapon, 1);
    EXPECT_EQ(hero.has_offhand, 1);
    ASSERT_NE(ws_hero_offhand_def(hero), nullptr);
    EXPECT_EQ(ws_hero_offhand_def(hero)->code, "BookOfTarrow");
    EXPECT_EQ(hero.armor_set_chosen, 1);
    EXPECT_EQ(hero.armor_sets[hero.armor_set_index].code, "Leather");

    ws_hero_step_class(hero, false);
    EXPECT_EQ(ws_hero_class_code(hero), "DarkLord");
    EXPECT_EQ(hero.has_offhand, 0) << "the lord has no default off hand";
    ws_hero_cycle_evolution(hero);
    ws_hero_cycle_evolution(hero);
    EXPECT_EQ(ws_hero_class_title(hero), "DarkLord III");
    ws_hero_cycle_evolution(hero);
    EXPECT_EQ(ws_hero_class_title(hero), "DarkLord I");
}

TEST(HeroSelectors, AnOffHandCodeNamingAWeaponBecomesTheLeftWeapon) {
    HeroState hero = test::make_hero();
    ws_hero_equip_weapon_by_code(hero, "kris");
    ws_hero_equip_offhand_by_code(hero, "KRIS");
    EXPECT_EQ(hero.has_offhand, 1);
    EXPECT_EQ(hero.left_weapon.present, 1u);
    EXPECT_EQ(ws_hero_offhand_def(hero), nullptr);
    ASSERT_NE(ws_hero_left_weapon_def(hero), nullptr);
    EXPECT_EQ(ws_hero_left_weapon_def(hero)->code, "Kris");

    // A main weapon for both hands leaves no room for either.
    ws_hero_equip_weapon_by_code(hero, "GreatSword");
    EXPECT_EQ(ws_hero_left_weapon_def(hero), nullptr);

    ws_hero_equip_offhand_by_code(hero, "SmallShield");
    EXPECT_FALSE(hero.left_weapon.present);
    EXPECT_EQ(ws_hero_offhand_def(hero), nullptr) << "two-handed main weapon";
    ws_hero_equip_weapon_by_code(hero, "Unarmed");
    EXPECT_EQ(hero.has_weapon, 0);
    ASSERT_NE(ws_hero_offhand_def(hero), nullptr);

    const uint64_t before = hero.weapon_index;
    EXPECT_FALSE(ws_hero_equip_weapon_by_code(hero, "NoSuchBlade"));
    EXPECT_EQ(hero.weapon_index, before);
    ws_hero_equip_offhand_by_code(hero, "NoSuchShield");
    EXPECT_EQ(hero.has_offhand, 0);
}

TEST(HeroRules, FindArmorSetByCodeOrPartName) {
    const auto sets = test::character_catalog().armor_sets;  // Leather, Dragon, Wing
    struct Case {
        const char* name;
        std::optional<uint64_t> want;
    };
    const Case cases[] = {
        {"Dragon", 1},     {"dragon", 1},    {" Dragon\t", 1}, {"DragonHelm", 1}, {"dragonBOOTS", 1},
        {"LeatherMask", 0}, {"WingArmor", 2}, {"Helm", {}},     {"", {}},         {"   ", {}},
        {"Dragonhelmet", {}}, {"Bronze", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ws_find_armor_set(sets, c.name), c.want) << '"' << c.name << '"';
}

TEST(HeroRules, CooldownsShortenWithAgility) {
    struct Case {
        const char* name;
        int32_t agility;
        uint32_t cooldown_ms;
        const char* kind;
        uint16_t id;
        float want;
    };
    const Case cases[] = {
        {"short cooldown", 1250, 800, "ActiveAttack", 201, 0.35556f},
        {"floor 0.11", 1250, 100, "ActiveAttack", 201, 0.11f},
        {"no cooldown", 1250, 0, "ActiveAttack", 201, 0.11f},
        {"support, 1.2 s", 1250, 1200, "BuffAura", 1007, 0.32f},
        {"offensive, 1.2 s", 1250, 1200, "ActiveAttack", 201, 1.2f},
        {"long", 1250, 3000, "BuffAura", 1007, 3.0f},
        {"travel kind", 1250, 800, "MobilityBlink", 305, 0.8f},
        {"fixed id", 1250, 800, "ActiveAttack", 603, 0.8f},
        {"no agility", 0, 800, "ActiveAttack", 201, 0.8f},
        {"negative agility", -40, 800, "ActiveAttack", 201, 0.8f},
        {"huge agility", INT32_MAX, 800, "ActiveAttack", 201, 0.8f / 3.5f},
    };
    for (const auto& c : cases) {
        OxSkillDef skill;
        skill.skillId = c.id;
        skill.cooldownMs = c.cooldown_ms;
        skill.skillKind = c.kind;
        EXPECT_NEAR(ws_skill_cooldown_seconds(c.agility, skill), c.want, 1e-4f) << c.name;
    }
}

TEST(HeroRules, EnsureManaDrinksOnlyWhenItHelps) {
    struct Case {
        const char* name;
        float mp, max_mp, cost;
        uint32_t potions;
        bool ok;
        float mp_after;
        uint32_t potions_after;
    };
    const Case cases[] = {
        {"enough mana", 30, 100, 20, 2, true, 30, 2},
        {"free skill", 0, 100, 0, 0, true, 0, 0},
        {"no potions", 10, 100, 20, 0, false, 10, 0},
        {"costs more than the pool", 10, 100, 100.5f, 5, false, 10, 5},
        {"one potion is enough", 10, 100, 40, 5, true, 45, 4},
        {"two potions", 10, 100, 80, 5, true, 80, 3},
        {"two wanted, one held", 10, 100, 80, 1, false, 45, 0},
        {"capped at the pool", 90, 100, 95, 5, true, 100, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeroState hero = test::make_hero();
        hero.mp = c.mp;
        hero.max_mp = c.max_mp;
        hero.potion_counts[kPotionMana] = c.potions;
        EXPECT_EQ(ws_hero_ensure_mana(hero, c.cost), c.ok);
        EXPECT_FLOAT_EQ(hero.mp, c.mp_after);
        EXPECT_EQ(hero.potion_counts[kPotionMana], c.potions_after);
        const bool drank = c.potions_after != c.potions;
        EXPECT_EQ(hero.potion_used, drank ? 1 : 0);
        EXPECT_FLOAT_EQ(hero.lean_velocity.x, drank ? 4.0f : 0.0f);
    }
}

TEST(HeroRules, OutOfAmmoOnlyOnlineForAnEmptyQuiver) {
    struct Case {
        const char* name;
        bool online;
        int32_t ranged;
        uint8_t has_ammo;
        bool loadout;
        float infinity_left;
        bool out;
    };
    const Case cases[] = {
        {"archer without arrows", true, 6, 0, false, 0, true},
        {"crossbow without bolts", true, 7, 0, false, 0, true},
        {"offline", false, 6, 0, false, 0, false},
        {"arrows left", true, 6, 1, false, 0, false},
        {"no ranged weapon", true, 1, 0, false, 0, false},
        {"match loadout", true, 6, 0, true, 0, false},
        {"Infinity Arrow on", true, 6, 0, false, 30, false},
        {"Infinity Arrow nearly gone", true, 6, 0, false, 0.01f, true},
    };
    for (const auto& c : cases) {
        HeroState hero = test::make_hero();
        hero.ranged_kind = c.ranged;
        hero.has_ammo = c.has_ammo;
        hero.skills.loadout_active = c.loadout;
        if (c.infinity_left > 0) hero.skills.active_buffs.push_back(ActiveBuff{c.infinity_left, 60, 6});
        EXPECT_EQ(ws_hero_out_of_ammo(hero, c.online), c.out) << c.name;
    }
}

TEST(HeroRules, WalkOrRun) {
    struct Case {
        const char* name;
        void (*setup)(HeroState&);
        bool walks;
    };
    const Case cases[] = {
        {"fresh knight", [](HeroState&) {}, true},
        {"forced walk on a mount", [](HeroState& h) { h.forced_walk = 1; h.pet_item_1 = kItemRediro; }, true},
        {"on a mount", [](HeroState& h) { h.pet_item_1 = kItemPellox; }, false},
        {"Diru Vodev in slot 2", [](HeroState& h) { h.pet_item_2 = kItemDiruVodev; }, false},
        {"a running class", [](HeroState& h) { ws_hero_set_class(h, "DarkLord"); }, false},
        {"set at +5", [](HeroState& h) { h.armor_set_chosen = 1; h.gear_level = 5; }, false},
        {"set at +3", [](HeroState& h) { h.armor_set_chosen = 1; h.gear_level = 3; }, true},
        {"boots at +7",
         [](HeroState& h) {
             h.armor_from_parts = 1;
             h.armor_parts[kPartBoots] = {1, 1};
             h.part_levels[kPartBoots] = 7;
         },
         false},
        {"boots index out of range",
         [](HeroState& h) {
             h.armor_from_parts = 1;
             h.armor_parts[kPartBoots] = {1, 99};
             h.part_levels[kPartBoots] = 7;
         },
         true},
        {"underwater the gloves count",
         [](HeroState& h) {
             h.map_id = 7;
             h.armor_from_parts = 1;
             h.armor_parts[kPartBoots] = {1, 1};
             h.part_levels[kPartBoots] = 9;
         },
         true},
    };
    for (const auto& c : cases) {
        HeroState hero = test::make_hero();
        c.setup(hero);
        EXPECT_EQ(ws_hero_is_walking(hero), c.walks) << c.name;
    }
}

TEST(HeroRules, WingsShowOutsideSafeZonesAndOffMounts) {
    struct Case {
        const char* name;
        void (*setup)(HeroState&);
        bool hide;
        bool shown;
    };
    const Case cases[] = {
        {"wings on", [](HeroState&) {}, false, true},
        {"safe zone", [](HeroState&) {}, true, false},
        {"no wings", [](HeroState& h) { h.has_wings = 0; }, false, false},
        {"dancing", [](HeroState& h) { h.action_state = kHeroActionEmote; h.emote_clip = "danceApt"; }, false, false},
        {"Dance with a capital", [](HeroState& h) { h.action_state = kHeroActionEmote; h.emote_clip = "DanceX"; },
         false, false},
        {"waving", [](HeroState& h) { h.action_state = kHeroActionEmote; h.emote_clip = "emoteWave"; }, false, true},
        {"sitting", [](HeroState& h) { h.action_state = kHeroActionSit; }, false, false},
        {"on Brannoch", [](HeroState& h) { h.pet_item_1 = kItemBrannoch; }, false, false},
        {"with the Vivo Dozev", [](HeroState& h) { h.pet_item_1 = kItemVivoDozev; }, false, true},
    };
    for (const auto& c : cases) {
        HeroState hero = test::make_hero();
        hero.has_wings = 1;
        c.setup(hero);
        EXPECT_EQ(ws_hero_wings_shown(hero, c.hide), c.shown) << c.name;
    }
}

PlayerRecord knight_record() {
    PlayerRecord r;
    r.name = "  Dorvin ";
    r.class_name = "darkknight";
    r.evolution_stage = 1;
    r.level = 120;
    r.exp = 1'500;
    r.exp_level_start = 1'000;
    r.exp_next_level = 2'000;
    r.hp = 300;
    r.max_hp = 400;
    r.mp = 50;
    r.max_mp = 60;
    r.sd = 10;
    r.max_sd = 20;
    r.ag = 5;
    r.max_ag = 30;
    r.agility = 900;
    r.armor_set_level = 9;
    r.armor_set_grade = 7;
    r.weapon_code = "GreatSword";
    r.offhand_code = "";
    r.wings_code = "wingsofspirit";
    r.cell_x = 100;
    r.cell_y = 120;
    r.skill_ids = {201, 204};
    return r;
}

TEST(HeroApplyCharacter, TakesOverTheRecord) {
    const OxMap map = test::flat_map(2.0f);
    HeroState hero = test::make_hero();
    hero.path = {{1, 1}};
    hero.pending_attack = {1, 5};
    ws_hero_apply_character(hero, knight_record(), map);

    EXPECT_EQ(hero.name, "Dorvin");
    EXPECT_EQ(hero.class_index, 0u);
    EXPECT_EQ(hero.evolution_tier, 2);
    EXPECT_EQ(hero.level, 120);
    EXPECT_EQ(hero.experience, 1500u);
    EXPECT_FLOAT_EQ(hero.exp_progress, 0.5f);
    EXPECT_EQ((std::array{hero.hp, hero.max_hp, hero.hp_shown}), (std::array{300.0f, 400.0f, 0.75f}));
    EXPECT_EQ((std::array{hero.mp, hero.max_mp, hero.sd, hero.max_sd, hero.ag, hero.max_ag}),
              (std::array{50.0f, 60.0f, 10.0f, 20.0f, 5.0f, 30.0f}));
    EXPECT_EQ(hero.gear_level, 9u);
    EXPECT_EQ(hero.gear_tier, 3) << "grades above 3 count as 3";
    EXPECT_EQ(hero.agility, 900);
    EXPECT_EQ(hero.has_weapon, 1);
    EXPECT_EQ(hero.weapons[hero.weapon_index].code, "GreatSword");
    EXPECT_EQ(hero.has_offhand, 0);
    EXPECT_EQ(hero.has_wings, 1);
    EXPECT_EQ(hero.wings[hero.wing_index].code, "WingsOfSpirit");
    EXPECT_EQ(hero.position, glm::vec3(100.5f, 2.0f, 120.5f));
    EXPECT_TRUE(hero.path.empty());
    EXPECT_EQ(hero.pending_attack.set, 0u);
    EXPECT_TRUE(hero.skills.server_book);
    EXPECT_THAT(hero.skills.learned_skills, ElementsAre(201, 204));
    EXPECT_EQ(hero.skills.active_skill, 201);
}

TEST(HeroApplyCharacter, KeepsTheStoredQuickbar) {
    PlayerRecord r = knight_record();
    r.quickbar_saved = true;
    r.quickbar_skills = {204, 0, 201};
    r.active_skill = 204;
    HeroState hero = test::make_hero();
    ws_hero_apply_character(hero, r, test::flat_map());
    EXPECT_EQ(hero.skills.quickbar, (std::array<uint16_t, kQuickbarSlots>{204, 0, 201, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(hero.skills.active_skill, 204);
    EXPECT_TRUE(hero.skills.quickbar_set);
}

TEST(HeroApplyCharacter, StandsOnAnOpenCellOrTheFallbackPoint) {
    struct Case {
        const char* name;
        int32_t x, z;
        void (*shape)(OxMap&);
        glm::vec2 want;
    };
    const Case cases[] = {
        {"clamped into the map", 3, 250, [](OxMap&) {}, {8.5f, 247.5f}},
        {"extreme cells", INT32_MIN, INT32_MAX, [](OxMap&) {}, {8.5f, 247.5f}},
        {"blocked cell", 8, 247, [](OxMap& m) { test::set_cell_attribute(m, 8, 247, 0x04); }, {134.5f, 127.5f}},
        {"safe cell is open", 50, 60, [](OxMap& m) { test::set_cell_attribute(m, 50, 60, 0x01); }, {50.5f, 60.5f}},
        {"no grid loaded", 50, 60, [](OxMap& m) { m.attributes.clear(); }, {134.5f, 127.5f}},
        {"grid cut short", 50, 60, [](OxMap& m) { test::cut_grids(m, 60 * 256); }, {134.5f, 127.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OxMap map = test::flat_map(1.0f);
        c.shape(map);
        PlayerRecord r = knight_record();
        r.cell_x = c.x;
        r.cell_y = c.z;
        HeroState hero = test::make_hero();
        ws_hero_apply_character(hero, r, map);
        EXPECT_EQ(hero.position.x, c.want.x);
        EXPECT_EQ(hero.position.z, c.want.y);
        EXPECT_FLOAT_EQ(hero.position.y, ox_map_height_at(map, c.want.x, c.want.y));
    }
}

TEST(HeroApplyCharacter, ExtremeValuesStayConsistent) {
    PlayerRecord r = knight_record();
    r.level = INT32_MIN;
    r.exp = INT64_MIN;
    r.exp_level_start = INT64_MAX;
    r.exp_next_level = INT64_MIN;
    r.hp = INT32_MIN;
    r.max_hp = INT32_MIN;
    r.mp = INT32_MAX;
    r.max_mp = 0;
    r.agility = INT32_MIN;
    r.evolution_stage = 255;
    HeroState hero = test::make_hero();
    ws_hero_apply_character(hero, r, test::flat_map());
    EXPECT_EQ(hero.level, 1);
    EXPECT_EQ(hero.experience, 0u);
    EXPECT_EQ((std::array{hero.hp, hero.max_hp, hero.mp, hero.max_mp}), (std::array{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(hero.agility, 1);
    EXPECT_EQ(hero.evolution_tier, 3);
    EXPECT_GE(hero.exp_progress, 0.0f);
    EXPECT_LE(hero.exp_progress, 1.0f);

    // At the level cap with no next threshold the bar is full.
    r = knight_record();
    r.level = 400;
    r.exp_next_level = r.exp_level_start;
    ws_hero_apply_character(hero, r, test::flat_map());
    EXPECT_EQ(hero.exp_progress, 1.0f);
}

TEST(HeroApplyCharacter, PerPartArmourOrTheWholeSet) {
    HeroState hero = test::make_hero();
    PlayerRecord r = knight_record();
    r.armor_codes = {"DragonHelm", "", "LeatherPants", "Nothing", " "};
    r.armor_levels = {1, 2, 3, 4, 5};
    r.armor_grades = {0, 1, 2, 3, 3};
    ws_hero_apply_armor_parts(hero, r);
    EXPECT_EQ(hero.armor_from_parts, 1);
    EXPECT_EQ(hero.armor_set_chosen, 1);
    EXPECT_EQ(hero.armor_parts[kPartHelm].present, 1u);
    EXPECT_EQ(hero.armor_parts[kPartHelm].index, 1u);
    EXPECT_EQ(hero.armor_parts[kPartArmor].present, 0u);
    EXPECT_EQ(hero.armor_parts[kPartPants].index, 0u);
    EXPECT_EQ(hero.armor_parts[kPartGloves].present, 0u);
    EXPECT_EQ(hero.armor_set_index, 1u) << "no armour piece: the helm's set";
    EXPECT_EQ(hero.part_levels, r.armor_levels);

    r.armor_codes = {"Nothing", "", "", "", ""};
    ws_hero_apply_armor_parts(hero, r);
    EXPECT_EQ(hero.armor_set_chosen, 0) << "named parts, none found";

    // No part names and no set name: everything cleared.
    r.armor_codes = {};
    ws_hero_apply_armor_parts(hero, r);
    EXPECT_EQ(hero.armor_set_chosen, 0);
    for (const auto& part : hero.armor_parts) EXPECT_EQ(part.present, 0u);
    EXPECT_EQ(hero.part_levels, (std::array<uint8_t, 5>{}));
}

TEST(HeroEmptyCatalog, SelectorsAndQueriesDoNothingHarmful) {
    HeroState hero = ws_hero_new(OxCharacterCatalog{}, OxSkillsCatalog{});
    EXPECT_EQ(ws_hero_class_code(hero), "DarkKnight");
    EXPECT_EQ(ws_hero_class_title(hero), "Blade Master");
    hero.class_index = 7;
    hero.weapon_index = 3;
    hero.has_weapon = 1;
    hero.has_offhand = 1;
    ws_hero_step_class(hero, true);
    ws_hero_select_class(hero, 4);
    ws_hero_cycle_weapon(hero, false);
    ws_hero_cycle_offhand(hero, true);
    ws_hero_set_class(hero, "FairyElf");
    EXPECT_EQ(hero.class_index, 7u) << "kept without classes";
    EXPECT_EQ(hero.max_hp, 110.0f);
    EXPECT_EQ(ws_hero_weapon_def(hero), nullptr);
    EXPECT_EQ(ws_hero_offhand_def(hero), nullptr);
    EXPECT_EQ(ws_hero_stance(hero), 0);
    EXPECT_FALSE(ws_hero_select_wing_by_code(hero, "Cape"));
    EXPECT_FALSE(ws_hero_select_armor_set_by_code(hero, "Dragon"));
    EXPECT_FALSE(ws_hero_weapon_is_two_handed(hero));
    ws_hero_apply_character(hero, knight_record(), test::flat_map());
    EXPECT_EQ(hero.has_wings, 0);
    EXPECT_EQ(hero.level, 120);
}

}  // namespace
}  // namespace zo

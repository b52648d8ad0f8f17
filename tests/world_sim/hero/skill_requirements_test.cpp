#include "world_sim/hero/skill_requirements.h"

#include <gtest/gtest.h>

#include "world_sim/support/hero_fixtures.h"

namespace zo {
namespace {

void with_weapon(HeroState& h, const char* code) { ws_hero_equip_weapon_by_code(h, code); }
void with_shield(HeroState& h) { ws_hero_equip_offhand_by_code(h, "SmallShield"); }
// The server's own report of both hands.
void server_hands(HeroState& h, int32_t main, int32_t off, uint32_t off_item = 0) {
    h.skills.server_book = true;
    h.synced = 1;
    h.weapon_kind = main;
    h.offhand_kind = off;
    h.offhand_item = off_item;
}

TEST(SkillRequirements, EachRuleAndItsRefusal) {
    constexpr std::string_view kRiding = "Cannot be used while riding a mount";
    constexpr std::string_view kMelee = "Requires: Equipped Melee Weapon";
    struct Case {
        const char* name;
        uint16_t skill;
        void (*setup)(HeroState&);
        std::optional<std::string_view> want;
    };
    const Case cases[] = {
        {"skill 0", 0, [](HeroState&) {}, std::nullopt},
        {"loadout waives everything", 204, [](HeroState& h) { h.skills.loadout_active = true; }, std::nullopt},
        {"Defense with a shield", 101, with_shield, std::nullopt},
        {"Defense without a shield", 101, [](HeroState&) {}, "Requires: Equipped Shield"},
        {"Defense riding Brannoch", 101, [](HeroState& h) { with_shield(h); h.pet_item_1 = kItemBrannoch; }, kRiding},
        {"Defense beside the Diru Vodev", 101, [](HeroState& h) { with_shield(h); h.pet_item_2 = kItemDiruVodev; },
         std::nullopt},
        {"a shield reported in the main hand", 101, [](HeroState& h) { server_hands(h, 11, 0); },
         "Requires: Equipped Shield"},
        {"Falling Slash with a sword", 102, [](HeroState& h) { with_weapon(h, "Kris"); }, std::nullopt},
        {"Falling Slash riding", 102, [](HeroState& h) { with_weapon(h, "Kris"); h.pet_item_1 = kItemRediro; },
         kRiding},
        {"Falling Slash with claws", 102, [](HeroState& h) { with_weapon(h, "Claws"); }, kMelee},
        {"Twisting Slash riding with a sword", 201,
         [](HeroState& h) { with_weapon(h, "Kris"); h.pet_item_1 = kItemRediro; }, std::nullopt},
        {"Twisting Slash with claws", 201, [](HeroState& h) { with_weapon(h, "Claws"); }, std::nullopt},
        {"Twisting Slash bare-handed", 201, [](HeroState&) {}, kMelee},
        {"Triple Shot with a bow", 107, [](HeroState& h) { with_weapon(h, "SilverBow"); }, std::nullopt},
        {"Multi-Shot with a crossbow by kind", 404, [](HeroState& h) { h.ranged_kind = 7; }, std::nullopt},
        {"Starfall with a sword", 405, [](HeroState& h) { with_weapon(h, "Kris"); },
         "Requires: Equipped Bow or Crossbow"},
        {"Fire Breath on Pellox", 108, [](HeroState& h) { h.pet_item_1 = kItemPellox; }, std::nullopt},
        {"Fire Breath on Rediro", 108, [](HeroState& h) { h.pet_item_1 = kItemRediro; },
         "Requires: Equipped Horn of Pellox"},
        {"Earthshake", 110, [](HeroState&) {}, "Requires: Equipped Diru Vodev"},
        {"Force Wave with a scepter", 111, [](HeroState& h) { with_weapon(h, "Scepter"); }, std::nullopt},
        {"Force Wave without", 111, [](HeroState&) {}, "Requires: Equipped Scepter"},
        {"Killing Blow without claws", 112, [](HeroState& h) { with_weapon(h, "Kris"); },
         "Requires: Equipped Combat Claws"},
        {"Plasma Storm off Rediro", 115, [](HeroState&) {}, "Requires: Equipped Horn of Rediro"},
        {"Impale with spear on the Diru Vodev", 204,
         [](HeroState& h) { with_weapon(h, "Spear"); h.pet_item_2 = kItemDiruVodev; }, std::nullopt},
        {"Impale with a spear only", 204, [](HeroState& h) { with_weapon(h, "Spear"); },
         "Requires: Riding Mount (Brannoch / Pellox / Rediro)"},
        {"Impale mounted only", 204, [](HeroState& h) { h.pet_item_1 = kItemBrannoch; },
         "Requires: Equipped Spear / Polearm"},
        {"Impale with neither", 204, [](HeroState&) {},
         "Requires: Riding Mount (Brannoch / Pellox / Rediro) + Spear"},
        {"Teleport Ally alone", 316, [](HeroState&) {}, "Requires: Active Party"},
        {"Teleport Ally with a party member in view", 316,
         [](HeroState& h) { h.hostile_targets.push_back(HostileTarget{-7, {}, 1, 1, 0, 0}); }, std::nullopt},
        {"Summon Party with party ids", 908, [](HeroState& h) { h.party_ids = {7}; }, std::nullopt},
        {"Earth Prison with a staff", 321, [](HeroState& h) { with_weapon(h, "Staff"); }, std::nullopt},
        {"Earth Prison with a sword", 321, [](HeroState& h) { with_weapon(h, "Kris"); }, "Requires: Equipped Staff"},
        {"Tarrow with its book", 710, [](HeroState& h) { ws_hero_equip_offhand_by_code(h, "BookOfTarrow"); },
         std::nullopt},
        {"Orrindel with the Tarrow book", 709,
         [](HeroState& h) { ws_hero_equip_offhand_by_code(h, "BookOfTarrow"); },
         "Requires: Equipped Book of Orrindel"},
        {"Ghost Phantom by the server's item", 711, [](HeroState& h) { server_hands(h, 0, 0, 2603); }, std::nullopt},
        {"Ghost Phantom without", 711, [](HeroState& h) { server_hands(h, 0, 26, 2602); },
         "Requires: Equipped Book of Vesk"},
        {"Gigantic Storm has none", 503, [](HeroState&) {}, std::nullopt},
        {"Dragon Roar has none", 803, [](HeroState&) {}, std::nullopt},
        {"unknown skill", 4242, [](HeroState&) {}, std::nullopt},
    };
    for (const auto& c : cases) {
        HeroState hero = test::make_hero();
        c.setup(hero);
        EXPECT_EQ(ws_skill_requirement_error(hero, c.skill), c.want) << c.name;
    }
}

TEST(SkillRequirements, CatalogWeaponCategoriesClassifyTheMainHand) {
    // A weapon's category names its class; "Bow" is tested case-sensitively, so "Crossbow" is no bow.
    struct Case {
        const char* category;
        uint8_t stance;
        uint16_t skill;
        bool passes;
    };
    const Case cases[] = {
        {"Bow", 1, 107, true},      {"Crossbow", 1, 107, true}, {"Polearm", 1, 204, false},
        {"Stick", 1, 321, true},    {"Claw", 1, 112, true},     {"Scepter", 1, 111, true},
        {"Mace", 1, 102, true},     {"Mace", 11, 112, true},    {"Mace", 10, 111, true},
    };
    for (const auto& c : cases) {
        HeroState hero = test::make_hero();
        hero.weapons[0].category = c.category;
        hero.weapons[0].stance = c.stance;
        ws_hero_equip_weapon_by_code(hero, "Kris");
        const auto error = ws_skill_requirement_error(hero, c.skill);
        EXPECT_EQ(!error.has_value(), c.passes) << c.category << " stance " << int(c.stance) << " skill " << c.skill;
    }
    // Polearm is a spear: with a mount it passes Impale.
    HeroState hero = test::make_hero();
    hero.weapons[0].category = "Polearm";
    ws_hero_equip_weapon_by_code(hero, "Kris");
    hero.pet_item_1 = kItemPellox;
    EXPECT_EQ(ws_skill_requirement_error(hero, 204), std::nullopt);
}

}  // namespace
}  // namespace zo

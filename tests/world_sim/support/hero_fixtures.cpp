#include "world_sim/support/hero_fixtures.h"

#include <gtest/gtest.h>

namespace zo::test {
namespace {

OxClassDef klass(std::string_view code, bool female, std::string_view armor, std::string_view weapon,
                 std::optional<std::string> offhand = std::nullopt) {
    OxClassDef c;
    c.code = std::string(code);
    c.tier1_name = std::string(code) + " I";
    c.tier2_name = std::string(code) + " II";
    c.tier3_name = std::string(code) + " III";
    c.is_female = female;
    c.model_scale = 1.0f;
    c.default_armor_code = std::string(armor);
    c.default_wing_code = "Cape";
    c.default_weapon_code = std::string(weapon);
    c.default_offhand_code = std::move(offhand);
    return c;
}

OxWeaponDef weapon(std::string_view code, std::string_view category, uint8_t stance, bool two_handed = false) {
    OxWeaponDef w;
    w.code = std::string(code);
    w.category = std::string(category);
    w.stance = stance;
    w.is_two_handed = two_handed;
    return w;
}

}  // namespace

OxCharacterCatalog character_catalog() {
    OxCharacterCatalog c;
    c.classes = {klass("DarkKnight", false, "Leather", "Kris", "SmallShield"),
                 klass("FairyElf", true, "Leather", "SilverBow"),
                 klass("DarkLord", false, "Dragon", "Scepter"),
                 klass("Summoner", true, "Leather", "Staff", "BookOfTarrow"),
                 klass("RageFighter", false, "Dragon", "Claws"),
                 klass("DarkWizard", false, "Leather", "Staff")};
    for (std::string_view code : {"Leather", "Dragon", "Wing"}) {
        OxArmorSetDef a;
        a.code = std::string(code);
        c.armor_sets.push_back(a);
    }
    OxWingDef cape;
    cape.code = "Cape";
    cape.tier = 1;
    OxWingDef spirit;
    spirit.code = "WingsOfSpirit";
    spirit.tier = 3;
    c.wings = {cape, spirit};
    c.weapons = {weapon("Kris", "Sword", 1),          weapon("SilverBow", "Bow", 7, true),
                 weapon("GreatSword", "Sword", 3, true), weapon("Spear", "Spear", 5, true),
                 weapon("Crossbow", "Crossbow", 8, true), weapon("Claws", "Claw", 11),
                 weapon("Scepter", "Scepter", 10),        weapon("Staff", "Staff", 9)};
    OxOffhandDef shield;
    shield.code = "SmallShield";
    shield.category = "Shield";
    OxOffhandDef book;
    book.code = "BookOfTarrow";
    book.category = "Book";
    book.skill_id = 710;
    c.offhands = {shield, book};
    c.emotes = {OxEmoteDef{"Dance", "Dance", "danceMacarena", true}, OxEmoteDef{"Victory", "Victory", "emoteVictory", false}};
    return c;
}

const OxSkillsCatalog& shipped_skills() {
    static const OxSkillsCatalog catalog = [] {
        auto parsed = parse_skills_catalog(embedded_skills_catalog());
        EXPECT_TRUE(parsed) << parsed.error().message;
        return parsed ? std::move(*parsed) : OxSkillsCatalog{};
    }();
    return catalog;
}

HeroState make_hero() { return ws_hero_new(character_catalog(), shipped_skills()); }

}  // namespace zo::test

#include "shader_ui/panels/auth_realm/class_info.h"

#include <gtest/gtest.h>

#include "shader_ui/panels/auth_realm/auth_screen_state.h"
#include "shader_ui/panels/auth_realm/auth_screens.h"

namespace zo {
namespace {

TEST(CharacterSlots, FirstFreeSlotIgnoresSlotsAboveFour) {
    struct Case { std::vector<uint8_t> taken; std::optional<uint8_t> free; };
    const Case cases[] = {
        {{}, 0},           {{0, 1, 3}, 2},       {{1, 2, 3, 4}, 0},    {{0, 1, 2, 3, 4}, std::nullopt},
        {{4, 3, 2, 1, 0}, std::nullopt},         {{0, 0, 1}, 2},       {{0, 1, 2, 3, 7, 200}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.taken));
        AuthScreenState auth;
        for (uint8_t s : c.taken) {
            PlayerRecord p;
            p.slot = s;
            auth.characters.push_back(p);
        }
        EXPECT_EQ(auth_first_free_character_slot(auth), c.free);
    }
}

TEST(ClassInfo, RowsInTheirOwnOrderAndAboveSixReadsTheLast) {
    struct Case { uint64_t index; std::string_view code, upper, role, origin, second, third; int32_t hp, mp; };
    const Case cases[] = {
        {0, "DarkKnight", "DARK KNIGHT", "MELEE VANGUARD", "ORIGIN: VARNETH", "Blade Knight", "Blade Master", 110, 20},
        {1, "DarkWizard", "ZOZI ROZUZO", "ARCANE ELEMENTALIST", "ORIGIN: THOLUNE", "Soul Master", "Grand Master", 60, 60},
        {3, "MagicGladiator", "MAGIC GLADIATOR", "SPELLSWORD HYBRID", "ORIGIN: VARNETH", "Duel Master", "Magic Knight",
         110, 60},
        {4, "DarkLord", "DARK LORD", "IMPERIAL COMMANDER", "ORIGIN: VARNETH", "Lord Emperor", "Empire Lord", 90, 40},
        {6, "RageFighter", "RAGE FIGHTER", "ROYAL MARTIAL BRAWLER", "ORIGIN: DUNMERE", "Fist Master", "Fist Blazer", 100, 40},
        {9, "RageFighter", "RAGE FIGHTER", "ROYAL MARTIAL BRAWLER", "ORIGIN: DUNMERE", "Fist Master", "Fist Blazer", 100, 40},
        {UINT64_MAX, "RageFighter", "RAGE FIGHTER", "ROYAL MARTIAL BRAWLER", "ORIGIN: DUNMERE", "Fist Master",
         "Fist Blazer", 100, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        AuthScreenState auth;
        auth.create_class = c.index;
        const ClassInfoRow& row = catalog_class_info(auth);
        EXPECT_EQ(row.code, c.code);
        EXPECT_EQ(row.upper_name, c.upper);
        EXPECT_EQ(row.role_title, c.role);
        EXPECT_EQ(row.origin, c.origin);
        EXPECT_EQ(row.titles[1], c.second);
        EXPECT_EQ(row.titles[2], c.third);
        EXPECT_EQ(row.hp, c.hp);
        EXPECT_EQ(row.mp, c.mp);
    }
    const ClassInfoRow& wizard = class_info_row(1);
    EXPECT_EQ(wizard.description[0], "High mage of Tholune commanding destructive elemental storms,");
    EXPECT_EQ(wizard.description[1], "Soul Barrier protection, and instant battlefield teleportation.");
    EXPECT_EQ(class_info_start_town(wizard), "THOLUNE");
    EXPECT_EQ(class_info_row(4).command, 25);
    // Stat points per level: 7 for three classes, 5 for the rest.
    int32_t sevens = 0;
    for (const ClassInfoRow& r : class_info_rows()) sevens += class_info_points_per_level(r) == 7;
    EXPECT_EQ(sevens, 3);
}

}  // namespace
}  // namespace zo

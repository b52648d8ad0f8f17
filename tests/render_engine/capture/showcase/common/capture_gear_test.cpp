// The capture scripts' gear selection: a code the catalog lacks fails naming the shot and the code,
// a fallback is tried before failing, and a failed selection leaves the hero's gear as it was.
#include "render_engine/capture/showcase/common/capture_gear.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "world_sim/hero/hero_state.h"

namespace zo {
namespace {

template <typename Def>
Def gear_def(const char* code) {
    Def d;
    d.code = code;
    return d;
}

HeroState geared_hero() {
    HeroState h;
    h.armor_sets = {gear_def<OxArmorSetDef>("Plate"), gear_def<OxArmorSetDef>("BlackDragon")};
    h.weapons = {gear_def<OxWeaponDef>("KnightBlade"), gear_def<OxWeaponDef>("BoneBlade")};
    h.wings = {gear_def<OxWingDef>("WingOfStorm"), gear_def<OxWingDef>("WingsOfDragon")};
    h.offhands = {gear_def<OxOffhandDef>("DragonSlayerShield")};
    return h;
}

TEST(CaptureGear, AMissingCodeFailsNamingTheShotAndTheCodeAndKeepsTheGear) {
    using Select = std::function<Status(HeroState&)>;
    struct Case {
        const char* name;
        Select select;
        const char* message;  // empty: the selection holds
    };
    const Case cases[] = {
        {"armour found", [](HeroState& h) { return capture_select_armour(h, "QA_06.png", "BlackDragon"); }, ""},
        {"armour missing",
         [](HeroState& h) { return capture_select_armour(h, "QA_06.png", "DarkPhoenix"); },
         "Capture QA_06.png: the character catalog has no armour set \"DarkPhoenix\""},
        {"weapon by its fallback",
         [](HeroState& h) { return capture_equip_weapon(h, "24A.png", "AngelicStaff", "BoneBlade"); }, ""},
        {"weapon and fallback missing",
         [](HeroState& h) { return capture_equip_weapon(h, "24A.png", "AngelicStaff", "LegendaryStaff"); },
         "Capture 24A.png: the character catalog has no weapon \"AngelicStaff\" or \"LegendaryStaff\""},
        {"wings missing",
         [](HeroState& h) { return capture_select_wings(h, "QA_11.png", "WingOfIllusion"); },
         "Capture QA_11.png: the character catalog has no wings \"WingOfIllusion\""},
        {"off-hand found", [](HeroState& h) { return capture_equip_offhand(h, "18.png", "DragonSlayerShield"); }, ""},
        {"off-hand taken off", [](HeroState& h) { return capture_equip_offhand(h, "18.png", "none"); }, ""},
        {"off-hand missing",
         [](HeroState& h) { return capture_equip_offhand(h, "18.png", "DragonShield"); },
         "Capture 18.png: the character catalog has no off-hand \"DragonShield\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroState h = geared_hero();
        h.armor_set_index = 0;
        h.weapon_index = 0;
        h.wing_index = 0;
        const Status st = c.select(h);
        if (std::string(c.message).empty()) {
            EXPECT_TRUE(st) << error_text(st.error());
            continue;
        }
        ASSERT_FALSE(st);
        EXPECT_EQ(error_text(st.error()), c.message);
        EXPECT_EQ(h.armor_set_index, 0u);
        EXPECT_EQ(h.weapon_index, 0u);
        EXPECT_EQ(h.wing_index, 0u);
    }
    // What the found selections chose.
    HeroState h = geared_hero();
    ASSERT_TRUE(capture_select_armour(h, "s", "BlackDragon"));
    ASSERT_TRUE(capture_equip_weapon(h, "s", "Missing", "BoneBlade"));
    ASSERT_TRUE(capture_select_wings(h, "s", "WingsOfDragon"));
    EXPECT_EQ(h.armor_set_index, 1u);
    EXPECT_EQ(h.weapon_index, 1u);
    EXPECT_EQ(h.wing_index, 1u);
}

}  // namespace
}  // namespace zo

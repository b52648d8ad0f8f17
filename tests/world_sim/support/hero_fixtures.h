// A character catalog made in code and the shipped skills catalog, for the hero tests.
#pragma once

#include <string_view>

#include "ox_formats/character_catalog.h"
#include "ox_formats/skills_catalog.h"
#include "world_sim/hero/hero_state.h"

namespace zo::test {

// Classes (in order) "DarkKnight", "FairyElf", "DarkLord", "Summoner", "RageFighter", "DarkWizard";
// armour sets "Leather", "Dragon", "Wing"; wings "Cape" (tier 1) and "WingsOfSpirit" (tier 3);
// weapons "Kris" (sword, stance 1), "SilverBow" (bow, 7), "GreatSword" (two-handed, 3),
// "Spear" (spear, 5), "Crossbow" (crossbow, 8), "Claws" (claw, 11), "Scepter" (scepter, 10),
// "Staff" (staff, 9); off-hands "SmallShield" (shield) and "BookOfTarrow" (book, skill 710);
// emotes "Dance" (looping dance) and "Victory".
OxCharacterCatalog character_catalog();
// The skills catalog built into the engine.
const OxSkillsCatalog& shipped_skills();
// A hero made from the two catalogs.
HeroState make_hero();

}  // namespace zo::test

// The character catalog the hero copies its class, armour, wing, weapon, off-hand and emote lists
// from. Only the weapon list is declared so far, with the fields other players' actions read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zo {

struct OxWeaponDef {
    std::string code;
    // Weapon family: 0 and 11 unarmed (11 the fist stance of the claws), 1 one-handed, 2 dual wield,
    // 3 two-handed sword, 4 two-handed rune sword, 5 spear or other reach weapon, 6 scythe, 7 bow,
    // 8 crossbow, 9 wand or stick, 10 scepter.
    uint8_t stance = 0;
};

struct OxCharacterCatalog {
    std::vector<OxWeaponDef> weapons;
};

}  // namespace zo

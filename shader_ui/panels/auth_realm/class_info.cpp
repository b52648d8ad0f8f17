#include "shader_ui/panels/auth_realm/class_info.h"

#include <algorithm>

namespace zo {
namespace {

constexpr std::array<ClassInfoRow, kClassInfoRowCount> kRows{{
    {"DarkKnight", "DARK KNIGHT", "Dark Knight", {"Dark Knight", "Blade Knight", "Blade Master"}, "MELEE VANGUARD",
     "Sworn blades of Varneth", {"Heavy armour and crushing combo skills.", "Stands at the front and holds the line."},
     28, 20, 25, 10, 0, 110, 20},
    {"DarkWizard", "DARK WIZARD", "Zozi Rozuzo", {"Zozi Rozuzo", "Soul Master", "Grand Master"}, "ARCANE CASTER",
     "Scholars of the Keshra towers", {"Fragile, with the widest area spells.", "Turns mana into fire, ice and lightning."},
     18, 18, 15, 30, 0, 60, 60},
    {"FairyElf", "FAIRY ELF", "Fairy Elf", {"Fairy Elf", "Muse Elf", "High Elf"}, "RANGER & SUPPORT",
     "Wardens of the Selvak forest", {"Bows at range and blessings for the party.", "Heals and shields allies in battle."},
     22, 25, 20, 15, 0, 80, 30},
    {"MagicGladiator", "MAGIC GLADIATOR", "Magic Gladiator", {"Magic Gladiator", "Magic Gladiator", "Duel Master"},
     "SPELLBLADE", "Arena champions of Varneth", {"Blade and spell in one hand.", "Fights up close and casts between blows."},
     26, 26, 26, 26, 0, 110, 60},
    {"DarkLord", "DARK LORD", "Dark Lord", {"Dark Lord", "Dark Lord", "Lord Emperor"}, "COMMANDER",
     "Warlords of the northern march", {"Leads with command and a loyal raven.", "Strong alone, stronger with a party."},
     26, 20, 20, 15, 25, 90, 40},
    {"Summoner", "SUMMONER", "Summoner", {"Summoner", "Bloody Summoner", "Dimension Master"}, "CURSE CASTER",
     "Mystics of Tiraval", {"Curses, drains and summoned spirits.", "Weakens foes before they can strike."},
     21, 21, 18, 23, 0, 70, 40},
    {"RageFighter", "RAGE FIGHTER", "Rage Fighter", {"Rage Fighter", "Rage Fighter", "Fist Master"}, "BRAWLER",
     "Monks of the Dunmere canyon", {"Bare fists and chained strikes.", "Fast, tough and hard to pin down."},
     32, 27, 25, 20, 0, 100, 40},
}};

}  // namespace

const std::array<ClassInfoRow, kClassInfoRowCount>& class_info_rows() { return kRows; }

const ClassInfoRow& class_info_row(uint64_t index) { return kRows[std::min<uint64_t>(index, kClassInfoRowCount - 1)]; }

std::string_view class_info_start_town(const ClassInfoRow& row) {
    if (row.code == "FairyElf") return "SELVAK";
    if (row.code == "Summoner") return "TIRAVAL";
    if (row.code == "RageFighter") return "DUNMERE";
    if (row.code == "DarkWizard") return "KESHRA";
    return "VARNETH";
}

int32_t class_info_points_per_level(const ClassInfoRow& row) {
    return row.code == "MagicGladiator" || row.code == "DarkLord" || row.code == "RageFighter" ? 7 : 5;
}

}  // namespace zo

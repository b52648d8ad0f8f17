#include "shader_ui/panels/auth_realm/class_info.h"

#include <algorithm>

#include "shader_ui/panels/auth_realm/auth_screen_state.h"

namespace zo {
namespace {

constexpr std::array<ClassInfoRow, kClassInfoRowCount> kRows{{
    {"DarkKnight", "DARK KNIGHT", "Dark Knight", {"Dark Knight", "Blade Knight", "Blade Master"}, "MELEE VANGUARD",
     "ORIGIN: VARNETH",
     {"Frontline heavy warrior forged for plate armor, shield defense,",
      "and devastating close-quarters combo swordplay."},
     28, 20, 25, 10, 0, 110, 20},
    {"DarkWizard", "ZOZI ROZUZO", "Zozi Rozuzo", {"Zozi Rozuzo", "Soul Master", "Grand Master"}, "ARCANE ELEMENTALIST",
     "ORIGIN: THOLUNE",
     {"High mage of Tholune commanding destructive elemental storms,",
      "Soul Barrier protection, and instant battlefield teleportation."},
     18, 18, 15, 30, 0, 60, 60},
    {"FairyElf", "FAIRY ELF", "Fairy Elf", {"Fairy Elf", "Muse Elf", "High Elf"}, "SYLVAN MARKSMAN", "ORIGIN: SELVAK",
     {"Swift archer and sacred guardian of Selvak's ancient forest,",
      "mastering multi-shot volleys and party-wide combat auras."},
     22, 25, 20, 15, 0, 80, 30},
    {"MagicGladiator", "MAGIC GLADIATOR", "Magic Gladiator", {"Magic Gladiator", "Duel Master", "Magic Knight"},
     "SPELLSWORD HYBRID", "ORIGIN: VARNETH",
     {"Versatile spellsword weaving heavy Knight blades with Wizard",
      "sorcery, earning 7 attribute points with every level gained."},
     26, 26, 26, 26, 0, 110, 60},
    {"DarkLord", "DARK LORD", "Dark Lord", {"Dark Lord", "Lord Emperor", "Empire Lord"}, "IMPERIAL COMMANDER",
     "ORIGIN: VARNETH",
     {"Dodiduzer warlord wielding scepters, Command leadership,",
      "Vivo Dozev & Diru Vodev companions, and expanded guild capacity."},
     26, 20, 20, 15, 25, 90, 40},
    {"Summoner", "SUMMONER", "Summoner", {"Summoner", "Bloody Summoner", "Dimension Master"}, "CURSE & LIGHTNING MYSTIC",
     "ORIGIN: TIRAVAL",
     {"Noble bloodline mystic channeling forbidden curse tomes,",
      "chain lightning, damage reflection, and life-draining hexes."},
     21, 21, 18, 23, 0, 70, 40},
    {"RageFighter", "RAGE FIGHTER", "Rage Fighter", {"Rage Fighter", "Fist Master", "Fist Blazer"},
     "ROYAL MARTIAL BRAWLER", "ORIGIN: DUNMERE",
     {"Relentless martial artist of Dunmere shattering enemy armor",
      "with sacred gauntlets, spirit charges, and explosive combos."},
     32, 27, 25, 20, 0, 100, 40},
}};

constexpr std::string_view kOriginPrefix = "ORIGIN: ";

}  // namespace

const std::array<ClassInfoRow, kClassInfoRowCount>& class_info_rows() { return kRows; }

const ClassInfoRow& class_info_row(uint64_t index) { return kRows[std::min<uint64_t>(index, kClassInfoRowCount - 1)]; }

std::string_view class_info_start_town(const ClassInfoRow& row) {
    std::string_view origin = row.origin;
    if (origin.starts_with(kOriginPrefix)) origin.remove_prefix(kOriginPrefix.size());
    return origin;
}

const ClassInfoRow& catalog_class_info(const AuthScreenState& auth) { return class_info_row(auth.create_class); }

int32_t class_info_points_per_level(const ClassInfoRow& row) {
    return row.code == "MagicGladiator" || row.code == "DarkLord" || row.code == "RageFighter" ? 7 : 5;
}

}  // namespace zo

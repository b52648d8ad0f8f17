#include "shader_ui/panels/class_map_names.h"

#include <array>
#include <string>

#include "platform/ascii.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct CodeTitles {
    std::string_view code;
    std::array<std::string_view, 3> titles;  // base, second, third
};

constexpr std::array<CodeTitles, 7> kByCode{{
    {"DarkKnight", {"Dark Knight", "Blade Knight", "Blade Master"}},
    {"DarkWizard", {"Zozi Rozuzo", "Soul Master", "Grand Master"}},
    {"FairyElf", {"Fairy Elf", "Muse Elf", "High Elf"}},
    {"MagicGladiator", {"Magic Gladiator", "Magic Gladiator", "Duel Master"}},
    {"DarkLord", {"Dark Lord", "Dark Lord", "Lord Emperor"}},
    {"Summoner", {"Summoner", "Bloody Summoner", "Dimension Master"}},
    {"RageFighter", {"Rage Fighter", "Rage Fighter", "Fist Master"}},
}};

// Wire class order; four tiers each.
constexpr std::array<std::array<std::string_view, 4>, 7> kByIndex{{
    {"Zozi Rozuzo", "Soul Master", "Grand Master", "Soul Wizard"},
    {"Dark Knight", "Blade Knight", "Blade Master", "Dragon Knight"},
    {"Fairy Elf", "Muse Elf", "High Elf", "Noble Elf"},
    {"Magic Gladiator", "Magic Gladiator", "Duel Master", "Magic Knight"},
    {"Dark Lord", "Dark Lord", "Lord Emperor", "Empire Lord"},
    {"Summoner", "Bloody Summoner", "Dimension Master", "Dimension Summoner"},
    {"Rage Fighter", "Rage Fighter", "Fist Master", "Fist Blazer"},
}};

struct CodePortrait {
    std::string_view code;
    ClassPortrait portrait;
};

constexpr std::array<CodePortrait, 7> kPortraits{{
    {"DarkKnight", {"ui:class_portrait_dk", "DK"}},
    {"DarkWizard", {"ui:class_portrait_dw", "DW"}},
    {"FairyElf", {"ui:class_portrait_elf", "FE"}},
    {"MagicGladiator", {"ui:class_portrait_mg", "MG"}},
    {"DarkLord", {"ui:class_portrait_dl", "DL"}},
    {"Summoner", {"ui:class_portrait_sum", "SU"}},
    {"RageFighter", {"ui:class_portrait_rf", "RF"}},
}};

struct MapName {
    uint32_t map;
    std::string_view name;
};

constexpr std::array<MapName, 21> kMapNames{{
    {1, "Dungeon"},    {2, "Ithmar"},    {3, "Selvak"},    {4, "Lost Tower"},        {6, "Arena"},
    {7, "Quorral"},    {8, "Sabrun"},    {10, "Aurvek"},   {24, "Pethrine"},         {30, "Valley of Wendal"},
    {31, "Land of Trials"}, {33, "Okhar"}, {34, "Hollin"}, {37, "Bresmor"},         {38, "Bresmor Relics"},
    {41, "Barracks"},  {51, "Tiraval"},  {56, "Swamp"},    {57, "Yssfal"},           {63, "Gorvath"},
    {80, "Dunmere"},
}};

struct MapKey {
    std::string_view key;
    int32_t number;
};

constexpr MapKey kMapKeys[] = {
    {"varneth", 0},
    {"dungeon", 1},
    {"ithmar", 2},
    {"selvak", 3},
    {"losttower", 4}, {"lost tower", 4}, {"lost_tower", 4},
    {"arena", 6}, {"stadium", 6},
    {"quorral", 7},
    {"sabrun", 8},
    {"devilsquare", 9}, {"vadir erariv", 9}, {"devil_square", 9},
    {"aurvek", 10},
    {"rerovizerir", 11}, {"rerov izerir", 11}, {"blood_castle", 11},
    {"chaoscastle", 18}, {"chaos castle", 18}, {"chaos_castle", 18},
    {"pethrine", 24},
    {"valleyofwendal", 30}, {"valley of wendal", 30}, {"valley_of_wendal", 30},
    {"landoftrials", 31}, {"land of trials", 31}, {"land_of_trials", 31},
    {"okhar", 33},
    {"hollin", 34},
    {"bresmor", 37}, {"bresmorruins", 37},
    {"bresmorrelics", 38}, {"bresmor relics", 38}, {"bresmor_relics", 38},
    {"bresmorboss", 39}, {"bresmor boss", 39}, {"bresmor_boss", 39},
    {"barracks", 41},
    {"refuge", 42},
    {"tiraval", 51},
    {"swampofcalmness", 56}, {"swamp of calmness", 56}, {"swamp_of_calmness", 56},
    {"yssfal", 57},
    {"yssfalhatchery", 58}, {"yssfal hatchery", 58}, {"yssfal_hatchery", 58},
    {"gorvath", 63},
    {"dunmere", 80}, {"dunmere1", 80},
    {"dunmere2", 81},
    {"stronghold", 90}, {"goblinestate", 90},
    {"bastiondefense", 91}, {"vavevuz irazeza", 91},
    {"eclipsecaldera", 95}, {"eclipse caldera", 95}, {"eclipse_caldera", 95},
    {"bastionselvak", 192},
    {"bastiontiraval", 193},
    {"bastionithmar", 194},
    {"bastiondungeon", 195},
    {"bastionlosttower", 196},
    {"bastionquorral", 197},
    {"bastionsabrun", 198},
    {"bastionbresmor", 199},
    {"bastionyssfal", 200},
};

}  // namespace

std::string_view catalog_class_title_for_code(std::string_view code, uint8_t stage) {
    const size_t column = stage <= 1 ? 0 : stage == 2 ? 1 : 2;
    for (const CodeTitles& row : kByCode)
        if (row.code == code) return row.titles[column];
    return "Adventurer";
}

std::string_view catalog_class_title_for_index(uint8_t index, uint8_t stage) {
    const size_t row = index > 6 ? 1 : index;
    return kByIndex[row][stage > 3 ? 3 : stage];
}

ClassPortrait catalog_class_portrait(std::string_view code) {
    for (const CodePortrait& p : kPortraits)
        if (p.code == code) return p.portrait;
    return {"ui:class_portrait_dk", "ZO"};
}

std::string_view catalog_map_name(uint32_t map) {
    for (const MapName& m : kMapNames)
        if (m.map == map) return m.name;
    return "Varneth";
}

int32_t map_number_for_key(std::string_view key, int32_t fallback) {
    if (key.empty()) return fallback;
    const std::string lower = to_ascii_lower(key);
    for (const MapKey& k : kMapKeys)
        if (k.key == lower) return k.number;
    return fallback;
}

int32_t world_current_map_number(const WorldState& world) {
    return map_number_for_key(world.map.map_name, world.local_player.map_id);
}

}  // namespace zo

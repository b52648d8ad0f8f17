#include "shader_ui/panels/class_map_names.h"

#include <array>
#include <string>

#include "world_sim/map_change.h"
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
    return ws_map_id_for_name(key).value_or(fallback);
}

int32_t world_current_map_number(const WorldState& world) {
    return ws_current_map_id(world);
}

}  // namespace zo

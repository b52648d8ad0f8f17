// Class titles, portraits and map names shown by the account screens and the panels, and the map
// number of the hero's current map.
#pragma once

#include <cstdint>
#include <string_view>

namespace zo {

struct WorldState;

// By class code name ("DarkKnight", ...) and evolution stage: stages 0 and 1 give the base title,
// 2 the second, 3 and above the third. An unknown code (letter case counts) is "Adventurer".
std::string_view catalog_class_title_for_code(std::string_view code, uint8_t stage);
// By wire class index (0 dark wizard .. 6 rage fighter): stages 0, 1, 2 and 3+ give four titles.
// An index above 6 reads as the dark knight.
std::string_view catalog_class_title_for_index(uint8_t index, uint8_t stage);

struct ClassPortrait {
    std::string_view atlas_key;
    std::string_view tag;
};
ClassPortrait catalog_class_portrait(std::string_view code);

// The display name of a server map number; unlisted numbers give "Varneth".
std::string_view catalog_map_name(uint32_t map);

// The server map number of the map the hero stands on: the loaded map's key through the built-in
// table, else the hero's server map number.
int32_t world_current_map_number(const WorldState& world);
// The table half of world_current_map_number: the number for a map key, or the fall-back.
int32_t map_number_for_key(std::string_view key, int32_t fallback);

}  // namespace zo

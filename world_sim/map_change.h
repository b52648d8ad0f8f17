// Tying the world to the map that is loaded: which map it is, by the loaded map's name, and
// swapping a newly loaded map in.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "ox_formats/ox_map.h"

namespace zo {

struct WorldState;

// The map id of a map name, ASCII letters compared without case; none for names not listed.
std::optional<int32_t> ws_map_id_for_name(std::string_view map_name);

// The id of the loaded map by its name; for an empty or unknown name, the map id the server last
// gave the local player.
int32_t ws_current_map_id(const WorldState& world);

// Swaps the new map in and puts the world in order for it: fauna, props, monsters of other maps
// dropped and the rest re-heighted, ground marks cleared, the hero placed on its cell, the camera
// snapped. Returns the hero's new ground height.
float ws_world_set_map(WorldState& world, OxMap map);

// The map the server moved the world to could not be loaded: the world stays on the loaded map,
// with the hero where it stood before the move (or, without a record of that, on the nearest open
// tile of its cell) and that map's title, so that terrain, title, minimap and hero agree.
void ws_world_stay_on_loaded_map(WorldState& world, int32_t loaded_map_id);

}  // namespace zo

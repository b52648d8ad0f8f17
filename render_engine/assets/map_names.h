// The numeric id of the loaded map, from the name in its map file.
#pragma once

#include <cstdint>

namespace zo {

struct WorldState;

// The id of the loaded map's name (canonical names and their aliases, ASCII case ignored, no
// trimming); an empty or unknown name gives the world's current map id.
uint32_t map_id_from_name(const WorldState& world);

}  // namespace zo

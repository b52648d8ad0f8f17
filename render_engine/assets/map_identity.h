// Which map the loaded map is, by its name.
#pragma once

#include <cstdint>

#include "world_sim/world_state.h"

namespace zo {

// The map id the loaded map's name resolves to; the current map id when the name is empty or
// in no entry of the name table.
int32_t map_id_from_name(const WorldState& world);

}  // namespace zo

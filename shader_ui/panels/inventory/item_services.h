// Moving an item between the bag and the vault, which the item windows and the dispatcher share.
#pragma once

#include <cstdint>

#include "net_protocol/wire/item_record.h"

namespace zo {

struct WorldState;
struct HeldItem;

// Moves the held item to `cell` of the bag (location 1) or vault (location 2): merges into an equal
// stack lying at that cell, or swaps with a single item under it. Refuses (returns false, nothing
// changes) when the item is not in its source list, the cell is off the grid or two or more items
// lie under it.
bool inv_local_move_item(WorldState& world, const HeldItem& held, uint8_t location, uint16_t cell);

}  // namespace zo

// Moving an item between the bag and the vault, which the item windows and the dispatcher share.
#pragma once

#include <cstdint>

#include "net_protocol/wire/item_record.h"

namespace zo {

struct WorldState;
struct HeldItem;

// Moves the held bag or vault item to `cell` of the bag (location 1) or vault (location 2): onto free
// cells, into the one equal stack under it (up to 255, the rest stays behind), or swapping with the
// one item under it when that item fits at the held item's old place. Refuses (false, nothing
// changes) when the item is missing, the rectangle leaves the grid, two or more items lie under it
// or the swapped item would not fit.
bool inv_local_move_item(WorldState& world, const HeldItem& held, uint8_t location, uint16_t cell);

}  // namespace zo

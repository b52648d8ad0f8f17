// Item modal operations of the inventory windows.
#pragma once

#include <cstdint>
#include <string_view>

#include "net_protocol/wire/item_record.h"

namespace zo {

struct UiState;
struct WorldState;

// Drops every pending item interaction: the held item, the jewel re-arm, the repair and destroy
// modes, the incinerate and sale confirmations.
// Least form: the item windows' own extras (split and preview states) are added by their owner.
void ui_clear_item_modals(UiState& ui);

// Sells a bag item to the open NPC shop, asking first for valuable items.
// Least form: sends the sale at once; the item-window owner adds the confirmation rules.
void ui_sell_item_or_confirm(UiState& ui, WorldState& world, const ItemRecord& item);

// A right click on a bag item with no window that takes it: the item's own use.
// Least form: does nothing; the item-window owner adds the equip, use, split and open rules.
void ui_use_bag_item(UiState& ui, WorldState& world, const ItemRecord& item);

// Recomputes what the chaos machine's placed items make possible.
// Least form: does nothing; the chaos machine's owner adds the recipe check.
void chaos_recompute_requirements(UiState& ui, WorldState& world);

}  // namespace zo

// Item modal operations of the inventory windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net_protocol/wire/item_record.h"
#include "shader_ui/panels/inventory/item_ui_records.h"

namespace zo {

struct UiState;
struct WorldState;
struct HeldItem;

// Drops every pending item interaction: the held item, the jewel re-arm, the repair and destroy
// modes, the incinerate and sale confirmations; a split or purchase in progress stays.
void ui_clear_item_modals(UiState& ui);

// Whether selling the item asks first: high level, excellent, ancient, harmony, PvP or socketed
// items, wings, companions and jewels.
bool item_sale_is_valuable(const ItemRecord& item);
// The CONFIRM SALE? reason: the item's tags joined by " \u00b7 ", or "VALUABLE ITEM".
std::string item_sale_reason(const ItemRecord& item);
// Sells a bag item to the open NPC shop, asking first (CONFIRM SALE?) for valuable items.
void ui_sell_item_or_confirm(UiState& ui, WorldState& world, const ItemRecord& item);

// A right click on a bag item with no window that takes it: the item's own use.
// Least form: does nothing; the item-window owner adds the equip, use, split and open rules.
void ui_use_bag_item(UiState& ui, WorldState& world, const ItemRecord& item);

// Opens the Stack & Bundle dialog for the item, split off half by default. Whether the item is a
// jewel that packs into bundles.
bool ui_open_split_modal(UiState& ui, const ItemRecord& item);
// Whether incinerating the item needs the stronger warning: above +6, excellent, ancient, pets,
// rings and jewels.
bool item_incinerate_is_valuable(const ItemRecord& item);
// Incinerates a bag item: with `fast_clear` (Shift) common junk goes at once, everything else asks
// first.
void ui_incinerate_item_or_confirm(UiState& ui, WorldState& world, const ItemRecord& item, bool fast_clear);
// Whether the jewel of `jewel_type` may be applied to the target now (none: no).
bool jewel_may_go_on(uint32_t jewel_type, const ItemRecord* target);
// After a jewel was applied to `target` (its record after the application), puts the next unit
// back on the cursor at the cursor: online the same stack less one, offline the bag's copy of the
// stack, else another bag stack of its type, else nothing. When the target takes no more the jewel
// returns unchanged. True when the jewel is re-armed and may repeat; otherwise the re-arm ends.
bool ui_rearm_jewel_drag(UiState& ui, WorldState& world, HeldItem jewel, const ItemRecord* target, float cursor_x,
                         float cursor_y);
// Runs a confirmed premium purchase: refused with a notice when the balance is short; online sent to
// the server, which grants it and syncs the balance; offline charged and granted here.
void ui_execute_premium_purchase(UiState& ui, WorldState& world, const PremiumPurchase& purchase);

}  // namespace zo

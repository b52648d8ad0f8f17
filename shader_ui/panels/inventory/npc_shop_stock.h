// The data side of the NPC shop: which items a shop offers on each stock tab and where they sit on
// the 8-column grid, the MY CLASS filter, and whether the hero meets an item's progression
// requirement. Offline (no stock from the server) nine built-in items stand in for every shop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net_protocol/wire/item_record.h"
#include "shader_ui/panels/inventory/item_ui_records.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr uint16_t kShopCellNone = 0xFFFF;
inline constexpr uint64_t kShopGridColumns = 8;
inline constexpr uint64_t kShopGridRows = 64;


// Tabs: 0 ALL, 1 WEAPONS, 2 ARMOR, 3 SUPPLIES; above 3 counts as 3.
ShopView npc_shop_stock_for_tab(const UiState& ui, const WorldState& world, uint64_t tab);
// The same into `view`, reusing its storage: a steady frame of the shop allocates nothing.
void npc_shop_stock_for_tab_into(ShopView& view, const UiState& ui, const WorldState& world, uint64_t tab);
// MY CLASS off: every item at its own cell. On: the hero's class's items re-packed densely in order.
std::vector<ShopPlacement> npc_shop_filter_by_class(bool my_class, const WorldState& world,
                                                    const std::vector<ItemRecord>& items, uint64_t tab);
void npc_shop_filter_by_class_into(std::vector<ShopPlacement>& out, bool my_class, const WorldState& world,
                                   const std::vector<ItemRecord>& items, uint64_t tab);
bool item_requirement_met(const ItemRecord& item, const WorldState& world);

// The class test of the MY CLASS filter: the companions 1805 and 1806 only for class 4, 2409 only
// for class 2, otherwise an empty class list or one naming the class.
bool npc_shop_item_suits_class(const ItemRecord& item, uint8_t class_index);

// The nine built-in items, in catalog order.
std::vector<ItemRecord> npc_shop_offline_catalog();

}  // namespace zo

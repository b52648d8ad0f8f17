// Item-list queries of the inventory and vault grids: where a dragged item lands, which bag item
// lies under the cursor, where an item goes by itself.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "net_protocol/wire/item_record.h"

namespace zo {

inline constexpr float kItemGridCell = 34.0f;
inline constexpr uint8_t kItemGridColumns = 8;

// The cell (page-relative cells follow each other page by page) where the item lands when dropped
// at the cursor over a grid whose top-left is the origin; none outside the grid.
// Least form: the cell under the cursor without fit checks; the item-data owner adds the checks.
std::optional<uint64_t> inv_drop_target(const ItemRecord& item, uint8_t grid_location, uint64_t page, uint8_t rows,
                                        float cursor_x, float cursor_y, float origin_x, float origin_y,
                                        const std::vector<ItemRecord>& items);
// The bag item under the cursor other than the held one.
// Least form: finds none.
std::optional<ItemRecord> inv_bag_item_under_cursor(float cursor_x, float cursor_y, const std::vector<ItemRecord>& bag,
                                                    const ItemRecord& held);
// A free cell for the item in the bag or the vault.
// Least form: none, which lets the server choose.
std::optional<uint16_t> bag_auto_place_item(const ItemRecord& item, const std::vector<ItemRecord>& items);
std::optional<uint16_t> vault_auto_place_item(const ItemRecord& item, const std::vector<ItemRecord>& items);

}  // namespace zo

#include "shader_ui/panels/inventory/item_list_queries.h"

#include <cmath>

namespace zo {

std::optional<uint64_t> inv_drop_target(const ItemRecord& item, uint8_t grid_location, uint64_t page, uint8_t rows,
                                        float cursor_x, float cursor_y, float origin_x, float origin_y,
                                        const std::vector<ItemRecord>& items) {
    (void)item;
    (void)grid_location;
    (void)items;
    const float cx = std::floor((cursor_x - origin_x) / kItemGridCell);
    const float cy = std::floor((cursor_y - origin_y) / kItemGridCell);
    if (!(cx >= 0.0f && cx < kItemGridColumns && cy >= 0.0f && cy < rows)) return std::nullopt;
    return page * rows * kItemGridColumns + static_cast<uint64_t>(cy) * kItemGridColumns + static_cast<uint64_t>(cx);
}

std::optional<ItemRecord> inv_bag_item_under_cursor(float cursor_x, float cursor_y, const std::vector<ItemRecord>& bag,
                                                    const ItemRecord& held) {
    (void)cursor_x;
    (void)cursor_y;
    (void)bag;
    (void)held;
    return std::nullopt;
}

std::optional<uint16_t> bag_auto_place_item(const ItemRecord& item, const std::vector<ItemRecord>& items) {
    (void)item;
    (void)items;
    return std::nullopt;
}

std::optional<uint16_t> vault_auto_place_item(const ItemRecord& item, const std::vector<ItemRecord>& items) {
    (void)item;
    (void)items;
    return std::nullopt;
}

}  // namespace zo

// Item record reading and its display rules.
#include "net_protocol/wire/item_record.h"

#include <algorithm>

namespace zo {

WireResult<ItemRecord> wire_read_item_record(WireReader& in) { return wire_read<ItemRecord>(in); }

WireResult<std::vector<ItemRecord>> wire_read_item_record_list(WireReader& in) {
    return wire_read<std::vector<ItemRecord>>(in);
}

uint16_t item_stack_count(const ItemRecord& item) { return item.count == 0 ? 1 : item.count; }
uint8_t item_width(const ItemRecord& item) { return item.width == 0 ? 1 : item.width; }
uint8_t item_height(const ItemRecord& item) { return item.height == 0 ? 1 : item.height; }

ItemGridCell item_bag_cell(uint16_t slot) {
    return ItemGridCell{slot / 64u, slot % 8u, (slot / 8u) % 8u};
}

ItemGridCell item_vault_cell(uint16_t slot) {
    return ItemGridCell{slot / 96u, slot % 8u, (slot % 96u) / 8u};
}

std::optional<ItemGridCell> item_grid_cell(const ItemRecord& item) {
    switch (item.location) {
        case kItemBag: return item_bag_cell(item.slot);
        case kItemVault: return item_vault_cell(item.slot);
        default: return std::nullopt;
    }
}

std::string_view item_display_name(const ItemRecord& item) {
    return item.display_name.empty() ? std::string_view(item.code_name) : std::string_view(item.display_name);
}

uint64_t item_companion_exp_need(const ItemRecord& item) {
    if (item.companion_exp_next != 0) return item.companion_exp_next;
    const int64_t level = std::clamp<int64_t>(item.level, 1, 50);
    auto total = [](int64_t l) { return 95 * l * l * l + 450 * l; };
    return static_cast<uint64_t>(std::max<int64_t>(total(level) - total(level - 1), 1));
}

DurabilityColour item_durability_colour(const ItemRecord& item) {
    if (item.max_durability == 0) return DurabilityColour::Hidden;
    if (item.durability == 0) return DurabilityColour::Broken;
    if (4u * item.durability <= item.max_durability) return DurabilityColour::Low;
    return DurabilityColour::Normal;
}

}  // namespace zo

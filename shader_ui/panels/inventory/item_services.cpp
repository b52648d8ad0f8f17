#include "shader_ui/panels/inventory/item_services.h"

#include <vector>

#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {

std::vector<ItemRecord>& list_for(WorldState& world, uint8_t location) {
    return location == kItemVault ? world.vault_items : world.inventory;
}

uint8_t source_location(const HeldItem& held) {
    switch (held.source) {
        case HeldItemSource::Equipment: return kItemEquipped;
        case HeldItemSource::AccountVault: return kItemVault;
        default: return kItemBag;
    }
}

}  // namespace

bool inv_local_move_item(WorldState& world, const HeldItem& held, uint8_t location, uint16_t cell) {
    if (location != kItemBag && location != kItemVault) return false;
    const uint8_t from = source_location(held);
    std::vector<ItemRecord>& source = list_for(world, from);
    std::vector<ItemRecord>& target = list_for(world, location);
    const auto at = inv_position_of_item(source, held.item.uid);
    if (!at) return false;

    const uint32_t per_page = location == kItemVault ? kVaultCellsPerPage : kBagCellsPerPage;
    const uint32_t rows = location == kItemVault ? kVaultRowsPerPage : kBagRowsPerPage;
    const uint32_t pages = location == kItemVault ? kVaultTabs : kBagPageCount;
    if (cell >= per_page * pages) return false;

    const ItemRecord& moving = source[*at];
    for (const ItemRecord& other : target) {
        if (other.location == location && other.slot == cell && item_can_stack_with(moving, other))
            return inv_merge_stack(moving.uid, source, &target, other.uid);
    }
    const std::optional<std::vector<std::string>> under =
        inv_items_in_rect(item_width(moving), item_height(moving), target, location, per_page, rows, moving.uid, cell);
    if (!under || under->size() >= 2) return false;

    const uint16_t old_cell = moving.slot;
    if (under->size() == 1) {
        // The occupant takes the moved item's place; an equipped source cannot take it.
        if (from == kItemEquipped) return false;
        const auto occ = inv_position_of_item(target, under->front());
        if (!occ) return false;
        if (&source == &target) {
            target[*occ].slot = old_cell;
            source[*at].slot = cell;
            return true;
        }
        ItemRecord occupant = std::move(target[*occ]);
        target.erase(target.begin() + static_cast<std::ptrdiff_t>(*occ));
        occupant.location = from;
        occupant.slot = old_cell;
        ItemRecord item = std::move(source[*at]);
        source.erase(source.begin() + static_cast<std::ptrdiff_t>(*at));
        item.location = location;
        item.slot = cell;
        source.push_back(std::move(occupant));
        target.push_back(std::move(item));
        return true;
    }
    if (&source == &target) {
        source[*at].location = location;
        source[*at].slot = cell;
        return true;
    }
    ItemRecord item = std::move(source[*at]);
    source.erase(source.begin() + static_cast<std::ptrdiff_t>(*at));
    item.location = location;
    item.slot = cell;
    target.push_back(std::move(item));
    return true;
}

}  // namespace zo

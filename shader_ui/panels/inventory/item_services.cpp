#include "shader_ui/panels/inventory/item_services.h"

#include <algorithm>
#include <string>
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

struct GridShape {
    uint32_t per_page;
    uint32_t rows;
    uint32_t pages;
};

GridShape grid_shape(uint8_t location) {
    if (location == kItemVault) return {kVaultCellsPerPage, kVaultRowsPerPage, kVaultTabs};
    return {kBagCellsPerPage, kBagRowsPerPage, kBagPageCount};
}

}  // namespace

bool inv_local_move_item(WorldState& world, const HeldItem& held, uint8_t location, uint16_t cell) {
    if (location != kItemBag && location != kItemVault) return false;
    const uint8_t from = source_location(held);
    if (from != kItemBag && from != kItemVault) return false;  // equipped items move through the server
    std::vector<ItemRecord>& source = list_for(world, from);
    std::vector<ItemRecord>& target = list_for(world, location);
    const auto at = inv_position_of_item(source, held.item.uid);
    if (!at) return false;

    const GridShape to = grid_shape(location);
    const GridShape back = grid_shape(from);
    if (cell >= to.per_page * to.pages) return false;
    const ItemRecord& moving = source[*at];
    const uint32_t mw = item_width(moving);
    const uint32_t mh = item_height(moving);
    const std::optional<std::vector<std::string>> under =
        inv_items_in_rect(mw, mh, target, location, to.per_page, to.rows, moving.uid, cell);
    if (!under || under->size() >= 2) return false;

    if (under->empty()) {
        if (&source == &target) {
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

    const std::string occupant_key = under->front();
    if (inv_merge_stack(moving.uid, source, &target, occupant_key)) return true;
    const auto occ = inv_position_of_item(target, occupant_key);
    if (!occ) return false;
    const ItemRecord& occupant = target[*occ];
    const uint32_t ow = item_width(occupant);
    const uint32_t oh = item_height(occupant);

    // Where the occupant goes: the held item's old cell, or across containers that cell's column
    // and row on the source page pulled in so the occupant stays inside the grid.
    const uint32_t src_cell = held.source_cell;
    uint32_t occ_cell = src_cell;
    if (&source != &target) {
        const uint32_t page = std::min<uint32_t>(src_cell / back.per_page, back.pages - 1);
        const uint32_t in_page = src_cell % back.per_page;
        const uint32_t column = std::min<uint32_t>(in_page % kGridColumns, kGridColumns - std::min(ow, kGridColumns));
        const uint32_t row = std::min<uint32_t>(in_page / kGridColumns, back.rows - std::min(oh, back.rows));
        occ_cell = page * back.per_page + row * kGridColumns + column;
    }
    // The occupant must fit where it lands: inside the grid, over nothing but the held item that
    // leaves, and clear of the held item's new place when both stay in one container.
    const std::optional<std::vector<std::string>> blocked =
        inv_items_in_rect(ow, oh, source, from, back.per_page, back.rows, occupant.uid, occ_cell);
    if (!blocked) return false;
    for (const std::string& key : *blocked)
        if (key != moving.uid) return false;
    if (&source == &target) {
        const uint32_t a = cell % to.per_page, b = occ_cell % to.per_page;
        const uint32_t ac = a % kGridColumns, ar = a / kGridColumns, bc = b % kGridColumns, br = b / kGridColumns;
        const bool meet = cell / to.per_page == occ_cell / to.per_page && ac < bc + ow && bc < ac + mw &&
                          ar < br + oh && br < ar + mh;
        if (meet) return false;
        target[*occ].slot = static_cast<uint16_t>(occ_cell);
        source[*at].slot = cell;
        return true;
    }
    ItemRecord displaced = std::move(target[*occ]);
    target.erase(target.begin() + static_cast<std::ptrdiff_t>(*occ));
    displaced.location = from;
    displaced.slot = static_cast<uint16_t>(occ_cell);
    ItemRecord item = std::move(source[*at]);
    source.erase(source.begin() + static_cast<std::ptrdiff_t>(*at));
    item.location = location;
    item.slot = cell;
    source.push_back(std::move(displaced));
    target.push_back(std::move(item));
    return true;
}

}  // namespace zo

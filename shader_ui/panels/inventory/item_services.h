// Item services the item windows own and the item data helpers call: moving an item between the
// bag and the vault, the sort key of item names, the ancient set of an item, the class named by a
// class text and the piece the hero wears in a slot. Each has the least body that works; the item
// windows fill them out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net_protocol/wire/item_record.h"
#include "shader_ui/panels/zo_helper/catalog/visual_item_catalog.h"

namespace zo {

struct WorldState;
struct HeldItem;

// Moves the held item to `cell` of the bag (location 1) or vault (location 2): merges into an equal
// stack lying at that cell, or swaps with a single item under it. Refuses (returns false, nothing
// changes) when the item is not in its source list, the cell is off the grid or two or more items
// lie under it.
bool inv_local_move_item(WorldState& world, const HeldItem& held, uint8_t location, uint16_t cell);

// The equipped item of an equipment slot, or none.
std::optional<ItemRecord> hero_equipped_item(const WorldState& world, uint16_t slot);

// ("orb of summoning", 0) for 2409, ("orb of summoning", id - 24089) for 24090..24097, otherwise
// (the name with ASCII letters lower-cased, the type id).
std::pair<std::string, uint32_t> item_sort_key(uint32_t type_id, std::string_view name);

struct ItemSetInfo {
    uint8_t set = 0;
    std::string name;
};
// The ancient set an item belongs to, with its display name; none while no set names are known.
std::optional<ItemSetInfo> item_set_info(uint32_t type_id, std::string_view item_code, uint8_t ancient);

struct ClassTier {
    uint8_t class_index = 0;  // wire order
    uint8_t tier = 0;
};
// A class code name ("DarkKnight") or its spaced form ("Dark Knight"), ASCII case ignored; none
// when the text names no class.
std::optional<ClassTier> parse_class_tier_name(std::string_view text);

// The name of an item type: the server's item definitions first, then the built-in catalog.
std::optional<std::string> item_name_by_type(const WorldState& world, uint32_t type_id);
// The helper's item wishlist search: over the server's item definitions, or the built-in catalog
// while the server has sent none.
std::vector<ItemSearchHit> helper_wishlist_search(const WorldState& world, std::string_view query,
                                                  std::vector<uint32_t> skip_ids, size_t limit);

}  // namespace zo

// Pure operations the UI runs over the world's item lists: finders, what lies under the cursor in a
// bag or vault grid and where a dragged item lands, the stack rules and merging, automatic placement
// into the bag or the vault, the market sell list, empty paper-doll icons and two sort orders.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/party_records.h"
#include "net_protocol/wire/player_sync.h"

namespace zo {

struct WorldState;

inline constexpr uint32_t kGridColumns = 8;
inline constexpr uint32_t kBagRowsPerPage = 8;
inline constexpr uint32_t kBagCellsPerPage = 64;
inline constexpr uint32_t kBagPageCount = 4;
inline constexpr uint32_t kVaultRowsPerPage = 12;
inline constexpr uint32_t kVaultCellsPerPage = 96;
inline constexpr uint32_t kVaultTabs = 5;
inline constexpr uint16_t kStackLimit = 255;
inline constexpr float kDropCellPitch = 36.0f;

// ---- Finders: one walk in list order, the first hit wins ----
const ItemRecord* inv_find_item(std::span<const ItemRecord> items, std::string_view key);
const ItemRecord* inv_find_bag_item(std::span<const ItemRecord> items, std::string_view key);
const ItemRecord* inv_find_item_at(std::span<const ItemRecord> items, std::string_view key, uint8_t location,
                                   uint16_t cell);
const ItemRecord* inv_find_vault_item_at(std::span<const ItemRecord> items, std::string_view key, uint16_t cell);
// The next stack of the same jewel: a bag item of that type with another key.
const ItemRecord* inv_find_other_bag_item_of_type(std::span<const ItemRecord> items, uint32_t type_id,
                                                  std::string_view key);
std::optional<size_t> inv_position_of_item(std::span<const ItemRecord> items, std::string_view key);
// Moves the item out of the consumed list; the rest of the list goes with it.
std::optional<ItemRecord> inv_take_item_by_uid(std::vector<ItemRecord> items, std::string_view key);
std::optional<size_t> ui_list_position_of_string(std::span<const std::string> texts, std::string_view text);
const NpcShopStock* npcshop_find_by_key(std::span<const NpcShopStock> stocks, std::string_view key);
const std::pair<std::string, std::string>* ui_find_name_pair_entry(
    std::span<const std::pair<std::string, std::string>> pairs, std::string_view name);
bool party_has_member(std::span<const PartyMember> members, int32_t member_id, std::string_view name);

// ---- Grid queries ----
// The page, column and row of a bag (8 rows) or vault (12 rows) cell.
ItemGridCell item_cell_in_grid(uint16_t slot, uint32_t rows_per_page);

struct InvDropTarget {
    uint32_t overlap = 0;  // other items under the rectangle; callers accept 0 (free) and 1 (swap)
    uint32_t column = 0;
    uint32_t row = 0;
    uint32_t width = 1;
    uint32_t height = 1;
    bool valid = false;
    bool stack = false;  // merges into the stack at that cell
};
// Where the held item lands in the grid of `location` (36-unit cells). `held_source_location` is
// where the held item comes from: the item itself is skipped only in its own grid.
InvDropTarget inv_drop_target(const ItemRecord& held, uint8_t held_source_location, uint8_t location,
                              uint64_t page, uint32_t rows_per_page, float origin_x, float origin_y, float cursor_x,
                              float cursor_y, std::span<const ItemRecord> items);

// The keys of the items of `location` on the target cell's page that overlap a width x height
// rectangle at that cell, the moved item excluded; none when the rectangle leaves the page.
std::optional<std::vector<std::string>> inv_items_in_rect(uint32_t width, uint32_t height,
                                                          std::span<const ItemRecord> items, uint8_t location,
                                                          uint32_t cells_per_page, uint32_t rows_per_page,
                                                          std::string_view moved_key, uint32_t target_cell);

// ---- Stacking ----
// By kind and type id; the world's own rule.
bool item_is_stackable(uint32_t type_id, uint32_t kind);
bool item_can_stack_with(const ItemRecord& a, const ItemRecord& b);
// Merges the source item into the target (looked up by key in `target_list`, or in `source_list`
// when that is null). False and nothing changed when either is missing or they do not stack.
bool inv_merge_stack(std::string_view source_key, std::vector<ItemRecord>& source_list,
                     std::vector<ItemRecord>* target_list, std::string_view target_key);

// ---- Placement ----
// Where the moved item comes from, and the vault tab on screen.
struct ItemMoveContext {
    uint16_t source_cell = 0;
    float grab_x = 0.0f;
    float grab_y = 0.0f;
    uint64_t shown_vault_tab = 0;
};
// A bag item right-clicked while the vault is open: merges into an equal vault stack (any tab,
// result none) or takes the first free place of the shown tab (its cell). When nothing fits the
// item stays where it was and the result is none.
std::optional<uint16_t> vault_auto_place_item(WorldState& world, const ItemMoveContext& ctx, const ItemRecord& item);
// A vault item right-clicked: merges into an equal bag stack (result none) or takes the first free
// place on the unlocked pages. When nothing fits the item stays in the vault and the result is none.
std::optional<uint16_t> bag_auto_place_item(WorldState& world, const ItemMoveContext& ctx, const ItemRecord& item);

// ---- Other lists ----
// The bag items that may go on the market, by slot; offline with none, three demonstration items.
std::vector<ItemRecord> bag_items_or_offline_demo(const WorldState& world);
// The same as pointers into the bag, or into `demo`, which keeps the demonstration items between
// calls; `out`'s storage is reused.
void bag_items_or_offline_demo_into(const WorldState& world, std::vector<const ItemRecord*>& out,
                                    std::vector<ItemRecord>& demo);

struct EquippedBrief {
    std::string code;
    uint32_t type_id = 0;
    uint8_t ancient = 0;
    uint16_t slot = 0;
};
std::optional<EquippedBrief> hero_equipped_item_brief(const WorldState& world, uint16_t slot);

std::string_view catalog_paperdoll_slot_icon(uint8_t class_index, uint8_t slot_kind, bool offhand_shows_quiver,
                                             bool weapon_shows_quiver, std::string_view default_key);

// ---- Sort orders (strict less-than for a stable sort) ----
bool item_sort_less(const std::pair<uint32_t, std::string_view>& a, const std::pair<uint32_t, std::string_view>& b);
// Strongest first; a skill missing from the definitions counts as 0.
bool skill_base_damage_greater(std::span<const std::pair<uint16_t, int32_t>> skill_damage, uint16_t a, uint16_t b);

}  // namespace zo

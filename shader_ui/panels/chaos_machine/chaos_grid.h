// The chaos machine's combination grid: placing bag items on the 8 x 4 grid (at a cell or the
// first free place), taking them out, naming the selected recipe, choosing the recipe the placed
// items point to, the preview hash of a grid state and the requirement lines of the recipe card.
// The grid holds bag uids, never copies of items.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "net_protocol/wire/item_record.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr uint8_t kChaosGridColumns = 8;
inline constexpr uint8_t kChaosGridRows = 4;
inline constexpr std::string_view kChaosTooLarge = "This item is too large for the Chaos Machine grid.";
inline constexpr std::string_view kChaosNoRoom = "The Chaos Machine grid has no room for this item.";

// Places the bag item with `uid`; with both flags the given cell is tried first, else (or when it
// is taken) the first free place in row-major order. An uid already placed or not in the bag is
// ignored; an item over 8 x 4 or without room is refused with a notice.
void chaos_grid_place_item(UiState& ui, WorldState& world, std::string_view uid, bool has_column, uint8_t column,
                           bool has_row, uint8_t row);
// A right click: removes the uid when placed, else places it at the first free place.
void chaos_grid_toggle_item(UiState& ui, WorldState& world, std::string_view uid);
// Removes every placement of the uid, reselects the recipe and forgets the preview hash.
void chaos_grid_remove_item(UiState& ui, const WorldState& world, std::string_view uid);
// The key of the selected recipe.
std::string_view chaos_current_recipe(const UiState& ui);
// Picks the recipe the placed bag items point to, or leaves the selection as it is.
void chaos_auto_select_recipe(UiState& ui, const WorldState& world);

// The state hash of a preview request (FNV-1a over the VIP flag, the recipe key and the placed
// items in grid order); 0 when nothing is placed, never 0 otherwise.
uint32_t chaos_preview_hash(std::span<const ItemRecord> placed, std::string_view recipe_key, bool vip);

// One line of the recipe card; the text lives in the line (nothing is allocated per frame).
struct ChaosRequirementLine {
    bool ready = false;
    std::array<char, 72> buffer{};
    uint8_t length = 0;
    std::string_view text() const { return {buffer.data(), length}; }
    bool bonus() const { return text().starts_with("Optional"); }
};
struct ChaosRequirementLines {
    std::array<ChaosRequirementLine, 4> lines;
    uint8_t count = 0;
};
ChaosRequirementLines chaos_requirement_lines(std::span<const ItemRecord> placed, std::string_view recipe_key);

}  // namespace zo

// The arcane refinery window: the bag list with target and catalyst buttons, the material counters
// or the last result, the two selection boxes and the three recipe tabs.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;
struct ItemRecord;
struct GameActionUiState;

struct RefineryRecipe {
    std::string_view title;
    std::string_view description;
    std::string_view button;
    std::string_view sub_command;
    uint8_t look = 0;
};
extern const std::array<RefineryRecipe, 5> kRefineryForgeRecipes;
extern const std::array<RefineryRecipe, 4> kRefinerySocketRecipes;

// Recipes that consume or alter the target gear; drawn disabled until a target is selected.
bool refinery_recipe_needs_target(std::string_view sub_command);
// The refinery's recipes: only these carry the bag selections (the window's QUERY and the
// world-service requests that share the record carry none).
bool refinery_is_recipe(std::string_view sub_command);

// The bag item (location 1) whose unique key is `key`; none for an empty key or a key no bag item
// has.
const ItemRecord* refinery_bag_item(const WorldState& world, std::string_view key);
// Clears stored target and catalyst keys that no longer name a bag item.
void refinery_drop_stale_keys(GameActionUiState& a, const WorldState& world);

UiRect refinery_window_rect(float screen_w, float screen_h);

struct RefineryListLayout {
    uint64_t visible = 1;
    uint64_t max_offset = 0;
    uint64_t offset = 0;
    float row_w = 304.0f;
    bool scrolls = false;
};
RefineryListLayout refinery_list_layout(float pane_h, uint64_t bag_count, uint64_t stored_offset);
// 0.71 x the item's index in the bag.
float refinery_spin_phase(uint64_t bag_index);
// The name with its level ("+7") or count ("x3") suffix, into `buf`.
std::string_view refinery_item_name(std::array<char, 96>& buf, const ItemRecord& item);
// A selection box's value: the selected item's name, else the box's placeholder ("Select Target
// Gear (TGT)" for the target, "Auto-Select from Bag" for the catalyst).
std::string_view refinery_selection_text(std::array<char, 96>& buf, const ItemRecord* item, bool target);

void ui_draw_refinery(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                      std::vector<UiRect>& blockers, float screen_w, float screen_h, const WorldState& world,
                      glm::vec2 cursor);

}  // namespace zo

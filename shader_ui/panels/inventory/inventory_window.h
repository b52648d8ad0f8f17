// The inventory window (docked window kind 0): paper doll, armour plate, four bag pages of 8 x 8
// cells, the drag preview, the currencies and the footer. It only draws and registers click
// regions; the action dispatcher carries the clicks out.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "net_protocol/wire/item_record.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr std::string_view kInventoryTitle = "INVENTORY";
inline constexpr std::string_view kBagTabLabels[4] = {"I", "II", "III", "IV"};
inline constexpr std::string_view kBagLockedHintTitle = "INVENTORY BAG {} \u2014 LOCKED (PER CHARACTER)";
inline constexpr std::string_view kBagLockedHintBody = "Unlock Cost: {} VCoin (Click to Unlock)";
inline constexpr int64_t kBagPageMinPrice = 250;

// Bag cells: 8 x 8 of 36 px from (x + 16, y + 296).
inline constexpr float kBagCell = 36.0f;
inline constexpr float kBagGridDx = 16.0f;
inline constexpr float kBagGridDy = 296.0f;

// The bag grid of a window at (x, y): where its cells are drawn and a held item is dropped.
constexpr UiRect inventory_bag_grid(float x, float y) {
    return {x + kBagGridDx, y + kBagGridDy, 8.0f * kBagCell, 8.0f * kBagCell};
}

// The page the window shows: min(bag_page, unlocked pages, 3).
uint64_t inventory_shown_page(uint64_t bag_page, uint8_t bag_pages_unlocked);
// The cells a bag item covers from its slot: min(8 - column, width) x min(8 - row, height), 0 as 1.
UiRect inventory_bag_item_rect(float x, float y, const ItemRecord& item);
// The bag item of the shown page that the held bag jewel at the cursor is applied to, as the window
// at (x, y) draws it; none when no jewel is held, or over its own kind (a merge) or no item.
const ItemRecord* inventory_jewel_target(const UiState& ui, const WorldState& world, float x, float y, glm::vec2 cursor);
// The armour plate's text, upper-cased with trailing " Armor" removed and "{} +{}" for a level.
std::string inventory_armor_plate_text(std::string_view name, uint8_t level);
// The same into `buf` (cut at its size); `strip_armor` false keeps a trailing " Armor".
std::string_view inventory_armor_plate_text_into(std::span<char> buf, std::string_view name, uint8_t level,
                                                bool strip_armor);

// The held item's drop spot in an 8-column grid of `rows` rows at (gx, gy): merge, free, swap or
// blocked, and one region over the whole grid: `drop` with the target cell, or 0 when blocked.
void ui_draw_grid_drop_preview(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                               uint8_t location, uint64_t page, uint32_t rows, float gx, float gy,
                               std::span<const ItemRecord> items, glm::vec2 cursor, UiActionKind drop);

// The flash over a slot whose item just changed, and its rising label, into the top layer: a quad
// over the slot grown by 20 px, drawn by the result-flash shader with the progress (0..1), the
// success flag, the phase and `extra`.
void ui_draw_slot_highlight(UiState& ui, UiRect slot, bool success, float progress, std::string_view label,
                            float phase, float extra);
// The flash phase of an item uid: a stable number in 0..97 that keeps neighbouring flashes apart.
float recent_item_flash_phase(std::string_view uid);
// The newest recent change of the item `uid`, flashed over its slot while it lasts.
void ui_draw_recent_item_flash(UiState& ui, UiRect slot, std::string_view uid, const WorldState& world);
// The world's last item result (a mix's "+{} SUCCESS!") flashed over `area` while it lasts.
void ui_draw_item_result_flash(UiState& ui, UiRect area, const WorldState& world);

// The hint box beside the cursor, into the top layer.
void ui_draw_hint_box(UiState& ui, float cursor_x, float cursor_y, std::string_view title, std::string_view body);

void ui_panel_inventory(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                        std::vector<UiRect>& blockers, float x, float y, WorldState& world, glm::vec2 cursor);

}  // namespace zo

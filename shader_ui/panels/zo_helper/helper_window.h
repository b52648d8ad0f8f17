// The auto-play helper's settings window (docked kind 11): its three row widgets, the HUNTING,
// OBTAINING and OTHER tabs, the combat slots with their skill picker, the combo row, the class buffs
// and the item wishlist with its search dropdown. It only draws and registers click regions; every
// change goes through the dispatcher's helper actions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr float kHelperRowWidth = 288.0f;

// Rows of the OTHER tab: their height and the gap between them.
struct HelperRowSpacing {
    float height = 0.0f;
    float gap = 0.0f;
};
// The layout weight n of the OTHER tab (not the number of rows drawn).
int helper_other_layout_count(std::string_view class_text, bool heal_learned, bool drain_learned);
HelperRowSpacing helper_other_row_spacing(float window_y, int layout_count);

// The wishlist under the search field: its top, height, row height, row pitch and row width.
struct HelperWishlistLayout {
    float top = 0.0f;
    float height = 0.0f;
    float row_height = 0.0f;
    float row_pitch = 0.0f;
    float row_width = 0.0f;
};
HelperWishlistLayout helper_wishlist_layout(float window_y, size_t count);
// The first wishlist entry shown for a stored scroll (clamped, never past the last page).
uint64_t helper_wishlist_first(uint64_t scroll, size_t count);

// A dropdown of rows (the skill picker and the item search): its visible rows, height, scroll
// maximum and row width.
struct HelperDropdownLayout {
    uint64_t visible = 0;
    float height = 0.0f;
    uint64_t scroll_max = 0;
    float row_width = 0.0f;
};
HelperDropdownLayout helper_dropdown_layout(size_t count, float row_pitch);
// The top of the skill picker opened on combat slot `slot` (0..4) of the window at y.
float helper_picker_top(float window_y, uint8_t slot, float picker_height);

// The three row widgets every line of the window uses, 288 px wide at x.
void helper_value_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                      float h, std::string_view label, std::string_view value, bool highlight,
                      const std::optional<UiAction>& action, glm::vec2 cursor);
void helper_toggle_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                       float h, std::string_view label, bool on, uint8_t toggle_id, glm::vec2 cursor);
void helper_stepper_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                        float h, std::string_view label, std::string_view value, bool gold, uint8_t field_id,
                        glm::vec2 cursor);

// The COMBO MODE row: "ARENA OFF" on arena maps, the toggle once unlocked, else "RUVODU QUEST".
void ui_helper_combo_mode_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                              float y, bool combo_mode, const WorldState& world, glm::vec2 cursor);

// The whole window at its top-left corner (x, y).
void ui_panel_helper_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                            std::vector<UiRect>& blockers, float x, float y, float screen_w, const WorldState& world,
                            glm::vec2 cursor);

}  // namespace zo

// The row cards of the settings window: the common card, one body per row kind of the catalog
// (preset buttons, option grids, sliders, switches, keybinding rows), the keybinding cell with its
// key capture, and the text fitting the window uses for its titles. Each call appends quads and
// click regions; what a click does happens later through the action dispatcher.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "render_engine/app/settings/hotkeys.h"
#include "shader_ui/panels/settings_rows_catalog.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;

inline constexpr std::string_view kPresetCardTitle = "Graphics Quality Preset";
inline constexpr std::string_view kPresetCardDescription =
    "Apply an instant balanced graphics profile or customize individual options below.";
inline constexpr std::string_view kKeybindCaptureText = "PRESS ANY KEY TO BIND [{}]   \u2022   [ESC] Cancel";
inline constexpr std::string_view kKeybindIdleText =
    "Click any keycap badge to rebind  \u2022  Duplicate keys swap automatically";

// The height of a row card in pixels (rows stand 10 pixels apart).
float settings_row_height(const SettingsRowDesc& row);
// Where an option of a choice row is drawn and clicked, in the row's rectangle (a grid of the
// row's columns).
UiRect settings_choice_cell(UiRect row, const SettingsRowChoice& choice, size_t option);

// The value text of a slider: "{}%", the exposure as "+0.20 EV" / "-0.15 EV", the gamma as "2.20".
std::string settings_slider_value_text(SliderFormat format, int32_t value);

// The text whole when it fits the width, else the longest prefix (whole UTF-8 characters) with
// "..." that fits; below any such prefix, the first four characters without dots.
std::string ui_ellipsize_to_width(UiState& ui, std::string_view text, float width, uint8_t style, float size);
// The same cut, built in the caller's buffer (or the text itself) so that a frame allocates
// nothing; a cut longer than the buffer is never chosen, which no line of the UI is wide enough
// to need.
using UiEllipsisBuffer = std::array<char, 512>;
std::string_view ui_ellipsize_to_width_in(UiState& ui, std::string_view text, float width, uint8_t style, float size,
                                          UiEllipsisBuffer& buffer);

void ui_draw_settings_row_card(UiState& ui, std::vector<UiQuad>& quads, UiRect rect, std::string_view title,
                               std::string_view description, bool highlighted);

// Draws one row at its rectangle; the cursor is a far-off point when it is outside the list.
void ui_draw_settings_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                          const SettingsRowDesc& row, float time, glm::vec2 cursor);

void ui_settings_keybind_cell(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect rect,
                              uint8_t action_index, const HotkeysConfig& hotkeys, float time, float cursor_x,
                              float cursor_y);

}  // namespace zo

// The settings window: a fixed centred panel with the frame rate and render resolution in its title
// bar, a toolbar with the section title, the search box, CLEAR and RESET, a sidebar of five
// collapsible categories over the eight sections, an eased scrolled list of row cards (the section's
// or the search results) and a footer with the account buttons, the GPU and save-status lines and
// CLOSE. Every edit is live: clicks reach the settings through the action dispatcher.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "render_engine/app/settings/settings_record.h"
#include "shader_ui/panels/settings_panel_state.h"
#include "shader_ui/panels/settings_rows_catalog.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr std::string_view kSettingsWindowTitle = "Settings";
inline constexpr std::string_view kSettingsSearchPlaceholder = "Search settings...";
inline constexpr std::string_view kSettingsNoResults = "No settings matched your search.";
inline constexpr std::string_view kSettingsNoResultsHint =
    "Try searching for Shadows, Volume, Resolution, FPS, Bloom, or any Hotkey name.";
inline constexpr std::string_view kSettingsRestartLine = "RESTART CLIENT TO APPLY GRAPHICS API / MEMORY PROFILE";
inline constexpr std::string_view kHotkeySearchKeywords = "hotkey keybind controls";

// The window rectangle for a screen size: 780..980 by 540..664, centred, at least 12 from the edges.
UiRect settings_window_rect(float screen_width, float screen_height);

// Where the window's parts stand inside its rectangle; the drawing and the click regions both come
// from these.
// The sidebar's category headers and the entries of the open categories' sections, top to bottom,
// as many as its panel holds.
struct SettingsSidebarItem {
    bool header = false;
    uint8_t index = 0;  // the category's or the section's
    UiRect rect{};
};
using SettingsSidebarItems = std::array<SettingsSidebarItem, kSettingsCategoryCount + kSettingsSectionCount>;
size_t settings_sidebar_items(UiRect window, const std::array<bool, kSettingsCategoryCount>& expanded,
                              SettingsSidebarItems& out);
// The viewport of the row list.
UiRect settings_list_view(UiRect window);
// Row `index` of the list (one of `rows`) at the scroll position; it may lie outside the viewport.
UiRect settings_row_rect(UiRect view, std::span<const SettingsRowDesc> rows, size_t index, float scroll_position);
// The row that follows `above` in the list (rows stand 10 pixels apart): the drawing steps down the
// list with it rather than walking it again for each row.
UiRect settings_row_below(UiRect above, const SettingsRowDesc& row);

// The query: the search text without surrounding white space (empty: no query).
std::string_view settings_search_query(std::string_view search_text);

// The search results for a lower-cased query: the matching rows of sections 0..6 in order, then a
// keybinding header and the matching hotkey actions two to a row.
void settings_search_rows(std::vector<SettingsRowDesc>& out, std::string_view lower_query,
                          const ClientSettingsConfig& settings);

// Whether the chosen graphics back end takes a restart (active_backend: 1 DirectX 12, 2 Vulkan).
bool settings_restart_needed(uint8_t graphics_backend, uint8_t active_backend);

// Footer line 1: a name of 47 characters or more shows its first 44 and "..".
std::string settings_adapter_line(std::string_view adapter_name);

// Draws the window for one frame (nothing while it is closed or the account screens are up).
void ui_panel_settings(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                       std::vector<UiRect>& blockers, float screen_width, float screen_height, float time,
                       float cursor_x, float cursor_y);
// The frame root's form: the screen size as x and y, the UI clock as the time.
void ui_panel_settings(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                       std::vector<UiRect>& blockers, float x, float y, WorldState& world, glm::vec2 cursor);

}  // namespace zo

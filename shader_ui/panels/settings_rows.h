// The settings rows as values: read and set one row of the live settings by its row id (0..52),
// the graphics presets, the section and full resets, and the window's navigation (sections,
// categories, tabs). Every edit goes to the live copy; the frame's settings step applies and saves.
#pragma once

#include <cstdint>
#include <optional>

#include "render_engine/app/settings/settings_record.h"

namespace zo {

struct UiState;

inline constexpr uint8_t kGraphicsPresetCount = 4;  // LOW, MEDIUM, HIGH, ULTRA

// The value of the row's key (booleans as 0 or 1); 0 for ids of 53 and above, which name no row.
int32_t settings_row_value(const ClientSettingsConfig& settings, uint8_t row);
int32_t settings_row_value(const UiState& ui, uint8_t row);
// Stores the value clamped to the row's range (booleans: value != 0); ids of 53 and above change
// nothing.
void settings_set_row(ClientSettingsConfig& settings, uint8_t row, int32_t value);
void settings_set_row(UiState& ui, uint8_t row, int32_t value);
// settings_set_row, then marks apply and save with the automatic-save status text.
void settings_set_row_saved(UiState& ui, uint8_t row, int32_t value);
// Steps a row by a delta: option rows wrap around, toggles flip (the delta ignored), numeric rows
// move by delta steps and clamp. Then marks apply and save, changed or not.
void settings_adjust_row(UiState& ui, uint8_t row, int32_t delta);

// The preset (0..3) whose values all equal the live quality settings, or none.
std::optional<uint8_t> settings_detect_graphics_preset(const ClientSettingsConfig& settings);
// Sets the preset's quality keys; 4 and above act as 3.
void settings_apply_graphics_preset(ClientSettingsConfig& settings, uint8_t preset);

// Sets the keys of a section's rows back to their defaults (section 2 also show_fps_hud); section 7
// and above restore every hotkey.
void settings_reset_section(ClientSettingsConfig& settings, uint64_t section);
// Every default, keeping the login memory.
void settings_reset_all(ClientSettingsConfig& settings);

// The sidebar and tab navigation of the settings window.
void settings_ui_toggle_category(UiState& ui, uint64_t category);
void settings_ui_select_section(UiState& ui, uint64_t section);
void settings_ui_select_tab(UiState& ui, uint64_t tab);
// The tab a section belongs to: 0 and 1 -> 1, 2 and 3 -> 0, 4 -> 2, 5 to 7 -> 3.
uint64_t settings_section_tab(uint64_t section);

}  // namespace zo

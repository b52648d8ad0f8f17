// The settings window's built-in catalog: eight sections under five sidebar categories, the row
// cards of each section, and the labels of the 39 hotkey actions. Constant data plus one pure
// function; every text is a view of a literal that lives for the whole run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "render_engine/app/settings/settings_options.h"

namespace zo {

// Row ids name one key of ClientSettingsConfig each (see settings_row_value).
inline constexpr uint8_t kSettingsRowCount = 53;
inline constexpr uint8_t kSettingsSectionCount = 8;
inline constexpr uint8_t kSettingsKeybindSection = 7;
inline constexpr uint8_t kSettingsHotkeyActionCount = 39;

// A Choice option: the stored value and its label.
using ChoiceOption = SettingsOption;

struct ToggleEntry {
    std::string_view label;
    std::string_view description;
    uint64_t row = 0;
};

enum class SliderFormat : uint8_t { Percent = 0, Ev = 1, Gamma = 2 };

struct SettingsRowPresets {};

struct SettingsRowChoice {
    uint8_t row = 0;
    uint64_t columns = 1;                      // options per line; 0 counts as 1
    std::optional<std::string_view> lock_text;  // present: the row is locked
    std::string_view label;
    std::string_view description;
    std::span<const ChoiceOption> options;
};

struct SettingsRowSlider {
    uint8_t row = 0;
    SliderFormat format = SliderFormat::Percent;
    int32_t min = 0;
    int32_t max = 0;
    int32_t step = 1;
    std::string_view label;
    std::string_view description;
    std::string_view min_label;
    std::string_view max_label;
};

struct SettingsRowToggles {
    std::string_view title;
    std::string_view description;
    std::span<const ToggleEntry> switches;
};

struct SettingsRowKeybindHeader {};

struct SettingsRowKeybindPair {
    uint8_t first = 0;
    bool second_present = false;
    uint8_t second = 0;
};

// The variant index is the row tag: 0 Presets, 1 Choice, 2 Slider, 3 Toggles, 4 KeybindHeader,
// 5 KeybindPair.
using SettingsRowDesc = std::variant<SettingsRowPresets, SettingsRowChoice, SettingsRowSlider, SettingsRowToggles,
                                     SettingsRowKeybindHeader, SettingsRowKeybindPair>;

struct SettingsSectionInfo {
    std::string_view name;
    std::string_view description;
    uint8_t category = 0;
};

extern const std::array<SettingsSectionInfo, kSettingsSectionCount> kSettingsSections;
extern const std::array<std::string_view, 5> kSettingsCategoryLabels;
// The first section of each category.
inline constexpr std::array<uint8_t, 5> kSettingsCategoryFirstSection{0, 2, 4, 5, 7};
extern const std::array<std::string_view, kSettingsHotkeyActionCount> HOTKEY_ACTION_LABELS;

inline constexpr std::string_view kPresetsSearchKeywords = "graphics preset quality low medium high ultra";

// The section entry of a section number; numbers above 7 act as 7.
const SettingsSectionInfo& settings_section_info(uint64_t section);

// The label of a hotkey action; 38 and every larger index give the last label.
std::string_view hotkey_action_label(uint8_t index);

// The rows of one section (7 and above: the keybinding list). The HDR10 flag and the
// anti-aliasing mode are the live values; they only decide the lock texts.
std::vector<SettingsRowDesc> settings_section_rows(uint64_t section, bool hdr10, uint8_t aa_mode);

// The same rows appended to a list the caller keeps (no allocation once it has room).
void settings_section_rows_into(std::vector<SettingsRowDesc>& out, uint64_t section, bool hdr10, uint8_t aa_mode);

}  // namespace zo

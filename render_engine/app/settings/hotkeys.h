// Key bindings: the record stored under "hotkeys" in settings.json, its reader and writer, the
// label of each physical key and the rule by which a binding matches a key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/physical_key.h"
#include "platform/result.h"
#include "render_engine/app/settings/settings_json.h"

namespace zo {

inline constexpr size_t kHotkeyBindingCount = 39;

// 39 bindings in 31 fields; the binding index numbers them 0..38 in this order. A value-initialised
// record holds the defaults.
struct HotkeysConfig {
    std::array<std::string, 5> skill_slots{"1", "2", "3", "4", "5"};
    std::array<std::string, 5> potion_slots{"Q", "W", "E", "R", "T"};
    std::string inventory = "I";
    std::string character = "C";
    std::string command_panel = "X";
    std::string battle_pass = "B";
    std::string quests = "L";
    std::string item_market = "Y";
    std::string world_invasions = "N";
    std::string party_search = "P";
    std::string guild = "G";
    std::string jewel_bank = "J";
    std::string vault = "K";
    std::string teleport = "M";
    std::string skill_picker = "S";
    std::string zo_helper = "H";
    std::string helper_toggle = "HOME";
    std::string toggle_minimap = "TAB";
    std::string pickup_loot = "SPACE";
    std::string settings = "F8";
    std::string hotkeys_window = "F7";
    std::string stronghold = "U";
    std::string master_tree = "A";
    std::string friends_mail = "F";
    std::string hall_of_fame = "O";
    std::string covenant = "D";
    std::string wargrounds = "F6";
    std::string s6_refinery = "V";
    std::string pvp_cape_toggle = "F3";
    std::string emotes = "F1";
    std::string emote_wheel = "Z";

    bool operator==(const HotkeysConfig&) const = default;
};

// The binding at index 0..38; any other index is an internal fault that ends the process.
std::string& hotkeys_binding(HotkeysConfig& config, size_t index);
const std::string& hotkeys_binding(const HotkeysConfig& config, size_t index);

// Reads the value of "hotkeys": an object (unknown members skipped, a repeated field fails) or
// an array by field position; fields not given keep their defaults. Texts are kept as written.
Result<HotkeysConfig> deserialize_hotkeys(JsonReader& reader);
// Writes the record as a nested object, all 31 fields in order.
void serialize_hotkeys(const HotkeysConfig& config, JsonWriter& writer);

// The label that bindings use for a key, or none for keys that cannot be bound. Static texts.
std::optional<std::string_view> key_label(PhysicalKey key);

// A binding matches a key label when equal byte for byte with ASCII letters compared without case.
bool hotkey_matches(std::string_view binding, std::string_view label);
// The first binding (index 0..38) that matches the label.
std::optional<size_t> hotkeys_find_binding(const HotkeysConfig& config, std::string_view label);

// Trims and upper-cases every binding, folds aliases, replaces empty and reserved keys by the
// default of their index, then moves each repeated key to a spare one.
void hotkeys_normalize(HotkeysConfig& config);
// Binds the label (trimmed, upper-cased) to the index; every other binding that held it gets the
// old key. A blank label, an index above 38 or the key the index already holds change nothing.
void hotkeys_bind_key(HotkeysConfig& config, size_t index, std::string_view label);
// The text of binding 0..38; a larger index reads binding 38.
std::string_view hotkeys_key_for_action(const HotkeysConfig& config, size_t index);
// Replaces the text of binding 0..38; a larger index writes binding 38.
void hotkeys_set_key(HotkeysConfig& config, size_t index, std::string_view key);

// The short form a key label takes on the HUD: SPACE "SPC", INSERT "INS", DELETE "DEL", PAGEUP
// "PGUP", PAGEDOWN "PGDN", BACKQUOTE "`"; every other name unchanged.
std::string_view hotkey_short_label(std::string_view key);

}  // namespace zo

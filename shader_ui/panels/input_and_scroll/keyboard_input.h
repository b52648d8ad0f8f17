// Keyboard input of the UI: typing into the focused text field with its character class and
// limit, the world map's warp keys, the chat preferences and the auto-stat targets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zo {

struct UiState;
struct WorldState;

inline constexpr int64_t kTextFieldKindLast = 38;
inline constexpr int64_t kNoCharacter = -1;
inline constexpr uint32_t kAutoStatCap = 65000;
inline constexpr uint64_t kStatGuardTypingNs = 8'000'000'000;
inline constexpr uint64_t kStatGuardCommitNs = 2'500'000'000;
inline constexpr uint64_t kChatLinesMin = 13;
inline constexpr uint64_t kChatLinesMax = 140;

// Warp-list key codes the shell maps keys to: 0 confirm, 1..7 the entries, 10 previous, 11 next.
inline constexpr uint8_t kWarpKeyConfirm = 0;
inline constexpr uint8_t kWarpKeyPrevious = 10;
inline constexpr uint8_t kWarpKeyNext = 11;

// The buffer a focus kind edits (index picks one of several inputs of a kind); none for kinds
// without one and indexes out of range.
std::string* ui_text_field_buffer(UiState& ui, int64_t kind, uint64_t index);
// Whether the kind accepts the character (an ASCII code), and its limit in bytes.
bool ui_text_field_accepts(int64_t kind, int64_t character);
size_t ui_text_field_limit(int64_t kind);

// A typed character (kNoCharacter for none), Backspace or Enter for the focused field. False when
// no field has the focus.
bool ui_submit_text_field(UiState& ui, int64_t character, bool backspace, bool enter, WorldState& world);
// The world map's keys; false (not consumed) unless the world map is open.
bool ui_teleport_list_key(UiState& ui, uint8_t key, WorldState& world);
void ui_store_chat_prefs(UiState& ui);
void ui_load_chat_prefs(UiState& ui);
void ui_commit_auto_stat_target(UiState& ui, uint64_t index, WorldState& world);
void ui_apply_offline_auto_stats(UiState& ui);

// An unsigned decimal with an optional leading '+'; none for anything else or past 32 bits.
std::optional<uint32_t> parse_auto_stat_target(std::string_view text);

}  // namespace zo

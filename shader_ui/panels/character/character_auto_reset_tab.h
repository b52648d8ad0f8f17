// The character window's AUTO & RESET tab: the auto-stat editor (minimum targets, split steps and
// the two switches), the character reset card with its weekly cap, and the grand reset card.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "shader_ui/panels/character/character_window.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

inline constexpr std::string_view kAutoStatNoTarget = "MIN \u2014";
inline constexpr std::string_view kAutoStatDlOnly = "DL ONLY";
inline constexpr std::string_view kPerformReset = "PERFORM CHARACTER RESET";
inline constexpr std::string_view kPerformGrandReset = "PERFORM GRAND RESET";

// The reset rules as the record states them, with the client's floors.
struct CharacterResetState {
    int64_t level = 1;         // L
    int64_t zen = 0;           // Z
    int64_t resets = 0;        // R (may be negative on the wire)
    int64_t max_resets = 100;  // M
    int64_t cap = 0;           // C
    int64_t level_req = 400;   // L_req
    bool weekly_cap = false;   // in force: 0 < C < M
    bool cap_reached = false;
    bool max_reached = false;
    bool available = false;    // the card is lit
};
CharacterResetState character_reset_state(const WorldState& world);

// "2ND: {}%" with the split total, gold at exactly 100.
CharacterText auto_stat_split_header(CharacterTextBuf& buf, const UiState& ui);
// What a minimum-target field shows (the edit buffer while focused).
CharacterText auto_stat_field_text(CharacterTextBuf& buf, const UiState& ui, const WorldState& world, size_t stat);
std::string_view auto_reset_switch_label(CharacterTextBuf& buf, const UiState& ui, const CharacterResetState& r);
CharacterText reset_progress_text(CharacterTextBuf& buf, const CharacterResetState& r);
CharacterText reset_level_text(CharacterTextBuf& buf, const CharacterResetState& r);
// The text that replaces the reset button while the cap or the maximum holds it back; empty when
// the button is shown.
std::string_view reset_blocked_text(CharacterTextBuf& buf, const WorldState& world, const CharacterResetState& r);
// "1d 1h", "3h 5m", "59m" (at least a minute).
std::string_view weekly_cap_time_text(CharacterTextBuf& buf, int64_t seconds);
// "+{} Pts  •  +{} Qesh  •  +{} VCoin", each part only when positive.
std::string_view reset_reward_text(CharacterTextBuf& buf, int64_t points, int64_t qesh, int64_t vcoin);

void ui_draw_character_auto_reset_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                      float x, float y, WorldState& world, float cursor_x, float cursor_y);

}  // namespace zo

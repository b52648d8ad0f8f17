// The party block of the top-left HUD: the experience-bonus header bar, one frame per member (up to
// seven) with HP gauge, avatar, buffs and the leave/kick button, and the buff tooltip.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zo {

struct PartyExpSummary;
struct PartyMember;
struct WorldState;

inline constexpr size_t kPartyFramesMax = 7;
inline constexpr size_t kPartyFrameBuffIcons = 8;
inline constexpr std::string_view kPartyUnknownMap = "Varneth";

// The header bar's text and whether it takes the gold look.
struct PartyHeaderLine {
    std::string_view text;
    bool gold = false;
};
PartyHeaderLine party_frames_header_text(std::array<char, 96>& buf, const PartyExpSummary& summary);

// HP clamped to 0..max HP with max HP at least 1, as the text "HP {}/{}" shows them.
struct PartyHp {
    int32_t hp = 0;
    int32_t max_hp = 1;
};
PartyHp party_member_hp(const PartyMember& member);
// Fill (0..1) of gauge segment i (0..9).
float party_hp_segment_fill(const PartyMember& member, int segment);

std::string_view party_buff_icon_key(uint16_t buff_id);
std::string_view party_avatar_key(uint8_t class_index, bool game_master);
// "{}s", "{}m {}s" or "{}h {}m" of the remaining time rounded up to whole seconds; empty when no
// time is left (NaN included).
std::string_view party_buff_time_text(std::array<char, 32>& buf, float remaining_s);

// The right limit of a text band [top, bottom] that keeps clear of the avatar's circle around
// (x + 214, centre_y).
float party_text_right_limit(float x, float centre_y, float top, float bottom);

// Whether the member is the hero (names compared ASCII case-insensitively), and whether the hero may
// remove the member (the hero leads the party, or it is the hero's own frame).
bool party_member_is_hero(const WorldState& world, const PartyMember& member);
bool party_member_removable(const WorldState& world, const PartyMember& member);

// The tooltip's top edge: above the screen's bottom margin, never above 12 px.
float party_buff_tooltip_top(float screen_h, float height, float icon_row_y);

}  // namespace zo

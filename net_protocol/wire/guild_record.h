// The own guild and its roster, with the guild window's display rules.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/wire_codec.h"

namespace zo {

struct GuildMember {
    uint64_t member_key = 0;
    std::string name;
    uint8_t class_id = 0;
    uint8_t evolution_stage = 0;
    std::string class_title;
    int32_t level = 0;
    int32_t master_level = 0;
    int32_t resets = 0;
    int32_t grand_resets = 0;
    std::string role;
    bool online = false;
    bool helper_active = false;
    bool vip = false;
    uint64_t offline_seconds = 0;
    int32_t pos_x = 0;
    int32_t pos_y = 0;
    std::string location;

    bool operator==(const GuildMember&) const = default;
};
template <typename V>
void visit_fields(GuildMember& r, V& v) {
    v(r.member_key);
    v(r.name);
    v(r.class_id);
    v(r.evolution_stage);
    v(r.class_title);
    v(r.level);
    v(r.master_level);
    v(r.resets);
    v(r.grand_resets);
    v(r.role);
    v(r.online);
    v(r.helper_active);
    v(r.vip);
    v(r.offline_seconds);
    v(r.pos_x);
    v(r.pos_y);
    v(r.location);
}

struct GuildState {
    bool has_guild = false;
    std::string guild_name;
    std::string master_name;
    std::string own_role;
    std::string notice;
    int32_t score = 0;
    std::vector<uint8_t> emblem;
    std::string crest_text;
    std::string ally_text;
    std::string hostile_text;
    uint16_t member_limit = 0;
    std::vector<GuildMember> members;

    bool operator==(const GuildState&) const = default;
};
template <typename V>
void visit_fields(GuildState& r, V& v) {
    v(r.has_guild);
    v(r.guild_name);
    v(r.master_name);
    v(r.own_role);
    v(r.notice);
    v(r.score);
    v(r.emblem);
    v(r.crest_text);
    v(r.ally_text);
    v(r.hostile_text);
    v(r.member_limit);
    v(r.members);
}

WireResult<std::optional<GuildState>> wire_read_guild_state(WireReader& in);
WireResult<std::vector<GuildMember>> wire_read_guild_member_list(WireReader& in);

inline constexpr uint16_t kGuildMinShownMemberLimit = 80;
// The own role that makes the local player the master (ASCII case-insensitive).
inline constexpr std::string_view kGuildMasterOwnRole = "guild master";

// The member limit as shown (at least 80).
uint16_t guild_member_limit_shown(const GuildState& guild);
// The player is the master by name (ASCII case-insensitive) or by own role.
bool guild_is_master(const GuildState& guild, std::string_view own_name);
// Roster role label: "Master", "B.Master", "Assist" or "Member" (exact comparison).
std::string_view guild_role_label(std::string_view role);
// The 8 x 8 emblem's colour indexes (low 4 bits of the first 64 bytes), or none when the list is
// shorter than 64 bytes and the window keeps its own emblem.
std::optional<std::array<uint8_t, 64>> guild_emblem_cells(const GuildState& guild);
// "Lv.10 (2R)", "Lv.400+35M (12R)" or "Lv.400 (12R·3GR)"; numbers at least 0, the level at least 1.
std::string guild_level_line(const GuildMember& member);

}  // namespace zo

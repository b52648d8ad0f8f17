// Guild record: readers and the guild window's display rules.
#include "net_protocol/wire/guild_record.h"

#include <algorithm>

#include <fmt/format.h>

#include "net_protocol/wire/wire_text.h"

namespace zo {

namespace {
constexpr std::string_view kRoleGuildMaster = "Guild Master";
constexpr std::string_view kRoleBattleMaster = "Battle Master";
constexpr std::string_view kRoleAssistant = "Assistant";
constexpr std::string_view kRoleAssistantGm = "Assistant GM";
constexpr std::string_view kLabelMaster = "Master";
constexpr std::string_view kLabelBattleMaster = "B.Master";
constexpr std::string_view kLabelAssist = "Assist";
constexpr std::string_view kLabelMember = "Member";
}  // namespace

WireResult<std::optional<GuildState>> wire_read_guild_state(WireReader& in) {
    return wire_read<std::optional<GuildState>>(in);
}
WireResult<std::vector<GuildMember>> wire_read_guild_member_list(WireReader& in) {
    return wire_read<std::vector<GuildMember>>(in);
}

uint16_t guild_member_limit_shown(const GuildState& guild) {
    return std::max(guild.member_limit, kGuildMinShownMemberLimit);
}

bool guild_is_master(const GuildState& guild, std::string_view own_name) {
    return ascii_iequals(guild.master_name, own_name) || ascii_iequals(guild.own_role, kGuildMasterOwnRole);
}

std::string_view guild_role_label(std::string_view role) {
    if (role == kRoleGuildMaster) return kLabelMaster;
    if (role == kRoleBattleMaster) return kLabelBattleMaster;
    if (role == kRoleAssistant || role == kRoleAssistantGm) return kLabelAssist;
    return kLabelMember;
}

std::optional<std::array<uint8_t, 64>> guild_emblem_cells(const GuildState& guild) {
    if (guild.emblem.size() < 64) return std::nullopt;
    std::array<uint8_t, 64> cells{};
    for (size_t i = 0; i < 64; ++i) cells[i] = guild.emblem[i] & 0x0F;
    return cells;
}

std::string guild_level_line(const GuildMember& m) {
    const int32_t level = std::max(m.level, 1);
    const int32_t resets = std::max(m.resets, 0);
    if (m.grand_resets > 0) return fmt::format("Lv.{} ({}R\u00B7{}GR)", level, resets, m.grand_resets);
    if (m.master_level > 0) return fmt::format("Lv.{}+{}M ({}R)", level, m.master_level, resets);
    return fmt::format("Lv.{} ({}R)", level, resets);
}

}  // namespace zo

// S6 state sync reading, the title constructor and the faction rotation rule.
#include "net_protocol/wire/s6_records.h"

namespace zo {

TitleDef ws_s6_title_def_new(std::string_view title, std::string_view category, std::string_view requirement,
                             uint8_t unlocked, uint8_t tier) {
    TitleDef def;
    def.name.assign(title);
    def.label.assign(title);
    def.category.assign(category);
    def.requirement.assign(requirement);
    def.unlocked = unlocked;
    def.tier = tier;
    return def;
}

WireResult<std::optional<S6StateSync>> wire_read_optional_s6_state_sync(WireReader& in) { return wire_read<std::optional<S6StateSync>>(in); }
WireResult<S6StateSync> wire_read_s6_state_sync(WireReader& in) { return wire_read<S6StateSync>(in); }
WireResult<std::optional<S6MatchPrompt>> wire_read_match_prompt(WireReader& in) { return wire_read<std::optional<S6MatchPrompt>>(in); }
WireResult<std::optional<S6RoyaleSync>> wire_read_royale_sync(WireReader& in) { return wire_read<std::optional<S6RoyaleSync>>(in); }
WireResult<std::optional<S6InstanceMatch>> wire_read_instance_match(WireReader& in) { return wire_read<std::optional<S6InstanceMatch>>(in); }
WireResult<std::optional<S6MasterTreeSync>> wire_read_master_tree_sync(WireReader& in) { return wire_read<std::optional<S6MasterTreeSync>>(in); }
WireResult<std::optional<S6RefinerySync>> wire_read_refinery_sync(WireReader& in) { return wire_read<std::optional<S6RefinerySync>>(in); }
WireResult<std::optional<S6ReliquarySync>> wire_read_reliquary_sync(WireReader& in) { return wire_read<std::optional<S6ReliquarySync>>(in); }
WireResult<std::vector<TitleDef>> wire_read_title_def_list(WireReader& in) { return wire_read<std::vector<TitleDef>>(in); }
WireResult<std::vector<S6MailMessage>> wire_read_mail_message_list(WireReader& in) { return wire_read<std::vector<S6MailMessage>>(in); }
WireResult<std::vector<S6WantedRow>> wire_read_wanted_row_list(WireReader& in) { return wire_read<std::vector<S6WantedRow>>(in); }
WireResult<std::vector<S6HitContract>> wire_read_hit_contract_list(WireReader& in) { return wire_read<std::vector<S6HitContract>>(in); }

S6RotationSlot s6_rotation_at(int64_t unix_seconds) {
    const int64_t t = unix_seconds < 0 ? 0 : unix_seconds;
    return S6RotationSlot{static_cast<uint32_t>((t / kS6RotationSlotSeconds) % kS6RotationSlots),
                          static_cast<uint32_t>(kS6RotationSlotSeconds - t % kS6RotationSlotSeconds)};
}

bool s6_faction_rotation_from_clock(const S6FactionSync& faction) {
    return faction.rotation_seconds_left == 0 || faction.rotation_map_id < 0;
}

}  // namespace zo

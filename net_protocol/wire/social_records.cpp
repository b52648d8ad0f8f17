// Trade, duel and social prompt records: readers and the prompt card texts.
#include "net_protocol/wire/social_records.h"

namespace zo {

WireResult<std::optional<TradeState>> wire_read_trade_state(WireReader& in) {
    return wire_read<std::optional<TradeState>>(in);
}
WireResult<std::optional<SocialPrompt>> wire_read_social_prompt(WireReader& in) {
    return wire_read<std::optional<SocialPrompt>>(in);
}
WireResult<std::optional<DuelState>> wire_read_duel_state(WireReader& in) {
    return wire_read<std::optional<DuelState>>(in);
}

SocialPromptCard social_prompt_card(std::string_view kind) {
    if (kind == "GUILD_INVITE") return {"Guild Invitation", "GUILD RECRUITMENT", "JOIN GUILD"};
    if (kind == "DUEL_REQUEST") return {"Honor Duel Challenge", "1V1 ARENA DUEL (TO 10)", "ACCEPT DUEL"};
    if (kind == "TRADE_REQUEST") return {"Trade Request", "INCOMING TRADE OFFER", "ACCEPT TRADE"};
    if (kind == "GUILD_WAR_REQUEST") return {"Guild War Declaration", "HONORABLE WAR CHALLENGE", "ACCEPT WAR"};
    if (kind == "PARTY_JOIN_REQUEST") return {"Party Join Request", "SQUAD APPLICATION", "APPROVE"};
    return {"Party Invitation", "SQUAD INVITATION", "JOIN PARTY"};
}

std::string_view social_prompt_message(const SocialPrompt& prompt) {
    return prompt.message.empty() ? kSocialPromptDefaultMessage : std::string_view(prompt.message);
}

}  // namespace zo

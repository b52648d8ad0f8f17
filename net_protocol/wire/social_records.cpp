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

namespace {
struct PromptCardEntry {
    std::string_view kind;
    SocialPromptCard card;
};
constexpr PromptCardEntry kPromptCards[] = {
    {"GUILD_INVITE", {"Guild Invitation", "GUILD RECRUITMENT", "JOIN GUILD"}},
    {"DUEL_REQUEST", {"Honor Duel Challenge", "1V1 ARENA DUEL (TO 10)", "ACCEPT DUEL"}},
    {"TRADE_REQUEST", {"Trade Request", "INCOMING TRADE OFFER", "ACCEPT TRADE"}},
    {"GUILD_WAR_REQUEST", {"Guild War Declaration", "HONORABLE WAR CHALLENGE", "ACCEPT WAR"}},
    {"PARTY_JOIN_REQUEST", {"Party Join Request", "SQUAD APPLICATION", "APPROVE"}},
};
// Any other kind, lower-case spellings of the kinds above included.
constexpr SocialPromptCard kPartyInvitationCard = {"Party Invitation", "SQUAD INVITATION", "JOIN PARTY"};
}  // namespace

SocialPromptCard social_prompt_card(std::string_view kind) {
    for (const auto& entry : kPromptCards)
        if (entry.kind == kind) return entry.card;
    return kPartyInvitationCard;
}

std::string_view social_prompt_message(const SocialPrompt& prompt) {
    return prompt.message.empty() ? kSocialPromptDefaultMessage : std::string_view(prompt.message);
}

}  // namespace zo

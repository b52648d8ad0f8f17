// Person-to-person interaction records: an open trade, a running duel and a pending request, with
// the prompt card's texts by kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/item_record.h"
#include "net_protocol/wire/wire_codec.h"

namespace zo {

struct TradeState {
    bool trade_open = false;
    int32_t partner_number = 0;
    std::string partner_name;
    int32_t partner_level = 0;
    std::string partner_text;
    std::vector<ItemRecord> own_items;
    std::vector<ItemRecord> partner_items;
    int64_t own_zen = 0;
    int64_t partner_zen = 0;
    bool trade_flag_a = false;
    bool trade_flag_b = false;
    bool own_accepted = false;
    bool partner_accepted = false;
    std::string status_text;

    bool operator==(const TradeState&) const = default;
};
template <typename V>
void visit_fields(TradeState& r, V& v) {
    v(r.trade_open);
    v(r.partner_number);
    v(r.partner_name);
    v(r.partner_level);
    v(r.partner_text);
    v(r.own_items);
    v(r.partner_items);
    v(r.own_zen);
    v(r.partner_zen);
    v(r.trade_flag_a);
    v(r.trade_flag_b);
    v(r.own_accepted);
    v(r.partner_accepted);
    v(r.status_text);
}

struct DuelState {
    bool duel_active = false;
    int32_t opponent_id = 0;
    std::string opponent_name;
    uint8_t own_score = 0;
    uint8_t opponent_score = 0;
    uint8_t duel_byte = 0;
    uint32_t duel_number = 0;

    bool operator==(const DuelState&) const = default;
};
template <typename V>
void visit_fields(DuelState& r, V& v) {
    v(r.duel_active);
    v(r.opponent_id);
    v(r.opponent_name);
    v(r.own_score);
    v(r.opponent_score);
    v(r.duel_byte);
    v(r.duel_number);
}

struct SocialPrompt {
    uint64_t prompt_id = 0;
    std::string prompt_kind;
    int32_t prompt_number = 0;
    std::string requester_name;
    std::string prompt_text;
    std::string message;

    bool operator==(const SocialPrompt&) const = default;
};
template <typename V>
void visit_fields(SocialPrompt& r, V& v) {
    v(r.prompt_id);
    v(r.prompt_kind);
    v(r.prompt_number);
    v(r.requester_name);
    v(r.prompt_text);
    v(r.message);
}

WireResult<std::optional<TradeState>> wire_read_trade_state(WireReader& in);
WireResult<std::optional<SocialPrompt>> wire_read_social_prompt(WireReader& in);
WireResult<std::optional<DuelState>> wire_read_duel_state(WireReader& in);

// The texts of a prompt card, chosen by the prompt's kind (exact comparison).
struct SocialPromptCard {
    std::string_view title;
    std::string_view heading;
    std::string_view accept;
};
SocialPromptCard social_prompt_card(std::string_view prompt_kind);
// The card's message line: the prompt's own, or the default when it is empty.
std::string_view social_prompt_message(const SocialPrompt& prompt);

inline constexpr std::string_view kSocialPromptDecline = "DECLINE";
inline constexpr std::string_view kSocialPromptDefaultMessage = "requests your response.";

}  // namespace zo

#include "net_protocol/wire/social_records.h"

#include <gtest/gtest.h>

#include "net_protocol/wire/wire_samples.h"
#include "net_protocol/wire/wire_test_util.h"

namespace zo {
namespace {

TEST(SocialRecords, TradeDuelPromptRoundTrip) {
    EXPECT_EQ(wire_field_count<TradeState>(), 14u);
    EXPECT_EQ(wire_field_count<DuelState>(), 7u);
    EXPECT_EQ(wire_field_count<SocialPrompt>(), 6u);

    TradeState closed;  // closed, yet all fourteen fields travel
    closed.partner_items = {test::sample_item(1)};
    closed.partner_zen = -5;
    closed.status_text = "x";
    const auto tbytes = wire_encode(std::optional(closed));
    WireReader tin = wire_reader(tbytes);
    EXPECT_EQ(wire_read_trade_state(tin).value(), closed);
    EXPECT_EQ(tin.remaining(), 0u);
    test::expect_every_truncation_fails<std::optional<TradeState>>(tbytes);

    const auto duel = test::hex_bytes("01 01 07 02 41 42 C8 03 00 00");
    WireReader din = wire_reader(duel);
    auto d = wire_read_duel_state(din);
    ASSERT_TRUE(d.has_value() && d->has_value());
    EXPECT_EQ((*d)->opponent_id, -4);
    EXPECT_EQ((*d)->own_score, 200);  // raw byte, no boolean check
    auto bad_duel = duel;
    bad_duel[1] = 2;
    WireReader bdin = wire_reader(bad_duel);
    EXPECT_EQ(wire_read_duel_state(bdin).error(), WireError::BadBool);

    SocialPrompt p{1ull << 50, "TRADE_REQUEST", -1, "Kael", "", ""};
    const auto pbytes = wire_encode(std::optional(p));
    WireReader pin = wire_reader(pbytes);
    EXPECT_EQ(wire_read_social_prompt(pin).value(), p);
}

TEST(SocialRecords, PromptCards) {
    struct Case {
        const char* kind;
        const char* title;
        const char* heading;
        const char* accept;
    };
    const Case cases[] = {
        {"GUILD_INVITE", "Guild Invitation", "GUILD RECRUITMENT", "JOIN GUILD"},
        {"DUEL_REQUEST", "Honor Duel Challenge", "1V1 ARENA DUEL (TO 10)", "ACCEPT DUEL"},
        {"TRADE_REQUEST", "Trade Request", "INCOMING TRADE OFFER", "ACCEPT TRADE"},
        {"GUILD_WAR_REQUEST", "Guild War Declaration", "HONORABLE WAR CHALLENGE", "ACCEPT WAR"},
        {"PARTY_JOIN_REQUEST", "Party Join Request", "SQUAD APPLICATION", "APPROVE"},
        {"PARTY_INVITE", "Party Invitation", "SQUAD INVITATION", "JOIN PARTY"},
        {"guild_invite", "Party Invitation", "SQUAD INVITATION", "JOIN PARTY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto card = social_prompt_card(c.kind);
        EXPECT_EQ(card.title, c.title);
        EXPECT_EQ(card.heading, c.heading);
        EXPECT_EQ(card.accept, c.accept);
    }
    SocialPrompt p;
    EXPECT_EQ(social_prompt_message(p), "requests your response.");
    p.message = "wants to trade";
    EXPECT_EQ(social_prompt_message(p), "wants to trade");
}

}  // namespace
}  // namespace zo

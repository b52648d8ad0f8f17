#include "net_protocol/wire/player_sync.h"

#include <gtest/gtest.h>

#include "net_protocol/wire/wire_samples.h"
#include "net_protocol/wire/wire_test_util.h"

namespace zo {
namespace {

using test::hex_bytes;
using test::hex_text;

TEST(AuthResult, TagsAndShortestReply) {
    EXPECT_EQ(wire_field_count<AuthResult>(), 17u);
    const auto absent = hex_bytes("00 7F");
    WireReader in = wire_reader(absent);
    EXPECT_FALSE(wire_read_auth_result(in).value().has_value());
    EXPECT_EQ(in.remaining(), 1u);

    const auto bad_tag = hex_bytes("02");
    WireReader bad = wire_reader(bad_tag);
    EXPECT_EQ(wire_read_auth_result(bad).error(), WireError::BadOptionTag);

    std::vector<uint8_t> shortest(18, 0);
    shortest[0] = 1;
    WireReader s = wire_reader(shortest);
    auto r = wire_read_auth_result(s);
    ASSERT_TRUE(r.has_value() && r->has_value());
    EXPECT_TRUE((*r)->characters.empty());
    EXPECT_EQ(s.remaining(), 0u);  // the cursor stands right after position 16
    shortest.pop_back();
    WireReader cut = wire_reader(shortest);
    EXPECT_EQ(wire_read_auth_result(cut).error(), WireError::InputEnded);
}

TEST(AuthResult, CharactersRoundTrip) {
    AuthResult a;
    a.ok = true;
    a.kind = "LOGIN";
    a.account = "player";
    a.selected_slot = 7;
    a.realm_value_a = -3;
    a.zen = -1;
    a.characters = {test::sample_player(0), test::sample_player(1)};
    a.suspended_until = ~0ull;
    const auto bytes = wire_encode(std::optional<AuthResult>(a));
    EXPECT_EQ(wire_decode<std::optional<AuthResult>>(bytes).value(), a);
    test::expect_every_truncation_fails<std::optional<AuthResult>>(bytes);
}

TEST(PlayerSyncPayload, ShortestPayload) {
    EXPECT_EQ(wire_field_count<PlayerSyncPayload>(), 14u);
    std::vector<uint8_t> shortest(298, 0);
    shortest[0] = 1;
    WireReader in = wire_reader(shortest);
    auto r = wire_read_player_sync(in);
    ASSERT_TRUE(r.has_value() && r->has_value());
    EXPECT_FALSE((*r)->success);
    EXPECT_TRUE((*r)->items.empty());
    EXPECT_EQ((*r)->player.level, 0);
    EXPECT_EQ(in.remaining(), 0u);
    shortest.pop_back();
    WireReader cut = wire_reader(shortest);
    EXPECT_EQ(wire_read_player_sync(cut).error(), WireError::InputEnded);
}

TEST(PlayerSyncPayload, ElementRecords) {
    EXPECT_EQ(hex_text(wire_encode(ItemDef{-1, "x", -2})), "01 01 78 03");
    NpcShopStock empty_shop;
    empty_shop.shop_key = "potions";
    EXPECT_EQ(wire_decode<NpcShopStock>(wire_encode(empty_shop)).value(), empty_shop);
    EXPECT_EQ(wire_encode(empty_shop).back(), 0);  // the stock count
}

TEST(PlayerSyncPayload, RoundTripAndTruncation) {
    const auto sample = test::sample_player_sync(3, 2, 2, 2);
    const auto bytes = wire_encode(std::optional<PlayerSyncPayload>(sample));
    EXPECT_EQ(wire_decode<std::optional<PlayerSyncPayload>>(bytes).value(), sample);
    test::expect_every_truncation_fails<std::optional<PlayerSyncPayload>>(bytes);

    // A bad element deep inside a shop's stock fails the whole payload.
    auto broken = sample;
    broken.npc_shops[1].stock[1].prestige_text = "\xED\xA0\x80";
    EXPECT_EQ(wire_decode<std::optional<PlayerSyncPayload>>(wire_encode(std::optional(broken))).error(),
              WireError::BadUtf8);
}

}  // namespace
}  // namespace zo

#include "net_protocol/wire/player_record.h"

#include <gtest/gtest.h>

#include "net_protocol/wire/wire_samples.h"
#include "net_protocol/wire/wire_test_util.h"

namespace zo {
namespace {

TEST(PlayerRecord, ShortestRecord) {
    EXPECT_EQ(wire_field_count<PlayerRecord>(), 179u);
    const std::vector<uint8_t> zeros(284, 0);
    WireReader in = wire_reader(zeros);
    auto p = wire_read_player_record(in);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(p->name, "");
    EXPECT_EQ(p->level, 0);
    EXPECT_FALSE(p->helper_config.auto_potion);
    EXPECT_EQ(p->helper_config.hunting_range, 0);
    EXPECT_EQ(p->jewel_bank, (std::array<uint32_t, 11>{}));
    EXPECT_EQ(p->action_x, 0.0f);
    EXPECT_EQ(wire_encode(*p), zeros);  // every field zero, false or empty

    EXPECT_EQ(wire_decode<PlayerRecord>(std::span<const uint8_t>(zeros.data(), 283)).error(),
              WireError::InputEnded);
}

TEST(PlayerRecord, FieldChecks) {
    const std::vector<uint8_t> zeros(284, 0);
    PlayerRecord zero = wire_decode<PlayerRecord>(zeros).value();

    auto at60 = zeros;
    at60[test::wire_offset_of(zero, 60)] = 2;
    EXPECT_EQ(wire_decode<PlayerRecord>(at60).value().pk_level, 2);

    auto at61 = zeros;
    at61[test::wire_offset_of(zero, 61)] = 2;
    EXPECT_EQ(wire_decode<PlayerRecord>(at61).error(), WireError::BadBool);

    auto helper_bool = zeros;
    helper_bool[test::wire_offset_of(zero, 95) + 1] = 2;  // auto_potion inside the helper settings
    EXPECT_EQ(wire_decode<PlayerRecord>(helper_bool).error(), WireError::BadBool);

    PlayerRecord bad_name;
    bad_name.name = "\xC3\x28";
    EXPECT_EQ(wire_decode<PlayerRecord>(wire_encode(bad_name)).error(), WireError::BadUtf8);
}

TEST(PlayerRecord, RoundTripAndTruncation) {
    const PlayerRecord sample = test::sample_player(3);
    const auto bytes = wire_encode(sample);
    EXPECT_EQ(wire_decode<PlayerRecord>(bytes).value(), sample);
    test::expect_every_truncation_fails<PlayerRecord>(bytes);

    // The fixed arrays carry no count; the byte-pair list does.
    WireWriter w;
    wire_write_value(w, sample.byte_pairs);
    EXPECT_EQ(test::hex_text(w.bytes), "02 01 02 FF 00");
    WireReader in = wire_reader(w.bytes);
    EXPECT_EQ(wire_read_byte_pair_list(in).value(), sample.byte_pairs);

    const std::vector<PlayerRecord> list = {sample, PlayerRecord{}};
    const auto list_bytes = wire_encode(list);
    WireReader lin = wire_reader(list_bytes);
    EXPECT_EQ(wire_read_player_record_list(lin).value(), list);
}

TEST(PlayerRecord, FixedArrayReaders) {
    WireWriter w;
    wire_write_value(w, std::array<std::string, 5>{"a", "", "b", "", "c"});
    wire_write_value(w, std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8});
    wire_write_value(w, std::array<uint32_t, 5>{1, 2, 3, 4, 300});
    wire_write_value(w, std::array<uint32_t, 11>{});
    WireReader in = wire_reader(w.bytes);
    EXPECT_EQ(wire_read_text5(in).value()[4], "c");
    EXPECT_EQ(wire_read_byte8(in).value()[7], 8);
    EXPECT_EQ(wire_read_u32x5(in).value()[4], 300u);
    EXPECT_EQ(wire_read_u32x11(in).value()[10], 0u);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(wire_read_u32x11(in).error(), WireError::InputEnded);
}

}  // namespace
}  // namespace zo

#include "net_protocol/wire/s6_records.h"

#include <gtest/gtest.h>

#include "net_protocol/wire/wire_samples.h"
#include "net_protocol/wire/wire_test_util.h"

namespace zo {
namespace {

using test::hex_text;

TEST(S6StateSync, WorkedExamples) {
    EXPECT_EQ(wire_field_count<S6StateSync>(), 12u);
    EXPECT_EQ(hex_text(wire_encode(S6StateSync{})), "00 00 00 00 00 00 00 00 00 00 00 00");

    S6StateSync war;
    war.guild_war = S6GuildWarScore{true, "A", "B", 3, 1, 20, 90};
    const auto bytes = wire_encode(std::optional(war));
    EXPECT_EQ(bytes.size(), 22u);
    EXPECT_EQ(hex_text(bytes), "01 00 00 00 00 01 01 01 41 01 42 03 01 14 5A 00 00 00 00 00 00 00");
    WireReader in = wire_reader(bytes);
    EXPECT_EQ(wire_read_optional_s6_state_sync(in).value(), war);

    for (size_t section = 0; section < 12; ++section) {
        std::vector<uint8_t> tags(12, 0);
        tags[section] = 2;
        EXPECT_EQ(wire_decode<S6StateSync>(tags).error(), WireError::BadOptionTag) << section;
    }
}

TEST(S6StateSync, FullRecordRoundTripAndTruncation) {
    const auto sample = test::sample_s6();
    const auto bytes = wire_encode(sample);
    WireReader in = wire_reader(bytes);
    EXPECT_EQ(wire_read_s6_state_sync(in).value(), sample);
    test::expect_every_truncation_fails<S6StateSync>(bytes);
}

TEST(TitleDef, UnlockedTravelsAsBoolean) {
    TitleDef t = ws_s6_title_def_new("Slayer", "combat", "Kill", 1, 4);
    std::vector<TitleDef> list = {t};
    auto bytes = wire_encode(list);
    WireReader in = wire_reader(bytes);
    EXPECT_EQ(wire_read_title_def_list(in).value(), list);
    bytes[1 + test::wire_offset_of(t, 4)] = 2;
    EXPECT_EQ(wire_decode<std::vector<TitleDef>>(bytes).error(), WireError::BadBool);

    S6StateSync s;
    s.hall_of_fame = S6HallOfFameSync{};
    s.hall_of_fame->titles = list;
    auto sbytes = wire_encode(s);
    // The bad byte fails the whole record it travels in.
    const size_t at = 1 + test::wire_offset_of(*s.hall_of_fame, 9) + 1 + test::wire_offset_of(t, 4);
    sbytes[at] = 2;
    EXPECT_EQ(wire_decode<S6StateSync>(sbytes).error(), WireError::BadBool);
}

TEST(TitleDef, Constructor) {
    TitleDef empty = ws_s6_title_def_new("", "", "", 7, 200);
    EXPECT_TRUE(empty.name.empty() && empty.label.empty() && empty.category.empty() && empty.requirement.empty());
    EXPECT_EQ(empty.unlocked, 7);
    EXPECT_EQ(empty.tier, 200);
    TitleDef t = ws_s6_title_def_new("Slayer", "combat", "Complete 3rd Class Evolution", 1, 2);
    t.name = "Other";
    EXPECT_EQ(t.label, "Slayer");
    EXPECT_EQ(t.requirement, "Complete 3rd Class Evolution");
}

TEST(S6StateSync, RotationRule) {
    struct Case {
        int64_t t;
        S6RotationSlot want;
    };
    const Case cases[] = {{3600, {3, 1200}}, {3601, {3, 1199}}, {0, {0, 1200}}, {-50, {0, 1200}},
                          {1199, {0, 1}},    {7200, {0, 1200}}, {7199, {5, 1}}};
    for (const auto& c : cases) EXPECT_EQ(s6_rotation_at(c.t), c.want) << c.t;

    S6FactionSync f;
    f.rotation_seconds_left = 0;
    f.rotation_map_id = 4;
    EXPECT_TRUE(s6_faction_rotation_from_clock(f));
    f.rotation_seconds_left = 30;
    EXPECT_FALSE(s6_faction_rotation_from_clock(f));
    f.rotation_map_id = -1;
    EXPECT_TRUE(s6_faction_rotation_from_clock(f));
}

}  // namespace
}  // namespace zo

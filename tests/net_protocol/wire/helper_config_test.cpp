#include "net_protocol/wire/helper_config.h"

#include <gtest/gtest.h>

#include <numeric>

#include "net_protocol/wire/wire_test_util.h"

namespace zo {
namespace {

using test::hex_bytes;
using test::hex_text;

constexpr const char* kDefaultHelperBytes =
    "06 01 32 00 3C 01 01 0C 00 00 00 00 02 00 00 03 00 00 01 00 01 00 00 00 00 00 00 00 01 3C 01 1E "
    "06 01 01 00 01 01 01 01 01 01 01 00 01 01 00 00 00 00 00 00 00 01 00 00 01 06 03 01";

TEST(HelperConfig, DefaultRecordBytes) {
    EXPECT_EQ(wire_field_count<HelperConfig>(), 55u);
    WireWriter w;
    wire_write_helper_config(w, HelperConfig{});
    EXPECT_EQ(w.bytes.size(), 60u);
    EXPECT_EQ(hex_text(w.bytes), hex_text(hex_bytes(kDefaultHelperBytes)));
    EXPECT_EQ(wire_decode<HelperConfig>(w.bytes).value(), HelperConfig{});
}

TEST(HelperConfig, ZeroBytesReadAsAllZero) {
    const std::vector<uint8_t> zeros(60, 0);
    WireReader in = wire_reader(zeros);
    auto c = wire_read_helper_config(in);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(c->hunting_range, 0);
    EXPECT_FALSE(c->auto_potion);
    EXPECT_FALSE(c->return_after_pvp);
    EXPECT_EQ(c->value_26, 0);
    EXPECT_EQ(c->skill_group, (std::array<uint16_t, 6>{}));
    EXPECT_TRUE(c->wishlist.empty());
}

TEST(HelperConfig, FieldKindsOnTheWire) {
    HelperConfig c;
    c.wishlist = {5, -1};
    c.return_delay = 300;
    c.skill_group = {1, 2, 3, 4, 5, 65535};
    const auto bytes = wire_encode(c);
    EXPECT_NE(hex_text(bytes).find("02 0A 01"), std::string::npos);
    EXPECT_EQ(wire_decode<HelperConfig>(bytes).value(), c);
    test::expect_every_truncation_fails<HelperConfig>(bytes);

    auto bad_bool = hex_bytes(kDefaultHelperBytes);
    bad_bool[1] = 2;
    EXPECT_EQ(wire_decode<HelperConfig>(bad_bool).error(), WireError::BadBool);
    auto big_byte = hex_bytes(kDefaultHelperBytes);
    big_byte[0] = 200;  // byte positions take any value
    EXPECT_EQ(wire_decode<HelperConfig>(big_byte).value().hunting_range, 200);
}

TEST(HelperConfig, ClampBringsRangesIn) {
    struct Case {
        const char* name;
        void (*set)(HelperConfig&);
        bool (*check)(const HelperConfig&);
    };
    const Case cases[] = {
        {"hunting_range 0 -> 1", [](HelperConfig& c) { c.hunting_range = 0; },
         [](const HelperConfig& c) { return c.hunting_range == 1; }},
        {"hunting_range 200 -> 8", [](HelperConfig& c) { c.hunting_range = 200; },
         [](const HelperConfig& c) { return c.hunting_range == 8; }},
        {"return_delay 1000 -> 300", [](HelperConfig& c) { c.return_delay = 1000; },
         [](const HelperConfig& c) { return c.return_delay == 300; }},
        {"return_delay 0 -> 3", [](HelperConfig& c) { c.return_delay = 0; },
         [](const HelperConfig& c) { return c.return_delay == 3; }},
        {"value_26 1 -> 5", [](HelperConfig& c) { c.value_26 = 1; },
         [](const HelperConfig& c) { return c.value_26 == 5; }},
        {"value_26 9000 -> 600", [](HelperConfig& c) { c.value_26 = 9000; },
         [](const HelperConfig& c) { return c.value_26 == 600; }},
        {"percents", [](HelperConfig& c) { c.potion_hp_percent = 5; c.drain_life_hp_percent = 95; c.heal_hp_percent = 0; },
         [](const HelperConfig& c) {
             return c.potion_hp_percent == 10 && c.drain_life_hp_percent == 90 && c.heal_hp_percent == 10;
         }},
        {"options and values", [](HelperConfig& c) { c.option_11 = 9; c.option_14 = 4; c.value_12 = 0; c.value_15 = 301; },
         [](const HelperConfig& c) { return c.option_11 == 3 && c.option_14 == 3 && c.value_12 == 1 && c.value_15 == 300; }},
        {"ranges", [](HelperConfig& c) { c.pickup_range = 0; c.pvp_counter_range = 9; c.min_upgrade_level = 16; c.value_53 = 0; },
         [](const HelperConfig& c) {
             return c.pickup_range == 1 && c.pvp_counter_range == 8 && c.min_upgrade_level == 15 && c.value_53 == 1;
         }},
        {"unranged positions untouched", [](HelperConfig& c) { c.skill_1 = 65535; c.skill_group[5] = 9; },
         [](const HelperConfig& c) { return c.skill_1 == 65535 && c.skill_group[5] == 9; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HelperConfig config;
        c.set(config);
        EXPECT_TRUE(c.check(helper_config_clamp(config)));
    }
    EXPECT_EQ(helper_config_clamp(HelperConfig{}), HelperConfig{});
}

TEST(HelperConfig, ClampCleansTheWishlist) {
    struct Case {
        const char* name;
        std::vector<int32_t> in;
        std::vector<int32_t> out;
    };
    std::vector<int32_t> thirty(30);
    std::iota(thirty.begin(), thirty.end(), 1);
    const Case cases[] = {
        {"drop and collapse", {5, 0, 5, 7, 7, -2, 9}, {5, 7, 9}},
        {"non-neighbours kept", {5, 7, 5}, {5, 7, 5}},
        {"first 24 of 30", thirty, std::vector<int32_t>(thirty.begin(), thirty.begin() + 24)},
        {"only invalid", {0, -1}, {}},
        {"equal run longer than the cap", std::vector<int32_t>(40, 3), {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HelperConfig config;
        config.wishlist = c.in;
        EXPECT_EQ(helper_config_clamp(config).wishlist, c.out);
    }
}

}  // namespace
}  // namespace zo

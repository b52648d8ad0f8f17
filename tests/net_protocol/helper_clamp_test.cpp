#include <gtest/gtest.h>

#include <numeric>
#include <type_traits>

#include "net_protocol/request_builders.h"
#include "net_protocol/request_builders_support.h"
#include "net_protocol/wire/helper_config.h"

namespace zo {
namespace {

// Every number field set to `byte` / `word`, every flag to `flag`; the skill list left alone.
HelperConfig filled(uint8_t byte, uint16_t word, bool flag) {
    HelperConfig c;
    auto set = [&](auto& field) {
        using F = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<F, bool>) field = flag;
        else if constexpr (std::is_same_v<F, uint8_t>) field = byte;
        else if constexpr (std::is_same_v<F, uint16_t>) field = word;
        else if constexpr (std::is_same_v<F, std::array<uint16_t, 6>>) field.fill(word);
    };
    visit_fields(c, set);
    return c;
}

TEST(HelperClamp, AllZerosAndAllMaximums) {
    HelperConfig low = filled(0, 0, false);
    low.hunting_range = low.pickup_range = low.pvp_counter_range = 1;  // positions 1, 33, 58
    low.potion_hp_percent = low.drain_life_hp_percent = low.heal_hp_percent = 10;  // 3, 5, 30
    low.return_delay = 3;                                                          // 8
    low.value_12 = low.value_15 = 1;                                               // 13, 16
    low.value_26 = 5;                                                              // 32
    low.value_53 = 1;                                                              // 59
    EXPECT_EQ(helper_config_clamp(filled(0, 0, false)), low);

    // Flags hold only 0 or 1, so "every u8 = 255" applies to the number positions.
    HelperConfig high = filled(255, 65535, true);
    high.hunting_range = 8;
    high.potion_hp_percent = high.drain_life_hp_percent = 90;
    high.return_delay = 300;
    high.option_11 = 3;
    high.value_12 = 300;
    high.option_14 = 3;
    high.value_15 = 300;
    high.heal_hp_percent = 90;
    high.value_26 = 600;
    high.pickup_range = 8;
    high.min_upgrade_level = 15;
    high.pvp_counter_range = 8;
    high.value_53 = 30;
    EXPECT_EQ(helper_config_clamp(filled(255, 65535, true)), high);
}

TEST(HelperClamp, RangeEndsStayAndNeighboursMoveIn) {
    HelperConfig lo_ends = filled(0, 0, false);
    lo_ends.hunting_range = lo_ends.pickup_range = lo_ends.pvp_counter_range = 1;
    lo_ends.potion_hp_percent = lo_ends.drain_life_hp_percent = lo_ends.heal_hp_percent = 10;
    lo_ends.return_delay = 3;
    lo_ends.value_12 = lo_ends.value_15 = 1;
    lo_ends.value_26 = 5;
    lo_ends.value_53 = 1;
    EXPECT_EQ(helper_config_clamp(lo_ends), lo_ends);

    HelperConfig hi_ends = lo_ends;
    hi_ends.hunting_range = hi_ends.pickup_range = hi_ends.pvp_counter_range = 8;
    hi_ends.potion_hp_percent = hi_ends.drain_life_hp_percent = hi_ends.heal_hp_percent = 90;
    hi_ends.return_delay = hi_ends.value_12 = hi_ends.value_15 = 300;
    hi_ends.value_26 = 600;
    hi_ends.option_11 = hi_ends.option_14 = 3;
    hi_ends.min_upgrade_level = 15;
    hi_ends.value_53 = 30;
    EXPECT_EQ(helper_config_clamp(hi_ends), hi_ends);

    HelperConfig near = lo_ends;
    near.return_delay = 2;
    near.value_26 = 4;
    const HelperConfig out = helper_config_clamp(near);
    EXPECT_EQ(out.return_delay, 3);
    EXPECT_EQ(out.value_26, 5);
}

TEST(HelperClamp, SkillListInPlace) {
    struct Case {
        const char* name;
        std::vector<int32_t> in;
        std::vector<int32_t> out;
    };
    std::vector<int32_t> distinct(30);
    std::iota(distinct.begin(), distinct.end(), 100);
    const Case cases[] = {
        {"worked example", {5, 0, 5, 7, -3, 7, 5}, {5, 7, 5}},
        {"one run", {1, 1, 1}, {1}},
        {"return after another", {2, 1, 2}, {2, 1, 2}},
        {"empty", {}, {}},
        {"24 distinct", {distinct.begin(), distinct.begin() + 24}, {distinct.begin(), distinct.begin() + 24}},
        {"25 distinct", {distinct.begin(), distinct.begin() + 25}, {distinct.begin(), distinct.begin() + 24}},
        {"30 distinct", distinct, {distinct.begin(), distinct.begin() + 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HelperConfig config;
        config.wishlist = c.in;
        const int32_t* storage = config.wishlist.data();
        const size_t capacity = config.wishlist.capacity();
        HelperConfig out = helper_config_clamp(std::move(config));
        EXPECT_EQ(out.wishlist, c.out);
        EXPECT_EQ(out.wishlist.data(), storage);  // shrinks in its own storage, allocates nothing
        EXPECT_EQ(out.wishlist.capacity(), capacity);
    }
}

TEST(HelperClamp, HelperRequestSendsAClampedCopy) {
    auto client = test::make_online_client();
    HelperConfig mine;
    mine.hunting_range = 200;
    mine.value_26 = 1;
    mine.wishlist = {3, 3, 0};
    const HelperConfig before = mine;

    net_send_helper_control(client.net, "SAVE", &mine, 5, 6);
    net_send_helper_control(client.net, "STOP", nullptr, 0, 0);
    net_send_helper_save_quiet(client.net, &mine, 1, 1);

    EXPECT_EQ(mine, before);
    auto sent = test::drain(client.sent);
    ASSERT_EQ(sent.size(), 3u);
    ASSERT_TRUE(sent[0].helper_config.has_value());
    EXPECT_EQ(*sent[0].helper_config, helper_config_clamp(before));
    EXPECT_EQ(sent[0].helper_config->hunting_range, 8);
    EXPECT_EQ(sent[0].helper_config->wishlist, std::vector<int32_t>{3});
    EXPECT_EQ(sent[1].helper_command, "STOP");
    EXPECT_FALSE(sent[1].helper_config.has_value());
    EXPECT_EQ(sent[2].helper_command, "SAVE_QUIET");
    EXPECT_EQ(sent[2].helper_config, helper_config_clamp(before));
}

}  // namespace
}  // namespace zo

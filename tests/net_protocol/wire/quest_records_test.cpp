#include "net_protocol/wire/quest_records.h"

#include <gtest/gtest.h>

#include "net_protocol/wire/wire_test_util.h"

namespace zo {
namespace {

BattlePassReward reward(const char* kind, const char* text, int64_t amount) {
    BattlePassReward r;
    r.kind = kind;
    r.display_text = text;
    r.amount = amount;
    return r;
}

TEST(QuestRecords, RoundTrip) {
    EXPECT_EQ(wire_field_count<QuestRecord>(), 21u);
    EXPECT_EQ(wire_field_count<BattlePassReward>(), 9u);
    EXPECT_EQ(wire_field_count<BattlePassTier>(), 6u);
    EXPECT_EQ(wire_field_count<BattlePassState>(), 18u);

    QuestRecord q;
    q.quest_id = 7;
    q.category = "daily";
    q.map_number = -1;
    q.item_reward = reward("ITEM", "Jewel of Bless", 3);
    const std::vector<QuestRecord> quests = {q, QuestRecord{}};
    const auto qbytes = wire_encode(quests);
    WireReader qin = wire_reader(qbytes);
    EXPECT_EQ(wire_read_quest_record_list(qin).value(), quests);
    test::expect_every_truncation_fails<std::vector<QuestRecord>>(qbytes);

    BattlePassState bp;
    bp.season_name = "Season";
    bp.tiers = {{1, 100, reward("ZEN", "1,000 Zen", 1000), reward("ITEM", "Box", 2), true, false}};
    const auto bbytes = wire_encode(std::optional(bp));
    WireReader bin = wire_reader(bbytes);
    EXPECT_EQ(wire_read_battle_pass_state(bin).value(), bp);
    test::expect_every_truncation_fails<std::optional<BattlePassState>>(bbytes);

    auto bad = bbytes;
    bad[1 + test::wire_offset_of(bp, 17) + 1 + test::wire_offset_of(bp.tiers[0], 4)] = 2;
    EXPECT_EQ(wire_decode<std::optional<BattlePassState>>(bad).error(), WireError::BadBool);
}

TEST(QuestRecords, ProgressClaimAndTrace) {
    struct Case {
        uint32_t progress, target;
        bool completed;
        QuestProgressShown shown;
        bool claimable;
    };
    const Case cases[] = {
        {0, 0, false, {0, 1}, false}, {1, 0, false, {1, 1}, true}, {1, 0, true, {1, 1}, false},
        {7, 5, false, {5, 5}, true},  {4, 5, false, {4, 5}, false},
    };
    for (const auto& c : cases) {
        QuestRecord q;
        q.progress = c.progress;
        q.target_count = c.target;
        q.completed = c.completed;
        EXPECT_EQ(quest_progress_shown(q), c.shown) << c.progress << "/" << c.target;
        EXPECT_EQ(quest_claimable(q), c.claimable) << c.progress << "/" << c.target;
    }
    QuestRecord q;
    q.map_number = 3;
    EXPECT_FALSE(quest_has_trace(q));
    q.target_y = 1;
    EXPECT_TRUE(quest_has_trace(q));
}

TEST(QuestRecords, Tabs) {
    struct Case {
        const char* category;
        bool daily, bounty, milestone;
    };
    const Case cases[] = {{"daily", true, false, false},    {"DAILY", true, false, false},
                          {"EVENT", false, false, false},   {"boss", false, true, false},
                          {"Continental", false, true, false}, {"MAIN", false, false, true},
                          {"milestone", false, false, true}};
    for (const auto& c : cases) {
        QuestRecord q;
        q.category = c.category;
        EXPECT_TRUE(quest_in_tab(q, QuestTab::All)) << c.category;
        EXPECT_EQ(quest_in_tab(q, QuestTab::Daily), c.daily) << c.category;
        EXPECT_EQ(quest_in_tab(q, QuestTab::Bounty), c.bounty) << c.category;
        EXPECT_EQ(quest_in_tab(q, QuestTab::Milestone), c.milestone) << c.category;
    }
}

TEST(QuestRecords, RewardLabels) {
    EXPECT_EQ(quest_reward_label(reward("ZEN", "Zen", 2)), "Zen \u00D72");
    EXPECT_EQ(quest_reward_label(reward("ITEM", "Box", 1)), "Box");
    EXPECT_EQ(battle_pass_reward_label(reward("item", "Box", 3)), "Box x3");
    EXPECT_EQ(battle_pass_reward_label(reward("ZEN", "5,000 Zen", 5000)), "5,000 Zen");
    EXPECT_EQ(battle_pass_reward_label(reward("ITEM", "Box", 1)), "Box");
}

TEST(QuestRecords, BattlePassWindowRules) {
    BattlePassState bp;
    EXPECT_EQ(battle_pass_max_tier_shown(bp), 30);
    EXPECT_EQ(battle_pass_days_left_shown(bp), 1);
    bp.max_tier = 50;
    bp.days_left = 12;
    EXPECT_EQ(battle_pass_max_tier_shown(bp), 50);
    EXPECT_EQ(battle_pass_days_left_shown(bp), 12);

    bp.tier_xp = 1;
    EXPECT_EQ(battle_pass_bar_fill(bp), 1.0f);  // tier_xp_needed 0 counts as 1
    bp.tier_xp_needed = 4;
    EXPECT_EQ(battle_pass_bar_fill(bp), 0.25f);
    bp.tier_xp = 9;
    EXPECT_EQ(battle_pass_bar_fill(bp), 1.0f);
    bp.tier_xp = 0;
    bp.current_tier = 50;
    EXPECT_EQ(battle_pass_bar_fill(bp), 1.0f);  // the last tier shows full

    bp.current_tier = 2;
    BattlePassTier t0, t2, t3;
    t2.tier_number = 2;
    t3.tier_number = 3;
    EXPECT_TRUE(battle_pass_tier_unlocked(bp, t0));
    EXPECT_TRUE(battle_pass_tier_unlocked(bp, t2));
    EXPECT_FALSE(battle_pass_tier_unlocked(bp, t3));
    t2.free_claimed = true;
    EXPECT_FALSE(battle_pass_free_claimable(bp, t2));
    EXPECT_FALSE(battle_pass_vip_claimable(bp, t2, false));
    EXPECT_TRUE(battle_pass_vip_claimable(bp, t2, true));
    bp.tiers = {t0, t2, t3};
    EXPECT_EQ(battle_pass_claimable_count(bp, false), 1u);  // t0 free
    bp.vip_unlocked = true;
    EXPECT_EQ(battle_pass_claimable_count(bp, false), 3u);  // t0 free and VIP, t2 VIP
}

}  // namespace
}  // namespace zo

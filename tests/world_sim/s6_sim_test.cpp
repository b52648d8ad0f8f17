#include "world_sim/s6_sim.h"

#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zo {
namespace {

using ::testing::ElementsAre;

TEST(S6State, NewStateHoldsTheTitlesCatalogAndDefaults) {
    const S6State s = s6_state_new();
    ASSERT_EQ(s.titles.size(), 98u);
    size_t unlocked = 0;
    std::map<std::string, int> per_category;
    for (const TitleDef& t : s.titles) {
        unlocked += t.unlocked;
        ++per_category[t.category];
        EXPECT_EQ(t.name, t.label);
    }
    EXPECT_EQ(unlocked, 1u);
    EXPECT_EQ(s.titles[0].label, "Wanderer of ZO");
    EXPECT_EQ(s.titles[0].unlocked, 1);
    EXPECT_EQ(s.titles[0].tier, 5);
    EXPECT_EQ(s.titles[0].requirement, "Available to all heroes of ZO");
    EXPECT_EQ(s.titles[97].label, "Zen Vacuum Cleaner");
    const std::map<std::string, int> want = {
        {"Origin", 1},         {"Progression", 20},     {"Hall of Fame", 1},    {"Master Tree", 2},
        {"Vodirov Izevud", 3}, {"Ranked Arena", 3},     {"Shadow & Vigil", 4},  {"Outlaws & Heroes", 2},
        {"Trials", 8},         {"Vavevuz Irazeza", 3},  {"Abyssal Survivor", 4}, {"Guilds", 1},
        {"Crafting", 7},       {"Wealth", 5},           {"PvE Grind", 14},      {"PvE Maps", 12},
        {"PvE Content", 8}};
    EXPECT_EQ(per_category, want);
    EXPECT_EQ(s.faction.rank_title, "Unaligned Wanderer");
    EXPECT_EQ(s.faction.rotation_map_id, -1);
    EXPECT_EQ(s.world_status.tier_name, "Bronze");
    EXPECT_EQ(s.world_status.fortress_status, "Fortress Secured");
    EXPECT_EQ(s.world_status.warband_rating, 1000);
    EXPECT_EQ(s.master_value_a, 35'507'050u);
    EXPECT_EQ(s.sequence_counter, 1000u);
    EXPECT_EQ(s.title_value, 50);
}

ManualClock clock_at(int64_t unix_seconds) {
    ManualClock m;
    m.unix_ms_now = unix_seconds * 1000;
    return m;
}

TEST(S6State, PayloadGroupsReplaceTheirsWhole) {
    S6State s = s6_state_new();
    ManualClock time = clock_at(1200 * 3 + 100);
    S6StateSync sync;
    sync.faction = S6FactionSync{};
    sync.faction->faction = 2;
    sync.faction->rotation_map_id = 57;
    sync.faction->rotation_seconds_left = 0;  // no rotation from the server: the local slot
    sync.notice = S6Notice{1, "k", "Title", "Body", 0};
    sync.royale = S6RoyaleSync{};
    sync.royale->active = true;
    sync.royale->flask_q = 3;
    sync.hall_of_fame = S6HallOfFameSync{};  // a titles group without titles empties the list
    s.second_accumulator = 0.7f;
    const S6SyncFlags flags = s6_apply_sync(s, sync, manual_clock(time));
    EXPECT_TRUE(flags.notice);
    EXPECT_EQ(s.faction.faction, 2);
    EXPECT_EQ(s.faction.rotation_map_name, "Hollin");
    EXPECT_EQ(s.faction.rotation_map_id, 34);
    EXPECT_EQ(s.faction.rotation_seconds_left, 1100);
    EXPECT_EQ(s.second_accumulator, 0.0f);
    EXPECT_EQ(s.royale_mode, 1);
    EXPECT_EQ(s.royale.flask_q, 3);
    EXPECT_TRUE(s.titles.empty());
    ASSERT_EQ(s.toasts.size(), 1u);
    EXPECT_FLOAT_EQ(s.toasts.front().timer, 5.5f);

    S6StateSync served;
    served.faction = S6FactionSync{};
    served.faction->rotation_map_id = 33;
    served.faction->rotation_map_name = "Okhar";
    served.faction->rotation_seconds_left = 40;
    s6_apply_sync(s, served, manual_clock(time));
    EXPECT_EQ(s.faction.rotation_map_name, "Okhar") << "the server's rotation is kept";
    EXPECT_EQ(s.faction.faction, 0) << "the whole group was replaced";
    EXPECT_EQ(s.royale_mode, 1) << "absent groups stay";
}

TEST(S6State, MatchOffersAndToasts) {
    S6State s = s6_state_new();
    S6StateSync offer;
    offer.match_prompt = S6MatchPrompt{7, "Wargrounds", "", 0, 0, false, 15};
    EXPECT_TRUE(s6_apply_sync(s, offer).new_match_prompt);
    EXPECT_FALSE(s6_apply_sync(s, offer).new_match_prompt) << "the same offer again";
    offer.match_prompt->match_id = 8;
    EXPECT_TRUE(s6_apply_sync(s, offer).new_match_prompt);
    offer.match_prompt->accept_seconds = 0;
    EXPECT_FALSE(s6_apply_sync(s, offer).new_match_prompt);
    EXPECT_FALSE(s.match_prompt) << "a countdown of 0 clears the offer";

    for (int i = 0; i < 5; ++i) s6_push_toast(s, S6Notice{static_cast<uint64_t>(i), "", "", "", 0});
    ASSERT_EQ(s.toasts.size(), 4u);
    EXPECT_EQ(s.toasts.front().notice.notice_id, 1u) << "the fifth toast drops the oldest";
}

TEST(S6State, TickMovesCountdownsByWholeSecondsOfAtMostHalfAFrame) {
    S6State s = s6_state_new();
    ManualClock time = clock_at(1200 * 6 - 2);
    const Clock clock = manual_clock(time);
    s.faction.combat_lock_seconds = 1;
    s.faction.garb_ritual_seconds = 2;
    s.faction.short_timer = 1;
    s.faction.rotation_map_id = 33;
    s.faction.rotation_seconds_left = 2;
    s.match_prompt = S6MatchPrompt{7, "", "", 0, 0, false, 2};
    s6_push_toast(s, S6Notice{});

    s6_tick(s, 2.0f, clock);
    EXPECT_EQ(s.faction.combat_lock_seconds, 1) << "a 2 s frame adds only 0.5 s";
    EXPECT_FLOAT_EQ(s.second_accumulator, 0.5f);
    s6_tick(s, 2.0f, clock);
    EXPECT_EQ(s.faction.combat_lock_seconds, 0);
    EXPECT_EQ(s.faction.garb_ritual_seconds, 1);
    EXPECT_EQ(s.faction.short_timer, 1) << "B and C stop at 1";
    EXPECT_EQ(s.faction.rotation_seconds_left, 1);
    EXPECT_EQ(s.match_prompt->accept_seconds, 1);
    for (int i = 0; i < 4; ++i) s6_tick(s, 0.5f, clock);
    EXPECT_EQ(s.faction.combat_lock_seconds, 0) << "A stops at 0";
    EXPECT_EQ(s.match_prompt->accept_seconds, 1);
    // The rotation ran out, took the slot the wall clock shows (2 s left there) and counted on.
    EXPECT_EQ(s.faction.rotation_map_name, "Okhar");
    EXPECT_EQ(s.faction.rotation_seconds_left, 1);
    EXPECT_TRUE(s.toasts.empty()) << "5.5 s of toast time have passed";
}

S6ActionPayload case_open(const char* key) {
    S6ActionPayload p;
    p.case_open = S6CaseOpen{key, 1};
    return p;
}

TEST(S6LocalAction, CasesFollowTheSharedCounter) {
    S6State s = s6_state_new();
    std::vector<std::string> results;
    for (int i = 0; i < 4; ++i) results.push_back(s6_local_action(s, case_open("QESH_JEWEL"), "Me", 1, 10)->text);
    EXPECT_THAT(results, ElementsAre("Unboxed: ★ Golden Illusion Rediro!", "Unboxed: ★ Golden Illusion Rediro!",
                                     "Unboxed: ★ Golden Illusion Rediro!", "Unboxed: Tavern Ale x3!"));
    ASSERT_EQ(s.reliquary.cases.size(), 6u);
    EXPECT_EQ(s.reliquary.cases[2].case_name, "Dodiduzer Socket Case");
    EXPECT_EQ(s.reliquary.reliquary_u32, 4u) << "cases opened";
    EXPECT_EQ(s.reliquary.pity_a, 1) << "reset by the jackpots, then one common";
    EXPECT_EQ(s.reliquary.pity_b, 25);
    ASSERT_TRUE(s.reliquary.last_unbox);
    const S6UnboxResult& last = *s.reliquary.last_unbox;
    EXPECT_EQ(last.unbox_id, 1004u);
    ASSERT_EQ(last.unbox_bytes.size(), 48u);
    EXPECT_EQ(last.unbox_bytes[38], 0);
    EXPECT_EQ(last.unbox_bytes[0], 1004 % 3);
    EXPECT_FALSE(s6_local_action(s, case_open("NO_SUCH_CASE"), "Me", 1, 10));
}

TEST(S6LocalAction, SocialFactionAndTitles) {
    S6State s = s6_state_new();
    S6ActionPayload mail;
    mail.friend_mail = S6FriendMail{"SEND_MAIL", " Bob ", 0, 0, "   ", " hello ", -5};
    EXPECT_EQ(s6_local_action(s, mail, "Me", 1, 10)->text, "ZO Mail dispatched.");
    ASSERT_EQ(s.social.inbox.size(), 1u);
    EXPECT_EQ(s.social.inbox[0].subject, "ZO Dispatch");
    EXPECT_EQ(s.social.inbox[0].recipient, "Bob");
    EXPECT_EQ(s.social.inbox[0].body, "hello");
    EXPECT_EQ(s.social.inbox[0].zen, 0);
    EXPECT_EQ(s.social.inbox[0].mail_id, 1001u);

    S6ActionPayload friend_add;
    friend_add.friend_mail = S6FriendMail{"ADD_FRIEND", "Ann", 0, 0, "", "", 0};
    EXPECT_EQ(s6_local_action(s, friend_add, "Me", 1, 10)->text, "Added Ann to Friends roster.");
    EXPECT_EQ(s.social.friends[0].friend_id, 1002u) << "one counter for friends and mail";
    friend_add.friend_mail->target = "  ";
    EXPECT_FALSE(s6_local_action(s, friend_add, "Me", 1, 10));

    S6ActionPayload suit;
    suit.faction = S6Faction{"TOGGLE_SUIT", "", 0, 0, 0};
    const auto refused = s6_local_action(s, suit, "Me", 1, 10);
    EXPECT_EQ(refused->text, "Join Raveru Dirar or Crimson Syndicate first!");
    EXPECT_FALSE(refused->success);
    S6ActionPayload join;
    join.faction = S6Faction{"JOIN_ASSASSINS", "", 0, 0, 0};
    EXPECT_EQ(s6_local_action(s, join, "Me", 1, 10)->text, "Initiated into the Crimson Syndicate (Assassins)!");
    EXPECT_EQ(s.faction.rank_title, "Crimson Initiate");
    EXPECT_EQ(s6_local_action(s, suit, "Me", 1, 10)->text,
              "Faction Garb equipped — Covenant Warfare & Blood Satchel active!");

    S6ActionPayload title;
    title.title_badge = S6TitleBadge{"EQUIP_TITLE", 1, 0, "Bane of Morghast", 0};
    EXPECT_EQ(s6_local_action(s, title, "Me", 1, 10)->text, "Equipped Prestige Title: Bane of Morghast");
    EXPECT_EQ(s.equipped_title, "Bane of Morghast");
    EXPECT_EQ(s.title_display_flags, (std::array<uint8_t, 2>{1, 0}));

    // Any other title action fills the ranking and an empty titles list.
    s.titles.clear();
    title.title_badge->command = "OPEN";
    EXPECT_FALSE(s6_local_action(s, title, "", 7, 120));
    ASSERT_EQ(s.rankings.size(), 1u);
    EXPECT_EQ(s.rankings[0].name, "Dodiduzer");
    EXPECT_EQ(s.rankings[0].level, 400);
    EXPECT_EQ(s.rankings[0].class_id, 7);
    EXPECT_EQ(s.rankings[0].extra_text, "Bane of Morghast");
    ASSERT_EQ(s.titles.size(), 2u);
    EXPECT_EQ(s.titles[0].name, "GRAND_DODIDUZER");
    EXPECT_EQ(s.titles[1].tier, 3);
}

TEST(S6LocalAction, FriendAndMailListsAreBounded) {
    S6State s = s6_state_new();
    S6ActionPayload add;
    add.friend_mail = S6FriendMail{"ADD_FRIEND", "", 0, 0, "", "", 0};
    S6ActionPayload mail;
    mail.friend_mail = S6FriendMail{"SEND_MAIL", "Bob", 0, 0, "", "", 0};
    for (size_t i = 0; i < kS6ListLimit + 3; ++i) {
        add.friend_mail->target = "F" + std::to_string(i);
        s6_local_action(s, add, "Me", 1, 1);
        mail.friend_mail->text_a = "mail " + std::to_string(i);
        s6_local_action(s, mail, "Me", 1, 1);
    }
    EXPECT_EQ(s.social.friends.size(), kS6ListLimit) << "a full roster refuses";
    EXPECT_EQ(s.social.friends.back().name, "F" + std::to_string(kS6ListLimit - 1));
    ASSERT_EQ(s.social.inbox.size(), kS6ListLimit);
    EXPECT_EQ(s.social.inbox.front().subject, "mail " + std::to_string(kS6ListLimit + 2)) << "newest first";
    EXPECT_EQ(s.social.inbox.back().subject, "mail 3") << "the oldest went";

    S6StateSync sync;
    sync.social = S6SocialSync{};
    sync.social->friends.resize(kS6ListLimit * 2);
    s6_apply_sync(s, sync);
    EXPECT_EQ(s.social.friends.size(), kS6ListLimit);
}

TEST(S6Defaults, BountiesAndSeasonPass) {
    const auto quests = offline_default_bounties();
    ASSERT_EQ(quests.size(), 2u);
    EXPECT_EQ(quests[0].title, "Purge the Bridge Spiders");
    EXPECT_EQ(quests[1].category, "DAILY");
    EXPECT_EQ(quests[1].zen_reward, 100'000);
    EXPECT_EQ(quests[1].target_count, 25u);
    EXPECT_EQ((std::array{quests[0].target_x, quests[0].target_y}), (std::array<uint8_t, 2>{181, 127}));

    const BattlePassState pass = season_pass_default();
    ASSERT_EQ(pass.tiers.size(), 30u);
    EXPECT_EQ(pass.season_name, "SEASON I — CRIMSON DODIDUZER");
    struct Case {
        size_t tier;
        const char* free_kind;
        const char* free_text;
        int64_t free_amount;
        const char* vip_kind;
        const char* vip_text;
        int64_t vip_amount;
    };
    const Case cases[] = {
        {1, "ZEN", "50k Zen", 50'000, "ITEM", "Jewel of Soul", 2},
        {11, "ZEN", "550k Zen", 550'000, "ITEM", "Jewel of Luck", 1},
        {15, "ITEM", "Jewel of Bless", 1, "VCOIN", "150 VCoin", 150},
        {21, "ITEM", "Jewel of Bless", 1, "ITEM", "Jewel of Luck", 2},
        {29, "ZEN", "1450k Zen", 1'450'000, "ITEM", "Jewel of Soul", 2},
        {30, "ITEM", "Jewel of Bless", 1, "VCOIN", "300 VCoin", 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tier);
        const BattlePassTier& t = pass.tiers[c.tier - 1];
        EXPECT_EQ(t.tier_number, c.tier);
        EXPECT_EQ(t.xp_required, 200 + 80 * c.tier);
        EXPECT_EQ(t.free_reward.kind, c.free_kind);
        EXPECT_EQ(t.free_reward.display_text, c.free_text);
        EXPECT_EQ(t.free_reward.amount, c.free_amount);
        EXPECT_EQ(t.vip_reward.kind, c.vip_kind);
        EXPECT_EQ(t.vip_reward.display_text, c.vip_text);
        EXPECT_EQ(t.vip_reward.amount, c.vip_amount);
    }
}

}  // namespace
}  // namespace zo

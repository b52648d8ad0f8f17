#include "world_sim/content_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net_protocol/request_actions.h"
#include "world_sim/support/world_fixtures.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

PlayerRecord member_of(std::string guild, std::string emblem) {
    PlayerRecord p;
    p.guild_name = std::move(guild);
    p.guild_emblem = std::move(emblem);
    return p;
}

std::string apply(WorldState& w, std::string guild, std::string emblem) {
    PlayerRecord p = member_of(std::move(guild), std::move(emblem));
    ws_guild_emblem_cache_apply(w, p);
    return p.guild_emblem;
}

TEST(GuildEmblemCache, KeysIgnoreCaseAndSurroundingBlanks) {
    WorldState w;
    EXPECT_EQ(apply(w, "   ", "cells"), "") << "a blank guild name has no emblem";
    EXPECT_TRUE(w.guild_emblem_cache.entries.empty());

    EXPECT_EQ(apply(w, "Wolves", "=SAME="), "") << "nothing sent before: empty";
    EXPECT_EQ(apply(w, "  MyGuild ", "AAAA"), "AAAA");
    EXPECT_EQ(apply(w, "myguild", "=SAME="), "AAAA");
    EXPECT_EQ(w.guild_emblem_cache.entries.size(), 1u);
    EXPECT_EQ(apply(w, "MYGUILD", "BBBB"), "BBBB");
    EXPECT_EQ(*guild_emblem_cache_find(w.guild_emblem_cache, "myguild"), "BBBB");

    EXPECT_EQ(apply(w, "MyGuild", ""), "");
    EXPECT_EQ(guild_emblem_cache_find(w.guild_emblem_cache, "myguild"), nullptr) << "an empty emblem removes it";
    EXPECT_EQ(apply(w, "MyGuild", "=SAME="), "");
}

TEST(GuildEmblemCache, CappedAtFourThousandNinetySixDroppingTheOldest) {
    WorldState w;
    for (size_t i = 0; i < kGuildEmblemCacheLimit; ++i) apply(w, "guild " + std::to_string(i), "e");
    apply(w, "guild 0", "refreshed");  // stored again: now the newest
    apply(w, "one more", "e");
    const GuildEmblemCache& cache = w.guild_emblem_cache;
    EXPECT_EQ(cache.entries.size(), kGuildEmblemCacheLimit);
    EXPECT_EQ(cache.oldest_first.size(), kGuildEmblemCacheLimit);
    EXPECT_NE(guild_emblem_cache_find(cache, "guild 0"), nullptr);
    EXPECT_EQ(guild_emblem_cache_find(cache, "guild 1"), nullptr) << "the oldest went";
    EXPECT_NE(guild_emblem_cache_find(cache, "one more"), nullptr);
}

ItemRecord item(int32_t type_id, uint8_t location, uint16_t count = 1) {
    ItemRecord it;
    it.type_id = type_id;
    it.location = location;
    it.count = count;
    return it;
}

TEST(OwnedItems, OfflineOrWithoutItemDataTheFallbacksCount) {
    WorldState offline;
    offline.inventory_version = 3;
    offline.inventory = {item(7, kItemBag, 5)};
    const uint32_t types[] = {7};
    EXPECT_EQ(ws_count_owned_items(offline, types, 11, 22), (OwnedItemCounts{11, 22}));

    WorldState fresh;
    const auto sent = test::go_online(fresh);
    fresh.inventory = {item(7, kItemBag, 5)};
    EXPECT_EQ(ws_count_owned_items(fresh, types, 11, 22), (OwnedItemCounts{11, 22})) << "inventory_version 0";
}

TEST(OwnedItems, OnlineCountsBagAndVaultStacks) {
    WorldState w;
    const auto sent = test::go_online(w);
    w.inventory_version = 1;
    w.inventory = {item(7, kItemBag, 5), item(7, kItemBag, 0), item(8, kItemBag, 2), item(7, kItemEquipped, 9),
                   item(9, kItemBag, 1), item(-7, kItemBag, 4)};
    w.vault_items = {item(8, kItemVault, 3), item(7, kItemVault, 0), item(7, kItemBag, 40)};
    const uint32_t types[] = {7, 8};
    EXPECT_EQ(ws_count_owned_items(w, types, 11, 22), (OwnedItemCounts{5 + 1 + 2, 3 + 1}));
    EXPECT_EQ(ws_count_owned_items(w, {}, 11, 22), (OwnedItemCounts{0, 0}));
}

TEST(MoonstonePendant, WhereItIsKept) {
    struct Case {
        const char* name;
        std::vector<ItemRecord> inventory;
        std::vector<ItemRecord> vault;
        uint8_t expected;
    };
    const Case cases[] = {
        {"equipped and in the vault", {item(1914, kItemEquipped)}, {item(1914, kItemVault)}, 1},
        {"bag and equipped", {item(1914, kItemBag), item(1914, kItemEquipped)}, {}, 1},
        {"bag", {item(1914, kItemBag)}, {item(1914, kItemVault)}, 2},
        {"vault", {item(1913, kItemEquipped)}, {item(1914, kItemVault)}, 3},
        {"vault list, wrong location", {}, {item(1914, kItemBag)}, 0},
        {"nowhere", {item(1913, kItemBag)}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorldState w;
        const auto sent = test::go_online(w);
        w.inventory_version = 1;
        w.inventory = c.inventory;
        w.vault_items = c.vault;
        w.s6.pendant_location = 9;
        EXPECT_EQ(ws_find_moonstone_pendant(w), c.expected);
    }
    WorldState offline;
    offline.inventory_version = 1;
    offline.inventory = {item(1914, kItemEquipped)};
    offline.s6.pendant_location = 3;
    EXPECT_EQ(ws_find_moonstone_pendant(offline), 3) << "offline the season state answers";
}

TEST(AuthReplies, QueuedRepliesThenTheOfflineOnesAndBothEmptied) {
    WorldState w;
    AuthResult a, b, c;
    a.kind = "a";
    b.kind = "b";
    c.kind = "c";
    w.auth_replies = {a, b};
    {
        std::lock_guard lock(w.net.offline_replies->mutex);
        w.net.offline_replies->value.push_back(c);
    }
    const std::vector<AuthResult> replies = ws_take_auth_replies(w);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].kind, "a");
    EXPECT_EQ(replies[1].kind, "b");
    EXPECT_EQ(replies[2].kind, "c");
    EXPECT_TRUE(w.auth_replies.empty());
    EXPECT_TRUE(ws_take_auth_replies(w).empty());
}

S6ActionPayload master_tree(std::string command, uint16_t node) {
    S6ActionPayload p;
    p.master_tree = S6MasterTree{std::move(command), node, 0};
    return p;
}

TEST(S6Action, OnlineSendsThePayloadWhole) {
    WorldState w;
    auto sent = test::go_online(w);
    w.center_banner = CenterBanner{"before", 1, 1.0f};
    ws_s6_action(w, master_tree("INVEST", 418));
    const auto packets = test::drain(sent);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].action, kActionS6Action);
    ASSERT_TRUE(packets[0].s6_payload);
    ASSERT_TRUE(packets[0].s6_payload->master_tree);
    EXPECT_EQ(packets[0].s6_payload->master_tree->skill_id, 418);
    EXPECT_EQ(w.center_banner->text, "before") << "nothing is simulated online";
    EXPECT_TRUE(w.s6.invested_nodes.empty());
}

TEST(S6Action, OfflineResultShowsItsBannerAndRefreshesTheExtraArrow) {
    WorldState w;
    w.s6.available_points = 12;
    for (int i = 0; i < 9; ++i) ws_s6_action(w, master_tree("INVEST", 418));
    EXPECT_EQ(w.hero.triple_shot_bonus, 0) << "rank 9";
    w.center_banner.reset();
    ws_s6_action(w, master_tree("INVEST", 418));
    EXPECT_EQ(w.hero.triple_shot_bonus, 1) << "rank 10";
    ASSERT_TRUE(w.center_banner);
    EXPECT_EQ(w.center_banner->text, "Invested +1 Master Point.");
    EXPECT_EQ(w.center_banner->soft, 1);
    EXPECT_FLOAT_EQ(w.center_banner->seconds_left, 3.2f);

    ws_s6_action(w, master_tree("RESET", 0));
    EXPECT_EQ(w.hero.triple_shot_bonus, 0);
    EXPECT_EQ(w.center_banner->text, "Master Skill Tree reset.");
}

TEST(S6Action, OfflineWithoutAResultChangesNothing) {
    WorldState w;
    w.hero.triple_shot_bonus = 1;
    w.center_banner = CenterBanner{"held", 0, 2.0f};
    ws_s6_action(w, master_tree("INVEST", 418));  // no points to invest
    ws_s6_action(w, S6ActionPayload{});
    EXPECT_EQ(w.hero.triple_shot_bonus, 1);
    EXPECT_EQ(w.center_banner->text, "held");
}

}  // namespace
}  // namespace zo

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net_protocol/wire/wire_samples.h"
#include "world_sim/content_actions.h"
#include "world_sim/support/packet_feed.h"

namespace zo {
namespace {

using test::FedWorld;

PartyMember member(int32_t id, uint64_t key, uint8_t class_id) {
    PartyMember m;
    m.member_id = id;
    m.character_key = key;
    m.class_id = class_id;
    return m;
}

ServerPacket party_sync(PartyState party) {
    ServerPacket p = test::packet("PARTY_SYNC");
    p.party = std::move(party);
    return p;
}

TEST(SocialStateSync, PartyMembersBecomeNegatedEntityIds) {
    FedWorld f;
    f.world.local_player.character_key = 900;
    PartyState party;
    party.members = {member(5, 900, 1), member(7, 1, 2), member(0, 2, 3), member(12, 3, 4), member(-4, 4, 5)};
    f.receive(party_sync(party));
    EXPECT_EQ(f.world.hero.party_ids, (std::vector<uint32_t>{static_cast<uint32_t>(-7), static_cast<uint32_t>(-12)}));
    EXPECT_EQ(f.world.party.members.size(), 5u);
    f.receive(test::packet("PARTY_SYNC"));  // without a party nothing changes
    EXPECT_EQ(f.world.hero.party_ids.size(), 2u);
}

TEST(SocialStateSync, OwnPartyListingShowsTheGoldTagOnlyWhileItQualifies) {
    struct Case {
        std::vector<uint8_t> classes;
        bool gold_setting, override_flag, gold;
    };
    const Case cases[] = {
        {{1, 1, 3}, true, false, false}, {{1, 1, 3}, true, true, true}, {{1, 1, 3}, false, false, false},
        {{1, 2, 3}, true, false, true},  {{}, true, false, true},        {{1, 2, 3}, false, true, true},
    };
    for (const auto& c : cases) {
        FedWorld f;
        PartyListing own;
        own.party_id = 33;
        own.gold_party = !c.gold;
        PartyListing other;
        other.party_id = 34;
        f.world.party_listings = {other, own};
        PartyState party;
        party.in_party = true;
        party.party_id = 33;
        party.distinct_override = c.override_flag;
        party.settings.gold_party = c.gold_setting;
        for (uint8_t k : c.classes) party.members.push_back(member(k, k, k));
        f.receive(party_sync(party));
        const PartyListing& row = f.world.party_listings[1];
        EXPECT_EQ(row.gold_party, c.gold);
        EXPECT_EQ(row.member_count, c.classes.size());
        EXPECT_EQ(row.member_classes, c.classes);
        EXPECT_EQ(f.world.party_listings[0].member_count, 0);
    }
}

TEST(SocialStateSync, GuildEmblemCache) {
    FedWorld f;
    f.world.local_player.guild_name = "crimson";
    f.world.local_player.guild_emblem = "own";
    auto guild_sync = [](std::string name, std::string crest) {
        ServerPacket p = test::packet("GUILD_SYNC");
        p.guild = GuildState{};
        p.guild->guild_name = std::move(name);
        p.guild->crest_text = std::move(crest);
        return p;
    };
    f.receive(guild_sync("  Crimson ", "AAAA"));
    ASSERT_NE(guild_emblem_cache_find(f.world.guild_emblem_cache, "crimson"), nullptr);
    EXPECT_EQ(*guild_emblem_cache_find(f.world.guild_emblem_cache, "crimson"), "AAAA");
    EXPECT_EQ(f.world.local_player.guild_emblem, "AAAA");

    f.world.local_player.guild_emblem = "own";
    f.receive(guild_sync("CRIMSON", "=SAME="));
    EXPECT_EQ(*guild_emblem_cache_find(f.world.guild_emblem_cache, "crimson"), "AAAA");
    EXPECT_EQ(f.world.local_player.guild_emblem, "own");
    EXPECT_EQ(f.world.guild.guild_name, "CRIMSON");

    f.receive(guild_sync("Crimson", ""));
    EXPECT_EQ(guild_emblem_cache_find(f.world.guild_emblem_cache, "crimson"), nullptr);
    EXPECT_EQ(f.world.local_player.guild_emblem, "");

    f.receive(guild_sync("Other", "BBBB"));  // not the own guild
    EXPECT_EQ(f.world.local_player.guild_emblem, "");
    f.receive(guild_sync("   ", "CCCC"));  // a blank name only replaces the guild
    EXPECT_EQ(f.world.guild.crest_text, "CCCC");
    EXPECT_EQ(f.world.guild_emblem_cache.entries.size(), 1u);
}

TEST(SocialStateSync, AbsentPayloadsClearPromptAndPreviewButKeepTradeDuelAndStore) {
    FedWorld f;
    f.world.social_prompt = SocialPrompt{};
    f.world.chaos_preview = ChaosPreview{};
    f.world.trade.partner_name = "Kael";
    f.world.duel.opponent_name = "Kael";
    f.world.remote_store.primary_text = "Shop";
    f.receive({test::packet("SOCIAL_PROMPT"), test::packet("CHAOS_PREVIEW"), test::packet("TRADE_SYNC"),
               test::packet("DUEL_SYNC"), test::packet("REMOTE_STORE_SYNC")});
    EXPECT_FALSE(f.world.social_prompt.has_value());
    EXPECT_FALSE(f.world.chaos_preview.has_value());
    EXPECT_EQ(f.world.trade.partner_name, "Kael");
    EXPECT_EQ(f.world.duel.opponent_name, "Kael");
    EXPECT_EQ(f.world.remote_store.primary_text, "Shop");
}

ServerPacket auth(bool ok, std::string kind, uint8_t slot) {
    ServerPacket p = test::packet("AUTH_RESULT");
    AuthResult r;
    r.ok = ok;
    r.kind = std::move(kind);
    r.selected_slot = slot;
    for (uint8_t s = 0; s < 3; ++s) {
        PlayerRecord c = test::sample_player(s);
        c.slot = s;
        c.name = "Slot" + std::to_string(s);
        c.vip_time_left = 100 * (s + 1);
        r.characters.push_back(c);
    }
    p.auth_result = r;
    return p;
}

TEST(AccountReplies, EnteringTheGameInstallsTheChosenCharacterAfterTheReset) {
    struct Case {
        bool ok;
        const char* kind;
        uint8_t slot;
        bool reset;
        const char* name;  // the local character afterwards
    };
    const Case cases[] = {
        {true, "CHAR_ENTER_GAME", 2, true, "Slot2"},
        {true, "CHAR_ENTER_GAME", 7, true, "Old"},  // no character in that slot: only the reset
        {false, "CHAR_ENTER_GAME", 2, false, "Old"},
        {true, "CHAR_DELETE", 1, true, "Old"},
        {true, "LOGIN", 1, false, "Old"},
        {true, "char_enter_game", 2, false, "Old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.slot));
        FedWorld f;
        f.world.local_player.name = "Old";
        f.world.inventory.resize(2);
        f.receive(auth(c.ok, c.kind, c.slot));
        EXPECT_EQ(f.world.local_player.name, c.name);
        EXPECT_EQ(f.world.inventory.empty(), c.reset);
        ASSERT_EQ(f.world.auth_replies.size(), 1u);
        EXPECT_EQ(f.world.auth_replies[0].kind, c.kind);
        const bool installed = std::string(c.name) != "Old";
        EXPECT_EQ(f.world.bonus_timer, installed ? 300.0 : 0.0);
        EXPECT_EQ(f.world.inventory_version, installed ? 1u : 0u);
    }
}

TEST(AccountReplies, AnnouncementsShowFourToNinetySecondsAndMaintenanceHoldsItsPlace) {
    auto announce = [](std::string kind, uint64_t shutdown, uint16_t seconds) {
        ServerPacket p = test::packet("SERVER_ANNOUNCEMENT");
        p.announcement = ServerAnnouncement{std::move(kind), "T", "M", shutdown, seconds};
        return p;
    };
    FedWorld f;
    f.world.world_clock = 3.0f;
    f.receive(announce("NEWS", 0, 0));
    ASSERT_TRUE(f.world.announcement);
    EXPECT_EQ(f.world.announcement->display_seconds, 4.0f);
    EXPECT_EQ(f.world.announcement->received_at, 3.0f);
    f.receive(announce("NEWS", 0, 300));
    EXPECT_EQ(f.world.announcement->display_seconds, 90.0f);

    f.receive(announce("MAINTENANCE", 1'800'000'000'000ull, 30));
    f.receive(announce("Maintenance", 0, 10));
    f.receive(announce("NEWS", 0, 10));
    EXPECT_EQ(f.world.announcement->announcement.kind, "MAINTENANCE");
    f.receive(announce("MAINTENANCE", 0, 10));  // another maintenance warning replaces it
    EXPECT_EQ(f.world.announcement->announcement.shutdown_at_ms, 0u);
    f.receive(announce("NEWS", 0, 10));  // without a shutdown moment it holds nothing
    EXPECT_EQ(f.world.announcement->announcement.kind, "NEWS");
}

}  // namespace
}  // namespace zo

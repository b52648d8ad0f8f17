#include "world_sim/wire_text_caps.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/wire_samples.h"
#include "platform/clock.h"
#include "platform/utf8.h"
#include "world_sim/world_state.h"
#include "world_sim/s6_sim.h"
#include "world_sim/support/packet_feed.h"

namespace zo {
namespace {

TEST(WireTextCaps, CutsOnACharacterBoundary) {
    struct Case {
        const char* name;
        std::string text;
        size_t cap;
        std::string want;
    };
    const Case cases[] = {
        {"short stays", "abc", 4, "abc"},
        {"exact stays", "abcd", 4, "abcd"},
        {"plain cut", "abcdef", 4, "abcd"},
        {"inside a two-byte letter", "ab\xc3\xa9z", 3, "ab"},
        {"inside a four-byte sign", "a\xf0\x9f\x98\x80", 3, "a"},
        {"after a whole letter", "ab\xc3\xa9z", 4, "ab\xc3\xa9"},
        {"zero", "abc", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string t = c.text;
        ws_cap_wire_text(t, c.cap);
        EXPECT_EQ(t, c.want);
    }
}

// Names the realm sends, drawn on the name plates and in the lists: control characters (NUL among
// them) and the bidirectional controls go, as the chat drops them from its lines; letters stay.
TEST(WireTextCaps, NamesFromTheRealmLoseTheirControlCharacters) {
    struct Case {
        const char* name;
        std::string raw;
        std::string shown;
    };
    const Case cases[] = {
        {"NUL inside", std::string("Al\0dric", 7), "Aldric"},
        {"escape sequence", "\x1b[31mRed", "[31mRed"},
        {"tab and line feed", "Two\tLines\n", "TwoLines"},
        {"delete and a C1 control", "A\x7f\xc2\x85" "B", "AB"},
        {"right-to-left override", "evil\xe2\x80\xaegnp", "evilgnp"},
        {"letters and signs stay", "Zo\xc3\xab \xe2\x98\x86", "Zo\xc3\xab \xe2\x98\x86"},
        {"bytes that are not UTF-8 stay", "A\xff" "B", "A\xff" "B"},
        {"nothing but controls", std::string("\0\x01\x1f", 3), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FedWorld f;
        f.world.local_player.level = 0;  // nothing is stale
        ServerPacket players = test::packet("PLAYERS_SYNC");
        PlayerRecord r;
        r.player_id = 5;
        r.name = r.guild_name = c.raw;
        players.players = {r};
        ServerPacket view = test::sample_world_snapshot(2, 0, 0);
        view.packet_type = "VIEWPORT_ENTITIES";
        for (EntitySpawn& s : view.entity_spawns) s.display_name = c.raw;
        f.receive({players, view});
        ASSERT_EQ(f.world.remote_players.size(), 1u);
        EXPECT_EQ(f.world.remote_players[0].record.name, c.shown);
        EXPECT_EQ(f.world.remote_players[0].record.guild_name, c.shown);
        ASSERT_EQ(f.world.entities.entities.size(), 2u);
        for (const WorldEntity& e : f.world.entities.entities) EXPECT_EQ(e.display_name, c.shown);
    }
}

// A server may send names of any length; the world keeps what a line of the UI can show.
TEST(WireTextCaps, EventRowsAndReliquaryTextsEnterTheWorldCapped) {
    const std::string huge(100'000, 'N');
    test::FedWorld f;
    ServerPacket p = test::packet("EVENT_TRACKER_SYNC");
    EventTrackerEntry e;
    e.event_name = huge;
    e.map_name = std::string(kWireNameCap - 1, 'N') + "\xc3\xa9" + huge;  // a letter across the cap
    e.reward_text = huge;
    e.schedule_text = "Every hour";
    p.event_tracker = {e};
    f.receive(p);
    ASSERT_EQ(f.world.event_tracker.size(), 1u);
    const EventTrackerEntry& kept = f.world.event_tracker[0];
    EXPECT_EQ(kept.event_name.size(), kWireNameCap);
    EXPECT_EQ(kept.map_name.size(), kWireNameCap - 1) << "the cut never splits a letter";
    EXPECT_TRUE(is_valid_utf8(kept.map_name));
    EXPECT_EQ(kept.reward_text.size(), kWireTextCap);
    EXPECT_EQ(kept.schedule_text, "Every hour");

    S6State s = s6_state_new();
    ManualClock time;
    S6StateSync sync;
    sync.reliquary = S6ReliquarySync{};
    S6ReliquaryCase c;
    c.case_name = huge;
    c.case_text = huge;
    S6CaseReward r;
    r.reward_name = huge;
    r.reward_text_c = huge;
    c.rewards = {r};
    sync.reliquary->cases = {c};
    s6_apply_sync(s, sync, manual_clock(time));
    ASSERT_EQ(s.reliquary.cases.size(), 1u);
    EXPECT_EQ(s.reliquary.cases[0].case_name.size(), kWireNameCap);
    EXPECT_EQ(s.reliquary.cases[0].case_text.size(), kWireTextCap);
    ASSERT_EQ(s.reliquary.cases[0].rewards.size(), 1u);
    EXPECT_EQ(s.reliquary.cases[0].rewards[0].reward_name.size(), kWireNameCap);
    EXPECT_EQ(s.reliquary.cases[0].rewards[0].reward_text_c.size(), kWireTextCap);
}

// Every record that carries player, guild, party, chat, mail, market or announcement texts into the
// world: a 100 KB text in each shown field arrives cut to its cap, and keys stay whole.
TEST(WireTextCaps, EveryRecordsShownTextsEnterTheWorldCapped) {
    const std::string huge(100'000, 'N');
    struct Kept {
        const char* field;
        std::string_view text;
        size_t size;
    };
    struct Case {
        const char* name;
        ServerPacket (*make)(const std::string& huge);
        std::vector<Kept> (*kept)(const WorldState& w);
    };
    static const auto player = [](const std::string& huge) {
        PlayerRecord r;
        r.player_id = 5;
        r.name = r.class_name = r.guild_name = r.title = huge;
        r.aux_text_1 = huge;
        return r;
    };
    static const auto item = [](const std::string& huge) {
        ItemRecord i;
        i.display_name = huge;
        i.prestige_text = huge;
        i.uid = huge;  // a key
        return i;
    };
    const Case cases[] = {
        {"other players",
         [](const std::string& huge) {
             ServerPacket p = test::packet("PLAYERS_SYNC");
             p.players = {player(huge)};
             return p;
         },
         [](const WorldState& w) {
             const PlayerRecord& r = w.remote_players.at(0).record;
             return std::vector<Kept>{{"name", r.name, kWireNameCap},
                                      {"class", r.class_name, kWireNameCap},
                                      {"guild", r.guild_name, kWireNameCap},
                                      {"title", r.title, kWireNameCap},
                                      {"aux text", r.aux_text_1, kWireTextCap}};
         }},
        {"own player and items",
         [](const std::string& huge) {
             ServerPacket p = test::packet("PLAYER_SYNC");
             PlayerSyncPayload s;
             s.player = player(huge);
             s.items = {item(huge)};
             p.player_sync = std::move(s);
             return p;
         },
         [](const WorldState& w) {
             const ItemRecord& i = w.inventory.at(0);
             return std::vector<Kept>{{"name", w.local_player.name, kWireNameCap},
                                      {"guild", w.local_player.guild_name, kWireNameCap},
                                      {"item name", i.display_name, kWireNameCap},
                                      {"item text", i.prestige_text, kWireTextCap},
                                      {"item uid", i.uid, 100'000}};
         }},
        {"account characters",
         [](const std::string& huge) {
             ServerPacket p = test::packet("AUTH_RESULT");
             AuthResult a;
             a.message = a.reason = huge;
             a.characters = {player(huge)};
             p.auth_result = std::move(a);
             return p;
         },
         [](const WorldState& w) {
             const AuthResult& a = w.auth_replies.at(0);
             return std::vector<Kept>{{"message", a.message, kWireTextCap},
                                      {"reason", a.reason, kWireTextCap},
                                      {"character", a.characters.at(0).name, kWireNameCap}};
         }},
        {"guild",
         [](const std::string& huge) {
             ServerPacket p = test::packet("GUILD_SYNC");
             GuildState g;
             g.guild_name = g.master_name = g.notice = huge;
             g.crest_text = huge;  // the emblem's data
             GuildMember m;
             m.name = m.location = huge;
             g.members = {m};
             p.guild = std::move(g);
             return p;
         },
         [](const WorldState& w) {
             return std::vector<Kept>{{"name", w.guild.guild_name, kWireNameCap},
                                      {"master", w.guild.master_name, kWireNameCap},
                                      {"notice", w.guild.notice, kWireTextCap},
                                      {"crest", w.guild.crest_text, 100'000},
                                      {"member", w.guild.members.at(0).name, kWireNameCap},
                                      {"member location", w.guild.members.at(0).location, kWireNameCap}};
         }},
        {"party",
         [](const std::string& huge) {
             ServerPacket p = test::packet("PARTY_SYNC");
             PartyState party;
             PartyMember m;
             m.name = m.member_text = huge;
             party.members = {m};
             p.party = std::move(party);
             return p;
         },
         [](const WorldState& w) {
             return std::vector<Kept>{{"member", w.party.members.at(0).name, kWireNameCap},
                                      {"member text", w.party.members.at(0).member_text, kWireTextCap}};
         }},
        {"chat",
         [](const std::string& huge) {
             ServerPacket p = test::packet("CHAT_MESSAGE");
             ChatMessageRecord m;
             m.channel = "GLOBAL";
             m.sender = m.message = huge;
             p.chat_message = std::move(m);
             return p;
         },
         [](const WorldState& w) {
             return std::vector<Kept>{{"sender", w.message_log.at(0).sender, kWireNameCap},
                                      {"text", w.message_log.at(0).text, kChatLineTextLimit}};
         }},
        {"mail and friends",
         [](const std::string& huge) {
             ServerPacket p = test::packet("S6_STATE_SYNC");
             S6SocialSync social;
             S6MailMessage mail;
             mail.sender = mail.subject = mail.body = huge;
             social.inbox = {mail};
             social.sent_mail = {mail};
             S6Friend f;
             f.name = f.friend_text_a = huge;
             social.friends = {f};
             S6StateSync sync;
             sync.social = std::move(social);
             p.s6_state = std::move(sync);
             return p;
         },
         [](const WorldState& w) {
             const S6SocialSync& s = w.s6.social;
             return std::vector<Kept>{{"sender", s.inbox.at(0).sender, kWireNameCap},
                                      {"subject", s.inbox.at(0).subject, kWireNameCap},
                                      {"body", s.inbox.at(0).body, kWireTextCap},
                                      {"sent body", s.sent_mail.at(0).body, kWireTextCap},
                                      {"friend", s.friends.at(0).name, kWireNameCap},
                                      {"friend text", s.friends.at(0).friend_text_a, kWireTextCap}};
         }},
        {"market",
         [](const std::string& huge) {
             ServerPacket p = test::packet("MARKET_SYNC");
             MarketListing l;
             l.seller_name = huge;
             l.item = item(huge);
             p.market_listings = {l};
             return p;
         },
         [](const WorldState& w) {
             return std::vector<Kept>{{"seller", w.market_listings.at(0).seller_name, kWireNameCap},
                                      {"item name", w.market_listings.at(0).item.display_name, kWireNameCap}};
         }},
        {"remote store",
         [](const std::string& huge) {
             ServerPacket p = test::packet("REMOTE_STORE_SYNC");
             RemoteStoreView v;
             v.primary_text = v.secondary_text = huge;
             RemoteStoreRow row;
             row.item = item(huge);
             v.rows = {row};
             p.remote_store = std::move(v);
             return p;
         },
         [](const WorldState& w) {
             return std::vector<Kept>{{"title", w.remote_store.primary_text, kWireNameCap},
                                      {"text", w.remote_store.secondary_text, kWireTextCap},
                                      {"item name", w.remote_store.rows.at(0).item.display_name, kWireNameCap}};
         }},
        {"announcement",
         [](const std::string& huge) {
             ServerPacket p = test::packet("SERVER_ANNOUNCEMENT");
             ServerAnnouncement a;
             a.title = a.message = huge;
             p.announcement = std::move(a);
             return p;
         },
         [](const WorldState& w) {
             return std::vector<Kept>{{"title", w.announcement->announcement.title, kWireNameCap},
                                      {"message", w.announcement->announcement.message, kWireTextCap}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FedWorld f;
        f.receive(c.make(huge));
        for (const Kept& k : c.kept(f.world)) EXPECT_EQ(k.text.size(), k.size) << k.field;
    }
}

}  // namespace
}  // namespace zo

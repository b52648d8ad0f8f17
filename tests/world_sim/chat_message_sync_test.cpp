#include <gtest/gtest.h>

#include <string>

#include "net_protocol/wire/wire_samples.h"
#include "world_sim/support/packet_feed.h"
#include "world_sim/support/world_fixtures.h"

namespace zo {
namespace {

using test::FedWorld;

ServerPacket chat(std::string channel, std::string sender, std::string message) {
    ServerPacket p = test::packet("CHAT_MESSAGE");
    p.chat_message = ChatMessageRecord{std::move(channel), std::move(sender), 77, "", std::move(message), false, {}};
    return p;
}

// What the sending side leaves behind: the line logged locally and remembered.
uint64_t send_own_line(FedWorld& f, std::string channel, std::string text) {
    ChatLine line;
    line.sender = f.world.local_player.name;
    line.text = text;
    line.seq = f.world.next_chat_seq++;
    line.kind = ChatLineKind::Party;
    ws_message_log_append(f.world, line);
    f.world.recent_chat.push_back(RecentChat{std::move(channel), std::move(text), f.time.now_ns, line.seq});
    return line.seq;
}

using test::count_events;

TEST(ChatMessageSync, ChannelsChooseTheLineKindEventsAndBubbles) {
    struct Case {
        const char* channel;
        const char* sender;
        ChatLineKind kind;
        int event;  // -1: none
        bool bubble;
    };
    const Case cases[] = {
        {"GM", "Admin", ChatLineKind::Gm, -1, false},          {"POST", "Kael", ChatLineKind::Post, -1, false},
        {"PARTY", "Kael", ChatLineKind::Party, -1, true},      {"GUILD", "Kael", ChatLineKind::Guild, -1, false},
        {"ERROR", "", ChatLineKind::Alert, 1, false},          {"SYSTEM", "", ChatLineKind::System, -1, false},
        {"WHISPER", "Kael", ChatLineKind::WhisperIn, 3, false}, {"WHISPER", "me", ChatLineKind::WhisperOut, -1, false},
        {"ALLIANCE", "Kael", ChatLineKind::Alliance, -1, false}, {"", "Kael", ChatLineKind::Chat, -1, true},
        {"party", "Kael", ChatLineKind::Chat, -1, true},        {"NORMAL", "", ChatLineKind::Chat, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.channel) + "/" + c.sender);
        FedWorld f;
        f.world.local_player.name = " Me ";
        f.receive(chat(c.channel, c.sender, "  hello there "));
        ASSERT_EQ(f.world.message_log.size(), 1u);
        const ChatLine& line = f.world.message_log.back();
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.text, "hello there");
        EXPECT_EQ(line.sender, c.sender);
        EXPECT_EQ(f.world.ui_events.size(), c.event < 0 ? 0u : 1u);
        if (c.event >= 0) {
            EXPECT_EQ(f.world.ui_events.back().kind, c.event);
        }
        ASSERT_EQ(f.world.chat_bubbles.size(), c.bubble ? 1u : 0u);
        if (c.bubble) {
            EXPECT_EQ(f.world.chat_bubbles[0].speaker_id, 77);
        }
    }
}

TEST(ChatMessageSync, OwnEchoWithinEightSecondsIsSwallowed) {
    FedWorld f;
    f.world.local_player.name = "Me";
    const uint64_t seq = send_own_line(f, "PARTY", "on my way");
    f.advance_seconds(7.9);
    ServerPacket echo = chat("party", "ME", " on my way ");
    echo.chat_message->linked_items = {test::sample_item(3)};
    f.receive(echo);
    ASSERT_EQ(f.world.message_log.size(), 1u);
    EXPECT_EQ(f.world.message_log[0].seq, seq);
    EXPECT_EQ(f.world.message_log[0].items.size(), 1u);  // the echo's items replace the local line's
    EXPECT_TRUE(f.world.recent_chat.empty());
    EXPECT_TRUE(f.world.chat_bubbles.empty());

    // 8.5 s after sending the entry is forgotten: the echo is a new Party line with a bubble.
    send_own_line(f, "PARTY", "again");
    f.advance_seconds(8.5);
    f.receive(chat("PARTY", "Me", "again"));
    ASSERT_EQ(f.world.message_log.size(), 3u);
    EXPECT_EQ(f.world.message_log.back().kind, ChatLineKind::Party);
    EXPECT_EQ(f.world.chat_bubbles.size(), 1u);
    EXPECT_EQ(f.world.chat_bubbles[0].hero, 1);
}

TEST(ChatMessageSync, ErrorSoonAfterSendingWithdrawsTheLine) {
    FedWorld f;
    f.world.local_player.name = "Me";
    const uint64_t seq = send_own_line(f, "PARTY", "hi");
    f.advance_seconds(2.0);
    f.receive(chat("ERROR", "", "You are not in a party."));
    ASSERT_EQ(f.world.message_log.size(), 1u);
    EXPECT_EQ(f.world.message_log[0].kind, ChatLineKind::Alert);
    EXPECT_EQ(f.world.retracted_chat_seqs, std::deque<uint64_t>{seq});
    EXPECT_EQ(count_events(f.world, 1), 1u);

    // At 5 s the remembered entry is dropped but its line stays.
    send_own_line(f, "PARTY", "hi");
    f.advance_seconds(5.0);
    f.receive(chat("ERROR", "", "Still not."));
    EXPECT_EQ(f.world.message_log.size(), 3u);
    EXPECT_EQ(f.world.retracted_chat_seqs.size(), 1u);
    EXPECT_TRUE(f.world.recent_chat.empty());

    // Only the newest 16 withdrawn numbers are held.
    std::vector<uint64_t> seqs;
    for (int i = 0; i < 17; ++i) {
        seqs.push_back(send_own_line(f, "PARTY", "x"));
        f.receive(chat("ERROR", "", "no"));
    }
    ASSERT_EQ(f.world.retracted_chat_seqs.size(), 16u);
    EXPECT_EQ(f.world.retracted_chat_seqs.front(), seqs[1]);
    EXPECT_EQ(f.world.retracted_chat_seqs.back(), seqs[16]);
}

TEST(ChatMessageSync, EventAlertsOnlyForGmMessagesWithTheExactPrefix) {
    struct Case {
        const char* channel;
        const char* message;
        int event;
    };
    const Case cases[] = {
        {"GM", "[Event] Golden Goblins INVADED Varneth!", 22},
        {"GM", "[Event] The Red Dragon marches on Ithmar", 22},
        {"GM", "[Event] The invasion has ended", 23},
        {"GM", "[Event] The dragon was defeated but more were spotted", 22},  // the first group wins
        {"GM", "[event] Golden Goblins invaded Varneth!", -1},
        {"GM", " [Event] Golden Goblins invaded Varneth!", -1},
        {"GM", "[Event] Server restart soon", -1},
        {"SYSTEM", "[Event] Golden Goblins invaded Varneth!", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        FedWorld f;
        f.receive(chat(c.channel, "Admin", c.message));
        if (c.event < 0) {
            EXPECT_TRUE(f.world.ui_events.empty());
        } else {
            ASSERT_EQ(f.world.ui_events.size(), 1u);
            EXPECT_EQ(f.world.ui_events[0].kind, c.event);
        }
    }
}

TEST(ChatMessageSync, BlankMessagesAndBlankNames) {
    FedWorld f;
    f.world.local_player.name = "   ";
    f.receive(chat("", "   ", "   "));
    EXPECT_TRUE(f.world.message_log.empty());
    EXPECT_TRUE(f.world.chat_bubbles.empty());
    // A blank own name never matches: a sender of blanks is somebody else.
    f.receive(chat("WHISPER", "   ", "psst"));
    ASSERT_EQ(f.world.message_log.size(), 1u);
    EXPECT_EQ(f.world.message_log[0].kind, ChatLineKind::WhisperIn);
    // A record without a chat message changes nothing.
    f.receive(test::packet("CHAT_MESSAGE"));
    EXPECT_EQ(f.world.message_log.size(), 1u);
}

}  // namespace
}  // namespace zo

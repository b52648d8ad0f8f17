#include "world_sim/chat_and_events.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net_protocol/request_builders_support.h"
#include "platform/log.h"
#include "world_sim/hero/movement.h"
#include "world_sim/support/world_fixtures.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

TEST(ChatBubbles, RefreshByNameEvictTheOldestIgnoreBlanks) {
    WorldState w;
    ws_show_chat_bubble(w, 7, false, "Bob", "  hi  ", ChatLineKind::Chat, 0);
    ASSERT_EQ(w.chat_bubbles.size(), 1u);
    EXPECT_EQ(w.chat_bubbles[0].text, "hi");
    EXPECT_FLOAT_EQ(w.chat_bubbles[0].timer, 5.5f);

    w.chat_bubbles[0].timer = 1.0f;
    ws_show_chat_bubble(w, 9, false, "BOB", "again", ChatLineKind::Party, 1);
    ASSERT_EQ(w.chat_bubbles.size(), 1u) << "the same speaker in another letter case";
    EXPECT_EQ(w.chat_bubbles[0].speaker_name, "Bob") << "the name stays";
    EXPECT_EQ(w.chat_bubbles[0].text, "again");
    EXPECT_EQ(w.chat_bubbles[0].speaker_id, 9);
    EXPECT_EQ(w.chat_bubbles[0].kind, ChatLineKind::Party);
    EXPECT_EQ(w.chat_bubbles[0].gm, 1);
    EXPECT_FLOAT_EQ(w.chat_bubbles[0].timer, 5.5f);

    ws_show_chat_bubble(w, 7, false, "Bob", " \t ", ChatLineKind::Chat, 0);
    EXPECT_EQ(w.chat_bubbles[0].text, "again") << "a blank message refreshes nothing";
    ws_show_chat_bubble(w, 3, false, "", "nameless", ChatLineKind::Chat, 0);
    ws_show_chat_bubble(w, 4, false, "", "nameless too", ChatLineKind::Chat, 0);
    EXPECT_EQ(w.chat_bubbles.size(), 3u) << "an empty name matches no bubble";

    // The hero's bubble is found again whatever its name.
    ws_show_chat_bubble(w, 0, true, "Dorvin", "one", ChatLineKind::Chat, 0);
    ws_show_chat_bubble(w, 0, true, "Renamed", "two", ChatLineKind::Chat, 0);
    EXPECT_EQ(w.chat_bubbles.size(), 4u);
    EXPECT_EQ(w.chat_bubbles.back().text, "two");
    EXPECT_EQ(w.chat_bubbles.back().speaker_name, "Dorvin");

    for (int i = 0; i < 12; ++i) ws_show_chat_bubble_plain(w, i, false, "P" + std::to_string(i), "x");
    ASSERT_EQ(w.chat_bubbles.size(), 16u);
    ws_show_chat_bubble_plain(w, 99, false, "Seventeenth", "x");
    ASSERT_EQ(w.chat_bubbles.size(), 16u);
    EXPECT_EQ(w.chat_bubbles.front().text, "nameless") << "Bob, the oldest, is gone";
    EXPECT_EQ(w.chat_bubbles.back().speaker_name, "Seventeenth");
}

TEST(ChatBubbles, ServerTextIsCappedAtACharacterBoundary) {
    WorldState w;
    std::string long_text(kChatBubbleTextLimit - 1, 'a');
    long_text += "é tail";  // the two-byte character straddles the limit
    ws_show_chat_bubble(w, 1, false, std::string(200, 'n'), long_text, ChatLineKind::Chat, 0);
    ASSERT_EQ(w.chat_bubbles.size(), 1u);
    EXPECT_EQ(w.chat_bubbles[0].text, std::string(kChatBubbleTextLimit - 1, 'a'));
    EXPECT_EQ(w.chat_bubbles[0].speaker_name.size(), kChatSpeakerNameLimit);
}

// A received line reaches the log through its one writer, which bounds what it keeps.
TEST(ChatLines, StoredLinesAreCappedAtACharacterBoundary) {
    WorldState w;
    ChatLine line;
    line.text = std::string(kChatLineTextLimit - 2, 'a') + "€ tail";  // the three-byte sign straddles the limit
    line.sender = std::string(kChatNameLimit + 10, 's');
    line.peer = std::string(kChatNameLimit - 1, 'p') + "é";
    line.kind = ChatLineKind::WhisperIn;
    ws_message_log_append(w, line);
    ASSERT_EQ(w.message_log.size(), 1u);
    EXPECT_EQ(w.message_log[0].text, std::string(kChatLineTextLimit - 2, 'a'));
    EXPECT_EQ(w.message_log[0].sender, std::string(kChatNameLimit, 's'));
    EXPECT_EQ(w.message_log[0].peer, std::string(kChatNameLimit - 1, 'p'));

    // A line within the limits is kept whole, multi-byte characters and all.
    line.text = "short é € line";
    line.sender = "Ann";
    line.peer = "";
    ws_message_log_append(w, line);
    EXPECT_EQ(w.message_log[1].text, "short é € line");
}

TEST(ChatRouting, PrefixGrammar) {
    struct Case {
        const char* message;
        bool gm;
        const char* channel;
        const char* target;
        const char* body;
    };
    const Case cases[] = {
        {"@@ hi", false, "ALLIANCE", "", "hi"},
        {"@hi there", false, "GUILD", "", "hi there"},
        {"/ally  a b ", false, "ALLIANCE", "", "a b"},
        {"/A hi", false, "TAB", "tabpeer", "/A hi"},
        {"~go", false, "PARTY", "", "go"},
        {"/p go", false, "PARTY", "", "go"},
        {"$ sale", false, "POST", "", "sale"},
        {"/w Bob  hello", false, "WHISPER", "Bob", "hello"},
        {"/whisper Bob hello there", false, "WHISPER", "Bob", "hello there"},
        {"/pm Bob", false, "WHISPER", "Bob", ""},
        {"!all hear", false, "TAB", "tabpeer", "!all hear"},
        {"!all hear", true, "GM", "", "all hear"},
        {"plain words", false, "TAB", "tabpeer", "plain words"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ChatRoute route = ws_route_chat_line(c.message, "TAB", " tabpeer ", c.gm);
        EXPECT_EQ(route.channel, c.channel);
        EXPECT_EQ(route.target, c.target);
        EXPECT_EQ(route.body, c.body);
    }
}

TEST(ChatRouting, LocalEchoKindsAndBubbles) {
    struct Case {
        const char* message;
        ChatLineKind kind;
        const char* peer;
        const char* text;
        bool bubble;
    };
    const Case cases[] = {
        {"@@ hi", ChatLineKind::Alliance, "", "hi", false},
        {"~ hi", ChatLineKind::Party, "", "hi", true},
        {"@ hi", ChatLineKind::Guild, "", "hi", false},
        {"/w Bob  hello", ChatLineKind::WhisperOut, "Bob", "hello", false},
        {"hello world", ChatLineKind::Chat, "", "hello world", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        WorldState w;
        w.local_player.name = "Dorvin";
        ws_send_chat_line(w, "NORMAL", "", c.message, {}, {});
        ASSERT_EQ(w.message_log.size(), 1u);
        const ChatLine& line = w.message_log.back();
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.sender, "Dorvin");
        EXPECT_EQ(line.peer, c.peer);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.quiet, 0);
        EXPECT_EQ(w.chat_bubbles.size(), c.bubble ? 1u : 0u);
        EXPECT_TRUE(w.recent_chat.empty()) << "nothing was sent offline";
    }

    WorldState w;
    ws_send_chat_line(w, "NORMAL", "", "/w Bob", {}, {});
    ws_send_chat_line(w, "NORMAL", "", "   ", {}, {});
    ws_send_chat_line(w, "NORMAL", "", "bad \xC3\x28 bytes", {}, {});
    EXPECT_TRUE(w.message_log.empty()) << "a whisper without body, a blank line, text that is not UTF-8";

    w.local_player.gm = true;
    ws_send_chat_line(w, "NORMAL", "", "!notice", {}, {});
    ASSERT_EQ(w.message_log.size(), 1u);
    EXPECT_EQ(w.message_log.back().kind, ChatLineKind::Gm);
    EXPECT_EQ(w.message_log.back().message_flag, 1);
    EXPECT_EQ(w.message_log.back().sender, "Hero") << "no character name, no hero name";
}

TEST(ChatRouting, ServerCommandsAreNotEchoedOnline) {
    WorldState online;
    auto sent = test::go_online(online);
    ws_send_chat_line(online, "NORMAL", "", "/WAR now", {}, {});
    ASSERT_EQ(test::drain(sent).size(), 1u);
    EXPECT_TRUE(online.message_log.empty());
    ws_send_chat_line(online, "NORMAL", "", "/events", {}, {});
    EXPECT_TRUE(online.message_log.empty());

    WorldState offline;
    ws_send_chat_line(offline, "NORMAL", "", "/WAR now", {}, {});
    ASSERT_EQ(offline.message_log.size(), 1u);
    EXPECT_EQ(offline.message_log.back().text, "/WAR now");
}

// Online with no session in the world (the connection down, or a new session not yet signed in
// and entered), a typed line is not sent and does not look sent: one failure line shows it with
// the reason, and no bubble or recently-sent entry appears.
TEST(ChatRouting, ALineThatCannotBeSentIsShownAsNotSent) {
    struct Case { const char* name; bool connected; uint32_t session; bool silent; };
    const Case cases[] = {{"connection down", false, 0, false},
                          {"a new session, not yet in the world", true, 1, false},
                          {"the realm silent on a request it answers", true, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorldState w;
        auto sent = test::go_online(w);
        w.local_player.name = "Aldric";
        w.net.connected->store(c.connected);
        w.net.sessions->store(c.session);
        w.net.link->realm_silent.store(c.silent);
        std::vector<std::string> logged;
        set_log_sink([&](std::string_view line) { logged.emplace_back(line); });
        ws_send_chat_line(w, "NORMAL", "", "  anyone there?  ", {}, {});
        set_log_sink({});
        EXPECT_TRUE(test::drain(sent).empty());
        // One log line says so, without the typed words.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("[Chat] a line of 13 bytes was not sent"), std::string::npos) << logged[0];
        EXPECT_EQ(logged[0].find("anyone"), std::string::npos) << logged[0];
        ASSERT_EQ(w.message_log.size(), 1u);
        EXPECT_EQ(w.message_log.back().kind, ChatLineKind::Failure);
        EXPECT_EQ(w.message_log.back().text, std::string(kChatNotSentPrefix) + "anyone there?");
        EXPECT_TRUE(w.message_log.back().sender.empty());
        EXPECT_TRUE(w.chat_bubbles.empty());
        EXPECT_TRUE(w.recent_chat.empty());
    }
    // Back in the world's session, the line goes out and is echoed as sent.
    WorldState w;
    auto sent = test::go_online(w);
    ws_send_chat_line(w, "NORMAL", "", "back again", {}, {});
    EXPECT_EQ(test::drain(sent).size(), 1u);
    ASSERT_EQ(w.message_log.size(), 1u);
    EXPECT_EQ(w.message_log.back().kind, ChatLineKind::Chat);
}

TEST(ChatRouting, RecentlySentQueueKeepsSixteenWithinEightSeconds) {
    WorldState w;
    auto sent = test::go_online(w);
    ManualClock time;
    time.now_ns = 100'000'000'000;
    w.clock = manual_clock(time);
    for (int i = 0; i < 17; ++i) {
        ws_send_chat_line(w, "party", "", "~line " + std::to_string(i), {}, {});
        time.now_ns += 100'000'000;
    }
    ASSERT_EQ(w.recent_chat.size(), 16u);
    EXPECT_EQ(w.recent_chat.front().text, "line 1");
    EXPECT_EQ(w.recent_chat.back().channel, "PARTY");
    EXPECT_EQ(w.recent_chat.back().seq, w.message_log.back().seq);
    EXPECT_EQ(test::drain(sent).size(), 17u);

    // A line sent 8 s or more ago is forgotten.
    time.now_ns = 100'000'000'000 + 9'600'000'000;  // the last line went 8.0 s ago
    ws_send_chat_line(w, "party", "", "late", {}, {});
    ASSERT_EQ(w.recent_chat.size(), 1u);
    EXPECT_EQ(w.recent_chat.front().text, "late");
}

// A line the connection lost before writing it (queued when the connection went) is shown as not
// sent once the world hears of it, and only once.
TEST(ChatRouting, ALineTheConnectionLostBeforeWritingItIsShownAsNotSent) {
    WorldState w;
    auto sent = test::go_online(w);
    {
        std::lock_guard lock(w.net.link->mutex);
        w.net.link->unsent_chat.push_back(UnsentChat{3, "lost line"});
    }
    std::vector<std::string> logged;
    set_log_sink([&](std::string_view line) { logged.emplace_back(line); });
    ws_note_unsent_chat(w);
    ws_note_unsent_chat(w);
    set_log_sink({});
    ASSERT_EQ(w.message_log.size(), 1u);
    EXPECT_EQ(w.message_log.back().kind, ChatLineKind::Failure);
    EXPECT_EQ(w.message_log.back().text, std::string(kChatNotSentPrefix) + "lost line");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("[Chat] a line of 9 bytes was not sent"), std::string::npos) << logged[0];
}

// A line written before a drop whose echo had not come is shown as not sent, unless it was a
// command: the realm answers those without an echo.
TEST(ChatRouting, ALineWrittenBeforeADropIsShownAsNotSentUnlessItWasACommand) {
    WorldState w;
    auto sent = test::go_online(w);
    {
        std::lock_guard lock(w.net.link->mutex);
        w.net.link->unsent_chat.push_back(UnsentChat{3, "cut line", true});
        w.net.link->unsent_chat.push_back(UnsentChat{4, "/events", true});
    }
    ws_note_unsent_chat(w);
    ASSERT_EQ(w.message_log.size(), 1u);
    EXPECT_EQ(w.message_log.back().text, std::string(kChatNotSentPrefix) + "cut line");
}

// Each request the realm did not answer is told in a system line naming the action; a blow the
// hero waits on is no longer waited on.
TEST(ChatRouting, ARequestTheRealmDidNotAnswerIsToldByItsAction) {
    WorldState w;
    auto sent = test::go_online(w);
    w.hero.attacks_unanswered[0] = 5;
    {
        std::lock_guard lock(w.net.link->mutex);
        w.net.link->lost_requests = {LostRequest{LedgerRequest::Pickup, 900, false},
                                     LostRequest{LedgerRequest::Warp, 0, true},
                                     LostRequest{LedgerRequest::Attack, 5, false}};
    }
    ws_note_lost_requests(w);
    ws_note_lost_requests(w);
    ASSERT_EQ(w.message_log.size(), 3u);
    EXPECT_EQ(w.message_log[0].text, "The realm did not answer the pick-up");
    EXPECT_EQ(w.message_log[1].text, "The warp did not happen: the connection dropped");
    EXPECT_EQ(w.message_log[2].text, "The realm did not answer the attack");
    for (const ChatLine& line : w.message_log) EXPECT_EQ(line.kind, ChatLineKind::System);
    EXPECT_FALSE(ws_hero_awaits_attack_answer(w.hero, 5));
}

}  // namespace
}  // namespace zo

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net_protocol/request_builders_support.h"
#include "shader_ui/panels/chat/chat_input.h"
#include "shader_ui/panels/input_and_scroll/mouse_drag.h"
#include "shader_ui/panels/input_and_scroll/mouse_input.h"
#include "shader_ui/ui_state.h"
#include "world_sim/chat_and_events.h"

namespace zo {
namespace {

TEST(ChatInput, CharactersKeepToTheFocusedBoxRules) {
    ChatView chat;
    chat_input_char(chat, U'a');
    EXPECT_TRUE(chat.message.empty()) << "a closed input takes nothing";
    chat.input_open = true;
    chat.whisper_focus = true;
    for (char32_t c : {U'V', U'e', U'x', U'-', U'_', U'9', U' ', U'!', U'\u00E9'}) chat_input_char(chat, c);
    EXPECT_EQ(chat.whisper_target, "Vex-_9") << "the ID box takes letters, digits, '-' and '_' only";
    for (int i = 0; i < 20; ++i) chat_input_char(chat, U'a');
    EXPECT_EQ(chat.whisper_target.size(), 16u) << "a 17th character is refused";

    chat.whisper_focus = false;
    for (char32_t c : {U'\n', U'\x07', U'\x7F', U'\u0085', U'\u009F'}) chat_input_char(chat, c);
    EXPECT_TRUE(chat.message.empty()) << "C0 and C1 controls are not typed";
    for (int i = 0; i < 230; ++i) chat_input_char(chat, U'\u00E9');
    EXPECT_EQ(chat.message.size(), 440u) << "220 characters of two bytes each";
    chat_input_backspace(chat);
    EXPECT_EQ(chat.message.size(), 438u) << "Backspace removes a whole character";
    chat.input_open = false;
    chat_input_backspace(chat);
    EXPECT_EQ(chat.message.size(), 438u) << "only while the input is open";
}

// The message takes every character but the C0 and C1 controls (and DEL), whatever its UTF-8
// length, up to 220 characters: the limit counts characters, not bytes.
TEST(ChatInput, TheMessageTakesEveryCharacterButControlsUpTo220) {
    ChatView chat;
    chat.input_open = true;
    struct Case {
        char32_t c;
        const char* typed;  // what the message holds after it, or null when refused
    };
    const Case cases[] = {
        {U'\u00E9', "\xC3\xA9"},                // é
        {U'\u263A', "\xE2\x98\xBA"},            // ☺
        {U'\U0001F600', "\xF0\x9F\x98\x80"},   // an emoji, beyond the 16-bit plane
        {U' ', " "},
        {U'\u00A0', "\xC2\xA0"},                // the first character after the C1 block
        {U'\u001F', nullptr},
        {U'\u007F', nullptr},
        {U'\u0085', nullptr},
        {U'\u009F', nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<uint32_t>(c.c));
        chat.message.clear();
        chat_input_char(chat, c.c);
        EXPECT_EQ(chat.message, c.typed ? c.typed : "");
    }
    chat.message.clear();
    for (int i = 0; i < 220; ++i) chat_input_char(chat, U'\U0001F600');
    EXPECT_EQ(chat.message.size(), 880u) << "220 characters of four bytes each";
    chat_input_char(chat, U'\u00E9');
    chat_input_char(chat, U'a');
    EXPECT_EQ(chat.message.size(), 880u) << "a 221st character is refused";
}

TEST(ChatInput, HistoryRecallStepsThroughSentLines) {
    ChatView chat;
    chat.input_open = true;
    chat.history = {"first", "second"};
    chat.message = "draft";
    chat_history_recall(chat, 0);
    EXPECT_EQ(chat.message, "draft") << "Down without browsing does nothing";
    chat_history_recall(chat, 1);
    EXPECT_EQ(chat.message, "second");
    chat_history_recall(chat, 1);
    chat_history_recall(chat, 1);
    EXPECT_EQ(chat.message, "first") << "stops at the oldest";
    chat_history_recall(chat, 0);
    EXPECT_EQ(chat.message, "second");
    chat_history_recall(chat, 0);
    EXPECT_TRUE(chat.message.empty()) << "Up, Up, Down, Down: past the newest empties the message";
    EXPECT_FALSE(chat.history_cursor);

    chat.whisper_focus = true;
    chat_history_recall(chat, 1);
    EXPECT_TRUE(chat.message.empty()) << "not while the ID box has the focus";
}

TEST(ChatInput, EnterOpensAndWheelStaysInRange) {
    auto world = std::make_unique<WorldState>();
    ChatView chat;
    chat.channel = kChatChannelWhisper;
    chat.log_visible = false;
    chat_input_enter(chat, *world);
    EXPECT_TRUE(chat.input_open);
    EXPECT_TRUE(chat.whisper_focus) << "a whisper without a target starts in the ID box";
    EXPECT_TRUE(chat.log_visible);
    ASSERT_EQ(world->ui_events.size(), 1u);
    EXPECT_EQ(world->ui_events.back().kind, 0);

    struct Case {
        uint64_t from;
        int32_t notches;
        uint64_t to;
    };
    const Case cases[] = {{598, 1, 600}, {0, -3, 0}, {3, -1, 1}, {1, -1, 0}, {10, 1000, 600}, {600, -2, 596}, {7, 0, 7}};
    for (const Case& c : cases) {
        chat.scroll = c.from;
        chat_scroll_wheel(chat, c.notches);
        EXPECT_EQ(chat.scroll, c.to) << c.from << " " << c.notches;
    }
}

struct ChatSubmit : ::testing::Test {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    test::OnlineClient client = test::make_online_client();
    ChatView chat;
    void SetUp() override {
        world->net = std::move(client.net);
        chat.input_open = true;
    }
    std::vector<ClientPacket> sent() { return test::drain(client.sent); }
    std::string last_notice() const { return world->message_log.empty() ? "" : world->message_log.back().text; }
};

TEST_F(ChatSubmit, ReplyCommand) {
    struct Case {
        const char* name;
        const char* message;
        const char* whisperer;
        const char* sent_text;  // nullptr: nothing sent
        const char* sent_target;
        const char* notice;
        const char* left_in_box;
    };
    const Case cases[] = {
        {"upper-case /R", "/R hi", "Bob", "/w Bob hi", "Bob", nullptr, ""},
        {"/reply", "  /reply   see you ", "Bob", "/w Bob see you", "Bob", nullptr, ""},
        {"no whisperer", "/r x", "", nullptr, nullptr, "No recent whisper to reply to. Use /w <Name> <Message>.", ""},
        {"no text", "/r", "Bob", nullptr, nullptr, "Usage: /r <Message>", "/r"},
        {"/rx is not the command", "/rx", "Bob", "/rx", "", nullptr, ""},
        {"/replyx is not the command", "/replyx y", "", "/replyx y", "", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chat = ChatView{};
        chat.message = c.message;
        chat.last_whisperer = c.whisperer;
        world->ui_events.clear();
        const size_t log_before = world->message_log.size();
        chat_submit(chat, *world);
        const auto packets = sent();
        if (c.sent_text) {
            ASSERT_EQ(packets.size(), 1u);
            EXPECT_EQ(packets[0].chat_text, c.sent_text);
            EXPECT_EQ(packets[0].whisper_target, c.sent_target);
            EXPECT_EQ(packets[0].chat_channel, "NORMAL");
        } else {
            EXPECT_TRUE(packets.empty());
            ASSERT_EQ(world->ui_events.size(), 1u);
            EXPECT_EQ(world->ui_events.back().kind, 1) << "error sound";
            ASSERT_GT(world->message_log.size(), log_before);
            EXPECT_EQ(last_notice(), c.notice);
            EXPECT_EQ(static_cast<int>(world->message_log.back().kind), 13);
        }
        EXPECT_EQ(chat.message, c.left_in_box);
    }
}

TEST_F(ChatSubmit, WhisperChannelNeedsATargetUnlessCommand) {
    struct Case {
        const char* message;
        const char* target;
        bool sent;
    };
    const Case cases[] = {
        {"@x", "", true}, {"/w Bob hi", "", true}, {"!roll", "", true}, {"$help", "", true}, {"~x", "", true},
        {"hello", "", false}, {"hello", "  ", false}, {"hello", "Ann", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        chat = ChatView{};
        chat.channel = kChatChannelWhisper;
        chat.whisper_target = c.target;
        chat.message = c.message;
        chat_submit(chat, *world);
        const auto packets = sent();
        EXPECT_EQ(packets.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(packets[0].chat_channel, "WHISPER");
            EXPECT_TRUE(chat.message.empty());
        } else {
            EXPECT_EQ(last_notice(), "Enter a character name in the Whisper ID box first.");
            EXPECT_EQ(chat.message, c.message) << "the text stays in the box";
        }
    }
}

TEST_F(ChatSubmit, HistoryKeepsDistinctLinesUpTo32) {
    for (const char* line : {"same", "same", "other", "same"}) {
        chat.message = line;
        chat_submit(chat, *world);
    }
    EXPECT_EQ(chat.history, (std::deque<std::string>{"same", "other", "same"}));
    chat.history.clear();
    for (int i = 1; i <= 33; ++i) {
        chat.message = "line " + std::to_string(i);
        chat_submit(chat, *world);
    }
    ASSERT_EQ(chat.history.size(), 32u);
    EXPECT_EQ(chat.history.front(), "line 2") << "the 33rd line drops the oldest";
    EXPECT_EQ(chat.history.back(), "line 33");
    chat.scroll = 9;
    chat.message = "   ";
    chat_submit(chat, *world);
    EXPECT_EQ(chat.history.size(), 32u) << "a blank line is not stored";
}

TEST_F(ChatSubmit, OnlyLinksWhoseLabelStaysAreSent) {
    for (const char* label : {"[A]", "[B]", "[C]"}) {
        ChatLinkEntry e;
        e.label = label;
        e.key = std::string("key") + label;
        chat.links.push_back(e);
    }
    chat.message = "look [A] and [C]";
    chat.scroll = 5;
    chat_submit(chat, *world);
    const auto packets = sent();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].linked_items, (std::vector<std::string>{"key[A]", "key[C]"}));
    EXPECT_TRUE(chat.links.empty());
    EXPECT_EQ(chat.scroll, 0u);
}

TEST(ChatEvents, EachEventChangesItsView) {
    struct Case {
        const char* name;
        ChatEvent event;
        void (*before)(ChatView&);
        void (*check)(const ChatView&);
    };
    const auto ev = [](ChatEventKind k, uint8_t tab = 0, std::string name = {}) {
        ChatEvent e;
        e.kind = k;
        e.tab = tab;
        chat_event_set_name(e, name);
        return e;
    };
    const auto none = [](ChatView&) {};
    const Case cases[] = {
        {"tab PARTY", ev(ChatEventKind::SelectTab, 2), [](ChatView& c) { c.scroll = 9; c.whisper_focus = true; },
         [](const ChatView& c) { EXPECT_EQ(c.channel, 1); EXPECT_EQ(c.scroll, 0u); EXPECT_FALSE(c.whisper_focus); }},
        {"tab WHISP empty target", ev(ChatEventKind::SelectTab, 4), none,
         [](const ChatView& c) { EXPECT_EQ(c.channel, 4); EXPECT_TRUE(c.whisper_focus); }},
        {"tab SYS keeps channel", ev(ChatEventKind::SelectTab, 5), [](ChatView& c) { c.channel = 2; },
         [](const ChatView& c) { EXPECT_EQ(c.channel, 2); EXPECT_EQ(c.tab, 5); }},
        {"tab ALL keeps POST", ev(ChatEventKind::SelectTab, 0), [](ChatView& c) { c.channel = 5; },
         [](const ChatView& c) { EXPECT_EQ(c.channel, 5); }},
        {"tab CHAT resets GUILD", ev(ChatEventKind::SelectTab, 1), [](ChatView& c) { c.channel = 2; },
         [](const ChatView& c) { EXPECT_EQ(c.channel, 0); }},
        {"cycle wraps POST to NORMAL", ev(ChatEventKind::CycleChannel), [](ChatView& c) { c.channel = 5; },
         [](const ChatView& c) { EXPECT_EQ(c.channel, 0); }},
        {"cycle into WHISPER", ev(ChatEventKind::CycleChannel), [](ChatView& c) { c.channel = 3; },
         [](const ChatView& c) { EXPECT_EQ(c.channel, 4); EXPECT_TRUE(c.whisper_focus); }},
        {"zen switch", ev(ChatEventKind::ToggleZen), [](ChatView& c) { c.scroll = 4; },
         [](const ChatView& c) { EXPECT_FALSE(c.show_zen); EXPECT_EQ(c.scroll, 0u); }},
        {"begin resize", ev(ChatEventKind::BeginResize), [](ChatView& c) { c.visible_lines = 400; },
         [](const ChatView& c) { EXPECT_TRUE(c.resizing); EXPECT_EQ(c.resize_start_lines, 140u); }},
        {"whisper id box", ev(ChatEventKind::OpenWhisperId), none,
         [](const ChatView& c) { EXPECT_TRUE(c.input_open); EXPECT_TRUE(c.whisper_focus); EXPECT_EQ(c.channel, 4); }},
        {"whisper to", ev(ChatEventKind::WhisperTo, 0, "  Kael "), none,
         [](const ChatView& c) { EXPECT_EQ(c.whisper_target, "Kael"); EXPECT_EQ(c.channel, 4); EXPECT_TRUE(c.input_open); }},
        // A name past the log's limit (which the log never keeps) is cut before the "é" it would split.
        {"whisper to a name past the limit",
         ev(ChatEventKind::WhisperTo, 0, std::string(kChatNameLimit - 1, 'k') + "\u00e9x"), none,
         [](const ChatView& c) { EXPECT_EQ(c.whisper_target, std::string(kChatNameLimit - 1, 'k')); }},
        {"whisper to blank", ev(ChatEventKind::WhisperTo, 0, "  "), none,
         [](const ChatView& c) { EXPECT_TRUE(c.whisper_target.empty()); EXPECT_FALSE(c.input_open); }},
        {"footer", ev(ChatEventKind::OpenAndShowLog), [](ChatView& c) { c.log_visible = false; },
         [](const ChatView& c) { EXPECT_TRUE(c.log_visible); EXPECT_TRUE(c.input_open); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto world = std::make_unique<WorldState>();
        ChatView chat;
        c.before(chat);
        chat_handle_event(chat, c.event, *world);
        c.check(chat);
        ASSERT_EQ(world->ui_events.size(), 1u) << "every event but None clicks";
    }
    auto world = std::make_unique<WorldState>();
    ChatView chat;
    chat_handle_event(chat, ChatEvent{}, *world);
    EXPECT_TRUE(world->ui_events.empty());
}

TEST(ChatResize, DraggingDownTwoLinesSavesOnRelease) {
    UiState ui = ui_state_new();
    ui.screen_size = {1920.0f, 1080.0f};
    ui.chat_view.visible_lines = 20;
    auto world = std::make_unique<WorldState>();
    ChatEvent begin;
    begin.kind = ChatEventKind::BeginResize;
    begin.pointer_y = 500.0f;
    chat_handle_event(ui.chat_view, begin, *world);
    ui_on_mouse_move(ui, 100.0f, 540.0f);
    EXPECT_EQ(ui.chat_view.visible_lines, 18u) << "-40 / 19 rounds to -2";
    ui.settings_block.save_pending = false;
    ui_end_mouse_drag(ui);
    EXPECT_FALSE(ui.chat_view.resizing);
    EXPECT_EQ(ui.settings_block.settings.chat_visible_lines, 18u);
    EXPECT_TRUE(ui.settings_block.save_pending);
}

}  // namespace
}  // namespace zo

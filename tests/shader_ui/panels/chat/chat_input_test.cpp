#include <gtest/gtest.h>

#include <string>

#include "shader_ui/panels/chat/chat_input.h"

namespace zo {
namespace {

TEST(ChatInput, CharactersKeepToTheFocusedBoxRules) {
    ChatView chat;
    chat.whisper_focus = true;
    for (char32_t c : {U'V', U'e', U'x', U'-', U'_', U'9', U' ', U'!', U'\u00E9'}) chat_input_char(chat, c);
    EXPECT_EQ(chat.whisper_target, "Vex-_9") << "the ID box takes letters, digits, '-' and '_' only";
    for (int i = 0; i < 20; ++i) chat_input_char(chat, U'a');
    EXPECT_EQ(chat.whisper_target.size(), 16u);

    chat.whisper_focus = false;
    chat_input_char(chat, U'\n');
    chat_input_char(chat, U'\x7F');
    EXPECT_TRUE(chat.message.empty()) << "control characters are not typed";
    for (int i = 0; i < 230; ++i) chat_input_char(chat, U'\u00E9');
    EXPECT_EQ(chat.message.size(), 440u) << "220 characters of two bytes each";
    chat_input_backspace(chat);
    EXPECT_EQ(chat.message.size(), 438u) << "Backspace removes a whole character";
}

TEST(ChatInput, HistoryRecallStepsThroughSentLines) {
    ChatView chat;
    chat.history = {"first", "second"};
    chat_history_recall(chat, 0);
    EXPECT_TRUE(chat.message.empty()) << "nothing newer than the input";
    chat_history_recall(chat, 1);
    EXPECT_EQ(chat.message, "second");
    chat_history_recall(chat, 1);
    chat_history_recall(chat, 1);
    EXPECT_EQ(chat.message, "first") << "stops at the oldest";
    chat_history_recall(chat, 0);
    EXPECT_EQ(chat.message, "second");
    chat_history_recall(chat, 0);
    EXPECT_TRUE(chat.message.empty()) << "past the newest: a fresh line";
}

TEST(ChatInput, EnterOpensWhisperOnTheIdBoxAndScrollStaysInRange) {
    ChatView chat;
    WorldState world;
    chat.channel = 4;
    chat_input_enter(chat, world);
    EXPECT_TRUE(chat.input_open);
    EXPECT_TRUE(chat.whisper_focus);

    chat_scroll_wheel(chat, -3);
    EXPECT_EQ(chat.scroll, 0u);
    chat_scroll_wheel(chat, 1000);
    EXPECT_EQ(chat.scroll, 600u);
    chat_scroll_wheel(chat, -2);
    EXPECT_EQ(chat.scroll, 596u);
}

}  // namespace
}  // namespace zo

// The chat input line: typing, the whisper-ID box, history recall, sending with /r and the whisper
// checks, the log's scroll and the chat's click and key events.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "shader_ui/panels/chat/chat_view.h"
#include "world_sim/world_state.h"

namespace zo {

inline constexpr std::array<std::string_view, 6> kChatSendChannels{"NORMAL", "PARTY", "GUILD",
                                                                   "ALLIANCE", "WHISPER", "POST"};
inline constexpr size_t kChatMessageLimit = 220;    // characters
inline constexpr size_t kChatWhisperIdLimit = 16;   // characters
inline constexpr int32_t kChatLinesPerNotch = 2;

inline constexpr std::string_view kChatNoReplyTarget =
    "No recent whisper to reply to. Use /w <Name> <Message>.";
inline constexpr std::string_view kChatReplyUsage = "Usage: /r <Message>";
inline constexpr std::string_view kChatWhisperNeedsId = "Enter a character name in the Whisper ID box first.";

// Steps through the sent lines: 1 older (ArrowUp), 0 newer (ArrowDown). Only while the input is
// open on the message box.
void chat_history_recall(ChatView& chat, uint8_t direction);
// Deletes the last character of the box that has the focus (input open only).
void chat_input_backspace(ChatView& chat);
// Appends a printable character to the box that has the focus, within its class and length.
void chat_input_char(ChatView& chat, char32_t c);
// Opens the input (a whisper without a target focuses the ID box), or sends the line and closes.
void chat_input_enter(ChatView& chat, WorldState& world);
// Scrolls the log by two rows a notch (positive: older rows), within 0..600.
void chat_scroll_wheel(ChatView& chat, int32_t notches);
// Sends the typed line: /r replies, the whisper-target check, history, the links still in the text.
void chat_submit(ChatView& chat, WorldState& world);

}  // namespace zo

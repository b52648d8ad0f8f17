// The chat input line: typing, the whisper-ID box, history recall, sending, the log's scroll and
// the view switches the chat keys flip.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "shader_ui/panels/chat/chat_view.h"
#include "world_sim/world_state.h"

namespace zo {

inline constexpr std::array<std::string_view, 6> kChatSendChannels{"NORMAL", "PARTY", "GUILD",
                                                                   "ALLIANCE", "WHISPER", "POST"};
inline constexpr uint8_t kChatChannelWhisper = 4;
inline constexpr size_t kChatMessageLimit = 220;    // characters
inline constexpr size_t kChatWhisperIdLimit = 16;   // characters
inline constexpr uint64_t kChatScrollLimit = 600;   // lines
inline constexpr int32_t kChatLinesPerNotch = 2;

// Steps through the sent lines: 1 older (ArrowUp), 0 newer (ArrowDown).
void chat_history_recall(ChatView& chat, uint8_t direction);
// Deletes the last character of the box that has the focus.
void chat_input_backspace(ChatView& chat);
// Appends a printable character to the box that has the focus, within its class and length.
void chat_input_char(ChatView& chat, char32_t c);
// Opens the input (a whisper without a target focuses the ID box), or sends the line and closes.
void chat_input_enter(ChatView& chat, WorldState& world);
// Scrolls the log by two lines a notch (positive: older lines), within 0..600.
void chat_scroll_wheel(ChatView& chat, int32_t notches);

}  // namespace zo

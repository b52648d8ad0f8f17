#include "shader_ui/panels/chat/chat_input.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/utf8.h"

namespace zo {
namespace {

size_t char_count(std::string_view text) { return utf8_code_points(text).size(); }

bool whisper_id_char(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

void pop_last_char(std::string& text) {
    if (text.empty()) return;
    size_t i = text.size() - 1;
    // Back over continuation bytes to the lead byte of the last character.
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
}

}  // namespace

void chat_history_recall(ChatView& chat, uint8_t direction) {
    if (chat.history.empty()) return;
    const size_t last = chat.history.size() - 1;  // newest at the back
    if (direction == 1) {
        chat.history_cursor = chat.history_cursor ? (*chat.history_cursor == 0 ? 0 : *chat.history_cursor - 1) : last;
    } else {
        if (!chat.history_cursor) return;
        if (*chat.history_cursor >= last) {
            chat.history_cursor.reset();
            chat.message.clear();
            return;
        }
        chat.history_cursor = *chat.history_cursor + 1;
    }
    chat.message = chat.history[*chat.history_cursor];
}

void chat_input_backspace(ChatView& chat) {
    pop_last_char(chat.whisper_focus ? chat.whisper_target : chat.message);
}

void chat_input_char(ChatView& chat, char32_t c) {
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return;
    if (chat.whisper_focus) {
        if (!whisper_id_char(c) || chat.whisper_target.size() >= kChatWhisperIdLimit) return;
        chat.whisper_target.push_back(static_cast<char>(c));
        return;
    }
    if (char_count(chat.message) >= kChatMessageLimit) return;
    append_utf8(chat.message, c);
}

void chat_input_enter(ChatView& chat, WorldState& world) {
    if (!chat.input_open) {
        chat.input_open = true;
        chat.whisper_focus = chat.channel == kChatChannelWhisper && chat.whisper_target.empty();
        return;
    }
    const std::string line(trim_unicode_white_space(chat.message));
    if (!line.empty()) {
        chat.history.push_back(line);
        while (chat.history.size() > kChatHistoryCapacity) chat.history.pop_front();
        const std::string_view channel = kChatSendChannels[std::min<size_t>(chat.channel, kChatSendChannels.size() - 1)];
        const ChatRoute route = ws_route_chat_line(line, channel, chat.whisper_target, false);
        std::vector<std::string> keys;
        std::vector<ItemRecord> items;
        for (ChatLinkEntry& link : chat.links) {
            keys.push_back(std::move(link.key));
            items.push_back(std::move(link.item));
        }
        ws_send_chat_line(world, route.channel, route.target, route.body, std::move(keys), std::move(items));
    }
    chat.links.clear();
    chat.history_cursor.reset();
    chat.message.clear();
    chat.input_open = false;
    chat.whisper_focus = false;
}

void chat_scroll_wheel(ChatView& chat, int32_t notches) {
    const int64_t next = static_cast<int64_t>(chat.scroll) + int64_t{notches} * kChatLinesPerNotch;
    chat.scroll = static_cast<uint64_t>(std::clamp<int64_t>(next, 0, kChatScrollLimit));
}

}  // namespace zo

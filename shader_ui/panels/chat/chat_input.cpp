#include "shader_ui/panels/chat/chat_input.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/utf8.h"
#include "shader_ui/panels/input_and_scroll/keyboard_input.h"
#include "shader_ui/ui_notices.h"
#include "world_sim/chat_and_events.h"

namespace zo {
namespace {

constexpr uint8_t kClickSound = 0;
constexpr uint8_t kErrorSound = 1;

size_t scalar_count(std::string_view text) {
    size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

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

bool ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool ascii_iequal_prefix(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char a = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
        if (a != prefix[i]) return false;
    }
    return true;
}

// The reply's text when the line is "/r" or "/reply" followed by the end or ASCII white space.
std::optional<std::string_view> reply_rest(std::string_view text) {
    for (const std::string_view cmd : {std::string_view("/reply"), std::string_view("/r")}) {
        if (!ascii_iequal_prefix(text, cmd)) continue;
        if (text.size() == cmd.size()) return std::string_view{};
        if (ascii_space(text[cmd.size()])) return trim_unicode_white_space(text.substr(cmd.size()));
    }
    return std::nullopt;
}

void refuse(WorldState& world, std::string_view notice) {
    ws_push_ui_event(world, ui_sound_event(kErrorSound));
    ui_notice_push_error(world, notice);
}

void cycle_channel(ChatView& chat) {
    chat.channel = static_cast<uint8_t>((chat.channel + 1) % kChatSendChannels.size());
    chat.whisper_focus = chat.channel == kChatChannelWhisper && chat.whisper_target.empty();
}

}  // namespace

void chat_history_recall(ChatView& chat, uint8_t direction) {
    if (!chat.input_open || chat.whisper_focus || chat.history.empty()) return;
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
    if (!chat.input_open) return;
    pop_last_char(chat.whisper_focus ? chat.whisper_target : chat.message);
}

void chat_input_char(ChatView& chat, char32_t c) {
    if (!chat.input_open) return;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return;
    if (chat.whisper_focus) {
        if (!whisper_id_char(c) || chat.whisper_target.size() >= kChatWhisperIdLimit) return;
        chat.whisper_target.push_back(static_cast<char>(c));
        return;
    }
    if (scalar_count(chat.message) >= kChatMessageLimit) return;
    append_utf8(chat.message, c);
}

void chat_input_enter(ChatView& chat, WorldState& world) {
    if (chat.input_open) {
        chat_submit(chat, world);
        chat.input_open = false;
        chat.whisper_focus = false;
        chat.history_cursor.reset();
        return;
    }
    chat.input_open = true;
    chat.log_visible = true;
    chat.whisper_focus = chat.channel == kChatChannelWhisper && chat.whisper_target.empty();
    chat.history_cursor.reset();
    ws_push_ui_event(world, ui_sound_event(kClickSound));
}

void chat_scroll_wheel(ChatView& chat, int32_t notches) {
    const int64_t next = static_cast<int64_t>(std::min(chat.scroll, kChatScrollLimit)) + int64_t{notches} * kChatLinesPerNotch;
    chat.scroll = static_cast<uint64_t>(std::clamp<int64_t>(next, 0, kChatScrollLimit));
}

void chat_submit(ChatView& chat, WorldState& world) {
    // 1.
    std::string text(trim_unicode_white_space(chat.message));
    if (text.empty()) {
        chat.message.clear();
        return;
    }
    // 2. /r and /reply answer the last whisperer.
    if (const auto rest = reply_rest(text)) {
        const std::string_view whisperer = trim_unicode_white_space(chat.last_whisperer);
        if (whisperer.empty()) {
            refuse(world, kChatNoReplyTarget);
            chat.message.clear();
            return;
        }
        if (rest->empty()) {
            refuse(world, kChatReplyUsage);
            return;
        }
        chat.whisper_target = std::string(whisperer);
        text = fmt::format("/w {} {}", whisperer, *rest);
    }
    // 3. A whisper needs a target unless the line is a command.
    const std::string_view target = trim_unicode_white_space(chat.whisper_target);
    if (chat.channel == kChatChannelWhisper && target.empty()) {
        const char first = text.front();
        if (first != '!' && first != '$' && first != '/' && first != '@' && first != '~') {
            refuse(world, kChatWhisperNeedsId);
            return;
        }
    }
    // 4. History, without a repeat of the newest entry.
    if (chat.history.empty() || chat.history.back() != text) {
        while (chat.history.size() >= kChatHistoryCapacity) chat.history.pop_front();
        chat.history.push_back(text);
    }
    // 5. Only links whose label is still in the text travel, at most 4.
    std::vector<ChatLinkEntry> links = std::move(chat.links);
    chat.links.clear();
    std::vector<std::string> keys;
    std::vector<ItemRecord> items;
    for (ChatLinkEntry& link : links) {
        if (keys.size() >= 4) break;
        if (link.label.empty() || text.find(link.label) == std::string::npos) continue;
        keys.push_back(std::move(link.key));
        items.push_back(std::move(link.item));
    }
    // 6.
    const std::string_view channel = kChatSendChannels[std::min<size_t>(chat.channel, kChatSendChannels.size() - 1)];
    ws_send_chat_line(world, channel, target, text, std::move(keys), std::move(items));
    // 7.
    chat.message.clear();
    chat.scroll = 0;
}

void chat_handle_event(ChatView& chat, const ChatEvent& event, WorldState& world) {
    if (event.kind == ChatEventKind::None) return;
    ws_push_ui_event(world, ui_sound_event(kClickSound));
    switch (event.kind) {
    case ChatEventKind::SelectTab:
        chat.tab = std::min<uint8_t>(event.tab, kChatTabSystem);
        chat.scroll = 0;
        if (chat.tab == kChatTabParty) {
            chat.channel = kChatChannelParty;
        } else if (chat.tab == kChatTabGuild) {
            chat.channel = kChatChannelGuild;
        } else if (chat.tab == kChatTabWhisper) {
            chat.channel = kChatChannelWhisper;
            chat.whisper_focus = chat.whisper_target.empty();
            return;
        } else if (chat.tab == kChatTabSystem) {
            return;
        } else if (chat.channel != kChatChannelPost) {
            chat.channel = kChatChannelNormal;
        }
        chat.whisper_focus = false;
        break;
    case ChatEventKind::CycleChannel: cycle_channel(chat); break;
    case ChatEventKind::ToggleColorStrips: chat.color_strips = !chat.color_strips; break;
    case ChatEventKind::TogglePinned: chat.frame_pinned = !chat.frame_pinned; break;
    case ChatEventKind::TogglePost: chat.show_post = !chat.show_post; chat.scroll = 0; break;
    case ChatEventKind::ToggleItems: chat.show_items = !chat.show_items; chat.scroll = 0; break;
    case ChatEventKind::ToggleZen: chat.show_zen = !chat.show_zen; chat.scroll = 0; break;
    case ChatEventKind::ToggleExp: chat.show_exp = !chat.show_exp; chat.scroll = 0; break;
    case ChatEventKind::ToggleSystem: chat.show_system = !chat.show_system; chat.scroll = 0; break;
    case ChatEventKind::ToggleLog: chat.log_visible = !chat.log_visible; break;
    case ChatEventKind::BeginResize:
        chat.resizing = true;
        chat.resize_start_y = event.pointer_y;
        chat.resize_start_lines = std::clamp(chat.visible_lines, kChatLinesMin, kChatLinesMax);
        break;
    case ChatEventKind::OpenAndShowLog:
        chat.input_open = true;
        chat.whisper_focus = false;
        chat.log_visible = true;
        break;
    case ChatEventKind::OpenInput:
        chat.input_open = true;
        chat.whisper_focus = false;
        break;
    case ChatEventKind::OpenWhisperId:
        chat.input_open = true;
        chat.whisper_focus = true;
        chat.channel = kChatChannelWhisper;
        break;
    case ChatEventKind::Submit: chat_submit(chat, world); break;
    case ChatEventKind::WhisperTo: {
        const std::string_view name = trim_unicode_white_space(chat_event_name(event));
        if (name.empty()) break;
        chat.whisper_target = std::string(name);
        chat.channel = kChatChannelWhisper;
        chat.input_open = true;
        chat.whisper_focus = false;
        break;
    }
    case ChatEventKind::None: break;
    }
}

}  // namespace zo

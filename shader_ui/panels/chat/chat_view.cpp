#include "shader_ui/panels/chat/chat_view.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/utf8.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/wire_text_caps.h"

namespace zo {
namespace {

uint8_t kind_of(const ChatLine& line) { return static_cast<uint8_t>(line.kind); }

bool mentions_zen(std::string_view text) {
    return text.find("Zen") != std::string_view::npos || text.find("zen") != std::string_view::npos;
}

void evict_one(std::deque<ChatLine>& lines) {
    const auto system = std::find_if(lines.begin(), lines.end(), [](const ChatLine& l) { return kind_of(l) > 7; });
    if (system != lines.end()) {
        lines.erase(system);
    } else {
        lines.pop_front();
    }
}

}  // namespace

ChatView chat_welcome_line() {
    ChatView view;
    ChatLine line;
    line.text = std::string(kChatWelcomeText);
    line.kind = static_cast<ChatLineKind>(kChatLineKindSystem);
    line.seq = 0;
    view.lines.push_back(std::move(line));
    return view;
}

void chat_sync_frame(ChatView& chat, const WorldState& world, float dt) {
    // 1. Fade toward the frame's target.
    const float target = (chat.frame_pinned || chat.input_open) ? 1.0f : 0.0f;
    if (!(dt > 0.0001f) || !std::isfinite(dt)) {
        chat.fade = target;
    } else if (chat.fade < target) {
        chat.fade = std::min(chat.fade + kChatFadeRate * dt, target);
    } else {
        chat.fade = std::max(chat.fade - kChatFadeRate * dt, target);
    }

    // 2. A log that restarted (a new login): its numbers begin again.
    const auto& log = world.message_log;
    const uint64_t counter = world.next_chat_seq > 0 ? world.next_chat_seq - 1 : 0;
    if ((!log.empty() && log.back().seq < chat.last_seq) || (log.empty() && counter <= 1)) chat.last_seq = 0;

    // 3. Lines the world withdrew.
    if (!world.retracted_chat_seqs.empty()) {
        const auto& gone = world.retracted_chat_seqs;
        std::erase_if(chat.lines, [&](const ChatLine& l) {
            return std::find(gone.begin(), gone.end(), l.seq) != gone.end();
        });
    }

    // 4. New lines, oldest first. The log is in sequence order: skip to the first new one.
    auto first_new = std::upper_bound(log.begin(), log.end(), chat.last_seq,
                                      [](uint64_t s, const ChatLine& l) { return s < l.seq; });
    // A log out of order (never written so by the world) is still read whole.
    if (!std::is_sorted(log.begin(), log.end(), [](const ChatLine& a, const ChatLine& b) { return a.seq < b.seq; }))
        first_new = log.begin();
    for (auto it = first_new; it != log.end(); ++it) {
        const ChatLine& line = *it;
        if (line.seq <= chat.last_seq) continue;
        chat.last_seq = line.seq;
        if (line.kind == ChatLineKind::WhisperIn) {
            const std::string_view sender = trim_unicode_white_space(line.sender);
            if (!sender.empty()) chat.last_whisperer = std::string(sender);
        }
        while (chat.lines.size() >= kChatViewLineCapacity) evict_one(chat.lines);
        chat.lines.push_back(line);
        ChatLine& copy = chat.lines.back();
        ws_clean_wire_text(copy.text, kChatViewTextLimit);
        ws_clean_wire_text(copy.sender, kChatNameLimit);
        ws_clean_wire_text(copy.peer, kChatNameLimit);
        if (chat_line_visible(chat, copy) && chat.scroll != 0 && copy.quiet == 0)
            chat.scroll = std::min(chat.scroll + 1, kChatScrollLimit);
    }

    // 5. Items that reached the world after their line.
    for (ChatLine& line : chat.lines) {
        if (!line.items.empty()) continue;
        const auto at = std::lower_bound(log.begin(), log.end(), line.seq,
                                         [](const ChatLine& l, uint64_t s) { return l.seq < s; });
        if (at != log.end() && at->seq == line.seq && !at->items.empty()) line.items = at->items;
    }
}

bool chat_line_visible(const ChatView& chat, const ChatLine& line) {
    const uint8_t kind = kind_of(line);
    if (kind == kChatLineKindAlert) return true;
    switch (chat.tab) {
        case kChatTabAll: break;
        case kChatTabParty: if (kind != 1) return false; break;
        case kChatTabGuild: if (kind != 2 && kind != 3) return false; break;
        case kChatTabWhisper: if (kind != 4 && kind != 5) return false; break;
        case kChatTabSystem: if (kind < 7) return false; break;
        default: if (kind > 7) return false; break;
    }
    if (line.message_flag == 1) return true;
    switch (kind) {
        case 6: return chat.show_post;
        case 8: return mentions_zen(line.text) ? chat.show_zen : chat.show_items;
        case 9: return chat.show_exp;
        case 10: case 11: case 12: return chat.show_system;
        default: return true;
    }
}

const ChatLine* chat_lines_next_visible(ChatVisibleLines& it) {
    if (!it.chat) return nullptr;
    const auto& lines = it.chat->lines;
    while (it.next < lines.size()) {
        const ChatLine& line = lines[it.next++];
        if (chat_line_visible(*it.chat, line)) return &line;
    }
    return nullptr;
}

void chat_line_display_text_into(const ChatLine& line, std::string& out) {
    out.clear();
    const uint8_t kind = kind_of(line);
    if (kind > 7) {
        out.append(line.text);
    } else if (line.kind == ChatLineKind::WhisperOut) {
        out.append("To ");
        out.append(line.peer.empty() ? std::string_view("?") : std::string_view(line.peer));
        out.append(": ");
        out.append(line.text);
    } else if (line.sender.empty()) {
        out.append(line.text);
    } else {
        out.append(line.sender);
        out.append(": ");
        out.append(line.text);
    }
}

std::string chat_line_display_text(const ChatLine& line) {
    std::string out;
    chat_line_display_text_into(line, out);
    return out;
}

std::string item_chat_label(const ItemRecord& item) {
    const bool exc = item.excellent_flags != 0;
    const bool anc = item.ancient_set != 0;
    const std::string_view prefix = exc && anc ? "Exc Anc " : anc ? "Ancient " : exc ? "Exc " : "";
    if (item.level > 0) return fmt::format("[{}{} +{}]", prefix, item.display_name, item.level);
    if (item.count > 1) return fmt::format("[{}{} x{}]", prefix, item.display_name, item.count);
    return fmt::format("[{}{}]", prefix, item.display_name);
}

}  // namespace zo

// CHAT_MESSAGE: one chat message into the message log, with its UI events, "[Event]" alerts and
// bubbles. The echo of a line this client sent itself is swallowed; an ERROR reply right after
// sending withdraws the line it logged.
#include <algorithm>
#include <span>
#include <utility>

#include "platform/ascii.h"
#include "platform/utf8.h"
#include "world_sim/packet_sync_handlers.h"
#include "world_sim/sim_common.h"
#include "world_sim/world_state.h"
#include "world_sim/wire_text_caps.h"

namespace zo {
namespace {

constexpr float kRecentChatSeconds = 8.0f;
constexpr float kRetractSeconds = 4.0f;
constexpr size_t kRetractedLimit = 16;
constexpr std::string_view kEventPrefix = "[Event]";
constexpr std::string_view kEventStartWords[] = {"invaded", "marches", "descended", "spotted"};
constexpr std::string_view kEventEndWords[] = {"ended", "retreated", "defeated"};
constexpr uint8_t kUiEventWhisper = 3;
constexpr uint8_t kUiEventAlert = 22;
constexpr uint8_t kUiEventOver = 23;

float age_seconds(uint64_t now_ns, uint64_t sent_ns) {
    const uint64_t ns = now_ns > sent_ns ? now_ns - sent_ns : 0;
    return static_cast<float>(static_cast<double>(ns) / 1e9);
}

struct Channel {
    ChatLineKind kind = ChatLineKind::Chat;
    bool bubble = false;
};

Channel channel_of(std::string_view channel, bool own) {
    if (channel == "GM") return {ChatLineKind::Gm, false};
    if (channel == "POST") return {ChatLineKind::Post, false};
    if (channel == "PARTY") return {ChatLineKind::Party, true};
    if (channel == "GUILD") return {ChatLineKind::Guild, false};
    if (channel == "ERROR") return {ChatLineKind::Alert, false};
    if (channel == "SYSTEM") return {ChatLineKind::System, false};
    if (channel == "WHISPER") return {own ? ChatLineKind::WhisperOut : ChatLineKind::WhisperIn, false};
    if (channel == "ALLIANCE") return {ChatLineKind::Alliance, false};
    return {ChatLineKind::Chat, true};
}

bool contains_any(std::string_view text, std::span<const std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return text.find(w) != text.npos; });
}

// The newest own line is withdrawn when the server refuses it soon after sending.
void retract_newest(WorldState& world, uint64_t now_ns) {
    if (world.recent_chat.empty()) return;
    const RecentChat newest = std::move(world.recent_chat.back());
    world.recent_chat.pop_back();
    if (!(age_seconds(now_ns, newest.sent_ns) < kRetractSeconds)) return;
    ws_message_log_remove(world, newest.seq);
    while (world.retracted_chat_seqs.size() >= kRetractedLimit) world.retracted_chat_seqs.pop_front();
    world.retracted_chat_seqs.push_back(newest.seq);
}

// True when the message is the echo of a line this client logged itself.
bool take_echo(WorldState& world, const ChatMessageRecord& m) {
    const std::string channel = to_ascii_upper(m.channel);
    const std::string_view text = trim_unicode_white_space(m.message);
    auto& recent = world.recent_chat;
    auto echo = std::find_if(recent.begin(), recent.end(),
                             [&](const RecentChat& r) { return r.channel == channel && r.text == text; });
    if (echo == recent.end()) return false;
    const uint64_t seq = echo->seq;
    recent.erase(echo);
    if (!m.linked_items.empty()) {
        auto& log = world.message_log;
        auto line = std::lower_bound(log.begin(), log.end(), seq, [](const ChatLine& l, uint64_t s) { return l.seq < s; });
        if (line != log.end() && line->seq == seq) line->items = m.linked_items;
    }
    return true;
}

}  // namespace

void sync_chat_message(WorldState& world, std::optional<ChatMessageRecord>& record) {
    if (!record) return;
    ChatMessageRecord& m = *record;
    ws_cap_chat_texts(m);
    const uint64_t now_ns = world.clock.monotonic_ns();
    std::erase_if(world.recent_chat,
                  [&](const RecentChat& r) { return !(age_seconds(now_ns, r.sent_ns) < kRecentChatSeconds); });

    const std::string_view own_name = trim_unicode_white_space(world.local_player.name);
    const bool own = !own_name.empty() && ascii_iequals(own_name, m.sender);
    const bool error = m.channel == "ERROR";
    if (error) {
        retract_newest(world, now_ns);
    } else if (own && take_echo(world, m)) {
        return;
    }

    const Channel channel = channel_of(m.channel, own);
    if (error) ws_push_ui_event(world, ui_event(kUiEventError));
    if (channel.kind == ChatLineKind::WhisperIn) ws_push_ui_event(world, ui_event(kUiEventWhisper));

    const std::string_view text = trim_unicode_white_space(m.message);
    if (!text.empty()) {
        ChatLine line;
        line.sender = m.sender;
        line.peer = m.peer;
        line.text = std::string(text);
        line.items = m.linked_items;
        line.seq = world.next_chat_seq++;
        line.message_flag = m.message_flag ? 1 : 0;
        line.quiet = 0;
        line.kind = channel.kind;
        ws_message_log_append(world, std::move(line));
    }

    if (m.channel == "GM" && m.message.starts_with(kEventPrefix)) {
        const std::string lowered = to_ascii_lower(m.message);
        if (contains_any(lowered, kEventStartWords)) {
            ws_push_ui_event(world, ui_event(kUiEventAlert));
        } else if (contains_any(lowered, kEventEndWords)) {
            ws_push_ui_event(world, ui_event(kUiEventOver));
        }
    }

    if (channel.bubble && !m.sender.empty()) {
        ws_show_chat_bubble(world, m.speaker_id, own, m.sender, std::move(m.message), channel.kind,
                            m.message_flag ? 1 : 0);
    }
}

}  // namespace zo

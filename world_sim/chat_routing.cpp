// Chat bubbles and the routing of typed chat lines.
#include "world_sim/chat_and_events.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "net_protocol/request_builders.h"
#include "platform/ascii.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "world_sim/hero/movement.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kDefaultSender = "Hero";

bool is_server_command(std::string_view message) {
    const auto starts = [&](std::string_view prefix) {
        return message.size() >= prefix.size() && ascii_iequals(message.substr(0, prefix.size()), prefix);
    };
    return ascii_iequals(message, "/pkclear") || ascii_iequals(message, "/events") || starts("/war") ||
           starts("/invasion");
}

// The action a lost request names to the player.
std::string_view lost_request_name(LedgerRequest request) {
    switch (request) {
        case LedgerRequest::Attack: return "attack";
        case LedgerRequest::Pickup: return "pick-up";
        case LedgerRequest::Talk: return "talk";
        case LedgerRequest::Warp: return "warp";
        case LedgerRequest::Purchase: return "purchase";
        case LedgerRequest::Sale: return "sale";
        case LedgerRequest::Buyback: return "buy-back";
        case LedgerRequest::SyncRequest: return "hero's update";
        case LedgerRequest::Chat: return "chat line";
    }
    return "request";
}

struct Prefix {
    std::string_view text;
    std::string_view channel;
};
// Tried in order, byte for byte; the first match wins.
constexpr Prefix kChannelPrefixes[] = {
    {"@@", "ALLIANCE"}, {"/alliance ", "ALLIANCE"}, {"/ally ", "ALLIANCE"}, {"/a ", "ALLIANCE"},
    {"@", "GUILD"},     {"/guild ", "GUILD"},       {"/g ", "GUILD"},       {"~", "PARTY"},
    {"/party ", "PARTY"}, {"/p ", "PARTY"},         {"$", "POST"},          {"/post ", "POST"},
};
constexpr std::string_view kWhisperPrefixes[] = {"/w ", "/whisper ", "/pm "};

struct LineKind {
    ChatLineKind kind;
    bool bubble;
};
LineKind line_kind(std::string_view channel) {
    if (channel == "GM") return {ChatLineKind::Gm, false};
    if (channel == "PARTY") return {ChatLineKind::Party, true};
    if (channel == "GUILD") return {ChatLineKind::Guild, false};
    if (channel == "POST") return {ChatLineKind::Post, false};
    if (channel == "WHISPER") return {ChatLineKind::WhisperOut, false};
    if (channel == "ALLIANCE") return {ChatLineKind::Alliance, false};
    return {ChatLineKind::Chat, true};
}

// Splits once at the first white-space character: the first word and the trimmed remainder.
std::pair<std::string_view, std::string_view> first_word(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        size_t length = 0;
        if (utf8_decode_at(text, i, cp, length) && is_unicode_white_space(cp)) {
            return {text.substr(0, i), trim_unicode_white_space(text.substr(i + length))};
        }
        i += length == 0 ? 1 : length;
    }
    return {text, {}};
}

}  // namespace

void ws_show_chat_bubble(WorldState& world, int32_t speaker_id, bool hero, std::string speaker_name,
                         std::string text, ChatLineKind kind, uint8_t gm) {
    const std::string_view trimmed = trim_unicode_white_space(text);
    if (trimmed.empty()) return;
    // A text with nothing to trim is moved in rather than copied.
    std::string message = trimmed.size() == text.size() ? std::move(text) : std::string(trimmed);
    ws_cap_wire_text(message, kChatBubbleTextLimit);
    ws_cap_wire_text(speaker_name, kChatSpeakerNameLimit);

    auto& bubbles = world.chat_bubbles;
    const auto same_speaker = [&](const ChatBubble& b) {
        if (hero && b.hero) return true;
        return !speaker_name.empty() && ascii_iequals(b.speaker_name, speaker_name);
    };
    if (auto found = std::find_if(bubbles.begin(), bubbles.end(), same_speaker); found != bubbles.end()) {
        found->speaker_id = speaker_id;
        found->text = std::move(message);
        found->kind = kind;
        found->gm = gm;
        found->timer = kChatBubbleSeconds;
        return;
    }
    // Room for the whole list at once: a full list then never allocates to make room.
    if (bubbles.capacity() < kChatBubbleLimit) bubbles.reserve(kChatBubbleLimit);
    if (bubbles.size() >= kChatBubbleLimit) bubbles.erase(bubbles.begin());
    bubbles.push_back(ChatBubble{std::move(speaker_name), std::move(message), speaker_id, kChatBubbleSeconds,
                                 static_cast<uint8_t>(hero ? 1 : 0), gm, kind});
}

void ws_show_chat_bubble_plain(WorldState& world, int32_t speaker_id, bool hero, std::string speaker_name,
                               std::string text) {
    ws_show_chat_bubble(world, speaker_id, hero, std::move(speaker_name), std::move(text), ChatLineKind::Chat, 0);
}

ChatRoute ws_route_chat_line(std::string_view message, std::string_view tab_channel, std::string_view tab_target,
                             bool gm) {
    const auto rest_after = [&](std::string_view prefix) {
        return std::string(trim_unicode_white_space(message.substr(prefix.size())));
    };
    for (const Prefix& p : kChannelPrefixes) {
        if (message.starts_with(p.text)) return {std::string(p.channel), {}, rest_after(p.text)};
    }
    // "!" is the game masters' channel; for anyone else the line stays as typed.
    if (gm && message.starts_with("!")) return {"GM", {}, rest_after("!")};
    for (std::string_view prefix : kWhisperPrefixes) {
        if (!message.starts_with(prefix)) continue;
        const std::string rest = rest_after(prefix);
        const auto [target, body] = first_word(rest);
        return {"WHISPER", std::string(target), std::string(body)};
    }
    return {std::string(tab_channel), std::string(trim_unicode_white_space(tab_target)), std::string(message)};
}

void ws_show_chat_not_sent(WorldState& world, std::string_view trimmed) {
    ChatLine line;
    line.text = fmt::format("{}{}", kChatNotSentPrefix, trimmed);
    line.seq = world.next_chat_seq++;
    line.kind = ChatLineKind::Failure;
    ws_message_log_append(world, std::move(line));
    // The line itself stays out of the log: a player may type what is not meant for files.
    log_line("Chat", fmt::format("a line of {} bytes was not sent: the realm is not answering", trimmed.size()));
}

void ws_note_unsent_chat(WorldState& world) {
    if (!world.net.link) return;
    for (const UnsentChat& unsent : net_take_unsent_chat(world.net)) {
        if (unsent.written && is_server_command(unsent.text)) continue;
        ws_show_chat_not_sent(world, unsent.text);
    }
}

std::string ws_lost_request_text(const LostRequest& lost) {
    return fmt::format(fmt::runtime(lost.dropped ? kLostRequestDroppedFormat : kLostRequestUnansweredFormat),
                       lost_request_name(lost.request));
}

void ws_note_lost_requests(WorldState& world) {
    if (!world.net.link) return;
    for (const LostRequest& lost : net_take_lost_requests(world.net)) {
        // A drop is told once for all the blows it cut.
        if (lost.request == LedgerRequest::Attack)
            ws_hero_attack_lost(world.hero, lost.dropped ? 0 : static_cast<int32_t>(lost.key));
        ChatLine line;
        line.text = ws_lost_request_text(lost);
        line.seq = world.next_chat_seq++;
        line.kind = ChatLineKind::System;
        log_line("Net", line.text);
        ws_message_log_append(world, std::move(line));
    }
}

void ws_send_chat_line(WorldState& world, std::string_view channel, std::string_view whisper_target,
                       std::string_view message, std::vector<std::string> linked_item_keys,
                       std::vector<ItemRecord> linked_items) {
    // Local text meets the same rule as the wire's: never trim or send what is not UTF-8.
    if (!is_valid_utf8(message) || !is_valid_utf8(channel) || !is_valid_utf8(whisper_target)) return;
    const std::string_view trimmed = trim_unicode_white_space(message);
    if (trimmed.empty()) return;

    bool sent = false;
    if (world.net.requests) {
        if (net_world_open(world.net))
            sent = net_send_chat_send(world.net, channel, whisper_target, trimmed, std::move(linked_item_keys));
        // Commands are answered by the server; they are not echoed.
        if (sent && is_server_command(trimmed)) return;
        // Online with no session in the world (the realm is away, or not yet signed in again): the
        // line must not look sent. It is shown once, marked as not sent, with the reason.
        if (!sent) return ws_show_chat_not_sent(world, trimmed);
    }

    const bool hero_gm = world.local_player.gm;
    std::string sender(trim_unicode_white_space(world.local_player.name));
    if (sender.empty()) sender = std::string(trim_unicode_white_space(world.hero.name));
    if (sender.empty()) sender = std::string(kDefaultSender);

    ChatRoute route = ws_route_chat_line(trimmed, channel, whisper_target, hero_gm);
    if (route.body.empty()) return;
    const LineKind kind = line_kind(route.channel);
    const uint8_t gm_flag = (route.channel == "GM" || hero_gm) ? 1 : 0;

    ChatLine line;
    line.sender = sender;
    line.peer = std::move(route.target);
    line.text = route.body;
    line.items = std::move(linked_items);
    line.seq = world.next_chat_seq++;
    line.message_flag = gm_flag;
    line.quiet = 0;
    line.kind = kind.kind;
    const uint64_t seq = line.seq;
    ws_message_log_append(world, std::move(line));

    if (sent) {
        const uint64_t now = world.clock.monotonic_ns();
        auto& recent = world.recent_chat;
        std::erase_if(recent, [&](const RecentChat& r) { return now - r.sent_ns >= kRecentChatWindowNs; });
        while (recent.size() > kRecentChatRoom - 1) recent.pop_front();
        recent.push_back(RecentChat{to_ascii_upper(route.channel), route.body, now, seq});
    }
    if (kind.bubble) ws_show_chat_bubble(world, 0, true, std::move(sender), std::move(route.body), kind.kind, gm_flag);
}

}  // namespace zo

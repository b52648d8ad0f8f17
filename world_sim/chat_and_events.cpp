#include "world_sim/chat_and_events.h"

#include <algorithm>
#include <utility>

#include "platform/ascii.h"
#include "platform/utf8.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kPmPrefix = "/pm ";
constexpr float kBannerTakeoverSeconds = 1.0f;

}  // namespace

std::string_view chat_line_kind_tag(ChatLineKind kind, std::string_view text) {
    switch (kind) {
        case ChatLineKind::Chat: return "CHAT";
        case ChatLineKind::Party: return "PARTY";
        case ChatLineKind::Guild: return "GUILD";
        case ChatLineKind::Alliance: return "ALLY";
        case ChatLineKind::WhisperIn:
        case ChatLineKind::WhisperOut: return "WHISP";
        case ChatLineKind::Post: return "POST";
        case ChatLineKind::Gm: return "GM";
        case ChatLineKind::Loot:
            return text.find("Zen") != std::string_view::npos || text.find("zen") != std::string_view::npos ? "ZEN"
                                                                                                           : "LOOT";
        case ChatLineKind::Exp: return "EXP";
        case ChatLineKind::Upgrade: return "UPG";
        case ChatLineKind::Failure: return "ERR";
        case ChatLineKind::System: return "SYS";
        case ChatLineKind::Alert: return "ERR";
    }
    return {};
}

namespace {

bool is_system_line(const ChatLine& line) { return chat_line_kind_is_system(line.kind); }

// The oldest system line: found by its sequence number when the index knows it and the line is
// still there, else by a scan. Lines removed by other writers only make the index fall back.
std::deque<ChatLine>::iterator oldest_system_line(std::deque<ChatLine>& log, const MessageLogIndex& index) {
    if (index.oldest_system_seq != 0) {
        auto at = std::lower_bound(log.begin(), log.end(), index.oldest_system_seq,
                                   [](const ChatLine& l, uint64_t seq) { return l.seq < seq; });
        if (at != log.end() && at->seq == index.oldest_system_seq && is_system_line(*at)) return at;
    }
    return std::find_if(log.begin(), log.end(), is_system_line);
}

}  // namespace

void ws_message_log_append(WorldState& world, ChatLine line) {
    ws_cap_wire_text(line.text, kChatLineTextLimit);
    ws_cap_wire_text(line.sender, kChatNameLimit);
    ws_cap_wire_text(line.peer, kChatNameLimit);
    auto& log = world.message_log;
    MessageLogIndex& index = world.message_log_index;
    while (log.size() >= kMessageLogCapacity) {
        const auto system = index.system_lines > 0 ? oldest_system_line(log, index) : log.end();
        if (system == log.end()) {
            index = {};
            log.pop_front();
            continue;
        }
        // Every line before the one removed is a chat line: the next system line lies after it.
        const auto after = log.erase(system);  // before end() is read: the erase moves it
        const auto next = std::find_if(after, log.end(), is_system_line);
        --index.system_lines;
        index.oldest_system_seq = next == log.end() ? 0 : next->seq;
    }
    if (is_system_line(line)) {
        if (index.system_lines == 0) index.oldest_system_seq = line.seq;
        ++index.system_lines;
    }
    log.push_back(std::move(line));
}

bool ws_message_log_remove(WorldState& world, uint64_t seq) {
    auto& log = world.message_log;
    auto at = std::lower_bound(log.begin(), log.end(), seq, [](const ChatLine& l, uint64_t s) { return l.seq < s; });
    if (at == log.end() || at->seq != seq) return false;
    if (is_system_line(*at)) {
        MessageLogIndex& index = world.message_log_index;
        if (index.system_lines > 0) --index.system_lines;
        if (index.oldest_system_seq == seq) index.oldest_system_seq = 0;  // found again by a scan
    }
    log.erase(at);
    return true;
}

void ws_log_line(WorldState& world, ChatLineKind kind, std::string text, uint8_t quiet, std::vector<ItemRecord> items) {
    const std::string_view trimmed = trim_unicode_white_space(text);
    if (trimmed.empty()) return;
    ChatLine line;
    // A text with nothing to trim is moved in rather than copied.
    line.text = trimmed.size() == text.size() ? std::move(text) : std::string(trimmed);
    line.items = std::move(items);
    line.seq = world.next_chat_seq++;
    line.quiet = quiet;
    line.kind = kind;
    ws_message_log_append(world, std::move(line));
}

void ws_notice_push_str(WorldState& world, std::string_view text, ChatLineKind kind, bool is_error) {
    ws_notice_push(world, std::string(text), kind, is_error, false);
}

void ws_notice_push(WorldState& world, std::string text, ChatLineKind kind, bool is_error, bool quiet) {
    const std::string trimmed(trim_unicode_white_space(text));
    if (trimmed.empty()) return;
    while (world.notices.size() >= kNoticeLimit) world.notices.pop_front();
    world.notices.push_back(Notice{trimmed, 0.0f, static_cast<uint8_t>(is_error ? 1 : 0)});
    ws_log_line(world, kind, trimmed, quiet ? 1 : 0, {});

    if (is_error) {
        world.center_banner = CenterBanner{trimmed, 0, kErrorBannerSeconds};
        return;
    }
    if (quiet) return;
    // An error banner holds the centre against ordinary notices until its last second.
    const auto& banner = world.center_banner;
    if (!banner || banner->soft != 0 || banner->seconds_left <= kBannerTakeoverSeconds) {
        world.center_banner = CenterBanner{trimmed, 1, kSoftBannerSeconds};
    }
}

std::optional<std::string> ws_strip_pm_prefix(std::optional<std::string> found, std::string_view line) {
    if (found) return found;
    if (line.size() >= kPmPrefix.size() && line.substr(0, kPmPrefix.size()) == kPmPrefix) {
        return std::string(line.substr(kPmPrefix.size()));
    }
    return std::nullopt;
}

void ws_age_banner_and_notices(WorldState& world, float dt) {
    if (world.center_banner) {
        auto& banner = *world.center_banner;
        banner.seconds_left = std::max(0.0f, banner.seconds_left - dt);
        if (banner.seconds_left <= 0.0f) world.center_banner.reset();
    }
    for (Notice& notice : world.notices) notice.age += dt;
    while (!world.notices.empty() && world.notices.front().age >= kNoticeLifetime) world.notices.pop_front();
}

void ws_push_ui_event(WorldState& world, UiEvent event) {
    while (world.ui_events.size() >= kUiEventLimit) world.ui_events.pop_front();
    world.ui_events.push_back(std::move(event));
}

}  // namespace zo

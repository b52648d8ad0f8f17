#include "render_engine/app/client_app/message_log.h"

#include <algorithm>
#include <utility>

#include "platform/utf8.h"

namespace zo {
namespace {

void evict_for_one_more(WorldState& world) {
    auto& log = world.chat_log;
    while (log.size() >= kMessageLogCapacity) {
        auto low = std::find_if(log.begin(), log.end(),
                                [](const ChatLine& l) { return l.kind > kLastHighPriorityChatKind; });
        log.erase(low != log.end() ? low : log.begin());
    }
}

}  // namespace

void app_push_chat_line(WorldState& world, uint8_t kind, std::string sender, std::string peer, std::string text,
                        uint8_t flag, std::vector<ItemRecord> items) {
    const std::string_view trimmed = trim_unicode_white_space(text);
    if (trimmed.empty()) return;
    const uint64_t seq = world.next_chat_seq++;
    evict_for_one_more(world);
    ChatLine line;
    line.sender = std::move(sender);
    line.peer = std::move(peer);
    line.text = std::string(trimmed);
    line.items = std::move(items);
    line.seq = seq;
    line.reserved = 0;
    line.flag = flag;
    line.kind = kind;
    world.chat_log.push_back(std::move(line));
}

void notice_helper_disabled_in_event(WorldState& world) {
    const std::string text(kHelperDisabledInEventNotice);
    while (world.notices.size() >= kNoticeQueueCapacity) world.notices.pop_front();
    world.notices.push_back(Notice{text, 0, true});
    app_push_chat_line(world, kChatKindAlert, {}, {}, text, 0, {});
    world.banner = CenterBanner{text, false, kHelperDisabledBannerSeconds};
}

}  // namespace zo

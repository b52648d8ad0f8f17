#include "render_engine/app/client_app/message_log.h"

#include <utility>

#include "platform/utf8.h"
#include "world_sim/chat_and_events.h"

namespace zo {

void app_push_chat_line(WorldState& world, uint8_t kind, std::string sender, std::string peer, std::string text,
                        uint8_t flag, std::vector<ItemRecord> items) {
    const std::string_view trimmed = trim_unicode_white_space(text);
    if (trimmed.empty()) return;
    ChatLine line;
    line.sender = std::move(sender);
    line.peer = std::move(peer);
    line.text = std::string(trimmed);
    line.items = std::move(items);
    line.seq = world.next_chat_seq++;
    line.message_flag = 0;
    line.quiet = flag;
    line.kind = static_cast<ChatLineKind>(kind);
    ws_message_log_append(world, std::move(line));
}

// The world's error notice: the notice, an alert line in the log and a 5.2 s error banner.
void notice_helper_disabled_in_event(WorldState& world) {
    ws_notice_push_str(world, kHelperDisabledInEventNotice, ChatLineKind::Alert, true);
}

}  // namespace zo

#include "shader_ui/ui_notices.h"

#include <utility>

#include "platform/utf8.h"
#include "world_sim/chat_and_events.h"

namespace zo {

void ui_log_line(WorldState& world, uint8_t kind, std::string text, std::vector<ItemRecord> items) {
    ws_log_line(world, static_cast<ChatLineKind>(kind), std::move(text), 0, std::move(items));
}

void ui_log_system_line(WorldState& world, std::string_view text, std::vector<ItemRecord> items) {
    const std::string_view trimmed = trim_unicode_white_space(text);
    if (trimmed.empty()) return;
    ChatLine line;
    line.sender = std::string(kSystemSender);
    line.text = std::string(trimmed);
    line.items = std::move(items);
    line.seq = world.next_chat_seq++;
    line.kind = ChatLineKind::System;
    ws_message_log_append(world, std::move(line));
}

void ui_notice_push(WorldState& world, std::string text, uint8_t kind, bool is_error) {
    ws_notice_push(world, std::move(text), static_cast<ChatLineKind>(kind), is_error, false);
}

void ui_notice_push_copy(WorldState& world, std::string_view text, uint8_t kind, bool is_error) {
    ui_notice_push(world, std::string(text), kind, is_error);
}

void ui_notice_push_info(WorldState& world, std::string_view text) {
    ui_notice_push_copy(world, text, kNoticeKindInfo, false);
}

}  // namespace zo

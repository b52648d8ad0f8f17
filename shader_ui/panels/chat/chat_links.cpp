#include "shader_ui/panels/chat/chat_links.h"

#include <fmt/format.h>

#include "platform/utf8.h"
#include "shader_ui/panels/chat/chat_input.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

size_t link_scalar_count(std::string_view text) {
    size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

}  // namespace

std::string chat_link_key(const ItemRecord& item) {
    const std::string_view uid = item.uid;
    if (!uid.empty() && !uid.starts_with("offline_") && !uid.starts_with("proto_")) return item.uid;
    return fmt::format("PROTO:{}:{}:{}:{}:{}:{}:{}", item.type_id, item.level, item.has_skill ? 1 : 0,
                       item.has_luck ? 1 : 0, item.option_level, item.excellent_flags, item.ancient_set);
}

void chat_link_item(UiState& ui, const ItemRecord& item) {
    ChatView& chat = ui.chat_view;
    if (chat.links.size() >= kChatLinkLimit) chat.links.erase(chat.links.begin());
    std::string label = item_chat_label(item);
    if (!chat.message.empty() && chat.message.back() != ' ') chat.message.push_back(' ');
    if (link_scalar_count(chat.message) + link_scalar_count(label) <= kChatMessageLimit) {
        chat.message += label;
        chat.message.push_back(' ');
    }
    chat.links.push_back(ChatLinkEntry{std::move(label), chat_link_key(item), item});
    chat.input_open = true;
    chat.whisper_focus = false;
    chat.log_visible = true;
}

}  // namespace zo

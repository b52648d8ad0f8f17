#include "shader_ui/panels/chat/chat_links.h"

#include "shader_ui/ui_state.h"

namespace zo {

void chat_link_item(UiState& ui, const ItemRecord& item) {
    auto& links = ui.chat_view.links;
    if (links.size() >= kChatLinkLimit) return;
    links.push_back(ChatLinkEntry{item.display_name, item.uid, item});
    ui.chat_view.input_open = true;
}

}  // namespace zo

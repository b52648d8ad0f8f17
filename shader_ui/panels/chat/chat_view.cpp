#include "shader_ui/panels/chat/chat_view.h"

namespace zo {

ChatView chat_welcome_line() {
    ChatView view;
    ChatLine line;
    line.text = std::string(kChatWelcomeText);
    line.kind = static_cast<decltype(line.kind)>(kChatLineKindSystem);
    line.seq = 0;
    view.lines.push_back(std::move(line));
    return view;
}

void chat_handle_event(ChatView& chat, const ChatEvent& event, WorldState& world) {
    (void)world;
    switch (event.kind) {
    case ChatEventKind::SelectTab: chat.tab = event.tab; break;
    case ChatEventKind::CycleChannel: chat.channel = static_cast<uint8_t>((chat.channel + 1) % 5); break;
    case ChatEventKind::ToggleColorStrips: chat.color_strips = !chat.color_strips; break;
    case ChatEventKind::TogglePinned: chat.frame_pinned = !chat.frame_pinned; break;
    case ChatEventKind::TogglePost: chat.show_post = !chat.show_post; break;
    case ChatEventKind::ToggleItems: chat.show_items = !chat.show_items; break;
    case ChatEventKind::ToggleZen: chat.show_zen = !chat.show_zen; break;
    case ChatEventKind::ToggleExp: chat.show_exp = !chat.show_exp; break;
    case ChatEventKind::ToggleSystem: chat.show_system = !chat.show_system; break;
    case ChatEventKind::ToggleLog: chat.log_visible = !chat.log_visible; break;
    case ChatEventKind::OpenAndShowLog:
        chat.log_visible = true;
        chat.input_open = true;
        break;
    case ChatEventKind::OpenInput: chat.input_open = true; break;
    case ChatEventKind::WhisperTo:
        chat.whisper_target = event.name;
        chat.input_open = true;
        break;
    default: break;
    }
}

}  // namespace zo

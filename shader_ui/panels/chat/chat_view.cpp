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

}  // namespace zo

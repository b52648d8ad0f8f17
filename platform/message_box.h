// Modal message boxes. Without a display the text goes to standard error; tests install a sink.
#pragma once

#include <functional>
#include <string_view>

namespace zo {

enum class MessageBoxKind { Error, Warning, Info };

void show_message_box(MessageBoxKind kind, std::string_view title, std::string_view text);

using MessageBoxSink = std::function<void(MessageBoxKind, std::string_view title, std::string_view text)>;
// An empty sink restores the real boxes.
void set_message_box_sink(MessageBoxSink sink);

}  // namespace zo

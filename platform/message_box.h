// Modal message boxes. A box shown is logged with its text; where none can be shown (no display,
// or no fonts for it) the text goes to standard error instead. Tests install a sink.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zo {

enum class MessageBoxKind { Error, Warning, Info };

void show_message_box(MessageBoxKind kind, std::string_view title, std::string_view text);

// The text broken into lines of at most `columns` characters (code points), at spaces where a line
// has one and inside a word where it has none; line breaks of the text are kept.
std::string wrap_box_text(std::string_view text, size_t columns);
// The width the boxes of the window library are wrapped to: its 12-point box font fits this many
// characters on an 800-pixel screen, which it neither wraps nor fits to on its own.
inline constexpr size_t kBoxTextColumns = 76;

using MessageBoxSink = std::function<void(MessageBoxKind, std::string_view title, std::string_view text)>;
// An empty sink restores the real boxes.
void set_message_box_sink(MessageBoxSink sink);

}  // namespace zo

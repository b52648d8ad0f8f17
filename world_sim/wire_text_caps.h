// Lengths past which texts from the server are cut where they enter the world: a name or label
// shows in one line, a longer text in a few; nothing the UI draws each frame may grow unbounded.
#pragma once

#include <cstddef>
#include <string>

namespace zo {

inline constexpr size_t kWireNameCap = 64;   // names, keys and one-line labels
inline constexpr size_t kWireTextCap = 256;  // descriptions, chat and announcements

// Cuts `text` to at most `max_bytes`, never inside a UTF-8 sequence.
inline void ws_cap_wire_text(std::string& text, size_t max_bytes) {
    if (text.size() <= max_bytes) return;
    size_t end = max_bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
}

}  // namespace zo

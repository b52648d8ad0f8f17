// Codepoint iteration over UTF-8 that may come from the server: every invalid sequence reads as
// one U+FFFD, exactly as utf8_lossy repairs it, without building the repaired copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/utf8.h"

namespace zo {

inline constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Bytes of the invalid sequence at i that the lossy repair replaces by one U+FFFD; the rest of the
// text when it ends inside a sequence that was valid so far.
inline size_t ui_invalid_utf8_length(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t b0 = byte(i);
    size_t need = 0;
    uint8_t lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 1;
    }
    for (size_t k = 1; k < need; ++k) {
        if (i + k >= text.size()) return text.size() - i;
        const uint8_t b = byte(i + k);
        const bool ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        if (!ok) return k;
    }
    return need;  // not reached for text that failed to decode
}

// The codepoint at byte i (i < text.size()); i moves past it.
inline uint32_t ui_next_codepoint(std::string_view text, size_t& i) {
    const uint8_t b0 = static_cast<uint8_t>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    char32_t cp = 0;
    size_t len = 0;
    if (utf8_decode_at(text, i, cp, len)) {
        i += len;
        return static_cast<uint32_t>(cp);
    }
    i += ui_invalid_utf8_length(text, i);
    return kReplacementCharacter;
}

template <typename Fn>
void ui_for_each_codepoint(std::string_view text, Fn&& fn) {
    for (size_t i = 0; i < text.size();) fn(ui_next_codepoint(text, i));
}

// The longest prefix of at most max_bytes that ends on a character boundary (an invalid sequence
// counts as one character).
inline std::string_view ui_cap_text(std::string_view text, size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    size_t end = 0;
    for (size_t i = 0; i < text.size();) {
        size_t next = i;
        ui_next_codepoint(text, next);
        if (next > max_bytes) break;
        end = i = next;
    }
    return text.substr(0, end);
}

}  // namespace zo

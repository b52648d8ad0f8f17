#include "render_engine/app/client_app/utf8_text.h"

namespace zo {
namespace {

// Decodes one scalar at s[i]; false for anything malformed (overlong, surrogate, > U+10FFFF).
bool decode_utf8(std::string_view s, size_t i, char32_t& cp, size_t& len) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) {
        cp = c;
        len = 1;
        return true;
    }
    size_t n = 0;
    char32_t min = 0;
    if ((c & 0xE0) == 0xC0) {
        n = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return false;
    }
    if (i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    len = n;
    return true;
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

}  // namespace

std::string_view trim_unicode_white_space(std::string_view text) {
    size_t begin = 0;
    size_t end = 0;
    bool seen = false;
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        size_t len = 0;
        const bool ok = decode_utf8(text, i, cp, len);
        if (!ok) len = 1;
        if (!ok || !is_white_space(cp)) {
            if (!seen) begin = i;
            seen = true;
            end = i + len;
        }
        i += len;
    }
    return seen ? text.substr(begin, end - begin) : std::string_view{};
}

}  // namespace zo

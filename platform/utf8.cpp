#include "platform/utf8.h"

#include <cstdint>

namespace zo {
namespace {

// Decoding one sequence at `i`: its length when valid; otherwise the length of the invalid
// prefix (0 when the input ends inside a sequence that was valid so far).
struct Step {
    bool valid = false;
    size_t length = 0;
    char32_t cp = 0;
};

Step utf8_step(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t b0 = byte(i);
    if (b0 < 0x80) return {true, 1, b0};
    size_t need = 0;
    uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
    char32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2, cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3, cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4, cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return {false, 1, 0};
    }
    for (size_t k = 1; k < need; ++k) {
        if (i + k >= s.size()) return {false, 0, 0};
        const uint8_t b = byte(i + k);
        const bool ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        if (!ok) return {false, k, 0};
        cp = (cp << 6) | (b & 0x3F);
    }
    return {true, need, cp};
}

std::string index_text(size_t i) { return std::to_string(i); }

}  // namespace

bool utf8_decode_at(std::string_view text, size_t i, char32_t& cp, size_t& length) {
    if (i >= text.size()) return false;
    const Step st = utf8_step(text, i);
    if (!st.valid) return false;
    cp = st.cp;
    length = st.length;
    return true;
}

size_t utf8_char_length(std::string_view text, size_t i) {
    if (i >= text.size()) return 0;
    const Step st = utf8_step(text, i);
    return st.valid ? st.length : 0;
}

bool is_valid_utf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const Step st = utf8_step(text, i);
        if (!st.valid) return false;
        i += st.length;
    }
    return true;
}

Status validate_utf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const Step st = utf8_step(text, i);
        if (st.valid) {
            i += st.length;
            continue;
        }
        if (st.length == 0) return make_error("incomplete utf-8 byte sequence from index " + index_text(i));
        return make_error("invalid utf-8 sequence of " + std::to_string(st.length) + " bytes from index " +
                          index_text(i));
    }
    return {};
}

std::string utf8_lossy(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const Step st = utf8_step(text, i);
        if (st.valid) {
            out.append(text.substr(i, st.length));
            i += st.length;
        } else {
            out += "\xEF\xBF\xBD";
            i += st.length == 0 ? text.size() - i : st.length;
        }
    }
    return out;
}

std::u32string utf8_code_points(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const Step st = utf8_step(text, i);
        if (st.valid) {
            out += st.cp;
            i += st.length;
        } else {
            out += U'\uFFFD';
            i += st.length == 0 ? text.size() - i : st.length;
        }
    }
    return out;
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool is_unicode_white_space(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

std::string_view trim_unicode_white_space(std::string_view text) {
    size_t begin = 0, end = 0;
    bool seen = false;
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        size_t len = 0;
        const bool ok = utf8_decode_at(text, i, cp, len);
        if (!ok) len = 1;
        if (!ok || !is_unicode_white_space(cp)) {
            if (!seen) begin = i;
            seen = true;
            end = i + len;
        }
        i += len;
    }
    return seen ? text.substr(begin, end - begin) : std::string_view{};
}

}  // namespace zo

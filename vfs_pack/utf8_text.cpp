#include "vfs_pack/utf8_text.h"

#include <cstdint>

#include <fmt/format.h>

namespace zo {
namespace {

// Result of decoding one sequence at `i`: its length when valid; otherwise the length of the
// invalid prefix (0 when the input ends inside a sequence that was valid so far).
struct Step {
    bool valid = false;
    size_t length = 0;
};

Step utf8_step(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t b0 = byte(i);
    if (b0 < 0x80) return {true, 1};
    size_t need = 0;
    uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return {false, 1};
    }
    for (size_t k = 1; k < need; ++k) {
        if (i + k >= s.size()) return {false, 0};
        const uint8_t b = byte(i + k);
        const bool ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        if (!ok) return {false, k};
    }
    return {true, need};
}

}  // namespace

size_t utf8_char_length(std::string_view bytes, size_t i) {
    if (i >= bytes.size()) return 0;
    const Step st = utf8_step(bytes, i);
    return st.valid ? st.length : 0;
}

Status validate_utf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const Step st = utf8_step(bytes, i);
        if (st.valid) {
            i += st.length;
            continue;
        }
        if (st.length == 0) return make_error(fmt::format("incomplete utf-8 byte sequence from index {}", i));
        return make_error(fmt::format("invalid utf-8 sequence of {} bytes from index {}", st.length, i));
    }
    return {};
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const Step st = utf8_step(bytes, i);
        if (st.valid) {
            out.append(bytes.substr(i, st.length));
            i += st.length;
        } else {
            out += "\xEF\xBF\xBD";
            i += st.length == 0 ? bytes.size() - i : st.length;
        }
    }
    return out;
}

}  // namespace zo

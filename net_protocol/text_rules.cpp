#include "net_protocol/text_rules.h"

#include <array>

namespace zo {
namespace {

// UTF-8 forms of the White_Space characters outside ASCII. Each starts with a lead byte, so a
// match at the end of a text is a whole character.
constexpr std::array<std::string_view, 19> kWideWhiteSpace = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

constexpr bool is_ascii_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

size_t white_space_prefix(std::string_view s) {
    if (s.empty()) return 0;
    if (is_ascii_white_space(s.front())) return 1;
    for (std::string_view w : kWideWhiteSpace)
        if (s.starts_with(w)) return w.size();
    return 0;
}

size_t white_space_suffix(std::string_view s) {
    if (s.empty()) return 0;
    if (is_ascii_white_space(s.back())) return 1;
    for (std::string_view w : kWideWhiteSpace)
        if (s.ends_with(w)) return w.size();
    return 0;
}

}  // namespace

std::string_view net_trim_white_space(std::string_view text) {
    while (size_t n = white_space_prefix(text)) text.remove_prefix(n);
    while (size_t n = white_space_suffix(text)) text.remove_suffix(n);
    return text;
}

size_t net_code_point_count(std::string_view text) {
    size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace zo

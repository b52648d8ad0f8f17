// ASCII-only case rules: the formats and protocols compare names with ASCII letters folded and
// every other byte (including UTF-8) left as it is.
#pragma once

#include <string>
#include <string_view>

namespace zo {

constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string to_ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

inline std::string to_ascii_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_upper(c);
    return out;
}

constexpr bool ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Drops ASCII white space at both ends; other bytes stay.
constexpr std::string_view ascii_trim(std::string_view s) {
    while (!s.empty() && ascii_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && ascii_space(s.back())) s.remove_suffix(1);
    return s;
}

constexpr bool ascii_iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

// Case-folded search without a lower-cased copy; `lower_word` is lower-case ASCII.
constexpr bool ascii_icontains(std::string_view text, std::string_view lower_word) {
    if (lower_word.size() > text.size()) return false;
    for (size_t i = 0; i + lower_word.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < lower_word.size() && ascii_lower(text[i + k]) == lower_word[k]) ++k;
        if (k == lower_word.size()) return true;
    }
    return false;
}

}  // namespace zo

#include "shader_ui/panels/text_formatters.h"

#include <array>

#include "platform/utf8.h"

namespace zo {

std::string ui_format_thousands(uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string ui_format_thousands_signed(int32_t value) {
    // The magnitude of INT32_MIN does not fit an i32; widen first.
    const int64_t v = value;
    return ui_format_thousands(static_cast<uint64_t>(v < 0 ? -v : v));
}

std::string ui_title_case(std::string_view text) {
    static constexpr std::array<std::string_view, 12> kKept = {"ZO",  "HP",  "SD",  "XP",  "II",  "VI",
                                                               "V",   "NPC", "VIP", "PVP", "PVE", "III"};
    static constexpr std::array<std::string_view, 9> kSmall = {"the", "of", "and", "in", "on", "to", "for", "a", "an"};
    const std::string_view t = trim_unicode_white_space(text);
    for (const char c : t)
        if (c >= 'a' && c <= 'z') return std::string(t);
    std::string out;
    out.reserve(t.size());
    bool first_word = true;
    size_t i = 0;
    while (i < t.size()) {
        // Words are separated by white space (ASCII or Unicode).
        size_t j = i;
        while (j < t.size()) {
            char32_t cp = 0;
            size_t len = 0;
            if (utf8_decode_at(t, j, cp, len) && is_unicode_white_space(cp)) break;
            j += len ? len : 1;
        }
        if (j > i) {
            std::string word(t.substr(i, j - i));
            bool kept = false;
            for (const auto k : kKept) kept = kept || word == k;
            if (!kept) {
                for (char& c : word)
                    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                bool small = false;
                for (const auto k : kSmall) small = small || word == k;
                if ((first_word || !small) && word[0] >= 'a' && word[0] <= 'z')
                    word[0] = static_cast<char>(word[0] - 'a' + 'A');
            }
            if (!first_word) out += ' ';
            out += word;
            first_word = false;
        }
        // Skip the white space run.
        i = j;
        while (i < t.size()) {
            char32_t cp = 0;
            size_t len = 0;
            if (!(utf8_decode_at(t, i, cp, len) && is_unicode_white_space(cp))) break;
            i += len;
        }
    }
    return out;
}

std::string ui_format_hundredths(uint64_t v) {
    if (v == 0) return "0";
    if (v >= 1000 && v % 100 == 0) return std::to_string(v / 100);
    if (v < 100) {
        std::string out = "0.";
        out += static_cast<char>('0' + v / 10);
        out += static_cast<char>('0' + v % 10);
        return out;
    }
    return std::to_string(v / 100) + "." + std::to_string((v % 100) / 10);
}

}  // namespace zo

#include "shader_ui/panels/action_dispatcher/numeric_fields.h"

#include <algorithm>
#include <limits>

#include "platform/utf8.h"

namespace zo {

std::optional<int64_t> ui_parse_integer_text(std::string_view text) {
    text = trim_unicode_white_space(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Accumulate toward the sign so that the most negative value is reachable.
    int64_t value = 0;
    bool saturated = false;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        if (saturated) continue;
        if (!negative) {
            if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) {
                value = std::numeric_limits<int64_t>::max();
                saturated = true;
                continue;
            }
            value = value * 10 + digit;
        } else {
            if (value < (std::numeric_limits<int64_t>::min() + digit) / 10) {
                value = std::numeric_limits<int64_t>::min();
                saturated = true;
                continue;
            }
            value = value * 10 - digit;
        }
    }
    return value;
}

std::optional<int32_t> ui_parse_i32_text(std::string_view text) {
    const auto v = ui_parse_integer_text(text);
    if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*v);
}

int64_t ui_numeric_field(std::string_view text, int64_t fallback, int64_t lo, int64_t hi) {
    if (hi < lo) hi = lo;
    const auto v = ui_parse_integer_text(text);
    return std::clamp(v ? *v : fallback, lo, hi);
}

}  // namespace zo

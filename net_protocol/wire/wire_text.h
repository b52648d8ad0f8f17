// Small text rules shared by the record display helpers: ASCII case-insensitive comparison and
// trimming of blanks.
#pragma once

#include <string_view>

#include "platform/ascii.h"

namespace zo {

constexpr std::string_view trim_blanks(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace zo

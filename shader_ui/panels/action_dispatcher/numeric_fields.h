// Reading the numbers players type into the panels' text fields: one parser for every numeric
// field, so a sign, white space, overflow or garbage is handled the same way everywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zo {

// A decimal integer with an optional sign, white space around it allowed; none for anything
// else. Values past the 64-bit range saturate.
std::optional<int64_t> ui_parse_integer_text(std::string_view text);
// The same, none unless the value fits a signed 32-bit integer.
std::optional<int32_t> ui_parse_i32_text(std::string_view text);
// The typed value clamped to [lo, hi]; `fallback` (also clamped) when the text is no number.
int64_t ui_numeric_field(std::string_view text, int64_t fallback, int64_t lo, int64_t hi);

}  // namespace zo

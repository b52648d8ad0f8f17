// Number and label formatters shared by the panels and the world overlay.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zo {

// Decimal digits grouped by three with ","; 1234567 gives 1,234,567.
std::string ui_format_thousands(uint64_t n);
// The magnitude grouped like ui_format_thousands; no sign is written (-12345 gives 12,345).
std::string ui_format_thousands_signed(int32_t value);
// Upper-case labels in title case word by word, acronyms and short joining words kept; a text that
// already holds a lower-case letter is only trimmed.
std::string ui_title_case(std::string_view text);
// A count in hundredths: 0 "0"; 1200 "12"; 5 "0.05"; otherwise one decimal, the second dropped
// (150 "1.5", 105 "1.0").
std::string ui_format_hundredths(uint64_t v);

}  // namespace zo

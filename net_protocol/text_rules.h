// Text rules of the requests: trimming of Unicode white space and name lengths in code points.
#pragma once

#include <cstddef>
#include <string_view>

namespace zo {

// Removes leading and trailing characters with the Unicode White_Space property (ASCII blanks,
// U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000) from UTF-8 text.
// Inner white space and bytes that are not valid UTF-8 are kept.
std::string_view net_trim_white_space(std::string_view text);

// Characters of a UTF-8 text: every byte that does not continue a sequence counts as one.
size_t net_code_point_count(std::string_view text);

}  // namespace zo

// UTF-8 validation with a position-bearing error, and lossy conversion for display names.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace zo {

// Fails with "invalid utf-8 sequence of N bytes from index I" or
// "incomplete utf-8 byte sequence from index I".
Status validate_utf8(std::string_view bytes);

// Length of the valid UTF-8 character starting at byte `i`, or 0 when none starts there.
size_t utf8_char_length(std::string_view bytes, size_t i);

// Replaces every invalid sequence by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace zo

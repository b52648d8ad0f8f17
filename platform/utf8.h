// UTF-8 for text that comes from outside (files, the wire, arguments): strict decoding (no
// overlong forms, surrogates or values past U+10FFFF), validation, lossy repair, encoding, and the
// Unicode White_Space property.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace zo {

// Decodes the character starting at byte `i`. On success returns true with the code point and
// its length in bytes; false when no valid character starts there.
bool utf8_decode_at(std::string_view text, size_t i, char32_t& cp, size_t& length);

// Length of the valid character starting at byte `i`, or 0 when none starts there.
size_t utf8_char_length(std::string_view text, size_t i);

bool is_valid_utf8(std::string_view text);

// Fails with "invalid utf-8 sequence of N bytes from index I" or
// "incomplete utf-8 byte sequence from index I".
Status validate_utf8(std::string_view text);

// Replaces every invalid sequence by U+FFFD.
std::string utf8_lossy(std::string_view text);

// The code points of `text`; each maximal ill-formed sequence becomes one U+FFFD, as in
// utf8_lossy (so a sequence cut off by the end of the text is one U+FFFD).
std::u32string utf8_code_points(std::string_view text);

void append_utf8(std::string& out, char32_t cp);

bool is_unicode_white_space(char32_t cp);

// Removes leading and trailing White_Space characters; bytes that are not well-formed UTF-8 count
// as text and are never cut apart.
std::string_view trim_unicode_white_space(std::string_view text);

}  // namespace zo

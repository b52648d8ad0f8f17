// A strict JSON reader and a pretty writer for the settings file. The reader keeps exact types
// (integers never pass through double), rejects trailing commas and bounds nesting; record
// readers drive it member by member so duplicate keys can be refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/utf8.h"

namespace zo {

inline constexpr size_t kMaxJsonDepth = 128;

struct JsonReader {
    std::string_view text;
    size_t pos = 0;
    size_t depth = 0;  // containers open right now
};

enum class JsonKind : uint8_t { End, Object, Array, String, Number, True, False, Null, Invalid };

// Skips JSON white space (space, tab, line feed, carriage return).
void json_skip_ws(JsonReader& r);
// Skips white space and tells what the next value is, consuming nothing else.
JsonKind json_peek(JsonReader& r);

// Consumes an opening '{' or '[' (after white space) and enters one nesting level.
Status json_open(JsonReader& r, char open);
// Container iteration, called right after json_open: true when an element follows, false when the
// closing bracket was reached (and consumed). A comma right before the closing bracket fails.
Result<bool> json_array_next(JsonReader& r, bool first);
// Same for objects; on true the member name is read into `name` and the colon consumed.
Result<bool> json_object_next(JsonReader& r, bool first, std::string& name);

Result<std::string> json_read_string(JsonReader& r);
Result<bool> json_read_bool(JsonReader& r);
// Consumes `null` when it comes next.
bool json_take_null(JsonReader& r);
// An integer without fraction or exponent within [0, max].
Result<uint64_t> json_read_uint(JsonReader& r, uint64_t max);
// An integer without fraction or exponent within [min, max].
Result<int64_t> json_read_int(JsonReader& r, int64_t min, int64_t max);
// An integer without fraction or exponent within [0, 2^128 - 1] (nanosecond file times).
Result<unsigned __int128> json_read_uint128(JsonReader& r);
// Skips one well-formed value of any type.
Status json_skip_value(JsonReader& r);
// Requires that only white space is left.
Status json_expect_end(JsonReader& r);

// Pretty writer: one member or element per line, `indent_unit` per nesting level.
struct JsonWriter {
    std::string out;
    std::string_view indent_unit = "  ";
    int depth = 0;
    bool has_member = false;  // whether the open container has a member yet
};

void json_write_open(JsonWriter& w, char open);
void json_write_close(JsonWriter& w, char close);
// Separator, line break and indent before the next array element.
void json_write_element(JsonWriter& w);
// Separator, line break, indent, the name and ": " before the next object member's value.
void json_write_key(JsonWriter& w, std::string_view key);
void json_write_string(JsonWriter& w, std::string_view text);
void json_write_uint(JsonWriter& w, uint64_t value);
void json_write_uint128(JsonWriter& w, unsigned __int128 value);
void json_write_int(JsonWriter& w, int64_t value);
void json_write_bool(JsonWriter& w, bool value);
void json_write_null(JsonWriter& w);

// Text helpers shared by the settings code.

}  // namespace zo

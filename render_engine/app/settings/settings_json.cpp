#include "render_engine/app/settings/settings_json.h"

#include <fmt/format.h>

#include "platform/utf8.h"

namespace zo {
namespace {

std::unexpected<Error> fail_at(const JsonReader& r, std::string_view what) {
    return make_error(fmt::format("{} at byte {}", what, r.pos));
}

bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes one character at text[i] and moves `i` past it; false when none starts there.
bool decode_utf8(std::string_view text, size_t& i, char32_t& cp) {
    size_t len = 0;
    if (!utf8_decode_at(text, i, cp, len)) return false;
    i += len;
    return true;
}

Result<char32_t> read_hex4(JsonReader& r) {
    if (r.text.size() - r.pos < 4) return fail_at(r, "truncated \\u escape");
    char32_t v = 0;
    for (int k = 0; k < 4; ++k) {
        const int h = hex_value(r.text[r.pos + k]);
        if (h < 0) return fail_at(r, "invalid \\u escape");
        v = (v << 4) | static_cast<char32_t>(h);
    }
    r.pos += 4;
    return v;
}

// Reads "-"? digits, with JSON's no-leading-zero rule; the magnitude must fit 64 bits.
struct IntegerText {
    bool negative = false;
    uint64_t magnitude = 0;
};

Result<IntegerText> read_integer(JsonReader& r) {
    json_skip_ws(r);
    IntegerText v;
    const size_t start = r.pos;
    if (r.pos < r.text.size() && r.text[r.pos] == '-') {
        v.negative = true;
        ++r.pos;
    }
    if (r.pos >= r.text.size() || !is_digit(r.text[r.pos])) {
        r.pos = start;
        return fail_at(r, "expected an integer");
    }
    if (r.text[r.pos] == '0') {
        ++r.pos;
        if (r.pos < r.text.size() && is_digit(r.text[r.pos])) return fail_at(r, "number with a leading zero");
    } else {
        while (r.pos < r.text.size() && is_digit(r.text[r.pos])) {
            const uint64_t d = static_cast<uint64_t>(r.text[r.pos] - '0');
            if (v.magnitude > (UINT64_MAX - d) / 10) return fail_at(r, "integer out of range");
            v.magnitude = v.magnitude * 10 + d;
            ++r.pos;
        }
    }
    if (r.pos < r.text.size()) {
        const char c = r.text[r.pos];
        if (c == '.' || c == 'e' || c == 'E') return fail_at(r, "expected an integer, found a fraction or exponent");
    }
    return v;
}

Status skip_number(JsonReader& r) {
    const auto digits = [&] {
        const size_t from = r.pos;
        while (r.pos < r.text.size() && is_digit(r.text[r.pos])) ++r.pos;
        return r.pos > from;
    };
    if (r.pos < r.text.size() && r.text[r.pos] == '-') ++r.pos;
    if (r.pos >= r.text.size() || !is_digit(r.text[r.pos])) return fail_at(r, "invalid number");
    if (r.text[r.pos] == '0') {
        ++r.pos;
    } else {
        digits();
    }
    if (r.pos < r.text.size() && r.text[r.pos] == '.') {
        ++r.pos;
        if (!digits()) return fail_at(r, "invalid number");
    }
    if (r.pos < r.text.size() && (r.text[r.pos] == 'e' || r.text[r.pos] == 'E')) {
        ++r.pos;
        if (r.pos < r.text.size() && (r.text[r.pos] == '+' || r.text[r.pos] == '-')) ++r.pos;
        if (!digits()) return fail_at(r, "invalid number");
    }
    return {};
}

Status take_literal(JsonReader& r, std::string_view word) {
    if (r.text.substr(r.pos, word.size()) != word) return fail_at(r, "invalid literal");
    r.pos += word.size();
    return {};
}

}  // namespace

void json_skip_ws(JsonReader& r) {
    while (r.pos < r.text.size() && is_ws(r.text[r.pos])) ++r.pos;
}

JsonKind json_peek(JsonReader& r) {
    json_skip_ws(r);
    if (r.pos >= r.text.size()) return JsonKind::End;
    switch (r.text[r.pos]) {
        case '{': return JsonKind::Object;
        case '[': return JsonKind::Array;
        case '"': return JsonKind::String;
        case 't': return JsonKind::True;
        case 'f': return JsonKind::False;
        case 'n': return JsonKind::Null;
        case '-': return JsonKind::Number;
        default: return is_digit(r.text[r.pos]) ? JsonKind::Number : JsonKind::Invalid;
    }
}

Status json_open(JsonReader& r, char open) {
    json_skip_ws(r);
    if (r.pos >= r.text.size() || r.text[r.pos] != open) {
        return fail_at(r, open == '{' ? "expected an object" : "expected an array");
    }
    if (r.depth >= kMaxJsonDepth) return fail_at(r, "nesting too deep");
    ++r.pos;
    ++r.depth;
    return {};
}

Result<bool> json_array_next(JsonReader& r, bool first) {
    json_skip_ws(r);
    if (r.pos >= r.text.size()) return fail_at(r, "unexpected end inside an array");
    const char c = r.text[r.pos];
    if (c == ']') {
        ++r.pos;
        --r.depth;
        return false;
    }
    if (first) return true;
    if (c != ',') return fail_at(r, "expected ',' or ']'");
    ++r.pos;
    json_skip_ws(r);
    if (r.pos < r.text.size() && r.text[r.pos] == ']') return fail_at(r, "trailing comma");
    return true;
}

Result<bool> json_object_next(JsonReader& r, bool first, std::string& name) {
    json_skip_ws(r);
    if (r.pos >= r.text.size()) return fail_at(r, "unexpected end inside an object");
    const char c = r.text[r.pos];
    if (c == '}') {
        ++r.pos;
        --r.depth;
        return false;
    }
    if (!first) {
        if (c != ',') return fail_at(r, "expected ',' or '}'");
        ++r.pos;
        json_skip_ws(r);
        if (r.pos < r.text.size() && r.text[r.pos] == '}') return fail_at(r, "trailing comma");
    }
    if (json_peek(r) != JsonKind::String) return fail_at(r, "expected a member name");
    auto key = json_read_string(r);
    if (!key) return forward_error(std::move(key.error()));
    name = std::move(*key);
    json_skip_ws(r);
    if (r.pos >= r.text.size() || r.text[r.pos] != ':') return fail_at(r, "expected ':'");
    ++r.pos;
    return true;
}

Result<std::string> json_read_string(JsonReader& r) {
    json_skip_ws(r);
    if (r.pos >= r.text.size() || r.text[r.pos] != '"') return fail_at(r, "expected a string");
    ++r.pos;
    std::string out;
    while (true) {
        // Copy a run of plain bytes at once.
        const size_t run = r.pos;
        while (r.pos < r.text.size()) {
            const auto b = static_cast<uint8_t>(r.text[r.pos]);
            if (b == '"' || b == '\\' || b < 0x20 || b >= 0x80) break;
            ++r.pos;
        }
        out.append(r.text.substr(run, r.pos - run));
        if (r.pos >= r.text.size()) return fail_at(r, "unterminated string");
        const auto b = static_cast<uint8_t>(r.text[r.pos]);
        if (b == '"') {
            ++r.pos;
            return out;
        }
        if (b < 0x20) return fail_at(r, "control character in string");
        if (b >= 0x80) {
            const size_t from = r.pos;
            char32_t cp = 0;
            if (!decode_utf8(r.text, r.pos, cp)) return fail_at(r, "invalid UTF-8 in string");
            out.append(r.text.substr(from, r.pos - from));
            continue;
        }
        // Escape.
        ++r.pos;
        if (r.pos >= r.text.size()) return fail_at(r, "unterminated string");
        const char e = r.text[r.pos++];
        switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                auto hi = read_hex4(r);
                if (!hi) return forward_error(std::move(hi.error()));
                char32_t cp = *hi;
                if (cp >= 0xDC00 && cp <= 0xDFFF) return fail_at(r, "unpaired surrogate escape");
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (r.text.substr(r.pos, 2) != "\\u") return fail_at(r, "unpaired surrogate escape");
                    r.pos += 2;
                    auto lo = read_hex4(r);
                    if (!lo) return forward_error(std::move(lo.error()));
                    if (*lo < 0xDC00 || *lo > 0xDFFF) return fail_at(r, "unpaired surrogate escape");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (*lo - 0xDC00);
                }
                append_utf8(out, cp);
                break;
            }
            default: --r.pos; return fail_at(r, "invalid escape");
        }
    }
}

Result<bool> json_read_bool(JsonReader& r) {
    switch (json_peek(r)) {
        case JsonKind::True:
            if (auto s = take_literal(r, "true"); !s) return forward_error(std::move(s.error()));
            return true;
        case JsonKind::False:
            if (auto s = take_literal(r, "false"); !s) return forward_error(std::move(s.error()));
            return false;
        default: return fail_at(r, "expected true or false");
    }
}

bool json_take_null(JsonReader& r) {
    if (json_peek(r) != JsonKind::Null || r.text.substr(r.pos, 4) != "null") return false;
    r.pos += 4;
    return true;
}

Result<uint64_t> json_read_uint(JsonReader& r, uint64_t max) {
    json_skip_ws(r);
    const size_t start = r.pos;
    auto v = read_integer(r);
    if (!v) return forward_error(std::move(v.error()));
    if (v->negative && v->magnitude != 0) {
        r.pos = start;
        return fail_at(r, "negative value for an unsigned member");
    }
    if (v->magnitude > max) {
        r.pos = start;
        return fail_at(r, fmt::format("integer larger than {}", max));
    }
    return v->magnitude;
}

Result<int64_t> json_read_int(JsonReader& r, int64_t min, int64_t max) {
    json_skip_ws(r);
    const size_t start = r.pos;
    auto v = read_integer(r);
    if (!v) return forward_error(std::move(v.error()));
    // The magnitude is checked against 64 bits before any signed value is formed.
    constexpr uint64_t kMinMagnitude = static_cast<uint64_t>(INT64_MAX) + 1;
    bool fits = v->negative ? v->magnitude <= kMinMagnitude : v->magnitude <= static_cast<uint64_t>(INT64_MAX);
    int64_t value = 0;
    if (fits) {
        if (!v->negative) {
            value = static_cast<int64_t>(v->magnitude);
        } else if (v->magnitude == kMinMagnitude) {
            value = INT64_MIN;
        } else {
            value = -static_cast<int64_t>(v->magnitude);
        }
        fits = value >= min && value <= max;
    }
    if (!fits) {
        r.pos = start;
        return fail_at(r, fmt::format("integer outside {}..{}", min, max));
    }
    return value;
}

Result<unsigned __int128> json_read_uint128(JsonReader& r) {
    json_skip_ws(r);
    const size_t start = r.pos;
    bool negative = false;
    if (r.pos < r.text.size() && r.text[r.pos] == '-') {
        negative = true;
        ++r.pos;
    }
    if (r.pos >= r.text.size() || !is_digit(r.text[r.pos])) {
        r.pos = start;
        return fail_at(r, "expected an integer");
    }
    unsigned __int128 value = 0;
    if (r.text[r.pos] == '0') {
        ++r.pos;
        if (r.pos < r.text.size() && is_digit(r.text[r.pos])) return fail_at(r, "number with a leading zero");
    } else {
        constexpr unsigned __int128 kMax = ~static_cast<unsigned __int128>(0);
        while (r.pos < r.text.size() && is_digit(r.text[r.pos])) {
            const auto d = static_cast<unsigned __int128>(r.text[r.pos] - '0');
            if (value > (kMax - d) / 10) {
                r.pos = start;
                return fail_at(r, "integer larger than 2^128 - 1");
            }
            value = value * 10 + d;
            ++r.pos;
        }
    }
    if (r.pos < r.text.size()) {
        const char c = r.text[r.pos];
        if (c == '.' || c == 'e' || c == 'E') return fail_at(r, "expected an integer, found a fraction or exponent");
    }
    if (negative && value != 0) {
        r.pos = start;
        return fail_at(r, "negative value for an unsigned member");
    }
    return value;
}

Status json_skip_value(JsonReader& r) {
    switch (json_peek(r)) {
        case JsonKind::Object: {
            if (auto s = json_open(r, '{'); !s) return s;
            std::string name;
            for (bool first = true;; first = false) {
                auto more = json_object_next(r, first, name);
                if (!more) return forward_error(std::move(more.error()));
                if (!*more) return {};
                if (auto s = json_skip_value(r); !s) return s;
            }
        }
        case JsonKind::Array: {
            if (auto s = json_open(r, '['); !s) return s;
            for (bool first = true;; first = false) {
                auto more = json_array_next(r, first);
                if (!more) return forward_error(std::move(more.error()));
                if (!*more) return {};
                if (auto s = json_skip_value(r); !s) return s;
            }
        }
        case JsonKind::String: {
            auto s = json_read_string(r);
            if (!s) return forward_error(std::move(s.error()));
            return {};
        }
        case JsonKind::Number: return skip_number(r);
        case JsonKind::True: return take_literal(r, "true");
        case JsonKind::False: return take_literal(r, "false");
        case JsonKind::Null: return take_literal(r, "null");
        case JsonKind::End: return fail_at(r, "unexpected end of input");
        case JsonKind::Invalid: break;
    }
    return fail_at(r, "unexpected character");
}

Status json_expect_end(JsonReader& r) {
    json_skip_ws(r);
    if (r.pos != r.text.size()) return fail_at(r, "trailing characters");
    return {};
}

namespace {
void write_line_break(JsonWriter& w) {
    w.out += '\n';
    for (int i = 0; i < w.depth; ++i) w.out += w.indent_unit;
}
}  // namespace

void json_write_open(JsonWriter& w, char open) {
    w.out += open;
    ++w.depth;
    w.has_member = false;
}

void json_write_close(JsonWriter& w, char close) {
    --w.depth;
    if (w.has_member) write_line_break(w);
    w.out += close;
    // The closed container was itself a member of its parent.
    w.has_member = true;
}

void json_write_element(JsonWriter& w) {
    if (w.has_member) w.out += ',';
    write_line_break(w);
    w.has_member = true;
}

void json_write_key(JsonWriter& w, std::string_view key) {
    json_write_element(w);
    json_write_string(w, key);
    w.out += ": ";
}

void json_write_string(JsonWriter& w, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    w.out += '"';
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<uint8_t>(text[i]);
        if (b >= 0x80) {
            // Invalid UTF-8 would make a file the reader refuses: write U+FFFD in its place.
            const size_t from = i;
            char32_t cp = 0;
            if (decode_utf8(text, i, cp)) {
                w.out.append(text.substr(from, i - from));
            } else {
                w.out += "\xEF\xBF\xBD";
                i = from + 1;
            }
            continue;
        }
        ++i;
        switch (b) {
            case '"': w.out += "\\\""; break;
            case '\\': w.out += "\\\\"; break;
            case '\b': w.out += "\\b"; break;
            case '\f': w.out += "\\f"; break;
            case '\n': w.out += "\\n"; break;
            case '\r': w.out += "\\r"; break;
            case '\t': w.out += "\\t"; break;
            default:
                if (b < 0x20) {
                    w.out += "\\u00";
                    w.out += kHex[b >> 4];
                    w.out += kHex[b & 15];
                } else {
                    w.out += static_cast<char>(b);
                }
        }
    }
    w.out += '"';
}

void json_write_uint(JsonWriter& w, uint64_t value) { fmt::format_to(std::back_inserter(w.out), "{}", value); }
void json_write_uint128(JsonWriter& w, unsigned __int128 value) {
    char digits[40];  // 2^128 - 1 has 39 digits
    size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value != 0);
    while (n > 0) w.out += digits[--n];
}
void json_write_int(JsonWriter& w, int64_t value) { fmt::format_to(std::back_inserter(w.out), "{}", value); }
void json_write_bool(JsonWriter& w, bool value) { w.out += value ? "true" : "false"; }
void json_write_null(JsonWriter& w) { w.out += "null"; }

}  // namespace zo

// JSON tokenizer, value kinds and the record layer's messages.
#include "ox_formats/ox_json_reader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "platform/utf8.h"

namespace zo {

namespace {

bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool fail_eof(OxJsonReader& r, const char* what) { return ox_json_fail(r, fmt::format("EOF while parsing {}", what)); }

// Shortest text of a double that reads back the same, always with a decimal point or exponent.
std::string float_text(double v) {
    std::string s = fmt::format("{}", v);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

struct Number {
    enum Kind { UInt, NegInt, Float } kind = UInt;
    uint64_t u = 0;      // magnitude for UInt and NegInt
    double f = 0.0;      // value for Float
    bool integer_literal = false;  // written without fraction or exponent
    std::string_view text;
};

// Value of a finite decimal literal that std::from_chars finds out of range: +-inf or +-0.
double out_of_range_value(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    size_t i = negative ? 1 : 0;
    // Decimal exponent of the first significant digit.
    int64_t lead = 0;
    bool seen_sig = false;
    int64_t int_digits = 0, frac_zeros = 0;
    for (; i < text.size() && is_digit(text[i]); ++i) {
        if (text[i] != '0') seen_sig = true;
        if (seen_sig) ++int_digits;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && is_digit(text[i]); ++i) {
            if (!seen_sig) {
                if (text[i] != '0') seen_sig = true;
                else ++frac_zeros;
            }
        }
    }
    int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) eneg = text[i++] == '-';
        for (; i < text.size() && is_digit(text[i]); ++i) {
            if (exponent < (int64_t{1} << 40)) exponent = exponent * 10 + (text[i] - '0');
        }
        if (eneg) exponent = -exponent;
    }
    lead = int_digits > 0 ? int_digits + exponent : exponent - frac_zeros;
    const double mag = lead > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -mag : mag;
}

bool scan_number(OxJsonReader& r, Number& n) {
    const char* start = r.p;
    const char* q = r.p;
    const bool negative = q < r.end && *q == '-';
    if (negative) ++q;
    if (q >= r.end || !is_digit(*q)) {
        r.p = q;
        return ox_json_fail(r, "invalid number");
    }
    if (*q == '0') {
        ++q;
    } else {
        while (q < r.end && is_digit(*q)) ++q;
    }
    const char* int_end = q;
    bool has_frac = false, has_exp = false;
    if (q < r.end && *q == '.') {
        ++q;
        if (q >= r.end || !is_digit(*q)) {
            r.p = q;
            return ox_json_fail(r, "invalid number");
        }
        while (q < r.end && is_digit(*q)) ++q;
        has_frac = true;
    }
    if (q < r.end && (*q == 'e' || *q == 'E')) {
        ++q;
        if (q < r.end && (*q == '+' || *q == '-')) ++q;
        if (q >= r.end || !is_digit(*q)) {
            r.p = q;
            return ox_json_fail(r, "invalid number");
        }
        while (q < r.end && is_digit(*q)) ++q;
        has_exp = true;
    }
    r.p = q;
    n.text = std::string_view(start, static_cast<size_t>(q - start));
    n.integer_literal = !has_frac && !has_exp;
    if (n.integer_literal) {
        const char* digits = start + (negative ? 1 : 0);
        uint64_t u = 0;
        auto [ptr, ec] = std::from_chars(digits, int_end, u);
        if (ec == std::errc() && ptr == int_end) {
            constexpr uint64_t neg_limit = uint64_t{1} << 63;
            if (!negative) {
                n.kind = Number::UInt;
                n.u = u;
                return true;
            }
            if (u <= neg_limit) {
                n.kind = u == 0 ? Number::UInt : Number::NegInt;
                n.u = u;
                return true;
            }
        }
        // Integers beyond 64 bits carry on as floating point.
    }
    n.kind = Number::Float;
    double f = 0.0;
    auto [ptr, ec] = std::from_chars(start, q, f);
    if (ec == std::errc::result_out_of_range) {
        f = out_of_range_value(n.text);
    } else if (ec != std::errc() || ptr != q) {
        return ox_json_fail(r, "invalid number");
    }
    n.f = f;
    return true;
}

uint32_t read_hex4(const char* s, bool& ok) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = s[i];
        v <<= 4;
        if (c >= '0' && c <= '9') v |= static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') v |= static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') v |= static_cast<uint32_t>(c - 'A' + 10);
        else ok = false;
    }
    return v;
}


// Length of the valid UTF-8 sequence at s (at most n bytes available), or 0 when invalid.
size_t utf8_sequence(const unsigned char* s, size_t n) {
    const unsigned char c = s[0];
    size_t len = 0;
    uint32_t min = 0, cp = 0;
    if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; min = 0x80; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; min = 0x800; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; min = 0x10000; }
    else return 0;
    if (n < len) return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Reads a string token (r.p at the opening quote). When the string has no escapes, `view` points
// into the input and `decoded` is untouched; otherwise `view` points into `decoded`.
bool scan_string(OxJsonReader& r, std::string_view& view, std::string& decoded) {
    ++r.p;  // opening quote
    const char* start = r.p;
    bool escaped = false;
    for (;;) {
        if (r.p >= r.end) return fail_eof(r, "a string");
        const unsigned char c = static_cast<unsigned char>(*r.p);
        if (c == '"') break;
        if (c == '\\') {
            if (!escaped) {
                decoded.assign(start, r.p);
                escaped = true;
            }
            ++r.p;
            if (r.p >= r.end) return fail_eof(r, "a string");
            const char e = *r.p++;
            switch (e) {
                case '"': decoded += '"'; break;
                case '\\': decoded += '\\'; break;
                case '/': decoded += '/'; break;
                case 'b': decoded += '\b'; break;
                case 'f': decoded += '\f'; break;
                case 'n': decoded += '\n'; break;
                case 'r': decoded += '\r'; break;
                case 't': decoded += '\t'; break;
                case 'u': {
                    if (r.end - r.p < 4) return fail_eof(r, "a string");
                    bool ok = true;
                    uint32_t cp = read_hex4(r.p, ok);
                    if (!ok) return ox_json_fail(r, "invalid escape");
                    r.p += 4;
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return ox_json_fail(r, "lone trailing surrogate in hex escape");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (r.end - r.p < 6 || r.p[0] != '\\' || r.p[1] != 'u')
                            return ox_json_fail(r, "unexpected end of hex escape");
                        const uint32_t lo = read_hex4(r.p + 2, ok);
                        if (!ok) return ox_json_fail(r, "invalid escape");
                        if (lo < 0xDC00 || lo > 0xDFFF) return ox_json_fail(r, "lone leading surrogate in hex escape");
                        r.p += 6;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    }
                    append_utf8(decoded, cp);
                    break;
                }
                default: return ox_json_fail(r, "invalid escape");
            }
            continue;
        }
        if (c < 0x20) return ox_json_fail(r, "control character (\\u0000-\\u001F) found while parsing a string");
        if (c < 0x80) {
            if (escaped) decoded += static_cast<char>(c);
            ++r.p;
            continue;
        }
        const size_t len = utf8_sequence(reinterpret_cast<const unsigned char*>(r.p), static_cast<size_t>(r.end - r.p));
        if (len == 0) return ox_json_fail(r, "invalid unicode code point");
        if (escaped) decoded.append(r.p, len);
        r.p += len;
    }
    view = escaped ? std::string_view(decoded) : std::string_view(start, static_cast<size_t>(r.p - start));
    ++r.p;  // closing quote
    return true;
}

bool scan_literal(OxJsonReader& r, std::string_view word) {
    if (static_cast<size_t>(r.end - r.p) < word.size()) {
        r.p = r.end;
        return fail_eof(r, "a value");
    }
    if (std::memcmp(r.p, word.data(), word.size()) != 0) return ox_json_fail(r, "expected ident");
    r.p += word.size();
    return true;
}

bool enter(OxJsonReader& r) {
    ++r.p;
    if (++r.depth > r.max_depth) return ox_json_fail(r, "recursion limit exceeded");
    return true;
}

// Reads the next scalar token and describes it for an invalid-type message; containers are
// described without being consumed.
bool describe_next(OxJsonReader& r, std::string& found) {
    char c = 0;
    if (!ox_json_peek_value(r, c)) return false;
    switch (c) {
        case 'n':
            if (!scan_literal(r, "null")) return false;
            found = "null";
            return true;
        case 't':
            if (!scan_literal(r, "true")) return false;
            found = "boolean `true`";
            return true;
        case 'f':
            if (!scan_literal(r, "false")) return false;
            found = "boolean `false`";
            return true;
        case '"': {
            std::string_view v;
            std::string tmp;
            if (!scan_string(r, v, tmp)) return false;
            found = fmt::format("string \"{}\"", v);
            return true;
        }
        case '[': found = "sequence"; return true;
        case '{': found = "map"; return true;
        default: break;
    }
    if (c == '-' || is_digit(c)) {
        Number n;
        if (!scan_number(r, n)) return false;
        if (n.kind == Number::UInt) found = fmt::format("integer `{}`", n.u);
        else if (n.kind == Number::NegInt) found = fmt::format("integer `-{}`", n.u);
        else found = fmt::format("floating point `{}`", float_text(n.f));
        return true;
    }
    ++r.p;
    return ox_json_fail(r, "expected value");
}

template <typename I>
bool read_integer(OxJsonReader& r, I& out, std::string_view type_name) {
    char c = 0;
    if (!ox_json_peek_value(r, c)) return false;
    if (c != '-' && !is_digit(c)) return ox_json_invalid_type(r, type_name);
    Number n;
    if (!scan_number(r, n)) return false;
    if (n.kind == Number::Float) {
        if (n.integer_literal)
            return ox_json_fail(r, fmt::format("invalid value: integer `{}`, expected {}", n.text, type_name));
        return ox_json_fail(r, fmt::format("invalid type: floating point `{}`, expected {}", float_text(n.f), type_name));
    }
    if (n.kind == Number::NegInt) {
        if constexpr (std::is_signed_v<I>) {
            if (n.u <= static_cast<uint64_t>(std::numeric_limits<I>::max()) + 1) {
                out = static_cast<I>(-static_cast<int64_t>(n.u - 1) - 1);
                return true;
            }
        }
        return ox_json_fail(r, fmt::format("invalid value: integer `-{}`, expected {}", n.u, type_name));
    }
    if (n.u > static_cast<uint64_t>(std::numeric_limits<I>::max()))
        return ox_json_fail(r, fmt::format("invalid value: integer `{}`, expected {}", n.u, type_name));
    out = static_cast<I>(n.u);
    return true;
}

// Nearest f32 of a double; beyond the f32 range (from the rounding midpoint on) an infinity.
float narrow_to_f32(double d) {
    constexpr double midpoint = 0x1.ffffffp127;
    if (d >= midpoint) return std::numeric_limits<float>::infinity();
    if (d <= -midpoint) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

template <int N, typename V>
bool read_floats(OxJsonReader& r, V& out) {
    static constexpr std::string_view kExpected[] = {"", "", "an array of length 2", "an array of length 3",
                                                     "an array of length 4"};
    if (!ox_json_array_begin(r, kExpected[N])) return false;
    bool first = true;
    for (int i = 0; i < N; ++i) {
        bool has = false;
        if (!ox_json_array_next(r, first, has)) return false;
        if (!has) return ox_json_fail_invalid_length(r, static_cast<size_t>(i), kExpected[N]);
        if (!ox_json_read(r, out[i])) return false;
    }
    return ox_json_array_end(r);
}

void write_float(OxJsonWriter& w, float v) {
    // JSON has no infinities: 1e39 reads back as one; NaN is written as 0.
    if (std::isnan(v)) v = 0.0f;
    if (std::isinf(v)) {
        w.out += v > 0 ? "1e39" : "-1e39";
        return;
    }
    w.out += fmt::format("{}", v);
}

}  // namespace

OxJsonReader ox_json_reader(std::span<const uint8_t> bytes) {
    OxJsonReader r;
    r.begin = reinterpret_cast<const char*>(bytes.data());
    r.p = r.begin;
    r.end = r.begin + bytes.size();
    return r;
}

OxJsonReader ox_json_reader(std::string_view text) {
    return ox_json_reader(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool ox_json_fail(OxJsonReader& r, std::string message) {
    if (r.error_at == nullptr) {
        r.error = std::move(message);
        r.error_at = r.p;
    }
    return false;
}

Error ox_json_error(const OxJsonReader& r) {
    const char* at = r.error_at ? r.error_at : r.p;
    size_t line = 1;
    const char* line_start = r.begin;
    for (const char* q = r.begin; q < at; ++q) {
        if (*q == '\n') {
            ++line;
            line_start = q + 1;
        }
    }
    const std::string& msg = r.error.empty() ? std::string("invalid JSON") : r.error;
    return Error{fmt::format("{} at line {} column {}", msg, line, at - line_start), {}, 0};
}

void ox_json_skip_ws(OxJsonReader& r) {
    while (r.p < r.end && is_ws(*r.p)) ++r.p;
}

bool ox_json_peek_value(OxJsonReader& r, char& c) {
    ox_json_skip_ws(r);
    if (r.p >= r.end) return fail_eof(r, "a value");
    c = *r.p;
    return true;
}

bool ox_json_skip_value(OxJsonReader& r) {
    char c = 0;
    if (!ox_json_peek_value(r, c)) return false;
    switch (c) {
        case 'n': return scan_literal(r, "null");
        case 't': return scan_literal(r, "true");
        case 'f': return scan_literal(r, "false");
        case '"': {
            std::string_view v;
            std::string tmp;
            return scan_string(r, v, tmp);
        }
        case '[': {
            if (!enter(r)) return false;
            bool first = true;
            for (;;) {
                bool has = false;
                if (!ox_json_array_next(r, first, has)) return false;
                if (!has) return true;
                if (!ox_json_skip_value(r)) return false;
            }
        }
        case '{': {
            if (!enter(r)) return false;
            bool first = true;
            for (;;) {
                bool has = false;
                std::string_view key;
                if (!ox_json_object_next(r, first, has, key)) return false;
                if (!has) return true;
                if (!ox_json_skip_value(r)) return false;
            }
        }
        default: break;
    }
    if (c == '-' || is_digit(c)) {
        Number n;
        return scan_number(r, n);
    }
    ++r.p;
    return ox_json_fail(r, "expected value");
}

bool ox_json_expect_end(OxJsonReader& r) {
    ox_json_skip_ws(r);
    if (r.p != r.end) {
        ++r.p;
        return ox_json_fail(r, "trailing characters");
    }
    return true;
}

bool ox_json_invalid_type(OxJsonReader& r, std::string_view expected) {
    std::string found;
    if (!describe_next(r, found)) return false;
    return ox_json_fail(r, fmt::format("invalid type: {}, expected {}", found, expected));
}

bool ox_json_array_begin(OxJsonReader& r, std::string_view expected) {
    char c = 0;
    if (!ox_json_peek_value(r, c)) return false;
    if (c != '[') return ox_json_invalid_type(r, expected);
    return enter(r);
}

bool ox_json_array_next(OxJsonReader& r, bool& first, bool& has) {
    ox_json_skip_ws(r);
    if (r.p >= r.end) return fail_eof(r, "a list");
    if (*r.p == ']') {
        ++r.p;
        --r.depth;
        has = false;
        return true;
    }
    if (first) {
        first = false;
        has = true;
        return true;
    }
    if (*r.p != ',') {
        ++r.p;
        return ox_json_fail(r, "expected `,` or `]`");
    }
    ++r.p;
    ox_json_skip_ws(r);
    if (r.p < r.end && *r.p == ']') {
        ++r.p;
        return ox_json_fail(r, "trailing comma");
    }
    has = true;
    return true;
}

bool ox_json_array_end(OxJsonReader& r) {
    ox_json_skip_ws(r);
    if (r.p >= r.end) return fail_eof(r, "a list");
    if (*r.p == ']') {
        ++r.p;
        --r.depth;
        return true;
    }
    if (*r.p == ',') {
        ++r.p;
        ox_json_skip_ws(r);
        if (r.p < r.end && *r.p == ']') {
            ++r.p;
            return ox_json_fail(r, "trailing comma");
        }
        return ox_json_fail(r, "trailing characters");
    }
    ++r.p;
    return ox_json_fail(r, "expected `,` or `]`");
}

bool ox_json_object_begin(OxJsonReader& r, std::string_view expected) {
    char c = 0;
    if (!ox_json_peek_value(r, c)) return false;
    if (c != '{') return ox_json_invalid_type(r, expected);
    return enter(r);
}

bool ox_json_object_next(OxJsonReader& r, bool& first, bool& has, std::string_view& key) {
    ox_json_skip_ws(r);
    if (r.p >= r.end) return fail_eof(r, "an object");
    if (*r.p == '}') {
        ++r.p;
        --r.depth;
        has = false;
        return true;
    }
    if (!first) {
        if (*r.p != ',') {
            ++r.p;
            return ox_json_fail(r, "expected `,` or `}`");
        }
        ++r.p;
        ox_json_skip_ws(r);
        if (r.p < r.end && *r.p == '}') {
            ++r.p;
            return ox_json_fail(r, "trailing comma");
        }
    }
    first = false;
    if (r.p >= r.end) return fail_eof(r, "an object");
    if (*r.p != '"') {
        ++r.p;
        return ox_json_fail(r, "key must be a string");
    }
    if (!scan_string(r, key, r.scratch)) return false;
    ox_json_skip_ws(r);
    if (r.p >= r.end) return fail_eof(r, "an object");
    if (*r.p != ':') {
        ++r.p;
        return ox_json_fail(r, "expected `:`");
    }
    ++r.p;
    has = true;
    return true;
}

bool ox_json_read(OxJsonReader& r, bool& out) {
    char c = 0;
    if (!ox_json_peek_value(r, c)) return false;
    if (c == 't' && r.end - r.p >= 4 && std::memcmp(r.p, "true", 4) == 0) {
        r.p += 4;
        out = true;
        return true;
    }
    if (c == 'f' && r.end - r.p >= 5 && std::memcmp(r.p, "false", 5) == 0) {
        r.p += 5;
        out = false;
        return true;
    }
    return ox_json_invalid_type(r, "a boolean");
}

bool ox_json_read(OxJsonReader& r, float& out) {
    char c = 0;
    if (!ox_json_peek_value(r, c)) return false;
    if (c != '-' && !is_digit(c)) return ox_json_invalid_type(r, "f32");
    Number n;
    if (!scan_number(r, n)) return false;
    // Integers convert directly; everything else goes through f64.
    if (n.kind == Number::UInt) out = static_cast<float>(n.u);
    else if (n.kind == Number::NegInt) out = -static_cast<float>(n.u);
    else out = narrow_to_f32(n.f);
    return true;
}

bool ox_json_read(OxJsonReader& r, uint8_t& out) { return read_integer(r, out, "u8"); }
bool ox_json_read(OxJsonReader& r, uint16_t& out) { return read_integer(r, out, "u16"); }
bool ox_json_read(OxJsonReader& r, uint32_t& out) { return read_integer(r, out, "u32"); }
bool ox_json_read(OxJsonReader& r, uint64_t& out) { return read_integer(r, out, "u64"); }
bool ox_json_read(OxJsonReader& r, int32_t& out) { return read_integer(r, out, "i32"); }

bool ox_json_read(OxJsonReader& r, std::string& out) {
    char c = 0;
    if (!ox_json_peek_value(r, c)) return false;
    if (c != '"') return ox_json_invalid_type(r, "a string");
    std::string_view v;
    if (!scan_string(r, v, out)) return false;
    if (v.data() != out.data()) out.assign(v);
    return true;
}

bool ox_json_read(OxJsonReader& r, std::optional<std::string>& out) {
    char c = 0;
    if (!ox_json_peek_value(r, c)) return false;
    if (c == 'n') {
        if (!scan_literal(r, "null")) return false;
        out.reset();
        return true;
    }
    if (c != '"') return ox_json_invalid_type(r, "a string");
    std::string s;
    if (!ox_json_read(r, s)) return false;
    out = std::move(s);
    return true;
}

bool ox_json_read(OxJsonReader& r, glm::vec2& out) { return read_floats<2>(r, out); }
bool ox_json_read(OxJsonReader& r, glm::vec3& out) { return read_floats<3>(r, out); }
bool ox_json_read(OxJsonReader& r, glm::vec4& out) { return read_floats<4>(r, out); }

bool ox_json_read(OxJsonReader& r, glm::mat4& out) {
    if (!ox_json_array_begin(r, "an array of length 4")) return false;
    bool first = true;
    for (int i = 0; i < 4; ++i) {
        bool has = false;
        if (!ox_json_array_next(r, first, has)) return false;
        if (!has) return ox_json_fail_invalid_length(r, static_cast<size_t>(i), "an array of length 4");
        if (!ox_json_read(r, out[i])) return false;
    }
    return ox_json_array_end(r);
}

bool ox_json_read_enum(OxJsonReader& r, std::span<const std::string_view> names, std::string_view enum_name,
                    size_t& index) {
    char c = 0;
    if (!ox_json_peek_value(r, c)) return false;
    std::string_view name;
    bool object_form = false;
    std::string storage;
    if (c == '"') {
        if (!scan_string(r, name, storage)) return false;
    } else if (c == '{') {
        if (!enter(r)) return false;
        bool first = true, has = false;
        if (!ox_json_object_next(r, first, has, name)) return false;
        if (!has) return ox_json_fail(r, "expected value");
        storage.assign(name);
        name = storage;
        object_form = true;
    } else {
        return ox_json_invalid_type(r, fmt::format("enum {}", enum_name));
    }
    size_t i = 0;
    while (i < names.size() && names[i] != name) ++i;
    if (i == names.size()) {
        std::string expected;
        if (names.size() == 2) {
            expected = fmt::format("`{}` or `{}`", names[0], names[1]);
        } else {
            expected = "one of ";
            for (size_t k = 0; k < names.size(); ++k) {
                if (k) expected += ", ";
                expected += fmt::format("`{}`", names[k]);
            }
        }
        return ox_json_fail(r, fmt::format("unknown variant `{}`, expected {}", name, expected));
    }
    if (object_form) {
        char v = 0;
        if (!ox_json_peek_value(r, v)) return false;
        if (v != 'n') return ox_json_invalid_type(r, "unit");
        if (!scan_literal(r, "null")) return false;
        ox_json_skip_ws(r);
        if (r.p >= r.end) return fail_eof(r, "an object");
        if (*r.p != '}') {
            ++r.p;
            return ox_json_fail(r, "expected value");
        }
        ++r.p;
        --r.depth;
    }
    index = i;
    return true;
}

bool ox_json_fail_missing_field(OxJsonReader& r, std::string_view key) {
    return ox_json_fail(r, fmt::format("missing field `{}`", key));
}

bool ox_json_fail_duplicate_field(OxJsonReader& r, std::string_view key) {
    return ox_json_fail(r, fmt::format("duplicate field `{}`", key));
}

bool ox_json_fail_invalid_length(OxJsonReader& r, size_t position, std::string_view expected) {
    return ox_json_fail(r, fmt::format("invalid length {}, expected {}", position, expected));
}

std::string ox_json_struct_length_text(std::string_view name, size_t count) {
    return fmt::format("struct {} with {} elements", name, count);
}

std::string ox_json_struct_text(std::string_view name) { return fmt::format("struct {}", name); }

// ---- Writing ----

void ox_json_write(OxJsonWriter& w, bool v) { w.out += v ? "true" : "false"; }
void ox_json_write(OxJsonWriter& w, float v) { write_float(w, v); }
void ox_json_write(OxJsonWriter& w, uint8_t v) { w.out += fmt::format("{}", v); }
void ox_json_write(OxJsonWriter& w, uint16_t v) { w.out += fmt::format("{}", v); }
void ox_json_write(OxJsonWriter& w, uint32_t v) { w.out += fmt::format("{}", v); }
void ox_json_write(OxJsonWriter& w, uint64_t v) { w.out += fmt::format("{}", v); }
void ox_json_write(OxJsonWriter& w, int32_t v) { w.out += fmt::format("{}", v); }

void ox_json_write(OxJsonWriter& w, std::string_view v) {
    w.out += '"';
    for (const char ch : v) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': w.out += "\\\""; break;
            case '\\': w.out += "\\\\"; break;
            case '\n': w.out += "\\n"; break;
            case '\r': w.out += "\\r"; break;
            case '\t': w.out += "\\t"; break;
            default:
                if (c < 0x20) w.out += fmt::format("\\u{:04x}", c);
                else w.out += ch;
        }
    }
    w.out += '"';
}

void ox_json_write(OxJsonWriter& w, const std::string& v) { ox_json_write(w, std::string_view(v)); }

void ox_json_write(OxJsonWriter& w, const std::optional<std::string>& v) {
    if (v) ox_json_write(w, std::string_view(*v));
    else w.out += "null";
}

namespace {
template <int N, typename V>
void write_floats(OxJsonWriter& w, const V& v) {
    w.out += '[';
    for (int i = 0; i < N; ++i) {
        if (i) w.out += ',';
        write_float(w, v[i]);
    }
    w.out += ']';
}
}  // namespace

void ox_json_write(OxJsonWriter& w, const glm::vec2& v) { write_floats<2>(w, v); }
void ox_json_write(OxJsonWriter& w, const glm::vec3& v) { write_floats<3>(w, v); }
void ox_json_write(OxJsonWriter& w, const glm::vec4& v) { write_floats<4>(w, v); }

void ox_json_write(OxJsonWriter& w, const glm::mat4& v) {
    w.out += '[';
    for (int i = 0; i < 4; ++i) {
        if (i) w.out += ',';
        write_floats<4>(w, v[i]);
    }
    w.out += ']';
}

}  // namespace zo

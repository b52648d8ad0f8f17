// JSON tokenizer and the table-driven record layer shared by every asset-format record.
// A record is described once (name, fields in declaration order, each with a rule); the same table
// reads the object form and the array form and writes the object form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "platform/result.h"

namespace zo {

// Deepest nesting of objects and arrays that a document may have, unless its reader sets a
// smaller cap.
inline constexpr int kOxJsonMaxDepth = 128;

struct OxJsonReader {
    const char* begin = nullptr;
    const char* p = nullptr;
    const char* end = nullptr;
    int depth = 0;
    int max_depth = kOxJsonMaxDepth;   // deeper nesting fails with "recursion limit exceeded"
    std::string error;                 // set by the first failure
    const char* error_at = nullptr;    // position the failure is reported at
    std::string scratch;               // decoded text of an escaped key
};

OxJsonReader ox_json_reader(std::span<const uint8_t> bytes);
OxJsonReader ox_json_reader(std::string_view text);

// Records the failure (first one wins) and returns false, so readers can `return ox_json_fail(...)`.
bool ox_json_fail(OxJsonReader& r, std::string message);
// The failure as an error value: message + " at line L column C".
Error ox_json_error(const OxJsonReader& r);

void ox_json_skip_ws(OxJsonReader& r);
// Skips whitespace and looks at the next byte of a value; fails at the end of input.
bool ox_json_peek_value(OxJsonReader& r, char& c);
// Consumes the next value of any kind (still checked for syntax and depth).
bool ox_json_skip_value(OxJsonReader& r);
// After reading a top-level value: only whitespace may follow.
bool ox_json_expect_end(OxJsonReader& r);

// Fails with "invalid type: <what is next>, expected <expected>".
bool ox_json_invalid_type(OxJsonReader& r, std::string_view expected);

// Arrays. ox_json_array_begin consumes '[' (fails as invalid type otherwise). ox_json_array_next
// tells whether another element follows, consuming ',' and ']' ("trailing comma" on ",]").
bool ox_json_array_begin(OxJsonReader& r, std::string_view expected);
bool ox_json_array_next(OxJsonReader& r, bool& first, bool& has);
// After the last wanted element: ']' must follow ("trailing characters" for more elements).
bool ox_json_array_end(OxJsonReader& r);

// Objects. ox_json_object_next reads the next key and its ':'; `key` may point into r.scratch.
bool ox_json_object_begin(OxJsonReader& r, std::string_view expected);
bool ox_json_object_next(OxJsonReader& r, bool& first, bool& has, std::string_view& key);

// Value kinds.
bool ox_json_read(OxJsonReader& r, bool& out);
bool ox_json_read(OxJsonReader& r, float& out);
bool ox_json_read(OxJsonReader& r, uint8_t& out);
bool ox_json_read(OxJsonReader& r, uint16_t& out);
bool ox_json_read(OxJsonReader& r, uint32_t& out);
bool ox_json_read(OxJsonReader& r, uint64_t& out);
bool ox_json_read(OxJsonReader& r, int32_t& out);
bool ox_json_read(OxJsonReader& r, std::string& out);
bool ox_json_read(OxJsonReader& r, std::optional<std::string>& out);
bool ox_json_read(OxJsonReader& r, glm::vec2& out);
bool ox_json_read(OxJsonReader& r, glm::vec3& out);
bool ox_json_read(OxJsonReader& r, glm::vec4& out);
bool ox_json_read(OxJsonReader& r, glm::mat4& out);
template <typename T>
bool ox_json_read(OxJsonReader& r, std::vector<T>& out);
template <typename T>
bool ox_json_read(OxJsonReader& r, std::map<std::string, T, std::less<>>& out);

// Enumerations without data: the value is the index of the matching name.
bool ox_json_read_enum(OxJsonReader& r, std::span<const std::string_view> names, std::string_view enum_name,
                    size_t& index);

template <typename T>
bool ox_json_read(OxJsonReader& r, std::vector<T>& out) {
    if (!ox_json_array_begin(r, "a sequence")) return false;
    bool first = true;
    for (;;) {
        bool has = false;
        if (!ox_json_array_next(r, first, has)) return false;
        if (!has) return true;
        T& item = out.emplace_back();
        if (!ox_json_read(r, item)) return false;
    }
}

// A sorted map; a key given twice keeps the later value.
template <typename T>
bool ox_json_read(OxJsonReader& r, std::map<std::string, T, std::less<>>& out) {
    if (!ox_json_object_begin(r, "a map")) return false;
    bool first = true;
    for (;;) {
        bool has = false;
        std::string_view key;
        if (!ox_json_object_next(r, first, has, key)) return false;
        if (!has) return true;
        T value{};
        std::string k(key);
        if (!ox_json_read(r, value)) return false;
        out.insert_or_assign(std::move(k), std::move(value));
    }
}

// ---- Writing (development tools and tests only) ----

struct OxJsonWriter {
    std::string out;
};

void ox_json_write(OxJsonWriter& w, bool v);
void ox_json_write(OxJsonWriter& w, float v);
void ox_json_write(OxJsonWriter& w, uint8_t v);
void ox_json_write(OxJsonWriter& w, uint16_t v);
void ox_json_write(OxJsonWriter& w, uint32_t v);
void ox_json_write(OxJsonWriter& w, uint64_t v);
void ox_json_write(OxJsonWriter& w, int32_t v);
void ox_json_write(OxJsonWriter& w, std::string_view v);
void ox_json_write(OxJsonWriter& w, const std::string& v);
void ox_json_write(OxJsonWriter& w, const std::optional<std::string>& v);
void ox_json_write(OxJsonWriter& w, const glm::vec2& v);
void ox_json_write(OxJsonWriter& w, const glm::vec3& v);
void ox_json_write(OxJsonWriter& w, const glm::vec4& v);
void ox_json_write(OxJsonWriter& w, const glm::mat4& v);
template <typename T>
void ox_json_write(OxJsonWriter& w, const std::vector<T>& v);
template <typename T>
void ox_json_write(OxJsonWriter& w, const std::map<std::string, T, std::less<>>& v);

template <typename T>
void ox_json_write(OxJsonWriter& w, const std::vector<T>& v) {
    w.out += '[';
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) w.out += ',';
        ox_json_write(w, v[i]);
    }
    w.out += ']';
}

template <typename T>
void ox_json_write(OxJsonWriter& w, const std::map<std::string, T, std::less<>>& v) {
    w.out += '{';
    bool first = true;
    for (const auto& [key, value] : v) {
        if (!first) w.out += ',';
        first = false;
        ox_json_write(w, std::string_view(key));
        w.out += ':';
        ox_json_write(w, value);
    }
    w.out += '}';
}

// ---- Records ----

enum class OxJsonRule : uint8_t { Required, Optional, Default };

template <typename T>
struct OxJsonField {
    std::string_view key;
    OxJsonRule rule = OxJsonRule::Required;
    bool (*read)(OxJsonReader&, T&) = nullptr;
    void (*write)(OxJsonWriter&, const T&) = nullptr;
};

template <typename T>
struct OxJsonRecordDesc {
    std::string_view name;  // e.g. "OxMaterialDesc"
    std::span<const OxJsonField<T>> fields;
};

template <typename M>
struct OxJsonMemberOf;
template <typename C, typename V>
struct OxJsonMemberOf<V C::*> {
    using Class = C;
    using Value = V;
};

// One field bound to a data member: `ox_json_field<&OxSubMesh::first_index>("first_index")`.
template <auto Member>
constexpr OxJsonField<typename OxJsonMemberOf<decltype(Member)>::Class> ox_json_field(
    std::string_view key, OxJsonRule rule = OxJsonRule::Required) {
    using C = typename OxJsonMemberOf<decltype(Member)>::Class;
    return {key, rule, [](OxJsonReader& r, C& out) { return ox_json_read(r, out.*Member); },
            [](OxJsonWriter& w, const C& in) { ox_json_write(w, in.*Member); }};
}

bool ox_json_fail_missing_field(OxJsonReader& r, std::string_view key);
bool ox_json_fail_duplicate_field(OxJsonReader& r, std::string_view key);
bool ox_json_fail_invalid_length(OxJsonReader& r, size_t position, std::string_view expected);
std::string ox_json_struct_length_text(std::string_view name, size_t count);
std::string ox_json_struct_text(std::string_view name);

// Reads one record in object or array form into `out`, which holds the defaults on entry.
template <typename T>
bool ox_json_read_record(OxJsonReader& r, const OxJsonRecordDesc<T>& desc, T& out) {
    // One bit per field in `seen`: no record has more than 64 fields.
    if (desc.fields.size() > 64) return ox_json_fail(r, "record with more than 64 fields");
    char c = 0;
    if (!ox_json_peek_value(r, c)) return false;
    const auto& fields = desc.fields;
    if (c == '{') {
        if (!ox_json_object_begin(r, {})) return false;
        uint64_t seen = 0;
        bool first = true;
        for (;;) {
            bool has = false;
            std::string_view key;
            if (!ox_json_object_next(r, first, has, key)) return false;
            if (!has) break;
            size_t i = 0;
            while (i < fields.size() && fields[i].key != key) ++i;
            if (i == fields.size()) {
                if (!ox_json_skip_value(r)) return false;
                continue;
            }
            const uint64_t bit = uint64_t{1} << i;
            if (seen & bit) return ox_json_fail_duplicate_field(r, key);
            seen |= bit;
            if (!fields[i].read(r, out)) return false;
        }
        for (size_t i = 0; i < fields.size(); ++i) {
            if (!(seen & (uint64_t{1} << i)) && fields[i].rule == OxJsonRule::Required)
                return ox_json_fail_missing_field(r, fields[i].key);
        }
        return true;
    }
    if (c == '[') {
        if (!ox_json_array_begin(r, {})) return false;
        bool first = true;
        for (size_t i = 0; i < fields.size(); ++i) {
            bool has = false;
            if (!ox_json_array_next(r, first, has)) return false;
            if (!has) {
                for (size_t j = i; j < fields.size(); ++j) {
                    if (fields[j].rule != OxJsonRule::Default)
                        return ox_json_fail_invalid_length(r, j,
                                                        ox_json_struct_length_text(desc.name, fields.size()));
                }
                return true;
            }
            if (!fields[i].read(r, out)) return false;
        }
        return ox_json_array_end(r);
    }
    return ox_json_invalid_type(r, ox_json_struct_text(desc.name));
}

template <typename T>
void ox_json_write_record(OxJsonWriter& w, const OxJsonRecordDesc<T>& desc, const T& in) {
    w.out += '{';
    for (size_t i = 0; i < desc.fields.size(); ++i) {
        if (i) w.out += ',';
        ox_json_write(w, desc.fields[i].key);
        w.out += ':';
        desc.fields[i].write(w, in);
    }
    w.out += '}';
}

// Reads a whole document holding exactly one value of type T (whitespace around it allowed).
template <typename T>
Result<T> ox_json_read_document(std::span<const uint8_t> bytes) {
    OxJsonReader r = ox_json_reader(bytes);
    T out{};
    if (!ox_json_read(r, out) || !ox_json_expect_end(r)) return std::unexpected(ox_json_error(r));
    return out;
}

template <typename T>
std::string ox_json_write_document(const T& value) {
    OxJsonWriter w;
    ox_json_write(w, value);
    return std::move(w.out);
}

}  // namespace zo

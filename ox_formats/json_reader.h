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

// Deepest nesting of objects and arrays that a document may have.
inline constexpr int kJsonMaxDepth = 128;

struct JsonReader {
    const char* begin = nullptr;
    const char* p = nullptr;
    const char* end = nullptr;
    int depth = 0;
    std::string error;                 // set by the first failure
    const char* error_at = nullptr;    // position the failure is reported at
    std::string scratch;               // decoded text of an escaped key
};

JsonReader json_reader(std::span<const uint8_t> bytes);
JsonReader json_reader(std::string_view text);

// Records the failure (first one wins) and returns false, so readers can `return json_fail(...)`.
bool json_fail(JsonReader& r, std::string message);
// The failure as an error value: message + " at line L column C".
Error json_error(const JsonReader& r);

void json_skip_ws(JsonReader& r);
// Skips whitespace and looks at the next byte of a value; fails at the end of input.
bool json_peek_value(JsonReader& r, char& c);
// Consumes the next value of any kind (still checked for syntax and depth).
bool json_skip_value(JsonReader& r);
// After reading a top-level value: only whitespace may follow.
bool json_expect_end(JsonReader& r);

// Fails with "invalid type: <what is next>, expected <expected>".
bool json_invalid_type(JsonReader& r, std::string_view expected);

// Arrays. json_array_begin consumes '[' (fails as invalid type otherwise). json_array_next
// tells whether another element follows, consuming ',' and ']' ("trailing comma" on ",]").
bool json_array_begin(JsonReader& r, std::string_view expected);
bool json_array_next(JsonReader& r, bool& first, bool& has);
// After the last wanted element: ']' must follow ("trailing characters" for more elements).
bool json_array_end(JsonReader& r);

// Objects. json_object_next reads the next key and its ':'; `key` may point into r.scratch.
bool json_object_begin(JsonReader& r, std::string_view expected);
bool json_object_next(JsonReader& r, bool& first, bool& has, std::string_view& key);

// Value kinds.
bool json_read(JsonReader& r, bool& out);
bool json_read(JsonReader& r, float& out);
bool json_read(JsonReader& r, uint8_t& out);
bool json_read(JsonReader& r, uint16_t& out);
bool json_read(JsonReader& r, uint32_t& out);
bool json_read(JsonReader& r, uint64_t& out);
bool json_read(JsonReader& r, int32_t& out);
bool json_read(JsonReader& r, std::string& out);
bool json_read(JsonReader& r, std::optional<std::string>& out);
bool json_read(JsonReader& r, glm::vec2& out);
bool json_read(JsonReader& r, glm::vec3& out);
bool json_read(JsonReader& r, glm::vec4& out);
bool json_read(JsonReader& r, glm::mat4& out);
template <typename T>
bool json_read(JsonReader& r, std::vector<T>& out);
template <typename T>
bool json_read(JsonReader& r, std::map<std::string, T, std::less<>>& out);

// Enumerations without data: the value is the index of the matching name.
bool json_read_enum(JsonReader& r, std::span<const std::string_view> names, std::string_view enum_name,
                    size_t& index);

template <typename T>
bool json_read(JsonReader& r, std::vector<T>& out) {
    if (!json_array_begin(r, "a sequence")) return false;
    bool first = true;
    for (;;) {
        bool has = false;
        if (!json_array_next(r, first, has)) return false;
        if (!has) return true;
        T& item = out.emplace_back();
        if (!json_read(r, item)) return false;
    }
}

// A sorted map; a key given twice keeps the later value.
template <typename T>
bool json_read(JsonReader& r, std::map<std::string, T, std::less<>>& out) {
    if (!json_object_begin(r, "a map")) return false;
    bool first = true;
    for (;;) {
        bool has = false;
        std::string_view key;
        if (!json_object_next(r, first, has, key)) return false;
        if (!has) return true;
        T value{};
        std::string k(key);
        if (!json_read(r, value)) return false;
        out.insert_or_assign(std::move(k), std::move(value));
    }
}

// ---- Writing (development tools and tests only) ----

struct JsonWriter {
    std::string out;
};

void json_write(JsonWriter& w, bool v);
void json_write(JsonWriter& w, float v);
void json_write(JsonWriter& w, uint8_t v);
void json_write(JsonWriter& w, uint16_t v);
void json_write(JsonWriter& w, uint32_t v);
void json_write(JsonWriter& w, uint64_t v);
void json_write(JsonWriter& w, int32_t v);
void json_write(JsonWriter& w, std::string_view v);
void json_write(JsonWriter& w, const std::string& v);
void json_write(JsonWriter& w, const std::optional<std::string>& v);
void json_write(JsonWriter& w, const glm::vec2& v);
void json_write(JsonWriter& w, const glm::vec3& v);
void json_write(JsonWriter& w, const glm::vec4& v);
void json_write(JsonWriter& w, const glm::mat4& v);
template <typename T>
void json_write(JsonWriter& w, const std::vector<T>& v);
template <typename T>
void json_write(JsonWriter& w, const std::map<std::string, T, std::less<>>& v);

template <typename T>
void json_write(JsonWriter& w, const std::vector<T>& v) {
    w.out += '[';
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) w.out += ',';
        json_write(w, v[i]);
    }
    w.out += ']';
}

template <typename T>
void json_write(JsonWriter& w, const std::map<std::string, T, std::less<>>& v) {
    w.out += '{';
    bool first = true;
    for (const auto& [key, value] : v) {
        if (!first) w.out += ',';
        first = false;
        json_write(w, std::string_view(key));
        w.out += ':';
        json_write(w, value);
    }
    w.out += '}';
}

// ---- Records ----

enum class JsonRule : uint8_t { Required, Optional, Default };

template <typename T>
struct JsonField {
    std::string_view key;
    JsonRule rule = JsonRule::Required;
    bool (*read)(JsonReader&, T&) = nullptr;
    void (*write)(JsonWriter&, const T&) = nullptr;
};

template <typename T>
struct JsonRecordDesc {
    std::string_view name;  // e.g. "OxMaterialDesc"
    std::span<const JsonField<T>> fields;
};

template <typename M>
struct JsonMemberOf;
template <typename C, typename V>
struct JsonMemberOf<V C::*> {
    using Class = C;
    using Value = V;
};

// One field bound to a data member: `json_field<&OxSubMesh::first_index>("first_index")`.
template <auto Member>
constexpr JsonField<typename JsonMemberOf<decltype(Member)>::Class> json_field(
    std::string_view key, JsonRule rule = JsonRule::Required) {
    using C = typename JsonMemberOf<decltype(Member)>::Class;
    return {key, rule, [](JsonReader& r, C& out) { return json_read(r, out.*Member); },
            [](JsonWriter& w, const C& in) { json_write(w, in.*Member); }};
}

bool json_fail_missing_field(JsonReader& r, std::string_view key);
bool json_fail_duplicate_field(JsonReader& r, std::string_view key);
bool json_fail_invalid_length(JsonReader& r, size_t position, std::string_view expected);
std::string json_struct_length_text(std::string_view name, size_t count);
std::string json_struct_text(std::string_view name);

// Reads one record in object or array form into `out`, which holds the defaults on entry.
template <typename T>
bool json_read_record(JsonReader& r, const JsonRecordDesc<T>& desc, T& out) {
    static_assert(sizeof(uint64_t) * 8 >= 64);
    char c = 0;
    if (!json_peek_value(r, c)) return false;
    const auto& fields = desc.fields;
    if (c == '{') {
        if (!json_object_begin(r, {})) return false;
        uint64_t seen = 0;
        bool first = true;
        for (;;) {
            bool has = false;
            std::string_view key;
            if (!json_object_next(r, first, has, key)) return false;
            if (!has) break;
            size_t i = 0;
            while (i < fields.size() && fields[i].key != key) ++i;
            if (i == fields.size()) {
                if (!json_skip_value(r)) return false;
                continue;
            }
            const uint64_t bit = uint64_t{1} << i;
            if (seen & bit) return json_fail_duplicate_field(r, key);
            seen |= bit;
            if (!fields[i].read(r, out)) return false;
        }
        for (size_t i = 0; i < fields.size(); ++i) {
            if (!(seen & (uint64_t{1} << i)) && fields[i].rule == JsonRule::Required)
                return json_fail_missing_field(r, fields[i].key);
        }
        return true;
    }
    if (c == '[') {
        if (!json_array_begin(r, {})) return false;
        bool first = true;
        for (size_t i = 0; i < fields.size(); ++i) {
            bool has = false;
            if (!json_array_next(r, first, has)) return false;
            if (!has) {
                for (size_t j = i; j < fields.size(); ++j) {
                    if (fields[j].rule != JsonRule::Default)
                        return json_fail_invalid_length(r, j,
                                                        json_struct_length_text(desc.name, fields.size()));
                }
                return true;
            }
            if (!fields[i].read(r, out)) return false;
        }
        return json_array_end(r);
    }
    return json_invalid_type(r, json_struct_text(desc.name));
}

template <typename T>
void json_write_record(JsonWriter& w, const JsonRecordDesc<T>& desc, const T& in) {
    w.out += '{';
    for (size_t i = 0; i < desc.fields.size(); ++i) {
        if (i) w.out += ',';
        json_write(w, desc.fields[i].key);
        w.out += ':';
        desc.fields[i].write(w, in);
    }
    w.out += '}';
}

// Reads a whole document holding exactly one value of type T (whitespace around it allowed).
template <typename T>
Result<T> json_read_document(std::span<const uint8_t> bytes) {
    JsonReader r = json_reader(bytes);
    T out{};
    if (!json_read(r, out) || !json_expect_end(r)) return std::unexpected(json_error(r));
    return out;
}

template <typename T>
std::string json_write_document(const T& value) {
    JsonWriter w;
    json_write(w, value);
    return std::move(w.out);
}

}  // namespace zo

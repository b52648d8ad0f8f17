// The compact wire encoding: a growable writer, a forward-only reader cursor, one reader and writer
// per value kind, and generic record coding driven by each record's ordered field list.
//
// A record declares its fields once, in wire order:
//     template <typename V> void visit_fields(StatPoints& r, V& v) { v(r.strength); ... }
// and that one list drives the reader, the writer and the field count. The C++ type of a field
// picks its wire kind: uint8_t raw byte, bool boolean, unsigned 16/32/64-bit plain varints, signed
// ones zigzag varints, float 4 bytes LE, std::string text, std::optional tag + value,
// std::vector count + elements, std::array the elements alone, a record its fields in order.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/result.h"

namespace zo {

// Decoder error kinds, numbered as the decoder reports them. `None` is "no error yet".
enum class WireError : int32_t {
    None = 0,
    InputEnded = 4,
    VarintOverflow = 5,
    BadBool = 6,
    BadUtf8 = 8,
    BadOptionTag = 9,
    AllocationLimit = 16,  // the decode would allocate more than kWireDecodeAllocationCap
};

// The kind's name ("InputEnded", ...). Error texts name only the kind, never the bytes.
std::string_view wire_error_name(WireError kind);
// An invalid-data error naming the encoding and the kind, with the kind's number as its code.
Error wire_decode_error(WireError kind);

template <typename T>
using WireResult = std::expected<T, WireError>;

// Lists reserve room for at most this many bytes of in-memory elements before any is decoded.
inline constexpr size_t kWireListReserveBytes = 1u << 20;

// What one decode may hold allocated at once: list storage, texts and byte lists. A short text in a
// list costs 32 bytes of memory for one byte of input, so without a cap one 8 MiB frame could ask
// for about 256 MiB.
inline constexpr size_t kWireDecodeAllocationCap = size_t{64} << 20;

// Element count a list of T reserves ahead of decoding: nothing when the count exceeds the input
// left (each element takes at least one byte), else at most 1 MiB of elements.
template <typename T>
constexpr size_t wire_list_reserve_count(uint64_t count, size_t bytes_left) {
    if (count > bytes_left) return 0;
    return static_cast<size_t>(std::min<uint64_t>(count, kWireListReserveBytes / sizeof(T)));
}

struct WireWriter {
    std::vector<uint8_t> bytes;
};

// A forward-only cursor over one immutable byte range. The first failure is kept in `error`;
// every read after it fails at once, so a record decode can check once at the end.
struct WireReader {
    const uint8_t* cur = nullptr;
    const uint8_t* end = nullptr;
    WireError error = WireError::None;
    size_t allocation_left = kWireDecodeAllocationCap;  // of this decode's allocation budget

    size_t remaining() const { return static_cast<size_t>(end - cur); }
    bool ok() const { return error == WireError::None; }
};

inline WireReader wire_reader(std::span<const uint8_t> bytes) {
    return WireReader{bytes.data(), bytes.data() + bytes.size(), WireError::None};
}

// Records the first failure and stops the cursor; always returns false.
inline bool wire_fail(WireReader& in, WireError kind) {
    if (in.error == WireError::None) in.error = kind;
    in.cur = in.end;
    return false;
}

// Charges `bytes` of memory about to be allocated against the decode's budget; fails with
// AllocationLimit when the budget cannot cover them.
inline bool wire_charge(WireReader& in, size_t bytes) {
    if (bytes > in.allocation_left) return wire_fail(in, WireError::AllocationLimit);
    in.allocation_left -= bytes;
    return true;
}

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or code points past U+10FFFF).
bool wire_utf8_valid(const uint8_t* data, size_t size);

// ---- writers ----

inline void wire_write_byte(WireWriter& w, uint8_t v) { w.bytes.push_back(v); }
inline void wire_write_bool(WireWriter& w, bool v) { w.bytes.push_back(v ? 1 : 0); }

inline void wire_write_varint(WireWriter& w, uint64_t v) {
    if (v < 0x80) {  // most numbers, counts and lengths
        w.bytes.push_back(static_cast<uint8_t>(v));
        return;
    }
    uint8_t buf[10];
    size_t n = 0;
    while (v >= 0x80) {
        buf[n++] = static_cast<uint8_t>(v | 0x80);
        v >>= 7;
    }
    buf[n++] = static_cast<uint8_t>(v);
    w.bytes.insert(w.bytes.end(), buf, buf + n);
}

constexpr uint16_t wire_zigzag16(int16_t n) {
    return static_cast<uint16_t>((static_cast<uint16_t>(n) << 1) ^ static_cast<uint16_t>(n >> 15));
}
constexpr uint32_t wire_zigzag32(int32_t n) {
    return (static_cast<uint32_t>(n) << 1) ^ static_cast<uint32_t>(n >> 31);
}
constexpr uint64_t wire_zigzag64(int64_t n) {
    return (static_cast<uint64_t>(n) << 1) ^ static_cast<uint64_t>(n >> 63);
}
constexpr int16_t wire_unzigzag16(uint16_t u) {
    return static_cast<int16_t>(static_cast<uint16_t>((u >> 1) ^ (0u - (u & 1u))));
}
constexpr int32_t wire_unzigzag32(uint32_t u) { return static_cast<int32_t>((u >> 1) ^ (0u - (u & 1u))); }
constexpr int64_t wire_unzigzag64(uint64_t u) {
    return static_cast<int64_t>((u >> 1) ^ (uint64_t{0} - (u & 1u)));
}

inline void wire_write_u16(WireWriter& w, uint16_t v) { wire_write_varint(w, v); }
inline void wire_write_u32(WireWriter& w, uint32_t v) { wire_write_varint(w, v); }
inline void wire_write_u64(WireWriter& w, uint64_t v) { wire_write_varint(w, v); }
inline void wire_write_i16(WireWriter& w, int16_t v) { wire_write_varint(w, wire_zigzag16(v)); }
inline void wire_write_i32(WireWriter& w, int32_t v) { wire_write_varint(w, wire_zigzag32(v)); }
inline void wire_write_i64(WireWriter& w, int64_t v) { wire_write_varint(w, wire_zigzag64(v)); }

inline void wire_write_f32(WireWriter& w, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    const uint8_t b[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                          static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    w.bytes.insert(w.bytes.end(), b, b + 4);
}

inline void wire_write_str(WireWriter& w, std::string_view s) {
    wire_write_varint(w, s.size());
    w.bytes.insert(w.bytes.end(), s.begin(), s.end());
}

// ---- readers of single values (fill `out`, or record the failure in the cursor) ----

inline bool wire_read_into(WireReader& in, uint8_t& out) {
    if (in.cur == in.end) return wire_fail(in, WireError::InputEnded);
    out = *in.cur++;
    return true;
}

inline bool wire_read_into(WireReader& in, bool& out) {
    if (in.cur == in.end) return wire_fail(in, WireError::InputEnded);
    const uint8_t b = *in.cur;
    if (b > 1) return wire_fail(in, WireError::BadBool);
    ++in.cur;
    out = b != 0;
    return true;
}

// An unsigned varint of at most MaxBytes bytes whose last allowed byte may not exceed LastMax.
// Over-long forms within the limit are accepted (80 00 reads as 0).
template <unsigned MaxBytes, uint8_t LastMax>
inline bool wire_read_varint_into(WireReader& in, uint64_t& out) {
    const uint8_t* p = in.cur;
    if (p != in.end && *p < 0x80) {  // one-byte values are the common case
        out = *p;
        in.cur = p + 1;
        return true;
    }
    uint64_t v = 0;
    for (unsigned i = 0; i < MaxBytes; ++i) {
        if (p == in.end) return wire_fail(in, WireError::InputEnded);
        const uint8_t b = *p++;
        if (i == MaxBytes - 1 && b > LastMax) return wire_fail(in, WireError::VarintOverflow);
        v |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
        if (b < 0x80) {
            in.cur = p;
            out = v;
            return true;
        }
    }
    return wire_fail(in, WireError::VarintOverflow);  // not reached: LastMax < 0x80 ends the loop
}

inline bool wire_read_into(WireReader& in, uint16_t& out) {
    uint64_t v;
    if (!wire_read_varint_into<3, 3>(in, v)) return false;
    out = static_cast<uint16_t>(v);
    return true;
}
inline bool wire_read_into(WireReader& in, uint32_t& out) {
    uint64_t v;
    if (!wire_read_varint_into<5, 15>(in, v)) return false;
    out = static_cast<uint32_t>(v);
    return true;
}
inline bool wire_read_into(WireReader& in, uint64_t& out) { return wire_read_varint_into<10, 1>(in, out); }
inline bool wire_read_into(WireReader& in, int16_t& out) {
    uint16_t u;
    if (!wire_read_into(in, u)) return false;
    out = wire_unzigzag16(u);
    return true;
}
inline bool wire_read_into(WireReader& in, int32_t& out) {
    uint32_t u;
    if (!wire_read_into(in, u)) return false;
    out = wire_unzigzag32(u);
    return true;
}
inline bool wire_read_into(WireReader& in, int64_t& out) {
    uint64_t u;
    if (!wire_read_into(in, u)) return false;
    out = wire_unzigzag64(u);
    return true;
}

inline bool wire_read_into(WireReader& in, float& out) {
    if (in.remaining() < 4) return wire_fail(in, WireError::InputEnded);
    const uint8_t* p = in.cur;
    const uint32_t bits = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                          static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    std::memcpy(&out, &bits, 4);
    in.cur += 4;
    return true;
}

inline bool wire_read_into(WireReader& in, std::string& out) {
    uint64_t len;
    if (!wire_read_into(in, len)) return false;
    // Checked before anything is reserved or touched: a hostile length costs nothing.
    if (len > in.remaining()) return wire_fail(in, WireError::InputEnded);
    const size_t n = static_cast<size_t>(len);
    if (!wire_utf8_valid(in.cur, n)) return wire_fail(in, WireError::BadUtf8);
    if (!wire_charge(in, n)) return false;
    out.assign(reinterpret_cast<const char*>(in.cur), n);
    in.cur += n;
    return true;
}

// A byte held in memory that travels as a boolean: read as 0 or 1 (else BadBool), written as 1
// for any non-zero byte. Field lists pass it as `v(WireBoolByte{r.field})`.
struct WireBoolByte {
    uint8_t& value;
};
inline bool wire_read_into(WireReader& in, WireBoolByte field) {
    bool b;
    if (!wire_read_into(in, b)) return false;
    field.value = b ? 1 : 0;
    return true;
}

// ---- generic record coding ----

// A probe visitor: a type is a record when it has a field list.
struct WireFieldProbe {
    template <typename F>
    void operator()(F&&) {}
};

template <typename T>
concept WireRecord = requires(T& t, WireFieldProbe& v) { visit_fields(t, v); };

template <typename T>
struct WireIsVector : std::false_type {};
template <typename T, typename A>
struct WireIsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct WireIsOptional : std::false_type {};
template <typename T>
struct WireIsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct WireIsArray : std::false_type {};
template <typename T, size_t N>
struct WireIsArray<std::array<T, N>> : std::true_type {};

template <typename T>
bool wire_read_into(WireReader& in, T& out)
    requires WireRecord<T>;
template <typename T, typename A>
bool wire_read_into(WireReader& in, std::vector<T, A>& out);
template <typename T>
bool wire_read_into(WireReader& in, std::optional<T>& out);
template <typename T, size_t N>
bool wire_read_into(WireReader& in, std::array<T, N>& out);

// The reservation helper of lists: grows `out` to hold `capacity` elements, charging the new storage
// to the decode's budget before it is allocated and returning the old storage's share once freed.
template <typename T, typename A>
bool wire_list_reserve(WireReader& in, std::vector<T, A>& out, uint64_t capacity) {
    const size_t old_capacity = out.capacity();
    if (capacity <= old_capacity) return true;
    if (capacity > in.allocation_left / sizeof(T)) return wire_fail(in, WireError::AllocationLimit);
    in.allocation_left -= static_cast<size_t>(capacity) * sizeof(T);
    out.reserve(static_cast<size_t>(capacity));
    in.allocation_left += old_capacity * sizeof(T);
    return true;
}

template <typename T, typename A>
bool wire_read_into(WireReader& in, std::vector<T, A>& out) {
    uint64_t count;
    if (!wire_read_into(in, count)) return false;
    out.clear();
    if constexpr (std::is_same_v<T, uint8_t>) {
        // Raw bytes: one byte each, so the count must fit in what is left.
        if (count > in.remaining()) return wire_fail(in, WireError::InputEnded);
        if (!wire_charge(in, static_cast<size_t>(count))) return false;
        out.assign(in.cur, in.cur + count);
        in.cur += count;
        return true;
    } else {
        if (!wire_list_reserve(in, out, wire_list_reserve_count<T>(count, in.remaining()))) return false;
        for (uint64_t i = 0; i < count; ++i) {
            // Doubling, as the vector itself would, but counted.
            if (out.size() == out.capacity() &&
                !wire_list_reserve(in, out, std::min<uint64_t>(count, std::max<size_t>(1, 2 * out.capacity())))) {
                out.clear();
                out.shrink_to_fit();
                return false;
            }
            if (!wire_read_into(in, out.emplace_back())) {
                out.clear();
                out.shrink_to_fit();
                return false;
            }
        }
        return true;
    }
}

template <typename T>
bool wire_read_into(WireReader& in, std::optional<T>& out) {
    if (in.cur == in.end) return wire_fail(in, WireError::InputEnded);
    const uint8_t tag = *in.cur;
    if (tag > 1) return wire_fail(in, WireError::BadOptionTag);
    ++in.cur;
    if (tag == 0) {
        out.reset();
        return true;
    }
    if (!wire_read_into(in, out.emplace())) {
        out.reset();
        return false;
    }
    return true;
}

template <typename T, size_t N>
bool wire_read_into(WireReader& in, std::array<T, N>& out) {
    for (auto& e : out)
        if (!wire_read_into(in, e)) return false;
    return true;
}

template <typename T>
bool wire_read_into(WireReader& in, T& out)
    requires WireRecord<T>
{
    auto read_field = [&in](auto&& field) {
        if (in.ok()) wire_read_into(in, field);
    };
    visit_fields(out, read_field);
    return in.ok();
}

inline void wire_write_value(WireWriter& w, uint8_t v) { wire_write_byte(w, v); }
inline void wire_write_value(WireWriter& w, bool v) { wire_write_bool(w, v); }
inline void wire_write_value(WireWriter& w, uint16_t v) { wire_write_u16(w, v); }
inline void wire_write_value(WireWriter& w, uint32_t v) { wire_write_u32(w, v); }
inline void wire_write_value(WireWriter& w, uint64_t v) { wire_write_u64(w, v); }
inline void wire_write_value(WireWriter& w, int16_t v) { wire_write_i16(w, v); }
inline void wire_write_value(WireWriter& w, int32_t v) { wire_write_i32(w, v); }
inline void wire_write_value(WireWriter& w, int64_t v) { wire_write_i64(w, v); }
inline void wire_write_value(WireWriter& w, float v) { wire_write_f32(w, v); }
inline void wire_write_value(WireWriter& w, const std::string& v) { wire_write_str(w, v); }
inline void wire_write_value(WireWriter& w, const WireBoolByte& v) { wire_write_bool(w, v.value != 0); }

template <typename T>
void wire_write_value(WireWriter& w, const T& v)
    requires WireRecord<T>;
template <typename T, typename A>
void wire_write_value(WireWriter& w, const std::vector<T, A>& v);
template <typename T>
void wire_write_value(WireWriter& w, const std::optional<T>& v);
template <typename T, size_t N>
void wire_write_value(WireWriter& w, const std::array<T, N>& v);

template <typename T, typename A>
void wire_write_value(WireWriter& w, const std::vector<T, A>& v) {
    wire_write_varint(w, v.size());
    if constexpr (std::is_same_v<T, uint8_t>) {
        w.bytes.insert(w.bytes.end(), v.begin(), v.end());
    } else {
        for (const auto& e : v) wire_write_value(w, e);
    }
}

template <typename T>
void wire_write_value(WireWriter& w, const std::optional<T>& v) {
    wire_write_byte(w, v ? 1 : 0);
    if (v) wire_write_value(w, *v);
}

template <typename T, size_t N>
void wire_write_value(WireWriter& w, const std::array<T, N>& v) {
    for (const auto& e : v) wire_write_value(w, e);
}

template <typename T>
void wire_write_value(WireWriter& w, const T& v)
    requires WireRecord<T>
{
    auto write_field = [&w](const auto& field) { wire_write_value(w, field); };
    // The field list takes a mutable record so one list serves reading too; writing only reads.
    visit_fields(const_cast<T&>(v), write_field);
}

// Number of top-level fields a record declares (checked against the record's table in tests).
template <WireRecord T>
size_t wire_field_count() {
    T probe{};
    size_t n = 0;
    auto count = [&n](auto&&) { ++n; };
    visit_fields(probe, count);
    return n;
}

// Decodes one whole value of type T from the start of `bytes`; trailing bytes are ignored.
template <typename T>
WireResult<T> wire_decode(std::span<const uint8_t> bytes) {
    WireReader in = wire_reader(bytes);
    T value{};
    if (!wire_read_into(in, value)) return std::unexpected(in.error);
    return value;
}

// Reads one value of type T at the cursor.
template <typename T>
WireResult<T> wire_read(WireReader& in) {
    T value{};
    if (!wire_read_into(in, value)) return std::unexpected(in.error);
    return value;
}

template <typename T>
std::vector<uint8_t> wire_encode(const T& value) {
    WireWriter w;
    wire_write_value(w, value);
    return std::move(w.bytes);
}

// ---- the named readers and list writers of the encoding ----

WireResult<uint8_t> wire_read_byte(WireReader& in);
WireResult<bool> wire_read_bool(WireReader& in);
WireResult<uint64_t> wire_read_varint(WireReader& in);
WireResult<uint16_t> wire_read_u16(WireReader& in);
WireResult<uint32_t> wire_read_u32(WireReader& in);
WireResult<uint64_t> wire_read_u64(WireReader& in);
WireResult<int16_t> wire_read_i16(WireReader& in);
WireResult<int32_t> wire_read_i32(WireReader& in);
WireResult<int64_t> wire_read_i64(WireReader& in);
WireResult<float> wire_read_f32(WireReader& in);
WireResult<std::string> wire_read_str(WireReader& in);
WireResult<std::vector<uint16_t>> wire_read_u16_list(WireReader& in);
WireResult<std::vector<int32_t>> wire_read_i32_list(WireReader& in);
WireResult<std::vector<std::string>> wire_read_string_list(WireReader& in);
WireResult<std::vector<uint8_t>> wire_read_byte_list(WireReader& in);
WireResult<std::array<uint8_t, 5>> wire_read_byte5(WireReader& in);
WireResult<std::array<uint16_t, 4>> wire_read_u16x4(WireReader& in);
WireResult<std::array<uint16_t, 6>> wire_read_u16x6(WireReader& in);

// One (text, signed 64-bit) pair of a named-value list.
struct NamedI64 {
    std::string name;
    int64_t value = 0;
};
template <typename V>
void visit_fields(NamedI64& r, V& v) {
    v(r.name);
    v(r.value);
}

void wire_write_string_list(WireWriter& w, const std::vector<std::string>& v);
void wire_write_i32_list(WireWriter& w, const std::vector<int32_t>& v);
void wire_write_byte_list(WireWriter& w, const std::vector<uint8_t>& v);
void wire_write_named_i64_list(WireWriter& w, const std::vector<NamedI64>& v);

}  // namespace zo

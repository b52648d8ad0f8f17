#include "net_protocol/wire/wire_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "net_protocol/wire/wire_test_util.h"

namespace zo {
namespace {

using test::hex_bytes;
using test::hex_text;

template <typename T>
std::string encode_hex(const T& value) {
    return hex_text(wire_encode(value));
}

TEST(WireCodec, VarintWidthsAndLimits) {
    EXPECT_EQ(encode_hex(uint32_t{300}), "AC 02");
    EXPECT_EQ(encode_hex(uint32_t{4294967295u}), "FF FF FF FF 0F");
    EXPECT_EQ(encode_hex(uint16_t{65535}), "FF FF 03");
    EXPECT_EQ(encode_hex(std::numeric_limits<uint64_t>::max()), "FF FF FF FF FF FF FF FF FF 01");
    EXPECT_EQ(wire_decode<uint32_t>(hex_bytes("FF FF FF FF 0F")).value(), 4294967295u);
    EXPECT_EQ(wire_decode<uint16_t>(hex_bytes("FF FF 03")).value(), 65535);
    EXPECT_EQ(wire_decode<uint64_t>(hex_bytes("FF FF FF FF FF FF FF FF FF 01")).value(),
              std::numeric_limits<uint64_t>::max());
    // Over-long forms inside the width are accepted.
    EXPECT_EQ(wire_decode<uint32_t>(hex_bytes("80 80 00")).value(), 0u);
    EXPECT_EQ(wire_decode<uint16_t>(hex_bytes("80 00")).value(), 0u);

    struct Case {
        const char* name;
        const char* bytes;
        int width;
        WireError error;
    };
    const Case cases[] = {
        {"u32 fifth byte 10", "FF FF FF FF 10", 32, WireError::VarintOverflow},
        {"u32 six bytes", "FF FF FF FF FF 01", 32, WireError::VarintOverflow},
        {"u16 third byte 04", "FF FF 04", 16, WireError::VarintOverflow},
        {"u16 third byte 83", "FF FF 83 00", 16, WireError::VarintOverflow},
        {"u64 tenth byte 02", "FF FF FF FF FF FF FF FF FF 02", 64, WireError::VarintOverflow},
        {"u32 empty", "", 32, WireError::InputEnded},
        {"u32 ends in continuation", "FF FF", 32, WireError::InputEnded},
        {"u64 ends in continuation", "80", 64, WireError::InputEnded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = hex_bytes(c.bytes);
        WireError got = WireError::None;
        if (c.width == 16) got = wire_decode<uint16_t>(bytes).error();
        if (c.width == 32) got = wire_decode<uint32_t>(bytes).error();
        if (c.width == 64) got = wire_decode<uint64_t>(bytes).error();
        EXPECT_EQ(got, c.error);
    }
}

TEST(WireCodec, ZigzagSignedValues) {
    const int32_t values[] = {0, -1, 1, -2, 2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(wire_zigzag32(values[i]), static_cast<uint32_t>(i));
    EXPECT_EQ(encode_hex(std::numeric_limits<int32_t>::min()), "FF FF FF FF 0F");
    EXPECT_EQ(encode_hex(int32_t{-1}), "01");
    EXPECT_EQ(encode_hex(int16_t{-1}), "01");
    for (int64_t v : {int64_t{0}, int64_t{-1}, std::numeric_limits<int64_t>::min(),
                      std::numeric_limits<int64_t>::max()})
        EXPECT_EQ(wire_decode<int64_t>(wire_encode(v)).value(), v);
    for (int16_t v : {int16_t{-32768}, int16_t{32767}, int16_t{-300}})
        EXPECT_EQ(wire_decode<int16_t>(wire_encode(v)).value(), v);
    for (int32_t v : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()})
        EXPECT_EQ(wire_decode<int32_t>(wire_encode(v)).value(), v);
}

TEST(WireCodec, FloatsAreLittleEndianAndKeepTheirBits) {
    EXPECT_EQ(encode_hex(1.0f), "00 00 80 3F");
    EXPECT_EQ(wire_decode<float>(hex_bytes("00 00 60 40")).value(), 3.5f);
    EXPECT_TRUE(std::isnan(wire_decode<float>(hex_bytes("00 00 C0 7F")).value()));
    EXPECT_EQ(wire_decode<float>(hex_bytes("00 00 80")).error(), WireError::InputEnded);
}

TEST(WireCodec, TextsOptionalsAndBooleans) {
    EXPECT_EQ(encode_hex(std::string("abc")), "03 61 62 63");
    EXPECT_EQ(encode_hex(std::string()), "00");
    EXPECT_EQ(encode_hex(std::optional<uint32_t>()), "00");
    EXPECT_EQ(encode_hex(std::optional<uint32_t>(300)), "01 AC 02");
    EXPECT_EQ(wire_decode<std::string>(hex_bytes("03 61 62 63")).value(), "abc");
    EXPECT_EQ(wire_decode<std::optional<uint32_t>>(hex_bytes("01 AC 02")).value(), 300u);
    EXPECT_FALSE(wire_decode<std::optional<uint32_t>>(hex_bytes("00")).value().has_value());
    EXPECT_TRUE(wire_decode<bool>(hex_bytes("01")).value());

    struct Case {
        const char* name;
        WireError got;
        WireError want;
    };
    const Case cases[] = {
        {"option tag 02", wire_decode<std::optional<uint32_t>>(hex_bytes("02 00")).error(), WireError::BadOptionTag},
        {"option tag missing", wire_decode<std::optional<uint32_t>>(hex_bytes("")).error(), WireError::InputEnded},
        {"bool 02", wire_decode<bool>(hex_bytes("02")).error(), WireError::BadBool},
        {"bool missing", wire_decode<bool>(hex_bytes("")).error(), WireError::InputEnded},
        {"byte missing", wire_decode<uint8_t>(hex_bytes("")).error(), WireError::InputEnded},
        {"text C3 28", wire_decode<std::string>(hex_bytes("02 C3 28")).error(), WireError::BadUtf8},
        {"text longer than input", wire_decode<std::string>(hex_bytes("05 61 62")).error(), WireError::InputEnded},
        {"text length overflow", wire_decode<std::string>(hex_bytes("FF FF FF FF FF FF FF FF FF 02")).error(),
         WireError::VarintOverflow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(WireCodec, Utf8IsStrict) {
    struct Case {
        const char* name;
        const char* text_bytes;
        bool valid;
    };
    const Case cases[] = {
        {"ascii", "68 65 6C 6C 6F 20 77 6F 72 6C 64", true},
        {"two-byte", "C3 A9", true},
        {"em dash", "E2 80 94", true},
        {"U+10FFFF", "F4 8F BF BF", true},
        {"four-byte emoji after ascii run", "61 62 63 64 65 66 67 68 69 F0 9F 98 80", true},
        {"overlong NUL", "C0 80", false},
        {"overlong three-byte", "E0 80 80", false},
        {"overlong four-byte", "F0 80 80 80", false},
        {"surrogate", "ED A0 80", false},
        {"above U+10FFFF", "F4 90 80 80", false},
        {"lead F5", "F5 80 80 80", false},
        {"lone continuation", "80", false},
        {"cut two-byte", "C3", false},
        {"cut after ascii run", "61 62 63 64 65 66 67 68 E2 80", false},
        {"bad continuation", "E2 28 A1", false},
        {"FF", "FF", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto body = hex_bytes(c.text_bytes);
        WireWriter w;
        wire_write_varint(w, body.size());
        w.bytes.insert(w.bytes.end(), body.begin(), body.end());
        auto r = wire_decode<std::string>(w.bytes);
        EXPECT_EQ(r.has_value(), c.valid);
        if (!c.valid) {
            EXPECT_EQ(r.error(), WireError::BadUtf8);
        }
    }
}

TEST(WireCodec, HostileLengthsReserveNothing) {
    // A text announcing 1 GiB with two bytes behind it.
    WireWriter text;
    wire_write_varint(text, uint64_t{1} << 30);
    text.bytes.push_back('a');
    text.bytes.push_back('b');
    // A list announcing 10^12 elements with three bytes left.
    WireWriter list;
    wire_write_varint(list, 1000000000000ull);
    list.bytes.insert(list.bytes.end(), {0x01, 0x02, 0x03});
    {
        test::AllocProbe probe;
        EXPECT_EQ(wire_decode<std::string>(text.bytes).error(), WireError::InputEnded);
        EXPECT_EQ(probe.bytes(), 0u);
    }
    {
        test::AllocProbe probe;
        EXPECT_EQ(wire_decode<std::vector<uint32_t>>(list.bytes).error(), WireError::InputEnded);
        // Three elements at most grow the list; nothing is reserved ahead of them.
        EXPECT_LE(probe.largest(), 4 * sizeof(uint32_t));
    }
    {
        test::AllocProbe probe;
        EXPECT_EQ(wire_decode<std::vector<std::string>>(list.bytes).error(), WireError::InputEnded);
        EXPECT_LE(probe.largest(), 4 * sizeof(std::string));
    }
    {
        test::AllocProbe probe;
        EXPECT_EQ(wire_decode<std::vector<uint8_t>>(list.bytes).error(), WireError::InputEnded);
        EXPECT_EQ(probe.bytes(), 0u);
    }
}

TEST(WireCodec, ListReservationIsCappedAtOneMebibyte) {
    EXPECT_EQ(wire_list_reserve_count<uint64_t>(10, 100), 10u);
    EXPECT_EQ(wire_list_reserve_count<uint64_t>(101, 100), 0u);
    EXPECT_EQ(wire_list_reserve_count<uint64_t>(2'000'000, 3'000'000), (1u << 20) / 8);
    // A count that fits the input but would reserve past 1 MiB of elements.
    WireWriter w;
    wire_write_varint(w, 200'000);
    w.bytes.resize(w.bytes.size() + 200'000, 0);
    test::AllocProbe probe;
    auto r = wire_decode<std::vector<uint64_t>>(w.bytes);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->size(), 200'000u);
    EXPECT_EQ(probe.first(), size_t{1} << 20);
}

// Lists, texts and byte lists are charged before they allocate; storage a list grows out of is
// given back, so the budget tracks what is held at once.
template <typename T>
WireError decode_with_budget(const std::vector<uint8_t>& bytes, size_t budget, size_t* left = nullptr) {
    WireReader in = wire_reader(bytes);
    in.allocation_left = budget;
    T value{};
    wire_read_into(in, value);
    if (left) *left = in.allocation_left;
    return in.error;
}

TEST(WireCodec, AllocationBudget) {
    const auto ten_u64 = wire_encode(std::vector<uint64_t>(10, 1));
    const auto ten_chars = wire_encode(std::string("0123456789"));
    const auto ten_bytes = wire_encode(std::vector<uint8_t>(10, 7));
    const auto three_texts = wire_encode(std::vector<std::string>{"", "", ""});
    struct Case { const char* name; WireError at_cost; WireError below_cost; };
    const Case cases[] = {
        {"10 u64 cost 80", decode_with_budget<std::vector<uint64_t>>(ten_u64, 80),
         decode_with_budget<std::vector<uint64_t>>(ten_u64, 79)},
        {"10-byte text cost 10", decode_with_budget<std::string>(ten_chars, 10),
         decode_with_budget<std::string>(ten_chars, 9)},
        {"10-byte list cost 10", decode_with_budget<std::vector<uint8_t>>(ten_bytes, 10),
         decode_with_budget<std::vector<uint8_t>>(ten_bytes, 9)},
        {"3 empty texts cost 3 string objects", decode_with_budget<std::vector<std::string>>(three_texts, 3 * sizeof(std::string)),
         decode_with_budget<std::vector<std::string>>(three_texts, 3 * sizeof(std::string) - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.at_cost, WireError::None);
        EXPECT_EQ(c.below_cost, WireError::AllocationLimit);
    }

    // 200,000 u64: 1 MiB reserved first, then one growth to the whole count while the first
    // storage is still held; afterwards only the final storage counts.
    WireWriter w;
    wire_write_varint(w, 200'000);
    w.bytes.resize(w.bytes.size() + 200'000, 0);
    size_t left = 0;
    EXPECT_EQ(decode_with_budget<std::vector<uint64_t>>(w.bytes, 1'600'000 + (1u << 20), &left), WireError::None);
    EXPECT_EQ(left, size_t{1} << 20);
    EXPECT_EQ(decode_with_budget<std::vector<uint64_t>>(w.bytes, 1'600'000 + (1u << 20) - 1), WireError::AllocationLimit);
    EXPECT_EQ(wire_error_name(WireError::AllocationLimit), "AllocationLimit");
}

TEST(WireCodec, ListsAndTrailingBytes) {
    EXPECT_EQ(encode_hex(std::vector<uint16_t>{1, 128}), "02 01 80 01");
    EXPECT_EQ(wire_decode<std::vector<uint16_t>>(hex_bytes("02 01 80 01")).value(), (std::vector<uint16_t>{1, 128}));
    EXPECT_EQ(encode_hex(std::vector<int32_t>{5, -1}), "02 0A 01");
    EXPECT_EQ(encode_hex(std::vector<uint8_t>{0xFF, 0x00}), "02 FF 00");
    EXPECT_EQ(encode_hex(std::array<uint8_t, 5>{1, 2, 3, 4, 5}), "01 02 03 04 05");
    EXPECT_EQ(encode_hex(std::vector<NamedI64>{{"a", -2}}), "01 01 61 03");

    WireWriter w;
    wire_write_string_list(w, {"x", ""});
    wire_write_i32_list(w, {-2});
    wire_write_byte_list(w, {7});
    wire_write_named_i64_list(w, {});
    EXPECT_EQ(hex_text(w.bytes), "02 01 78 00 01 03 01 07 00");
    WireReader in = wire_reader(w.bytes);
    EXPECT_EQ(wire_read_string_list(in).value(), (std::vector<std::string>{"x", ""}));
    EXPECT_EQ(wire_read_i32_list(in).value(), (std::vector<int32_t>{-2}));
    EXPECT_EQ(wire_read_byte_list(in).value(), (std::vector<uint8_t>{7}));
    EXPECT_EQ(wire_read_varint(in).value(), 0u);
    EXPECT_EQ(in.remaining(), 0u);

    // Extra bytes after a complete value are ignored.
    EXPECT_EQ(wire_decode<std::vector<uint16_t>>(hex_bytes("01 05 FF FF FF")).value(), (std::vector<uint16_t>{5}));
    // A failing element fails the whole list.
    EXPECT_EQ(wire_decode<std::vector<uint16_t>>(hex_bytes("02 01 FF FF 07")).error(), WireError::VarintOverflow);
}

TEST(WireCodec, CursorStopsAtFirstFailure) {
    const auto bytes = hex_bytes("02 05");
    WireReader in = wire_reader(bytes);
    EXPECT_EQ(wire_read_bool(in).error(), WireError::BadBool);
    // Later reads fail with the first kind, never reading past it.
    EXPECT_EQ(wire_read_byte(in).error(), WireError::BadBool);
}

TEST(WireCodec, ErrorTextsNameOnlyTheKind) {
    const Error e = wire_decode_error(WireError::BadUtf8);
    EXPECT_EQ(e.code, 8);
    EXPECT_EQ(error_text(e), "Invalid data in wire record encoding: BadUtf8");
    EXPECT_EQ(wire_error_name(WireError::InputEnded), "InputEnded");
    EXPECT_EQ(wire_decode_error(WireError::BadOptionTag).code, 9);
}

}  // namespace
}  // namespace zo

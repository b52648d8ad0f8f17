// The wire encoding's named readers and writers, the strict UTF-8 check and the error texts.
#include "net_protocol/wire/wire_codec.h"

#include <fmt/format.h>

namespace zo {

namespace {

constexpr std::string_view kWireEncodingName = "wire record encoding";

}  // namespace

std::string_view wire_error_name(WireError kind) {
    switch (kind) {
        case WireError::None: return "None";
        case WireError::InputEnded: return "InputEnded";
        case WireError::VarintOverflow: return "VarintOverflow";
        case WireError::BadBool: return "BadBool";
        case WireError::BadUtf8: return "BadUtf8";
        case WireError::BadOptionTag: return "BadOptionTag";
        case WireError::AllocationLimit: return "AllocationLimit";
    }
    return "Unknown";
}

Error wire_decode_error(WireError kind) {
    return Error{fmt::format("Invalid data in {}: {}", kWireEncodingName, wire_error_name(kind)), {},
                 static_cast<int32_t>(kind)};
}

// Well-formed UTF-8 by the Unicode table of valid byte sequences: the second byte's range depends
// on the lead byte, which rules out overlongs, surrogates and code points above U+10FFFF.
bool wire_utf8_valid(const uint8_t* data, size_t size) {
    const uint8_t* p = data;
    const uint8_t* const end = data + size;
    while (p < end) {
        // Texts are mostly ASCII: skip eight bytes at a time while no high bit is set.
        while (end - p >= 8) {
            uint64_t chunk;
            std::memcpy(&chunk, p, 8);
            if (chunk & 0x8080808080808080ull) break;
            p += 8;
        }
        if (p == end) break;
        const uint8_t b0 = *p;
        if (b0 < 0x80) {
            ++p;
            continue;
        }
        size_t len;
        uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3;
            if (b0 == 0xE0) lo = 0xA0;
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4;
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (static_cast<size_t>(end - p) < len) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (size_t i = 2; i < len; ++i)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += len;
    }
    return true;
}

WireResult<uint8_t> wire_read_byte(WireReader& in) { return wire_read<uint8_t>(in); }
WireResult<bool> wire_read_bool(WireReader& in) { return wire_read<bool>(in); }
WireResult<uint64_t> wire_read_varint(WireReader& in) { return wire_read<uint64_t>(in); }
WireResult<uint16_t> wire_read_u16(WireReader& in) { return wire_read<uint16_t>(in); }
WireResult<uint32_t> wire_read_u32(WireReader& in) { return wire_read<uint32_t>(in); }
WireResult<uint64_t> wire_read_u64(WireReader& in) { return wire_read<uint64_t>(in); }
WireResult<int16_t> wire_read_i16(WireReader& in) { return wire_read<int16_t>(in); }
WireResult<int32_t> wire_read_i32(WireReader& in) { return wire_read<int32_t>(in); }
WireResult<int64_t> wire_read_i64(WireReader& in) { return wire_read<int64_t>(in); }
WireResult<float> wire_read_f32(WireReader& in) { return wire_read<float>(in); }
WireResult<std::string> wire_read_str(WireReader& in) { return wire_read<std::string>(in); }
WireResult<std::vector<uint16_t>> wire_read_u16_list(WireReader& in) {
    return wire_read<std::vector<uint16_t>>(in);
}
WireResult<std::vector<int32_t>> wire_read_i32_list(WireReader& in) { return wire_read<std::vector<int32_t>>(in); }
WireResult<std::vector<std::string>> wire_read_string_list(WireReader& in) {
    return wire_read<std::vector<std::string>>(in);
}
WireResult<std::vector<uint8_t>> wire_read_byte_list(WireReader& in) { return wire_read<std::vector<uint8_t>>(in); }
WireResult<std::array<uint8_t, 5>> wire_read_byte5(WireReader& in) { return wire_read<std::array<uint8_t, 5>>(in); }
WireResult<std::array<uint16_t, 4>> wire_read_u16x4(WireReader& in) {
    return wire_read<std::array<uint16_t, 4>>(in);
}
WireResult<std::array<uint16_t, 6>> wire_read_u16x6(WireReader& in) {
    return wire_read<std::array<uint16_t, 6>>(in);
}

void wire_write_string_list(WireWriter& w, const std::vector<std::string>& v) { wire_write_value(w, v); }
void wire_write_i32_list(WireWriter& w, const std::vector<int32_t>& v) { wire_write_value(w, v); }
void wire_write_byte_list(WireWriter& w, const std::vector<uint8_t>& v) { wire_write_value(w, v); }
void wire_write_named_i64_list(WireWriter& w, const std::vector<NamedI64>& v) { wire_write_value(w, v); }

}  // namespace zo

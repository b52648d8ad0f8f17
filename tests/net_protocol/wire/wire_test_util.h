// Helpers shared by the wire record tests: hex literals, an allocation probe and truncation checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/wire_codec.h"

namespace zo::test {

// "AC 02" -> {0xAC, 0x02}; blanks are ignored.
inline std::vector<uint8_t> hex_bytes(std::string_view hex) {
    std::vector<uint8_t> out;
    int nibble = -1;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else continue;
        if (nibble < 0) {
            nibble = v;
        } else {
            out.push_back(static_cast<uint8_t>(nibble * 16 + v));
            nibble = -1;
        }
    }
    return out;
}

inline std::string hex_text(const std::vector<uint8_t>& bytes) {
    std::string out;
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
        out += buf;
    }
    return out;
}

inline std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Counts bytes requested from the global allocator on this thread while armed (defined in
// support/allocation_hooks.cpp, which replaces operator new for the test program).
struct AllocProbe {
    AllocProbe();
    ~AllocProbe();
    size_t bytes() const;
    size_t largest() const;
    size_t first() const;  // size of the first allocation
};

// While it lives, counts the blocks that threads other than its own free with `marker` (up to 64
// bytes) still in them (defined in support/allocation_hooks.cpp). One at a time.
struct FreedMemoryWatch {
    explicit FreedMemoryWatch(std::string_view marker);
    ~FreedMemoryWatch();
    FreedMemoryWatch(const FreedMemoryWatch&) = delete;
    FreedMemoryWatch& operator=(const FreedMemoryWatch&) = delete;
    int hits() const;
};

// Byte offset where field `pos` of a record starts in its encoding, measured by writing the
// fields before it (no hand-counted offsets).
template <typename T>
size_t wire_offset_of(const T& record, size_t pos) {
    T copy = record;
    size_t index = 0;
    WireWriter w;
    auto write_until = [&](const auto& field) {
        if (index++ < pos) wire_write_value(w, field);
    };
    visit_fields(copy, write_until);
    return w.bytes.size();
}

// Every strict prefix of a complete encoding fails with InputEnded.
template <typename T>
void expect_every_truncation_fails(const std::vector<uint8_t>& full) {
    ASSERT_TRUE(wire_decode<T>(full).has_value());
    for (size_t cut = 0; cut < full.size(); ++cut) {
        auto r = wire_decode<T>(std::span<const uint8_t>(full.data(), cut));
        ASSERT_FALSE(r.has_value()) << "cut at " << cut << " of " << full.size();
        ASSERT_EQ(r.error(), WireError::InputEnded) << "cut at " << cut << " of " << full.size();
    }
}

}  // namespace zo::test

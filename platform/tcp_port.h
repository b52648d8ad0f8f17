// A port number written in decimal, for the socket sources' address parsing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zo {

// 0..65535 written with one to five digits and nothing else; none otherwise.
inline std::optional<uint16_t> parse_port(std::string_view s) {
    if (s.empty() || s.size() > 5) return std::nullopt;
    uint32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<uint32_t>(c - '0');
    }
    if (v > 65535) return std::nullopt;
    return static_cast<uint16_t>(v);
}

}  // namespace zo

// A blocking TCP reachability probe: connect with a time-out, send nothing, close.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zo {

struct SocketAddressText {
    std::string host;  // IPv4 dotted or IPv6 (without brackets), or a host name to resolve
    uint16_t port = 0;
    bool literal = false;  // host is an IP literal; no resolver needed
};

// "1.2.3.4:p" and "[v6]:p" are literal; anything else is split at its last colon into host and a
// decimal port 0..65535. No port means no address.
std::optional<SocketAddressText> parse_socket_address(std::string_view text);

// True when a TCP connection to the first address of `text` completes within timeout_ms.
// Host names go through the system resolver (its own time is not bounded here).
bool tcp_connect_probe(std::string_view text, uint32_t timeout_ms);

}  // namespace zo

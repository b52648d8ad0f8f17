// Name resolution that keeps every address and the resolver's own error text, and the socket
// options the update client sets and its tests read back.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "platform/tcp_socket.h"

namespace zo {

// Every stream address the system resolver gives for `host` (a name or an IP literal without
// brackets) and `port`, in the resolver's order. A failure carries the resolver's text.
Result<std::vector<SocketAddress>> resolve_socket_addresses(std::string_view host, uint16_t port);

// The kernel receive buffer (the kernel may cap it).
Status tcp_set_recv_buffer(const TcpSocket& socket, uint32_t bytes);

struct TcpOptions {
    std::chrono::milliseconds recv_timeout{0};
    std::chrono::milliseconds send_timeout{0};
    bool nodelay = false;
    uint32_t recv_buffer = 0;  // as the kernel reports it
};
Result<TcpOptions> tcp_read_options(const TcpSocket& socket);

}  // namespace zo

// TCP sockets for the game connection: address parsing and resolution, connect with a time-out,
// socket options, whole reads and writes, shutdown and handle duplication; plus a loopback listener
// for tests and tools. Sends never raise SIGPIPE.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace zo {

// One resolved IPv4 or IPv6 socket address (a sockaddr_in / sockaddr_in6 in native layout).
struct SocketAddress {
    alignas(8) uint8_t storage[28] = {};
    uint32_t length = 0;  // 0: no address
};

// "a.b.c.d:port" or "[v6]:port" only; no name resolution.
std::optional<SocketAddress> parse_numeric_socket_address(std::string_view text);
// "host:port" through the system resolver; the first address returned.
std::optional<SocketAddress> resolve_socket_address(std::string_view text);
SocketAddress loopback_socket_address(uint16_t port);  // 127.0.0.1:port

uint16_t socket_address_port(const SocketAddress& address);
// 127.0.0.0/8 or ::1.
bool socket_address_is_loopback(const SocketAddress& address);
std::string socket_address_text(const SocketAddress& address);  // "127.0.0.1:80", "[::1]:80"

// An owned socket handle; closed when the object goes away.
struct TcpSocket {
    int fd = -1;

    TcpSocket() = default;
    explicit TcpSocket(int handle) : fd(handle) {}
    TcpSocket(TcpSocket&& o) noexcept : fd(o.fd) { o.fd = -1; }
    TcpSocket& operator=(TcpSocket&& o) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;
    ~TcpSocket();
    explicit operator bool() const { return fd >= 0; }
};

void tcp_close(TcpSocket& socket);

Result<TcpSocket> tcp_connect(const SocketAddress& address, std::chrono::milliseconds timeout);
// A connector that tests can replace (to stand in for unreachable or private addresses).
using TcpConnector = std::function<Result<TcpSocket>(const SocketAddress&, std::chrono::milliseconds)>;

Status tcp_set_nodelay(const TcpSocket& socket, bool on);
// A zero duration clears the time-out (operations wait without limit).
Status tcp_set_recv_timeout(const TcpSocket& socket, std::chrono::milliseconds timeout);
Status tcp_set_send_timeout(const TcpSocket& socket, std::chrono::milliseconds timeout);

// TCP keep-alive: after `idle` without traffic a probe every `interval`, and the connection fails
// (reads and writes end with ETIMEDOUT) when `probes` go unanswered. Unacknowledged writes are
// bounded by the same total (TCP_USER_TIMEOUT), so a peer that vanished is found either way.
struct TcpKeepAlive {
    std::chrono::milliseconds idle{0};
    std::chrono::milliseconds interval{0};
    int probes = 0;
};
Status tcp_set_keepalive(const TcpSocket& socket, const TcpKeepAlive& keepalive);
// The options as the socket holds them (whole seconds for idle and interval).
Result<TcpKeepAlive> tcp_get_keepalive(const TcpSocket& socket, std::chrono::milliseconds* user_timeout = nullptr);

// Bytes written to the connection that the peer has not acknowledged yet (sent or still queued).
Result<size_t> tcp_unacknowledged_bytes(const TcpSocket& socket);
// The kernel's receive buffer for the socket (a listener passes it to the connections it takes).
Status tcp_set_receive_buffer(const TcpSocket& socket, int bytes);

// Writes every byte, resuming interrupted and partial writes. A write that accepts no bytes, a
// time-out or any error is a failure.
Status tcp_write_all(const TcpSocket& socket, std::span<const uint8_t> bytes);
// One read: the byte count, 0 at the end of the stream; interrupted reads are resumed.
Result<size_t> tcp_read_some(const TcpSocket& socket, std::span<uint8_t> out);
// Reads exactly out.size() bytes; the end of the stream before that is a failure.
Status tcp_read_exact(const TcpSocket& socket, std::span<uint8_t> out);

// Shuts both directions down; a read blocked on any handle of the connection returns.
void tcp_shutdown(const TcpSocket& socket);
// A second handle of the same connection.
Result<TcpSocket> tcp_duplicate(const TcpSocket& socket);
// Closes with a reset instead of an orderly close (the peer's reads and writes fail).
void tcp_abort(TcpSocket& socket);

struct TcpListener {
    TcpSocket socket;
    uint16_t port = 0;
};
// Listens on 127.0.0.1 at `port` (0: any free port).
Result<TcpListener> tcp_listen_loopback(uint16_t port);
// Listens on an IPv4 address of this machine (port 0: any free port).
Result<TcpListener> tcp_listen_on(const SocketAddress& address);
// Waits up to `timeout` for one connection.
Result<TcpSocket> tcp_accept(const TcpListener& listener, std::chrono::milliseconds timeout);

}  // namespace zo

#include "platform/tcp_probe.h"

#include "platform/tcp_port.h"
#include <cstring>

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace zo {
namespace {

bool is_ipv4_literal(const std::string& host) {
    in_addr a{};
    return inet_pton(AF_INET, host.c_str(), &a) == 1;
}

bool is_ipv6_literal(const std::string& host) {
    in6_addr a{};
    return inet_pton(AF_INET6, host.c_str(), &a) == 1;
}

#if defined(_WIN32)
using SocketHandle = SOCKET;
constexpr SocketHandle kNoSocket = INVALID_SOCKET;
void close_socket(SocketHandle s) { closesocket(s); }

bool ensure_winsock() {
    static const bool ok = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return ok;
}
#else
using SocketHandle = int;
constexpr SocketHandle kNoSocket = -1;
void close_socket(SocketHandle s) { ::close(s); }
bool ensure_winsock() { return true; }
#endif

bool connect_with_timeout(const sockaddr* addr, socklen_t len, uint32_t timeout_ms) {
    SocketHandle s = ::socket(addr->sa_family, SOCK_STREAM, IPPROTO_TCP);
    if (s == kNoSocket) return false;
#if defined(_WIN32)
    u_long nonblocking = 1;
    ioctlsocket(s, FIONBIO, &nonblocking);
    int rc = ::connect(s, addr, static_cast<int>(len));
    bool ok = rc == 0;
    if (!ok && WSAGetLastError() == WSAEWOULDBLOCK) {
        fd_set writable, failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(s, &writable);
        FD_SET(s, &failed);
        timeval tv{static_cast<long>(timeout_ms / 1000), static_cast<long>((timeout_ms % 1000) * 1000)};
        if (select(0, nullptr, &writable, &failed, &tv) > 0 && FD_ISSET(s, &writable)) {
            int err = 0;
            int err_len = sizeof(err);
            ok = getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &err_len) == 0 && err == 0;
        }
    }
#else
    const int flags = ::fcntl(s, F_GETFL, 0);
    ::fcntl(s, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(s, addr, len);
    bool ok = rc == 0;
    if (!ok && errno == EINPROGRESS) {
        pollfd p{s, POLLOUT, 0};
        int n;
        do {
            n = ::poll(&p, 1, static_cast<int>(timeout_ms));
        } while (n < 0 && errno == EINTR);
        if (n > 0) {
            int err = 0;
            socklen_t err_len = sizeof(err);
            ok = ::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &err_len) == 0 && err == 0;
        }
    }
#endif
    close_socket(s);
    return ok;
}

}  // namespace

std::optional<SocketAddressText> parse_socket_address(std::string_view text) {
    if (text.size() > 1024 || text.find('\0') != std::string_view::npos) return std::nullopt;
    // Literal forms first, as a socket-address parser reads them.
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close != std::string_view::npos && close + 1 < text.size() && text[close + 1] == ':') {
            std::string host(text.substr(1, close - 1));
            auto port = parse_port(text.substr(close + 2));
            if (port && is_ipv6_literal(host)) return SocketAddressText{host, *port, true};
        }
    }
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto port = parse_port(text.substr(colon + 1));
    if (!port) return std::nullopt;
    std::string host(text.substr(0, colon));
    return SocketAddressText{host, *port, is_ipv4_literal(host)};
}

bool tcp_connect_probe(std::string_view text, uint32_t timeout_ms) {
    auto parsed = parse_socket_address(text);
    if (!parsed || !ensure_winsock()) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    if (parsed->literal) hints.ai_flags = AI_NUMERICHOST;
    hints.ai_flags |= AI_NUMERICSERV;
    const std::string port = std::to_string(parsed->port);
    addrinfo* list = nullptr;
    if (getaddrinfo(parsed->host.c_str(), port.c_str(), &hints, &list) != 0 || !list) return false;
    // Only the first address is tried.
    const bool ok = connect_with_timeout(list->ai_addr, static_cast<socklen_t>(list->ai_addrlen), timeout_ms);
    freeaddrinfo(list);
    return ok;
}

}  // namespace zo

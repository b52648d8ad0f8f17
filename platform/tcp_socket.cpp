#include "platform/tcp_socket.h"

#include "platform/os_error.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <linux/sockios.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/tcp_port.h"
#include "platform/tcp_probe.h"
#include "platform/tcp_wait.h"

namespace zo {
namespace {

SocketAddress from_sockaddr(const sockaddr* addr, size_t len) {
    SocketAddress out;
    if (len > sizeof out.storage) return out;
    std::memcpy(out.storage, addr, len);
    out.length = static_cast<uint32_t>(len);
    return out;
}

const sockaddr* as_sockaddr(const SocketAddress& a) { return reinterpret_cast<const sockaddr*>(a.storage); }

int family_of(const SocketAddress& a) {
    if (a.length < sizeof(sa_family_t)) return AF_UNSPEC;
    return as_sockaddr(a)->sa_family;
}

Status set_timeout(const TcpSocket& s, int option, std::chrono::milliseconds timeout) {
    const auto ms = timeout.count() < 0 ? 0 : timeout.count();
    timeval tv{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
    if (::setsockopt(s.fd, SOL_SOCKET, option, &tv, sizeof tv) != 0) return os_error("setsockopt", errno);
    return {};
}

}  // namespace

std::optional<SocketAddress> parse_numeric_socket_address(std::string_view text) {
    if (text.size() > 64 || text.find('\0') != std::string_view::npos) return std::nullopt;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') return std::nullopt;
        const std::string host(text.substr(1, close - 1));
        const auto port = parse_port(text.substr(close + 2));
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        if (!port || ::inet_pton(AF_INET6, host.c_str(), &a.sin6_addr) != 1) return std::nullopt;
        a.sin6_port = htons(*port);
        return from_sockaddr(reinterpret_cast<const sockaddr*>(&a), sizeof a);
    }
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string host(text.substr(0, colon));
    const auto port = parse_port(text.substr(colon + 1));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    if (!port || ::inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1) return std::nullopt;
    a.sin_port = htons(*port);
    return from_sockaddr(reinterpret_cast<const sockaddr*>(&a), sizeof a);
}

std::optional<SocketAddress> resolve_socket_address(std::string_view text) {
    const auto parsed = parse_socket_address(text);
    if (!parsed || parsed->host.empty()) return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICSERV;
    const std::string port = std::to_string(parsed->port);
    addrinfo* list = nullptr;
    if (::getaddrinfo(parsed->host.c_str(), port.c_str(), &hints, &list) != 0 || !list) return std::nullopt;
    std::optional<SocketAddress> out;
    if (list->ai_family == AF_INET || list->ai_family == AF_INET6)
        out = from_sockaddr(list->ai_addr, list->ai_addrlen);
    ::freeaddrinfo(list);
    return out;
}

SocketAddress loopback_socket_address(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return from_sockaddr(reinterpret_cast<const sockaddr*>(&a), sizeof a);
}

uint16_t socket_address_port(const SocketAddress& address) {
    switch (family_of(address)) {
        case AF_INET: return ntohs(reinterpret_cast<const sockaddr_in*>(address.storage)->sin_port);
        case AF_INET6: return ntohs(reinterpret_cast<const sockaddr_in6*>(address.storage)->sin6_port);
        default: return 0;
    }
}

bool socket_address_is_loopback(const SocketAddress& address) {
    switch (family_of(address)) {
        case AF_INET: {
            const auto* a = reinterpret_cast<const sockaddr_in*>(address.storage);
            return (ntohl(a->sin_addr.s_addr) >> 24) == 127;
        }
        case AF_INET6: {
            const auto* a = reinterpret_cast<const sockaddr_in6*>(address.storage);
            return IN6_IS_ADDR_LOOPBACK(&a->sin6_addr);
        }
        default: return false;
    }
}

std::string socket_address_text(const SocketAddress& address) {
    char host[INET6_ADDRSTRLEN] = {};
    switch (family_of(address)) {
        case AF_INET:
            ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address.storage)->sin_addr, host, sizeof host);
            return std::string(host) + ":" + std::to_string(socket_address_port(address));
        case AF_INET6:
            ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address.storage)->sin6_addr, host, sizeof host);
            return "[" + std::string(host) + "]:" + std::to_string(socket_address_port(address));
        default: return {};
    }
}

TcpSocket& TcpSocket::operator=(TcpSocket&& o) noexcept {
    if (this != &o) {
        tcp_close(*this);
        fd = o.fd;
        o.fd = -1;
    }
    return *this;
}

TcpSocket::~TcpSocket() { tcp_close(*this); }

void tcp_close(TcpSocket& socket) {
    if (socket.fd >= 0) ::close(socket.fd);
    socket.fd = -1;
}

Result<TcpSocket> tcp_connect(const SocketAddress& address, std::chrono::milliseconds timeout) {
    return tcp_connect_cancellable(address, timeout, {});
}

Status tcp_set_nodelay(const TcpSocket& socket, bool on) {
    const int v = on ? 1 : 0;
    if (::setsockopt(socket.fd, IPPROTO_TCP, TCP_NODELAY, &v, sizeof v) != 0) return os_error("setsockopt", errno);
    return {};
}

Status tcp_set_keepalive(const TcpSocket& socket, const TcpKeepAlive& k) {
    const auto whole_seconds = [](std::chrono::milliseconds d) {
        return static_cast<int>(std::max<int64_t>(1, (d.count() + 999) / 1000));
    };
    const int on = 1;
    const int idle = whole_seconds(k.idle);
    const int interval = whole_seconds(k.interval);
    const int probes = std::max(1, k.probes);
    const auto total = k.idle + k.interval * probes;
    const unsigned user_timeout = static_cast<unsigned>(std::clamp<int64_t>(total.count(), 1, INT32_MAX));
    if (::setsockopt(socket.fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0) return os_error("SO_KEEPALIVE", errno);
    if (::setsockopt(socket.fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) != 0) return os_error("TCP_KEEPIDLE", errno);
    if (::setsockopt(socket.fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) != 0)
        return os_error("TCP_KEEPINTVL", errno);
    if (::setsockopt(socket.fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes) != 0) return os_error("TCP_KEEPCNT", errno);
    if (::setsockopt(socket.fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &user_timeout, sizeof user_timeout) != 0)
        return os_error("TCP_USER_TIMEOUT", errno);
    return {};
}

Result<TcpKeepAlive> tcp_get_keepalive(const TcpSocket& socket, std::chrono::milliseconds* user_timeout) {
    int on = 0, idle = 0, interval = 0, probes = 0;
    unsigned timeout = 0;
    socklen_t n = sizeof on;
    if (::getsockopt(socket.fd, SOL_SOCKET, SO_KEEPALIVE, &on, &n) != 0) return os_error("SO_KEEPALIVE", errno);
    n = sizeof idle;
    if (::getsockopt(socket.fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, &n) != 0) return os_error("TCP_KEEPIDLE", errno);
    n = sizeof interval;
    if (::getsockopt(socket.fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, &n) != 0) return os_error("TCP_KEEPINTVL", errno);
    n = sizeof probes;
    if (::getsockopt(socket.fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, &n) != 0) return os_error("TCP_KEEPCNT", errno);
    n = sizeof timeout;
    if (::getsockopt(socket.fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &timeout, &n) != 0) return os_error("TCP_USER_TIMEOUT", errno);
    if (user_timeout) *user_timeout = std::chrono::milliseconds(timeout);
    if (!on) return TcpKeepAlive{};
    return TcpKeepAlive{std::chrono::seconds(idle), std::chrono::seconds(interval), probes};
}

Status tcp_set_recv_timeout(const TcpSocket& socket, std::chrono::milliseconds timeout) {
    return set_timeout(socket, SO_RCVTIMEO, timeout);
}

Status tcp_set_send_timeout(const TcpSocket& socket, std::chrono::milliseconds timeout) {
    return set_timeout(socket, SO_SNDTIMEO, timeout);
}

Result<size_t> tcp_unacknowledged_bytes(const TcpSocket& socket) {
    int queued = 0;
    if (::ioctl(socket.fd, SIOCOUTQ, &queued) != 0) return os_error("SIOCOUTQ", errno);
    return static_cast<size_t>(std::max(queued, 0));
}

Status tcp_set_receive_buffer(const TcpSocket& socket, int bytes) {
    if (::setsockopt(socket.fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) != 0) return os_error("SO_RCVBUF", errno);
    return {};
}

Status tcp_write_all(const TcpSocket& socket, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(socket.fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return os_error("send", errno);
        }
        if (n == 0) return make_error("send: no bytes accepted");
        done += static_cast<size_t>(n);
    }
    return {};
}

Result<size_t> tcp_read_some(const TcpSocket& socket, std::span<uint8_t> out) {
    for (;;) {
        const ssize_t n = ::recv(socket.fd, out.data(), out.size(), 0);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) return os_error("recv", errno);
    }
}

Status tcp_read_exact(const TcpSocket& socket, std::span<uint8_t> out) {
    size_t done = 0;
    while (done < out.size()) {
        auto n = tcp_read_some(socket, out.subspan(done));
        if (!n) return forward_error(n.error());
        if (*n == 0) return make_error("recv: connection closed");
        done += *n;
    }
    return {};
}

void tcp_shutdown(const TcpSocket& socket) {
    if (socket) ::shutdown(socket.fd, SHUT_RDWR);
}

Result<TcpSocket> tcp_duplicate(const TcpSocket& socket) {
    const int fd = ::fcntl(socket.fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return os_error("dup", errno);
    return TcpSocket(fd);
}

void tcp_abort(TcpSocket& socket) {
    if (!socket) return;
    linger l{1, 0};
    ::setsockopt(socket.fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    tcp_close(socket);
}

Result<TcpListener> tcp_listen_on(const SocketAddress& address) {
    if (family_of(address) != AF_INET) return make_error("listen: an IPv4 address is needed");
    TcpListener l;
    l.socket = TcpSocket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP));
    if (!l.socket) return os_error("socket", errno);
    const int one = 1;
    ::setsockopt(l.socket.fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(l.socket.fd, as_sockaddr(address), address.length) != 0) return os_error("bind", errno);
    if (::listen(l.socket.fd, 16) != 0) return os_error("listen", errno);
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    if (::getsockname(l.socket.fd, reinterpret_cast<sockaddr*>(&bound), &len) != 0) return os_error("getsockname", errno);
    l.port = ntohs(bound.sin_port);
    return l;
}

Result<TcpListener> tcp_listen_loopback(uint16_t port) { return tcp_listen_on(loopback_socket_address(port)); }

Result<TcpSocket> tcp_accept(const TcpListener& listener, std::chrono::milliseconds timeout) {
    pollfd p{listener.socket.fd, POLLIN, 0};
    int n;
    do {
        n = ::poll(&p, 1, static_cast<int>(timeout.count()));
    } while (n < 0 && errno == EINTR);
    if (n < 0) return os_error("poll", errno);
    if (n == 0) return make_error("accept: timed out", ETIMEDOUT);
    TcpSocket s(::accept4(listener.socket.fd, nullptr, nullptr, SOCK_CLOEXEC));
    if (!s) return os_error("accept", errno);
    return s;
}

}  // namespace zo

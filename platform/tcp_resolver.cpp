#include "platform/tcp_resolver.h"

#include "platform/os_error.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace zo {
namespace {


Result<std::chrono::milliseconds> read_timeout_option(const TcpSocket& s, int option) {
    timeval tv{};
    socklen_t len = sizeof tv;
    if (::getsockopt(s.fd, SOL_SOCKET, option, &tv, &len) != 0) return os_error(errno);
    return std::chrono::milliseconds(static_cast<int64_t>(tv.tv_sec) * 1000 + tv.tv_usec / 1000);
}

}  // namespace

Result<std::vector<SocketAddress>> resolve_socket_addresses(std::string_view host, uint16_t port) {
    // getaddrinfo reads a C string: an embedded NUL would silently cut the name short.
    if (host.find('\0') != std::string_view::npos) return make_error(gai_strerror(EAI_NONAME), EAI_NONAME);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICSERV;
    const std::string name(host);
    const std::string service = std::to_string(port);
    addrinfo* list = nullptr;
    const int rc = ::getaddrinfo(name.c_str(), service.c_str(), &hints, &list);
    if (rc != 0) {
        if (rc == EAI_SYSTEM) return os_error(errno);
        return make_error(gai_strerror(rc), rc);
    }
    std::vector<SocketAddress> out;
    for (const addrinfo* a = list; a; a = a->ai_next) {
        if ((a->ai_family != AF_INET && a->ai_family != AF_INET6) || a->ai_addrlen > sizeof(SocketAddress::storage)) {
            continue;
        }
        SocketAddress addr;
        std::memcpy(addr.storage, a->ai_addr, a->ai_addrlen);
        addr.length = static_cast<uint32_t>(a->ai_addrlen);
        out.push_back(addr);
    }
    ::freeaddrinfo(list);
    return out;
}

Status tcp_set_recv_buffer(const TcpSocket& socket, uint32_t bytes) {
    const int v = bytes > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(bytes);
    if (::setsockopt(socket.fd, SOL_SOCKET, SO_RCVBUF, &v, sizeof v) != 0) return os_error(errno);
    return {};
}

Result<TcpOptions> tcp_read_options(const TcpSocket& socket) {
    TcpOptions out;
    auto recv = read_timeout_option(socket, SO_RCVTIMEO);
    if (!recv) return forward_error(recv.error());
    auto send = read_timeout_option(socket, SO_SNDTIMEO);
    if (!send) return forward_error(send.error());
    out.recv_timeout = *recv;
    out.send_timeout = *send;
    int v = 0;
    socklen_t len = sizeof v;
    if (::getsockopt(socket.fd, IPPROTO_TCP, TCP_NODELAY, &v, &len) != 0) return os_error(errno);
    out.nodelay = v != 0;
    len = sizeof v;
    if (::getsockopt(socket.fd, SOL_SOCKET, SO_RCVBUF, &v, &len) != 0) return os_error(errno);
    out.recv_buffer = v > 0 ? static_cast<uint32_t>(v) : 0;
    return out;
}

}  // namespace zo

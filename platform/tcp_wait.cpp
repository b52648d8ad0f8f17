#include "platform/tcp_wait.h"

#include "platform/os_error.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

namespace zo {
static_assert(kWaitCancelled == ECANCELED);

Result<TcpSocket> tcp_connect_cancellable(const SocketAddress& address, std::chrono::milliseconds timeout,
                                          const StopCheck& stop) {
    const auto* sa = reinterpret_cast<const sockaddr*>(address.storage);
    if (address.length < sizeof(sa_family_t) || (sa->sa_family != AF_INET && sa->sa_family != AF_INET6)) {
        return make_error("no socket address");
    }
    TcpSocket s(::socket(sa->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP));
    if (!s) return os_error("socket", errno);
    if (::connect(s.fd, sa, address.length) != 0) {
        if (errno != EINPROGRESS) return os_error("connect", errno);
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (stop && stop()) return make_error("connect: cancelled", kWaitCancelled);
            const auto left = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           deadline - std::chrono::steady_clock::now()),
                                       std::chrono::milliseconds{0});
            // Without a stop check there is nothing to look at between slices.
            const auto slice = stop ? std::min(left, kStopCheckSlice) : left;
            pollfd p{s.fd, POLLOUT, 0};
            const int n = ::poll(&p, 1, static_cast<int>(slice.count()));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return os_error("poll", errno);
            if (n > 0) break;
            if (left.count() == 0) return make_error("connect: timed out", ETIMEDOUT);
        }
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return os_error("getsockopt", errno);
        if (err != 0) return os_error("connect", err);
    }
    const int flags = ::fcntl(s.fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(s.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return os_error("fcntl", errno);
    return s;
}

Result<bool> tcp_wait_readable(const TcpSocket& socket, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{socket.fd, POLLIN, 0};
        const int n = ::poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
        if (n > 0) return true;
        if (n == 0) return false;
        if (errno != EINTR) return os_error("poll", errno);
    }
}

}  // namespace zo

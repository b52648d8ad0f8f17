#include "platform/waitable_timer.h"

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace zo {

HighResTimer& HighResTimer::operator=(HighResTimer&& o) noexcept {
    if (this != &o) {
        if (fd >= 0) ::close(fd);
        fd = o.fd;
        o.fd = -1;
    }
    return *this;
}

HighResTimer::~HighResTimer() {
    if (fd >= 0) ::close(fd);
}

Result<HighResTimer> create_high_res_timer() {
    const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (fd < 0) return make_error("timerfd_create failed: " + std::generic_category().message(errno));
    HighResTimer t;
    t.fd = fd;
    return t;
}

bool arm_timer_relative(HighResTimer& timer, uint64_t relative_ns) {
    if (timer.fd < 0) return false;
    if (relative_ns == 0) relative_ns = 1;  // an all-zero value would disarm the timer
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(relative_ns / 1'000'000'000ull);
    spec.it_value.tv_nsec = static_cast<long>(relative_ns % 1'000'000'000ull);
    return timerfd_settime(timer.fd, 0, &spec, nullptr) == 0;
}

void wait_timer(HighResTimer& timer, uint32_t timeout_ms) {
    if (timer.fd < 0) return;
    pollfd p{timer.fd, POLLIN, 0};
    const int timeout = timeout_ms > static_cast<uint32_t>(INT32_MAX) ? -1 : static_cast<int>(timeout_ms);
    while (::poll(&p, 1, timeout) < 0 && errno == EINTR) {
    }
    uint64_t expirations = 0;
    // Clears the fired state so the next wait blocks again; nothing to do if it did not fire.
    [[maybe_unused]] auto n = ::read(timer.fd, &expirations, sizeof expirations);
}

void raise_system_timer_resolution() {}

}  // namespace zo

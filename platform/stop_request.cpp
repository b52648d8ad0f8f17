#include "platform/stop_request.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/log.h"
#include "platform/thread.h"

#if defined(_WIN32)
#include <condition_variable>
#else
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#endif

#if defined(ZO_HAVE_SDL)
#include <SDL.h>
#endif

namespace zo {

namespace {

// When the request was taken, in steady-clock nanoseconds; 0 before.
std::atomic<int64_t> g_requested_at_ns{0};

int64_t steady_now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void note_request_time() {
    int64_t none = 0;
    g_requested_at_ns.compare_exchange_strong(none, std::max<int64_t>(steady_now_ns(), 1));
}

}  // namespace

std::optional<std::chrono::nanoseconds> stop_request_age() {
    const int64_t at = g_requested_at_ns.load();
    if (at == 0) return std::nullopt;
    return std::chrono::nanoseconds(std::max<int64_t>(steady_now_ns() - at, 0));
}

void log_stop_time(std::string_view tag) {
    const std::optional<std::chrono::nanoseconds> age = stop_request_age();
    if (!age) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*age).count();
    log_line(tag, "stopped " + std::to_string(ms) + " ms after the stop request");
}

#if defined(_WIN32)

namespace {
std::mutex g_mutex;
std::condition_variable g_changed;
std::atomic<bool> g_requested{false};
}  // namespace

Status install_stop_request() { return {}; }
bool poll_stop_request() { return g_requested.load(); }
bool stop_requested() { return g_requested.load(); }

void request_stop() {
    std::lock_guard lock(g_mutex);
    note_request_time();
    g_requested.store(true);
    g_changed.notify_all();
}

bool wait_for_stop_request(std::chrono::nanoseconds timeout) {
    std::unique_lock lock(g_mutex);
    return g_changed.wait_for(lock, timeout, [] { return g_requested.load(); });
}

int stop_request_signal() { return 0; }

void reset_stop_request_for_tests() {
    g_requested.store(false);
    g_requested_at_ns.store(0);
}

#else

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct StopState {
    std::mutex install_mutex;
    std::atomic<bool> requested{false};
    std::atomic<int> signal{0};
    std::atomic<int> signal_fd{-1};  // open until the first signal has been taken
    std::atomic<bool> has_owner{false};
    pthread_t owner{};  // the installing thread: the one that takes signals
};

StopState& state() {
    static StopState s;
    return s;
}

// Written once when a stop is requested and never read after: it stays readable, so every waiter
// of every thread wakes, now or later. -1 when the system gives none (waits then poll the flag).
int wake_fd() {
    static const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return fd;
}

sigset_t stop_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kStopSignals) sigaddset(&set, s);
    return set;
}

bool on_owner_thread() {
    StopState& s = state();
    return s.has_owner.load() && pthread_equal(pthread_self(), s.owner);
}

void latch(int signal) {
    StopState& s = state();
    if (s.requested.exchange(true)) return;
    note_request_time();
    s.signal.store(signal);
    const uint64_t one = 1;
    // A failed write leaves the counter readable already (it cannot overflow from one write).
    if (wake_fd() >= 0 && ::write(wake_fd(), &one, sizeof one) < 0) {
    }
}

// Takes every pending stop signal; the first is the request. Afterwards the signals act by default
// again on this thread, the one every other thread leaves them to: a second ends the process.
bool take_pending_signals() {
    StopState& s = state();
    const int fd = s.signal_fd.load();
    if (fd < 0) return false;
    signalfd_siginfo info{};
    int first = 0;
    while (::read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (first == 0) first = static_cast<int>(info.ssi_signo);
    }
    if (first == 0) return false;
    latch(first);
    for (int sig : kStopSignals) ::signal(sig, SIG_DFL);
    const sigset_t set = stop_signal_set();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    s.signal_fd.store(-1);
    ::close(fd);
    return true;
}

// The main thread takes a signal only when it next looks, which a step of the engine's load can
// put off: a watcher on a descriptor of its own notes when the first one came, and the stop's time
// counts from there. It only looks; the signal stays for the main thread to take. Without the
// watcher the time counts from the taking.
void watch_for_stop_signal(int signal_fd) {
    const int watch = ::fcntl(signal_fd, F_DUPFD_CLOEXEC, 0);
    if (watch < 0) return;
    auto watcher = spawn_named_thread("zo-stop-watch", 64 * 1024, [watch] {
        pollfd p{watch, POLLIN, 0};
        while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
        note_request_time();
        ::close(watch);
    });
    if (!watcher) {
        ::close(watch);
        return;
    }
    detach_thread(*watcher);
}

}  // namespace

Status install_stop_request() {
#if defined(ZO_HAVE_SDL)
    // SDL would otherwise turn the signals into a quit event of whichever loop happens to run.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#endif
    StopState& s = state();
    std::lock_guard lock(s.install_mutex);
    if (s.signal_fd.load() >= 0) return {};
    (void)wake_fd();
    const sigset_t set = stop_signal_set();
    if (const int err = pthread_sigmask(SIG_BLOCK, &set, nullptr); err != 0)
        return make_error(std::string("Blocking the stop signals failed: ") + std::strerror(err));
    const int fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        // Without the descriptor a blocked signal would wait for ever: give them back their action.
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        return make_error(std::string("signalfd failed: ") + std::strerror(err));
    }
    s.owner = pthread_self();
    s.has_owner.store(true);
    s.signal_fd.store(fd);
    watch_for_stop_signal(fd);
    return {};
}

bool poll_stop_request() {
    if (on_owner_thread()) take_pending_signals();
    return stop_requested();
}

bool stop_requested() { return state().requested.load(); }

void request_stop() { latch(0); }

bool wait_for_stop_request(std::chrono::nanoseconds timeout) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + timeout;
    for (;;) {
        if (poll_stop_request()) return true;
        const auto now = clock::now();
        if (now >= deadline) return false;
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now);
        pollfd fds[2];
        nfds_t n = 0;
        if (wake_fd() >= 0) fds[n++] = pollfd{wake_fd(), POLLIN, 0};
        if (const int sfd = state().signal_fd.load(); sfd >= 0 && on_owner_thread()) fds[n++] = pollfd{sfd, POLLIN, 0};
        if (n == 0) {
            std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(left, std::chrono::milliseconds(20)));
            continue;
        }
        const timespec ts{static_cast<time_t>(left.count() / 1'000'000'000),
                          static_cast<long>(left.count() % 1'000'000'000)};
        // Woken, timed out or interrupted: the loop looks again either way.
        (void)::ppoll(fds, n, &ts, nullptr);
    }
}

int stop_request_signal() { return state().signal.load(); }

void reset_stop_request_for_tests() {
    StopState& s = state();
    s.requested.store(false);
    s.signal.store(0);
    g_requested_at_ns.store(0);
    uint64_t count = 0;
    if (wake_fd() >= 0 && ::read(wake_fd(), &count, sizeof count) < 0) {
        // Nothing was written: the counter is empty already.
    }
}

#endif

}  // namespace zo

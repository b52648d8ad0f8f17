#include "platform/clock.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

namespace zo {

uint64_t monotonic_now_ns() {
#if defined(_WIN32)
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
#else
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000ull + static_cast<uint64_t>(ts.tv_nsec);
#endif
}

void sleep_until_monotonic_ns(uint64_t deadline_ns) {
#if defined(_WIN32)
    const uint64_t now = monotonic_now_ns();
    if (deadline_ns > now) std::this_thread::sleep_for(std::chrono::nanoseconds(deadline_ns - now));
#else
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(deadline_ns / 1'000'000'000ull);
    ts.tv_nsec = static_cast<long>(deadline_ns % 1'000'000'000ull);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
#endif
}

namespace {
LocalTime system_local_time() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
#if defined(_WIN32)
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    LocalTime lt;
    lt.year = tm.tm_year + 1900;
    lt.month = tm.tm_mon + 1;
    lt.day = tm.tm_mday;
    lt.hour = tm.tm_hour;
    lt.minute = tm.tm_min;
    lt.second = tm.tm_sec;
    lt.millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    lt.weekday = tm.tm_wday;
    return lt;
}

int64_t system_unix_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

const Clock& system_clock_source() {
    static const Clock clock{monotonic_now_ns, system_unix_ms, system_local_time};
    return clock;
}

Clock manual_clock(ManualClock& state) {
    return Clock{[&state] { return state.now_ns; }, [&state] { return state.unix_ms_now; },
                 [&state] { return state.local; }};
}

}  // namespace zo

// Monotonic and local-time clocks behind a table of functions, so tests can replace them.
#pragma once

#include <cstdint>
#include <functional>

namespace zo {

struct LocalTime {
    int year = 1970, month = 1, day = 1;  // month 1..12
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int weekday = 4;  // 0 Sunday
};

struct Clock {
    std::function<uint64_t()> monotonic_ns;  // never goes back
    std::function<int64_t()> unix_ms;        // wall clock, UTC
    std::function<LocalTime()> local_time;
};

const Clock& system_clock_source();

// A clock for tests: every reading returns the fields below, which the test moves forward.
struct ManualClock {
    uint64_t now_ns = 0;
    int64_t unix_ms_now = 0;
    LocalTime local{};
};
Clock manual_clock(ManualClock& state);

uint64_t monotonic_now_ns();

// Sleeps until the monotonic time reaches deadline_ns (absolute, high resolution).
void sleep_until_monotonic_ns(uint64_t deadline_ns);

}  // namespace zo

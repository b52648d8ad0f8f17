// A one-shot high-resolution timer that a thread can wait on with a timeout (the frame pacer's
// sleep), and the process-wide timer-resolution switch.
#pragma once

#include <cstdint>

#include "platform/result.h"

namespace zo {

struct HighResTimer {
    int fd = -1;

    HighResTimer() = default;
    HighResTimer(HighResTimer&& o) noexcept : fd(o.fd) { o.fd = -1; }
    HighResTimer& operator=(HighResTimer&& o) noexcept;
    HighResTimer(const HighResTimer&) = delete;
    HighResTimer& operator=(const HighResTimer&) = delete;
    ~HighResTimer();
};

Result<HighResTimer> create_high_res_timer();
// Arms the timer once, `relative_ns` from now (at least 1 ns). False when arming failed.
bool arm_timer_relative(HighResTimer& timer, uint64_t relative_ns);
// Waits until the armed timer fires or `timeout_ms` passes (UINT32_MAX waits without a limit).
void wait_timer(HighResTimer& timer, uint32_t timeout_ms);

// Raises the OS timer resolution to 1 ms where the OS has such a setting (a no-op on Linux, whose
// sleeps are already high resolution).
void raise_system_timer_resolution();

// Processor pause hint for busy waits.
inline void cpu_pause_hint() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace zo

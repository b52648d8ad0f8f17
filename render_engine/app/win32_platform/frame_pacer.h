// The frame limiter: holds the main thread until the next frame's deadline on a fixed grid, by a
// high-resolution timer sleep that ends 0.45 ms early and a short spin for the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/waitable_timer.h"

namespace zo {

inline constexpr uint32_t kPacerLowestRate = 15;
inline constexpr uint64_t kPacerWakeMarginNs = 450'000;
inline constexpr uint64_t kPacerTimerUnitNs = 100;
inline constexpr uint32_t kPacerExtraWaitMs = 4;

// The OS services the pacer uses; tests replace them with fakes.
struct FramePacerOps {
    std::function<uint64_t()> now_ns;                       // monotonic clock
    std::function<bool(int64_t due_100ns)> arm_timer;       // one-shot, negative = relative; false on failure
    std::function<void(uint32_t timeout_ms)> wait_timer;    // outcome deliberately not examined
    std::function<void(uint64_t ns)> thread_sleep;          // fallback when there is no timer
    std::function<void()> pause;                            // busy-wait hint
};

struct FramePacer {
    std::unique_ptr<HighResTimer> frame_timer;  // none: sleeps fall back to thread_sleep
    uint64_t next_deadline_ns = 0;
    bool has_timer = false;
    FramePacerOps ops;
};

// The pacer with the system timer (when one can be made) and its deadline at now.
FramePacer make_frame_pacer();
// The pacer over the given operations (tests); has_timer says whether arm/wait are used.
FramePacer make_frame_pacer_with_ops(FramePacerOps ops, bool has_timer);

// Waits for the next frame's deadline at `target_fps` (0 = uncapped: never waits).
void pace_frame(FramePacer& pacer, uint32_t target_fps);

// Holds the thread until `deadline_ns` on the pacer's clock (at once when it has passed); the
// frame grid is left alone.
void pacer_wait_until(FramePacer& pacer, uint64_t deadline_ns);

// One frame period at `target_fps` (raised to the lowest paced rate), rounded to the nanosecond.
uint64_t pacer_period_ns(uint32_t target_fps);

// Raises the system timer resolution the first time it is called in the process; thread-safe.
void enable_timer_resolution();
// For tests: replaces the underlying call and resets the run-once guard.
void set_timer_resolution_hook_for_tests(std::function<void()> hook);

}  // namespace zo

#include "render_engine/app/win32_platform/frame_pacer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <atomic>

#include "platform/clock.h"

namespace zo {

uint64_t pacer_period_ns(uint32_t target_fps) {
    const uint32_t rate = std::max(target_fps, kPacerLowestRate);
    const double seconds = 1.0 / static_cast<double>(rate);
    // nearbyint rounds ties to even under the default rounding mode.
    return static_cast<uint64_t>(std::nearbyint(seconds * 1e9));
}

FramePacer make_frame_pacer_with_ops(FramePacerOps ops, bool has_timer) {
    FramePacer pacer;
    pacer.ops = std::move(ops);
    pacer.has_timer = has_timer;
    pacer.next_deadline_ns = pacer.ops.now_ns();
    return pacer;
}

FramePacer make_frame_pacer() {
    FramePacer pacer;
    if (auto timer = create_high_res_timer()) {
        pacer.frame_timer = std::make_unique<HighResTimer>(std::move(*timer));
        pacer.has_timer = true;
    }
    HighResTimer* t = pacer.frame_timer.get();  // heap-held, so moving the pacer keeps it valid
    pacer.ops.now_ns = monotonic_now_ns;
    pacer.ops.arm_timer = [t](int64_t due_100ns) {
        if (!t) return false;
        return arm_timer_relative(*t, static_cast<uint64_t>(-due_100ns) * kPacerTimerUnitNs);
    };
    pacer.ops.wait_timer = [t](uint32_t timeout_ms) {
        if (t) wait_timer(*t, timeout_ms);
    };
    pacer.ops.thread_sleep = [](uint64_t ns) { sleep_until_monotonic_ns(monotonic_now_ns() + ns); };
    pacer.ops.pause = cpu_pause_hint;
    pacer.next_deadline_ns = pacer.ops.now_ns();
    return pacer;
}

namespace {

// The wait itself, from a clock reading `now` taken before the deadline.
void wait_from(FramePacer& pacer, uint64_t now, uint64_t deadline_ns) {
    auto& ops = pacer.ops;
    const uint64_t remaining = deadline_ns - now;
    if (remaining > kPacerWakeMarginNs) {
        const uint64_t sleep_ns = remaining - kPacerWakeMarginNs;
        if (pacer.has_timer) {
            const int64_t units = static_cast<int64_t>(std::max<uint64_t>(1, sleep_ns / kPacerTimerUnitNs));
            if (ops.arm_timer(-units)) {
                const uint64_t ms = sleep_ns / 1'000'000ull + kPacerExtraWaitMs;
                ops.wait_timer(ms > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                                         : static_cast<uint32_t>(ms));
            }
        } else {
            ops.thread_sleep(sleep_ns);
        }
    }
    while ((now = ops.now_ns()) < deadline_ns) ops.pause();
}

}  // namespace

void pacer_wait_until(FramePacer& pacer, uint64_t deadline_ns) {
    const uint64_t now = pacer.ops.now_ns();
    if (deadline_ns > now) wait_from(pacer, now, deadline_ns);
}

void pace_frame(FramePacer& pacer, uint32_t target_fps) {
    auto& ops = pacer.ops;
    if (target_fps == 0) {
        pacer.next_deadline_ns = ops.now_ns();
        return;
    }
    const uint64_t period = pacer_period_ns(target_fps);
    uint64_t now = ops.now_ns();
    const uint64_t deadline = pacer.next_deadline_ns;

    if (deadline <= now) {
        // Slightly late frames are made up on the grid; a long stall restarts it instead of
        // producing a burst of unpaced catch-up frames.
        pacer.next_deadline_ns = (now - deadline <= period) ? deadline + period : now + period;
        return;
    }

    wait_from(pacer, now, deadline);
    pacer.next_deadline_ns = deadline + period;
}

namespace {
std::atomic<bool> g_resolution_raised{false};
std::function<void()> g_resolution_call = raise_system_timer_resolution;
}  // namespace

void enable_timer_resolution() {
    bool expected = false;
    // Exactly one caller wins the flag and makes the call; the rest return at once.
    if (g_resolution_raised.compare_exchange_strong(expected, true)) g_resolution_call();
}

void set_timer_resolution_hook_for_tests(std::function<void()> hook) {
    g_resolution_call = hook ? std::move(hook) : std::function<void()>(raise_system_timer_resolution);
    g_resolution_raised.store(false);
}

}  // namespace zo

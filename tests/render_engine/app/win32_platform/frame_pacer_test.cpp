#include "render_engine/app/win32_platform/frame_pacer.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

#include <atomic>
#include <thread>
#include <vector>

namespace zo {
namespace {

// A fake OS: the clock moves only when the pacer sleeps, waits or spins.
struct FakeOs {
    uint64_t now = 1'000'000'000;
    bool arm_ok = true;
    std::vector<int64_t> armed;
    std::vector<uint32_t> waits;
    std::vector<uint64_t> sleeps;
    int pauses = 0;
    int64_t pending_due = 0;

    FramePacer pacer(bool has_timer) {
        FramePacerOps ops;
        ops.now_ns = [this] { return now; };
        ops.arm_timer = [this](int64_t due) {
            armed.push_back(due);
            pending_due = due;
            return arm_ok;
        };
        ops.wait_timer = [this](uint32_t ms) {
            waits.push_back(ms);
            now += static_cast<uint64_t>(-pending_due) * 100;  // the timer fires on time
        };
        ops.thread_sleep = [this](uint64_t ns) {
            sleeps.push_back(ns);
            now += ns;
        };
        ops.pause = [this] {
            ++pauses;
            now += 1000;
        };
        return make_frame_pacer_with_ops(std::move(ops), has_timer);
    }
};

TEST(FramePacer, PeriodsFollowTheRateTable) {
    struct Case { uint32_t fps; uint64_t ns; };
    const Case cases[] = {{1, 66'666'667},  {15, 66'666'667}, {30, 33'333'333}, {60, 16'666'667},
                          {120, 8'333'333}, {144, 6'944'444}, {165, 6'060'606}, {240, 4'166'667},
                          {360, 2'777'778}};
    for (const auto& c : cases) EXPECT_EQ(pacer_period_ns(c.fps), c.ns) << c.fps;
}

TEST(FramePacer, UncappedFollowsNowAndNeverWaits) {
    FakeOs os;
    auto pacer = os.pacer(true);
    os.now += 5'000'000;
    pace_frame(pacer, 0);
    EXPECT_EQ(pacer.next_deadline_ns, os.now);
    EXPECT_TRUE(os.armed.empty());
    EXPECT_EQ(os.pauses, 0);
}

TEST(FramePacer, LateFramesStayOnTheGridUnlessMoreThanOnePeriodLate) {
    FakeOs os;
    auto pacer = os.pacer(true);
    const uint64_t period = 16'666'667;

    // First capped call long after construction: the schedule restarts at now + period.
    os.now += 100'000'000;
    pace_frame(pacer, 60);
    EXPECT_EQ(pacer.next_deadline_ns, os.now + period);

    // 2 ms late: no wait, and the deadline advances from the old one.
    const uint64_t d = pacer.next_deadline_ns;
    os.now = d + 2'000'000;
    pace_frame(pacer, 60);
    EXPECT_EQ(pacer.next_deadline_ns, d + period);
    EXPECT_TRUE(os.armed.empty());

    // More than one period late: reset to now + period.
    os.now = pacer.next_deadline_ns + period + 1;
    pace_frame(pacer, 60);
    EXPECT_EQ(pacer.next_deadline_ns, os.now + period);
}

TEST(FramePacer, SleepsUntilTheMarginThenSpinsToTheDeadline) {
    FakeOs os;
    auto pacer = os.pacer(true);
    pacer.next_deadline_ns = os.now + 10'000'000;  // 10 ms ahead
    const uint64_t deadline = pacer.next_deadline_ns;
    pace_frame(pacer, 144);
    ASSERT_EQ(os.armed.size(), 1u);
    EXPECT_EQ(os.armed[0], -95'500);  // (10 ms - 0.45 ms) in 100 ns units
    ASSERT_EQ(os.waits.size(), 1u);
    EXPECT_EQ(os.waits[0], 9u + 4u);
    EXPECT_GE(os.now, deadline);
    EXPECT_GT(os.pauses, 0);
    EXPECT_EQ(pacer.next_deadline_ns, deadline + 6'944'444);
}

TEST(FramePacer, ShortRemainderSpinsOnlyAndTinySleepsArmOneUnit) {
    {
        FakeOs os;
        auto pacer = os.pacer(true);
        pacer.next_deadline_ns = os.now + 400'000;  // under the 0.45 ms margin
        pace_frame(pacer, 60);
        EXPECT_TRUE(os.armed.empty());
        EXPECT_GT(os.pauses, 0);
    }
    {
        FakeOs os;
        auto pacer = os.pacer(true);
        pacer.next_deadline_ns = os.now + 450'050;  // sleep of 50 ns
        pace_frame(pacer, 60);
        ASSERT_EQ(os.armed.size(), 1u);
        EXPECT_EQ(os.armed[0], -1);
    }
}

TEST(FramePacer, FailedArmingSpinsAndNoTimerUsesThreadSleep) {
    {
        FakeOs os;
        os.arm_ok = false;
        auto pacer = os.pacer(true);
        pacer.next_deadline_ns = os.now + 5'000'000;
        const uint64_t deadline = pacer.next_deadline_ns;
        pace_frame(pacer, 60);
        EXPECT_TRUE(os.waits.empty());
        EXPECT_GE(os.now, deadline);
    }
    {
        FakeOs os;
        auto pacer = os.pacer(false);
        pacer.next_deadline_ns = os.now + 5'000'000;
        pace_frame(pacer, 60);
        EXPECT_TRUE(os.armed.empty());
        ASSERT_EQ(os.sleeps.size(), 1u);
        EXPECT_EQ(os.sleeps[0], 4'550'000u);
    }
}

TEST(FramePacer, RealTimerNeverReturnsBeforeTheDeadline) {
    auto pacer = make_frame_pacer();
    ASSERT_TRUE(pacer.has_timer);
    for (int i = 0; i < 6; ++i) {
        const uint64_t deadline = pacer.next_deadline_ns;
        pace_frame(pacer, 120);
        EXPECT_GE(monotonic_now_ns(), deadline);
        EXPECT_GT(pacer.next_deadline_ns, deadline);
    }
}

TEST(TimerResolution, RaisedExactlyOnceAcrossThreads) {
    std::atomic<int> calls{0};
    set_timer_resolution_hook_for_tests([&] { ++calls; });
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([] {
        for (int k = 0; k < 100; ++k) enable_timer_resolution();
    });
    for (auto& t : threads) t.join();
    EXPECT_EQ(calls.load(), 1);
    set_timer_resolution_hook_for_tests(nullptr);
}

}  // namespace
}  // namespace zo

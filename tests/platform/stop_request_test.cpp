#include "platform/stop_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct StopRequest : ::testing::Test {
    void TearDown() override { reset_stop_request_for_tests(); }
};

TEST_F(StopRequest, WaitsRunTheirTimeOrEndAtTheRequest) {
    EXPECT_FALSE(stop_requested());
    auto started = Clock::now();
    EXPECT_FALSE(wait_for_stop_request(50ms));
    EXPECT_GE(Clock::now() - started, 50ms);

    // A waiter on another thread wakes when the request comes, long before its time is up.
    std::atomic<bool> woke{false};
    Clock::duration waited{};
    std::thread waiter([&] {
        const auto t0 = Clock::now();
        woke = wait_for_stop_request(20s);
        waited = Clock::now() - t0;
    });
    std::this_thread::sleep_for(50ms);
    request_stop();
    waiter.join();
    EXPECT_TRUE(woke);
    EXPECT_LT(waited, 5s);
    EXPECT_TRUE(stop_requested());
    EXPECT_EQ(stop_request_signal(), 0);

    // Once requested, every later wait returns at once.
    started = Clock::now();
    EXPECT_TRUE(wait_for_stop_request(20s));
    EXPECT_LT(Clock::now() - started, 1s);
}

#if !defined(_WIN32)

// Runs `body` in a child process (signals would end this test program) and returns its wait status.
template <typename Body>
int in_child(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(StopRequestSignals, EachSignalIsOneRequestThatWakesEveryWaiter) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        const int status = in_child([sig] {
            if (!install_stop_request()) return 10;
            // A signal that comes while nobody looks waits for the next look.
            ::kill(::getpid(), sig);
            std::this_thread::sleep_for(20ms);
            if (stop_requested()) return 11;  // only the main thread takes signals
            std::atomic<bool> worker_woke{false};
            std::thread worker([&] { worker_woke = wait_for_stop_request(20s); });
            const auto t0 = Clock::now();
            if (!wait_for_stop_request(20s)) return 12;
            worker.join();
            if (!worker_woke) return 13;
            if (Clock::now() - t0 > 5s) return 14;
            return stop_request_signal() == sig ? 0 : 15;
        });
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// A stop's time counts from the signal, not from the main thread's next look: the age runs from
// when the signal came, before the main thread takes it. None before any request.
TEST(StopRequestSignals, TheStopsAgeCountsFromTheSignal) {
    const int status = in_child([] {
        if (!install_stop_request()) return 10;
        if (stop_request_age()) return 11;
        ::kill(::getpid(), SIGTERM);
        const auto deadline = Clock::now() + 20s;
        while (!stop_request_age()) {
            if (Clock::now() > deadline) return 12;
            std::this_thread::sleep_for(1ms);
        }
        if (stop_requested()) return 13;  // noted, not taken
        std::this_thread::sleep_for(300ms);
        if (!wait_for_stop_request(20s)) return 14;
        const auto age = stop_request_age();
        return age && *age >= 300ms ? 0 : 15;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(StopRequestSignals, ASecondSignalEndsTheProcessWithItsDefaultAction) {
    const int status = in_child([] {
        if (!install_stop_request()) return 10;
        ::kill(::getpid(), SIGTERM);
        if (!wait_for_stop_request(20s)) return 11;
        // Shutting down: this one is not a request any more.
        ::kill(::getpid(), SIGINT);
        std::this_thread::sleep_for(2s);
        return 12;
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGINT);
}

TEST(StopRequestSignals, WithoutARequestTheSignalsStayBlockedForTheRequest) {
    // Threads started after the installation inherit the blocked signals, so a signal never lands
    // on one of them with its default action.
    const int status = in_child([] {
        if (!install_stop_request()) return 10;
        std::atomic<bool> stop_thread{false};
        std::thread busy([&] {
            while (!stop_thread) std::this_thread::sleep_for(1ms);
        });
        ::kill(::getpid(), SIGTERM);
        const bool taken = wait_for_stop_request(20s);
        stop_thread = true;
        busy.join();
        return taken ? 0 : 11;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

#endif

}  // namespace
}  // namespace zo

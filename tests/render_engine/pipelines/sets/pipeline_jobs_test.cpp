#include "render_engine/pipelines/pipeline_jobs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#include "platform/thread.h"

namespace zo {
namespace {

using ::testing::HasSubstr;

TEST(PipelineWorkerCap, HalfTheHardwareThreadsBetweenTwoAndFour) {
    struct Case { std::optional<uint32_t> threads; uint32_t cap; };
    const Case cases[] = {
        {std::nullopt, 2}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2},
        {6, 3}, {7, 3}, {8, 4}, {9, 4}, {16, 4}, {128, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threads ? std::to_string(*c.threads) : "unknown");
        EXPECT_EQ(pipeline_worker_cap_for(c.threads), c.cap);
    }
}

TEST(PipelineWorkerCap, AnOverridePinsTheCap) {
    set_pipeline_worker_cap_override(1);
    EXPECT_EQ(pipeline_worker_cap(), 1u);
    set_pipeline_worker_cap_override(std::nullopt);
    EXPECT_EQ(pipeline_worker_cap(), pipeline_worker_cap_for(available_hardware_threads()));
}

#if defined(__linux__)
// A client pinned to fewer cores than the machine has (taskset, a container) compiles on the
// workers its own cores give, whatever the machine has: four compiles in flight on two cores only
// take turns and hold up a stop. Held to two of four or more, or to one of two or three.
TEST(PipelineWorkerCap, ACallerHeldToFewerProcessorsGetsTheirWorkers) {
    cpu_set_t mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    const int count = CPU_COUNT(&mine);
    if (count < 2) GTEST_SKIP() << "one processor: the caller cannot be held to fewer";
    const int held_to = count >= 4 ? 2 : 1;
    cpu_set_t fewer;
    CPU_ZERO(&fewer);
    for (int cpu = 0, taken = 0; taken < held_to; ++cpu)
        if (CPU_ISSET(cpu, &mine)) CPU_SET(cpu, &fewer), ++taken;
    std::optional<uint32_t> cap;
    std::optional<unsigned> threads;
    std::thread t([&] {
        if (pthread_setaffinity_np(pthread_self(), sizeof fewer, &fewer) != 0) return;
        threads = available_hardware_threads();
        cap = pipeline_worker_cap();
    });
    t.join();
    ASSERT_TRUE(cap);
    EXPECT_EQ(threads, std::optional<unsigned>(static_cast<unsigned>(held_to)));
    EXPECT_EQ(*cap, 2u);
    EXPECT_EQ(pipeline_worker_cap(), pipeline_worker_cap_for(static_cast<uint32_t>(count)));
}
#endif

// Runs `count` jobs that record the thread they ran on.
std::vector<std::thread::id> threads_of_jobs(uint32_t cap, size_t count) {
    std::mutex m;
    std::vector<std::thread::id> ids(count);
    std::vector<PipelineJob> jobs;
    for (size_t i = 0; i < count; ++i)
        jobs.emplace_back([&, i] {
            std::lock_guard lock(m);
            ids[i] = std::this_thread::get_id();
        });
    run_pipeline_jobs(cap, std::move(jobs));
    return ids;
}

TEST(RunPipelineJobs, EmptyListRunsNothingAndSmallListsStayOnTheCaller) {
    run_pipeline_jobs(4, {});  // returns at once

    const auto me = std::this_thread::get_id();
    struct Case { const char* name; uint32_t cap; size_t jobs; };
    const Case on_caller[] = {{"one job", 4, 1}, {"cap 1", 1, 6}, {"cap 0", 0, 6}};
    for (const auto& c : on_caller) {
        SCOPED_TRACE(c.name);
        for (auto id : threads_of_jobs(c.cap, c.jobs)) EXPECT_EQ(id, me);
    }
}

TEST(RunPipelineJobs, WorkersNeverOutnumberTheCapOrTheJobs) {
    const auto me = std::this_thread::get_id();
    struct Case { uint32_t cap; size_t jobs; size_t most; };
    for (const Case c : {Case{4, 12, 4}, Case{2, 12, 2}, Case{4, 3, 3}}) {
        auto ids = threads_of_jobs(c.cap, c.jobs);
        std::set<std::thread::id> distinct(ids.begin(), ids.end());
        EXPECT_LE(distinct.size(), c.most);
        EXPECT_FALSE(distinct.contains(me)) << "the caller only waits";
    }
}

// Compiles on workers yield to the drawing thread; jobs kept on the caller leave its priority alone.
TEST(RunPipelineJobs, WorkersRunBelowTheCallersPriority) {
    const std::optional<int> mine = current_thread_priority();
    ASSERT_TRUE(mine);
    for (uint32_t cap : {1u, 2u}) {
        SCOPED_TRACE(cap);
        std::mutex m;
        std::vector<int> seen;
        std::vector<PipelineJob> jobs;
        for (int i = 0; i < 4; ++i)
            jobs.emplace_back([&] {
                const int p = current_thread_priority().value_or(-100);
                std::lock_guard lock(m);
                seen.push_back(p);
            });
        run_pipeline_jobs(cap, std::move(jobs));
        ASSERT_EQ(seen.size(), 4u);
        for (int p : seen) {
            if (cap == 1)
                EXPECT_EQ(p, *mine);
            else
                EXPECT_GT(p, *mine == 19 ? 18 : *mine);  // a caller already at the floor
        }
        EXPECT_EQ(current_thread_priority(), mine);
    }
}

// A background build that yielded to the frames hands its jobs to workers once a frame or a stop
// waits for it: they keep its priority, which an ordinary user could not raise again.
TEST(RunPipelineJobs, WorkersOfABuildThatNoLongerYieldsKeepItsPriority) {
    const std::optional<int> mine = current_thread_priority();
    ASSERT_TRUE(mine);
    FrameYield yield;
    yield.stop_yielding();
    const FrameYield::Scope scope(&yield);
    std::mutex m;
    std::vector<int> seen;
    std::vector<PipelineJob> jobs;
    for (int i = 0; i < 4; ++i)
        jobs.emplace_back([&] {
            const int p = current_thread_priority().value_or(-100);
            std::lock_guard lock(m);
            seen.push_back(p);
        });
    EXPECT_EQ(run_pipeline_jobs(2, std::move(jobs)), PipelineJobsEnd::Finished);
    ASSERT_EQ(seen.size(), 4u);
    for (int p : seen) EXPECT_EQ(p, *mine);
}

TEST(RunPipelineJobs, JobsOnTheCallerRunInListOrderAndAFaultStopsTheRest) {
    std::vector<int> ran;
    std::vector<PipelineJob> jobs;
    for (int i = 0; i < 5; ++i)
        jobs.emplace_back([&ran, i] {
            if (i == 2) raise_internal_fault("third job");
            ran.push_back(i);
        });
    try {
        run_pipeline_jobs(1, std::move(jobs));
        FAIL() << "the fault must reach the caller";
    } catch (const InternalFault& f) {
        EXPECT_STREQ(f.what(), "third job");
    }
    EXPECT_EQ(ran, (std::vector<int>{0, 1}));
}

TEST(RunPipelineJobs, AFaultOnAWorkerLetsTheOtherJobsRunThenFaultsTheCaller) {
    std::atomic<int> ran{0};
    std::vector<PipelineJob> jobs;
    for (int i = 0; i < 12; ++i)
        jobs.emplace_back([&ran, i] {
            if (i == 1) raise_internal_fault("refl_terrain: refused");
            ran.fetch_add(1);
        });
    try {
        run_pipeline_jobs(4, std::move(jobs));
        FAIL() << "the fault must reach the caller";
    } catch (const InternalFault& f) {
        EXPECT_THAT(f.what(), HasSubstr("refl_terrain: refused"));
    }
    EXPECT_EQ(ran.load(), 11);
}

// The boot's stop request: jobs not yet started are dropped, the ones in flight finish. Job
// `trigger` sets the flag (-1: set before the call, none: never set).
TEST(RunPipelineJobs, AStopRequestDropsTheJobsNotYetStarted) {
    struct Case {
        const char* name;
        uint32_t cap;
        int trigger;
        PipelineJobsEnd end;
        int least, most;  // jobs that ran
    };
    const Case cases[] = {
        {"never set, caller", 1, 99, PipelineJobsEnd::Finished, 12, 12},
        {"never set, workers", 4, 99, PipelineJobsEnd::Finished, 12, 12},
        {"set before, caller", 1, -1, PipelineJobsEnd::Stopped, 0, 0},
        {"set before, workers", 4, -1, PipelineJobsEnd::Stopped, 0, 0},
        {"set by job 3, caller", 1, 3, PipelineJobsEnd::Stopped, 4, 4},
        // Up to three more were already running on the other workers.
        {"set by job 3, workers", 4, 3, PipelineJobsEnd::Stopped, 4, 7},
        {"set by the last job", 4, 11, PipelineJobsEnd::Finished, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PipelineStopFlag stop{c.trigger < 0 ? uint8_t{1} : uint8_t{0}};
        std::atomic<int> ran{0};
        std::vector<PipelineJob> jobs;
        for (int i = 0; i < 12; ++i)
            jobs.emplace_back([&, i] {
                ran.fetch_add(1);
                if (i == c.trigger) stop.store(1);
            });
        EXPECT_EQ(run_pipeline_jobs(c.cap, std::move(jobs), &stop), c.end);
        EXPECT_GE(ran.load(), c.least);
        EXPECT_LE(ran.load(), c.most);
    }
}

// The slot number, not the finishing order, places a pipeline: four jobs on four workers, each
// waiting until the one after it has finished, so they finish in reverse order.
TEST(PipelineSet, ReverseFinishingOrderGivesTheSameRecord) {
    auto run = [](bool reverse) {
        PipelineSet<4> set;
        std::array<std::promise<void>, 4> done;
        std::vector<PipelineJob> jobs;
        for (size_t i = 0; i < 4; ++i)
            jobs.emplace_back([&, i] {
                if (reverse && i + 1 < 4) done[i + 1].get_future().wait();
                store_pipeline(gpu::Device{}, set[i], gpu::RenderPipeline{static_cast<uint32_t>(100 + i)});
                done[i].set_value();
            });
        run_pipeline_jobs(reverse ? 4 : 1, std::move(jobs));
        std::array<uint32_t, 4> out{};
        for (size_t i = 0; i < 4; ++i) out[i] = take_pipeline(set, i, "slot").id;
        return out;
    };
    EXPECT_EQ(run(true), run(false));
    EXPECT_EQ(run(true), (std::array<uint32_t, 4>{100, 101, 102, 103}));
}

TEST(PipelineSet, TakingAnEmptySlotFaultsWithExactlyItsTakeName) {
    PipelineSet<kSkillSlotCount> set;
    store_pipeline(gpu::Device{}, set[11], gpu::RenderPipeline{7});
    EXPECT_EQ(take_skill_pipeline(set, 11, "refl_skill_add_2").id, 7u);
    struct Case { size_t index; const char* take_name; const char* message; };
    const Case cases[] = {
        {11, "refl_skill_add_2", "refl_skill_add_2"},  // taken twice
        {0, "skill_veil_0", "skill_veil_0"},           // never filled
    };
    for (const auto& c : cases) {
        try {
            take_skill_pipeline(set, c.index, c.take_name);
            ADD_FAILURE() << c.take_name;
        } catch (const InternalFault& f) {
            EXPECT_STREQ(f.what(), c.message);
        }
    }
    EXPECT_THROW(take_skill_pipeline(set, kSkillSlotCount, "skill_veil_0"), InternalFault);
}

}  // namespace
}  // namespace zo

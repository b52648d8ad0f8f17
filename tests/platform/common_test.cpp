#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#include "platform/numeric.h"
#include "platform/result.h"
#include "platform/thread.h"
#include "platform/utf8.h"

namespace zo {
namespace {

TEST(Numeric, SaturatingCastClampsAndMapsNanToZero) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(saturating_cast<int32_t>(std::nanf("")), 0);
    EXPECT_EQ(saturating_cast<int32_t>(inf), INT32_MAX);
    EXPECT_EQ(saturating_cast<int32_t>(-inf), INT32_MIN);
    EXPECT_EQ(saturating_cast<int32_t>(3e9f), INT32_MAX);
    EXPECT_EQ(saturating_cast<int32_t>(-2.9f), -2);
    EXPECT_EQ(saturating_cast<uint8_t>(-1.0), 0);
    EXPECT_EQ(saturating_cast<uint8_t>(300.0), 255);
    EXPECT_EQ(saturating_cast<int64_t>(9.3e18), INT64_MAX);
    EXPECT_EQ(saturating_cast<uint64_t>(1.8446744073709552e19), UINT64_MAX);
}

TEST(Numeric, RoundsHalvesAwayFromZero) {
    EXPECT_EQ(round_saturating<int32_t>(0.5f), 1);
    EXPECT_EQ(round_saturating<int32_t>(-0.5f), -1);
    EXPECT_EQ(round_saturating<int32_t>(2.5), 3);
    EXPECT_EQ(round_saturating<int32_t>(-2.5), -3);
    EXPECT_EQ(round_saturating<int32_t>(2.4999), 2);
    EXPECT_EQ(round_saturating<int32_t>(std::nan("")), 0);
}

TEST(Numeric, WrappingNegationAndBoundedReserve) {
    EXPECT_EQ(wrapping_neg(5), -5);
    EXPECT_EQ(wrapping_neg(INT64_MIN), INT64_MIN);
    EXPECT_EQ(bounded_reserve(10, 4, 100), 10u);
    EXPECT_EQ(bounded_reserve(101, 1, 100), 0u) << "more items than bytes left";
    EXPECT_EQ(bounded_reserve(1'000'000, 8, 2'000'000), (1u << 20) / 8);
}

TEST(Error, ContextChainsRenderOutermostFirst) {
    Result<int> r = make_error("bad magic", 7);
    auto wrapped = add_context(add_context(r, "Invalid header in a.zpak"), "Mounting packs");
    ASSERT_FALSE(wrapped);
    EXPECT_EQ(error_text(wrapped.error()), "Mounting packs: Invalid header in a.zpak: bad magic");
    EXPECT_EQ(wrapped.error().code, 7);
}

TEST(Thread, NamesAreCutToFifteenBytesOnACharacterBoundary) {
    EXPECT_EQ(os_thread_name("zo-engine-boot"), "zo-engine-boot");
    EXPECT_EQ(os_thread_name("zo-guild-logo-dialog"), "zo-guild-logo-d");
    // "é" is two bytes; a cut through it backs up to the character's start.
    EXPECT_EQ(os_thread_name("abcdefghijklmn\xC3\xA9"), "abcdefghijklmn");

    std::string seen;
    auto t = spawn_named_thread("zo2-audio-mixer", 256 * 1024, [&] { seen = current_thread_name(); });
    ASSERT_TRUE(t);
    join_thread(*t);
    EXPECT_EQ(seen, "zo2-audio-mixer");
}

// A background worker lowers itself only: the thread that started it keeps its priority.
TEST(Thread, LoweringPriorityTouchesOnlyTheCallingThread) {
    const std::optional<int> before = current_thread_priority();
    ASSERT_TRUE(before);
    std::optional<int> worker_before, worker_after;
    Status lowered;
    auto t = spawn_named_thread("zo-test-low", 0, [&] {
        worker_before = current_thread_priority();
        lowered = lower_current_thread_priority();
        worker_after = current_thread_priority();
    });
    ASSERT_TRUE(t);
    join_thread(*t);
    ASSERT_TRUE(lowered) << error_text(lowered.error());
    ASSERT_TRUE(worker_before && worker_after);
    // Higher is lower priority; a process already at the floor stays there.
    EXPECT_GT(*worker_after, *worker_before == 19 ? 18 : *worker_before);
    EXPECT_EQ(current_thread_priority(), before);
}

// A process held to fewer processors than the machine has (taskset, a container) is told so.
TEST(Thread, UsableProcessorsFollowTheCallingThreadsCpuSet) {
    const std::optional<unsigned> all = usable_processor_count();
#if defined(__linux__)
    ASSERT_TRUE(all);
    EXPECT_GE(*all, 1u);
    const unsigned machine = std::thread::hardware_concurrency();
    if (machine != 0) {
        EXPECT_LE(*all, machine);
    }
    cpu_set_t mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    int first = 0;
    while (!CPU_ISSET(first, &mine)) ++first;
    std::optional<unsigned> one, inherited;
    auto t = spawn_named_thread("zo-test-cpus", 0, [&] {
        cpu_set_t single;
        CPU_ZERO(&single);
        CPU_SET(first, &single);
        if (pthread_setaffinity_np(pthread_self(), sizeof single, &single) != 0) return;
        one = usable_processor_count();
        // A thread started from here inherits the narrower set.
        auto inner = spawn_named_thread("zo-test-cpus2", 0, [&] { inherited = usable_processor_count(); });
        if (inner) join_thread(*inner);
    });
    ASSERT_TRUE(t);
    join_thread(*t);
    EXPECT_EQ(one, 1u);
    EXPECT_EQ(inherited, 1u);
    EXPECT_EQ(usable_processor_count(), all) << "the caller's own set is unchanged";
#else
    if (all) {
        EXPECT_GE(*all, 1u);
    }
#endif
}

// Code points with replacement, as the launcher draws text: the table is the Unicode
// recommendation of one U+FFFD per maximal ill-formed subsequence.
TEST(Utf8, CodePointsReplaceEachIllFormedSequenceOnce) {
    struct Case {
        const char* name;
        std::string text;
        std::u32string cps;
        bool valid;
    };
    const Case cases[] = {
        {"ascii", "A%", U"A%", true},
        {"em dash", "a\xE2\x80\x94z", U"a\u2014z", true},
        {"astral", "\xF0\x9F\x98\x80", U"\U0001F600", true},
        {"lone continuation", "a\x80z", U"a\uFFFDz", false},
        {"truncated", "a\xE2\x80", U"a\uFFFD", false},
        {"overlong", "\xC0\xAF", U"\uFFFD\uFFFD", false},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", false},
        {"too big", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8_code_points(c.text), c.cps);
        EXPECT_EQ(is_valid_utf8(c.text), c.valid);
    }
}

}  // namespace
}  // namespace zo

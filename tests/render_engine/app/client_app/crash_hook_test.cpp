#include "render_engine/app/client_app/crash_hook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "client_app_test_support.h"
#include "platform/environment.h"
#include "platform/fault.h"
#include "platform/mapped_file.h"
#include "platform/thread.h"
#include "support/temp_dir.h"

#include <functional>

namespace zo {
namespace {

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;
using ::testing::StartsWith;
using test::read_text;

// A death test's child runs the test again from the start in a new process, so the folder it
// writes crash.txt into must be found again without the process id.
struct CrashHookDeathTest : ::testing::Test {
    std::filesystem::path dir;

    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const std::filesystem::path root = test::temp_root();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = root / (std::string("death.") + info->test_suite_name() + "." + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // In the child: crash.txt goes to `dir`, boxes are recorded into box.txt there.
    void enter_child(bool tool_mode) const {
        std::filesystem::current_path(dir);
        set_message_box_sink([](MessageBoxKind, std::string_view title, std::string_view text) {
            std::string record = std::string(title) + "|" + std::string(text);
            (void)write_file_in_place("box.txt", std::span<const uint8_t>(
                                                     reinterpret_cast<const uint8_t*>(record.data()), record.size()));
        });
        install_crash_hook(tool_mode);
    }
};

void fault_on_worker(const char* message) {
    std::thread worker([message] {
        if (message) raise_fault(message);
        raise_fault_without_message();
    });
    worker.join();
}

TEST_F(CrashHookDeathTest, WorkerFaultWritesPanicReport) {
    EXPECT_EXIT(
        {
            enter_child(true);
            fault_on_worker("boom");
        },
        ::testing::KilledBySignal(SIGABRT),
        AllOf(HasSubstr("VardoZo Engine Panic:\n\npanicked at "), HasSubstr(":\nboom\n"),
              Not(HasSubstr("terminate called"))));
    const std::string report = read_text(dir / "crash.txt");
    EXPECT_THAT(report, StartsWith("VardoZo Engine Panic:\n\n"));
    EXPECT_THAT(report, EndsWith(":\nboom"));
    EXPECT_THAT(report, HasSubstr("crash_hook_test.cpp:"));
    EXPECT_THAT(report, MatchesRegex("(.|\n)*crash_hook_test\\.cpp:[0-9]+:[0-9]+:\nboom"));
    EXPECT_FALSE(std::filesystem::exists(dir / "box.txt")) << "tool mode shows no box";
}

TEST_F(CrashHookDeathTest, FaultWithoutMessageEndsAtTheLocation) {
    EXPECT_EXIT(
        {
            enter_child(true);
            fault_on_worker(nullptr);
        },
        ::testing::KilledBySignal(SIGABRT), HasSubstr("VardoZo Engine Panic:"));
    EXPECT_THAT(read_text(dir / "crash.txt"), MatchesRegex("VardoZo Engine Panic:\n\npanicked at .*crash_hook_test\\.cpp:[0-9]+:[0-9]+"));
}

TEST_F(CrashHookDeathTest, OutsideToolModeTheCrashBoxShowsTheReport) {
    EXPECT_EXIT(
        {
            enter_child(false);
            fault_on_worker("boom");
        },
        ::testing::KilledBySignal(SIGABRT), HasSubstr("boom"));
    const std::string box = read_text(dir / "box.txt");
    EXPECT_EQ(box, "VardoZo \xE2\x80\x94 Engine Crash|" + read_text(dir / "crash.txt"));
}

// An exception nobody catches reaches the hook through std::terminate, not the runtime's own text.
TEST_F(CrashHookDeathTest, UncaughtExceptionGoesThroughTheHook) {
    EXPECT_EXIT(
        {
            enter_child(true);
            std::thread worker([] { throw std::runtime_error("kaput"); });
            worker.join();
        },
        ::testing::KilledBySignal(SIGABRT), AllOf(HasSubstr("VardoZo Engine Panic:"), Not(HasSubstr("terminate called"))));
    EXPECT_THAT(read_text(dir / "crash.txt"), AllOf(StartsWith("VardoZo Engine Panic:\n\n"), EndsWith(":\nkaput")));
}

// Two threads faulting together: the first report wins whole; the second never interleaves.
TEST_F(CrashHookDeathTest, SimultaneousFaultsLeaveOneWholeReport) {
    EXPECT_EXIT(
        {
            enter_child(true);
            std::atomic<int> ready{0};
            auto body = [&ready](const char* message) {
                ready.fetch_add(1);
                while (ready.load() < 2) {
                }
                raise_fault(message);
            };
            std::thread a(body, "first-fault");
            std::thread b(body, "second-fault");
            a.join();
            b.join();
        },
        ::testing::KilledBySignal(SIGABRT), HasSubstr("VardoZo Engine Panic:"));
    const std::string report = read_text(dir / "crash.txt");
    EXPECT_THAT(report, StartsWith("VardoZo Engine Panic:\n\npanicked at "));
    EXPECT_TRUE(report.ends_with(":\nfirst-fault") != report.ends_with(":\nsecond-fault")) << report;
    EXPECT_EQ(report.find("VardoZo Engine Panic", 1), std::string::npos) << report;
}

// ---- faults the code does not raise itself: signals ----

#define ZO_RAW_FAULT __attribute__((noinline, no_sanitize("address", "undefined", "thread")))

ZO_RAW_FAULT void write_through_null() {
    volatile int* volatile p = nullptr;
    *p = 1;
}

// Reading a mapped page whose file was cut short raises SIGBUS.
ZO_RAW_FAULT void read_past_truncated_map(const std::filesystem::path& file) {
    const std::vector<uint8_t> page(8192, 1);
    (void)write_file_in_place(file, page);
    auto opened = open_read_only_file(file);
    auto map = map_whole_file(*opened);
    std::filesystem::resize_file(file, 0);
    volatile uint8_t sink = map->data[4096];
    (void)sink;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
ZO_RAW_FAULT int recurse(int depth) {
    volatile char frame[512];
    frame[depth % 512] = static_cast<char>(depth);
    return recurse(depth + 1) + frame[0];
}
#pragma GCC diagnostic pop

// A stack overflow on a thread the engine starts: only an alternate signal stack lets the
// handler run at all.
void overflow_on_named_thread() {
    auto t = spawn_named_thread("overflow", 256 << 10, [] { (void)recurse(0); });
    if (t) join_thread(*t);
}

TEST_F(CrashHookDeathTest, HardwareFaultsWriteTheReportAndDieByTheirSignal) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> fault;
        int signal;
        const char* first_line;  // a regular expression
    };
    const Case cases[] = {
        {"null write", [](const auto&) { write_through_null(); }, SIGSEGV,
         "SIGSEGV \\(invalid memory access\\) at address 0x0000000000000000"},
        {"truncated map", [](const auto& dir) { read_past_truncated_map(dir / "cut.bin"); }, SIGBUS,
         "SIGBUS \\(bus error\\) at address 0x[0-9a-f]{16}"},
        {"trap instruction", [](const auto&) { __builtin_trap(); }, SIGILL,
         "SIGILL \\(illegal instruction\\) at address 0x[0-9a-f]{16}"},
        {"abort outside the fault path", [](const auto&) { std::abort(); }, SIGABRT, "SIGABRT \\(abort\\)"},
        {"stack overflow on a named thread", [](const auto&) { overflow_on_named_thread(); }, SIGSEGV,
         "SIGSEGV \\(invalid memory access\\) at address 0x[0-9a-f]{16}"},
    };
    const std::string rest = "\nVardoZo Engine Panic:\n\npanicked at <unknown location>";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir / "crash.txt");
        EXPECT_EXIT(
            {
                enter_child(false);
                c.fault(dir);
            },
            ::testing::KilledBySignal(c.signal), HasSubstr("VardoZo Engine Panic:"));
        const std::string report = read_text(dir / "crash.txt");
        EXPECT_THAT(report, MatchesRegex(std::string(c.first_line) + rest)) << report;
        EXPECT_FALSE(std::filesystem::exists(dir / "box.txt")) << "a signal handler shows no box";
    }
}

// The signal handler replaces a link planted at the report's name instead of writing through it,
// and leaves no temporary file behind.
TEST_F(CrashHookDeathTest, SignalReportReplacesALinkAtItsName) {
    const auto outside = dir / "outside.txt";
    ASSERT_TRUE(write_file_atomic(outside, std::string_view("keep")));
    std::filesystem::remove(dir / "crash.txt");
    std::filesystem::create_symlink(outside, dir / "crash.txt");
    EXPECT_EXIT(
        {
            enter_child(false);
            write_through_null();
        },
        ::testing::KilledBySignal(SIGSEGV), HasSubstr("VardoZo Engine Panic:"));
    EXPECT_EQ(read_text(outside), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "crash.txt"));
    EXPECT_THAT(read_text(dir / "crash.txt"), StartsWith("SIGSEGV"));
    EXPECT_FALSE(std::filesystem::exists(dir / "crash.txt.tmp"));
}

// A fault raised through the hook ends in abort(): its report stays, never replaced by a
// second one from the SIGABRT handler.
TEST_F(CrashHookDeathTest, RaisedFaultKeepsItsOwnReport) {
    EXPECT_EXIT(
        {
            enter_child(true);
            raise_fault("own report");
        },
        ::testing::KilledBySignal(SIGABRT), HasSubstr("own report"));
    const std::string report = read_text(dir / "crash.txt");
    EXPECT_THAT(report, StartsWith("VardoZo Engine Panic:\n\npanicked at "));
    EXPECT_THAT(report, EndsWith(":\nown report"));
}

TEST(CrashReport, EachReportReplacesTheFileWhole) {
    test::TempDir dir;
    test::ScopedCurrentDir cwd(dir.path);
    ::testing::internal::CaptureStderr();
    write_crash_report("first report, rather long");
    write_crash_report("second");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "first report, rather long\nsecond\n");
    EXPECT_EQ(read_text(dir / "crash.txt"), "second");
}

TEST(CrashReport, UnwritableFolderStillReachesStderr) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "crash.txt");  // a folder where the file should go
    test::ScopedCurrentDir cwd(dir.path);
    ::testing::internal::CaptureStderr();
    write_crash_report("report");
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), StartsWith("report\nCannot write crash.txt: "));
}

TEST(CrashReport, ALinkAtTheNameIsReplacedNotWrittenThrough) {
    test::TempDir dir;
    const auto outside = dir / "outside.txt";
    ASSERT_TRUE(write_file_atomic(outside, std::string_view("keep")));
    std::filesystem::create_directories(dir / "run");
    std::filesystem::create_symlink(outside, dir / "run" / "crash.txt");
    test::ScopedCurrentDir cwd(dir / "run");
    ::testing::internal::CaptureStderr();
    write_crash_report("report");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_text(outside), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "run" / "crash.txt"));
    EXPECT_EQ(read_text(dir / "run" / "crash.txt"), "report");
}

TEST(ErrorBox, TextStopsAtNul) {
    test::BoxRecorder boxes;
    show_error_box("Cap", std::string_view("shown\0hidden", 12));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Cap");
    EXPECT_EQ(boxes.boxes[0].text, "shown");
}

}  // namespace
}  // namespace zo

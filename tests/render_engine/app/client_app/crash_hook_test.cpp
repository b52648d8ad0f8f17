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
#include "support/temp_dir.h"

namespace zo {
namespace {

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;
using test::read_text;

// A death test's child runs the test again from the start in a new process, so the folder it
// writes crash.txt into must be found again without the process id.
struct CrashHookDeathTest : ::testing::Test {
    std::filesystem::path dir;

    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const char* env = std::getenv("ZO_TEST_TMP");
        const std::filesystem::path root = env ? std::filesystem::path(env) : executable_dir().parent_path() / "test_tmp";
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
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "report\n");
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

#include "render_engine/app/client_app/engine_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "client_app_test_support.h"
#include "render_engine/app/client_app/crash_hook.h"
#include "render_engine/app/client_app/engine_run.h"
#include "render_engine/engine/engine_state.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

using test::BoxRecorder;
using test::read_text;
using test::ScopedCurrentDir;
using test::TempDir;

TEST(EngineExport, ToolModeArguments) {
    struct Case {
        const char* arg;
        bool tool;
    };
    const Case cases[] = {
        {"--capture-", true},
        {"--capture-foo", true},  // not a tool of the run, still headless
        {"--capture-qa", true},
        {"--bake-web-icons", true},
        {"--run-auto-updater-only", true},
        {"--capture", false},
        {"--Capture-qa", false},
        {"--bake-web-icons=x", false},
        {"--run-auto-updater-only=1", false},
        {"--server", false},
        {"", false},
        {"\xff\xfe--capture-", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        EXPECT_EQ(is_tool_mode_argument(c.arg), c.tool);
        const std::vector<std::string> args = {"--server", "x", c.arg};
        EXPECT_EQ(is_tool_mode(args), c.tool);
    }
    EXPECT_FALSE(is_tool_mode(std::vector<std::string>{}));
}

struct ExportFixture : ::testing::Test {
    TempDir dir;
    ScopedCurrentDir cwd{dir.path};
    BoxRecorder boxes;

    static Status error_abc() {
        Error e{"A", {"B", "C"}};
        return std::unexpected(e);
    }
};

TEST_F(ExportFixture, RunErrorIsReportedToCrashFileStderrAndBox) {
    const std::vector<std::string> args;  // game mode: boxes on
    ::testing::internal::CaptureStderr();
    const int32_t status = engine_entry(args, error_abc);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string report = "[VARDOZO ENGINE FATAL]\n\nA: B: C";
    EXPECT_EQ(status, 1);
    EXPECT_EQ(read_text(dir / "crash.txt"), report);
    EXPECT_EQ(err, report + "\n");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "VardoZo \xE2\x80\x94 Launch Error");
    EXPECT_EQ(boxes.boxes[0].text, report);
}

TEST_F(ExportFixture, RunErrorInToolModeShowsNoBox) {
    const std::vector<std::string> args = {"--capture-qa", "out"};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(engine_entry(args, error_abc), 1);
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_text(dir / "crash.txt"), "[VARDOZO ENGINE FATAL]\n\nA: B: C");
    EXPECT_TRUE(boxes.boxes.empty());
}

// A tool script's error travels unchanged through the run to the fatal report, causes and all.
TEST_F(ExportFixture, ToolScriptErrorEndsTheRunWithItsCauses) {
    const std::vector<std::string> args = {"--capture-qa", "out"};
    EngineRunServices services;
    services.bootstrap = [](const HeadlessBootstrapRequest&) -> Result<std::unique_ptr<EngineState>> {
        return std::make_unique<EngineState>();
    };
    services.run_script = [](const ToolRun&, EngineState&, const std::string&) -> Status {
        return std::unexpected(Error{"x", {"y"}});
    };
    services.run_game = [](std::string) -> Status {
        ADD_FAILURE() << "the game must not start";
        return {};
    };
    services.set_moves_fetch_options = [](MovesFetchOptions) { return true; };
    ::testing::internal::CaptureStderr();
    const int32_t status = engine_entry(args, [&] { return run_engine_with(args, RealmSources{}, services); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(read_text(dir / "crash.txt"), "[VARDOZO ENGINE FATAL]\n\nx: y");
    EXPECT_EQ(err, "[VARDOZO ENGINE FATAL]\n\nx: y\n");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ExportFixture, SuccessLeavesOldCrashFileAlone) {
    ASSERT_TRUE(write_file_in_place(dir / "crash.txt", std::span<const uint8_t>(
                                                           reinterpret_cast<const uint8_t*>("old"), 3)));
    EXPECT_EQ(engine_entry({}, [] { return Status{}; }), 0);
    EXPECT_EQ(read_text(dir / "crash.txt"), "old");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ExportFixture, SuccessCreatesNoCrashFile) {
    EXPECT_EQ(engine_entry({}, [] { return Status{}; }), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "crash.txt"));
}

// The frame tick already wrote crash.txt and showed its box: status 1, no second report.
TEST_F(ExportFixture, AlreadyReportedErrorGivesStatusOneSilently) {
    ASSERT_TRUE(write_file_in_place(dir / "crash.txt", std::span<const uint8_t>(
                                                           reinterpret_cast<const uint8_t*>("boot"), 4)));
    ::testing::internal::CaptureStderr();
    const int32_t status =
        engine_entry({}, [] { return Status(make_error("The engine failed to boot", kErrorAlreadyReported)); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(read_text(dir / "crash.txt"), "boot");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ExportFixture, ErrorTextWithNulIsWrittenWholeButBoxStopsAtNul) {
    ::testing::internal::CaptureStderr();
    const std::string message("bad\0tail", 8);
    EXPECT_EQ(engine_entry({}, [&] { return Status(make_error(message)); }), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[VARDOZO ENGINE FATAL]\n\n" + message + "\n");
    EXPECT_EQ(read_text(dir / "crash.txt"), "[VARDOZO ENGINE FATAL]\n\n" + message);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "[VARDOZO ENGINE FATAL]\n\nbad");
}

#if defined(ZO_ENGINE_LIBRARY)
// The engine library leaves exactly one symbol visible: the export, unmangled.
TEST(EngineExport, LibraryExportsOnlyTheEntry) {
    TempDir dir;
    const auto out = dir / "nm.txt";
    const std::string cmd =
        std::string("nm -D --defined-only '") + ZO_ENGINE_LIBRARY + "' > '" + out.string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << read_text(out);
    std::istringstream lines(read_text(out));
    std::vector<std::string> symbols;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string address, type, name;
        fields >> address >> type >> name;
        if (!name.empty()) symbols.push_back(type + " " + name);
    }
    EXPECT_THAT(symbols, ::testing::ElementsAre("T zo_engine_entry"));
}
#endif

}  // namespace
}  // namespace zo

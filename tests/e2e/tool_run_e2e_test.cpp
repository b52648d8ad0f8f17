// The staged client started as a QA run starts it: a capture option with its output folder. The
// engine boots headless on lavapipe with the sample packs and reaches the tool script, without a
// window, a message box or a network socket; with no Vulkan driver it ends on the adapter error.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "e2e/client_fixture.h"

namespace zo::e2e {
namespace {

constexpr const char* kStrace = "/usr/bin/strace";
const std::string kFatalHead = "[VARDOZO ENGINE FATAL]\n\n";

struct ClientToolRun : ClientEndToEnd {
    std::filesystem::path out_dir() const { return dir / "qa_out"; }

    std::optional<int> run_capture(std::vector<std::pair<std::string, std::string>> env = {}) {
        launch(std::move(env), {"--capture-qa", out_dir().string()});
        return wait_exit(120s * kTimeScale);
    }

    // The sockets of the run for the internet families, one line each, as strace names them.
    std::vector<std::string> internet_sockets(const std::filesystem::path& trace) const {
        std::vector<std::string> found;
        std::istringstream lines(read_text_file(trace));
        const std::regex inet(R"(socket\((AF_INET|AF_INET6|PF_INET|PF_INET6),)");
        for (std::string line; std::getline(lines, line);)
            if (std::regex_search(line, inet)) found.push_back(line);
        return found;
    }
};

TEST_F(ClientToolRun, CaptureRunBootsHeadlessAndReachesItsScriptOffline) {
    stage();
    ASSERT_TRUE(std::filesystem::exists(kStrace)) << "strace is one of scripts/install-deps' packages";
    const std::filesystem::path trace = dir / "sockets.trace";
    launch_prefix = {kStrace, "-f", "--seccomp-bpf", "-qq", "-e", "trace=socket", "-o", trace.string()};
    const auto status = run_capture();
    ASSERT_TRUE(status) << "still running after " << 120 * kTimeScale << " s\n" << log();
    // The script of this option is not built yet: its own error is the run's, after a boot that
    // got through (a bootstrap failure would stand here instead).
    EXPECT_EQ(*status, 1) << log();
    const std::string report = read_text_file(run_dir / "crash.txt");
    EXPECT_EQ(report, kFatalHead + "The tool script capture_qa is not available in this build") << log();
    EXPECT_NE(log().find(report), std::string::npos) << log();
    EXPECT_EQ(log().find("The headless engine is not available"), std::string::npos);
    EXPECT_TRUE(boxes_shown().empty()) << "a tool run shows no box";
    EXPECT_FALSE(game_window()) << "a tool run opens no window";
    EXPECT_TRUE(std::filesystem::exists(trace));
    EXPECT_TRUE(internet_sockets(trace).empty()) << ::testing::PrintToString(internet_sockets(trace));
    expect_no_validation_message();
    expect_user_files_untouched();
}

TEST_F(ClientToolRun, CaptureRunWithoutAVulkanDriverEndsOnTheAdapterError) {
    stage();
    const auto status = run_capture({{"VK_ICD_FILENAMES", "/nonexistent"}});
    ASSERT_TRUE(status) << log();
    EXPECT_EQ(*status, 1) << log();
    const std::string report = read_text_file(run_dir / "crash.txt");
    const std::string head = kFatalHead + "No compatible GPU adapter found (DX12 / Vulkan / OpenGL / WARP)";
    EXPECT_EQ(report.substr(0, head.size()), head) << report;
    EXPECT_NE(log().find(head), std::string::npos) << log();
    EXPECT_TRUE(boxes_shown().empty());
    EXPECT_FALSE(std::filesystem::exists(out_dir()));
    expect_no_validation_message({"Failed to open JSON file /nonexistent", "vkCreateInstance: Found no drivers!"});
}

}  // namespace
}  // namespace zo::e2e

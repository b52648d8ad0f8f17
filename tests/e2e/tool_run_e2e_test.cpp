// The staged client started as a QA run starts it: a capture option with its output folder. The
// engine boots headless on lavapipe with the sample packs and reaches the tool script, without a
// window, a message box or a network socket; with no Vulkan driver it ends on the adapter error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include <stb_image.h>

#include "e2e/client_fixture.h"

namespace zo::e2e {
namespace {

constexpr const char* kStrace = "/usr/bin/strace";
const std::string kFatalHead = "[VARDOZO ENGINE FATAL]\n\n";

struct ClientToolRun : ClientEndToEnd {
    std::filesystem::path out_dir() const { return dir / "qa_out"; }

    std::optional<int> run_capture(std::vector<std::pair<std::string, std::string>> env = {}) {
        return run_capture_into(out_dir(), std::move(env));
    }
    std::optional<int> run_capture_into(const std::filesystem::path& out,
                                        std::vector<std::pair<std::string, std::string>> env = {}) {
        launch(std::move(env), {"--capture-qa", out.string()});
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
    // An output folder the script cannot make: its own first error is the run's, after a boot
    // that got through (a bootstrap failure would stand here instead).
    std::ofstream(dir / "not_a_folder") << "x";
    const auto status = run_capture_into(dir / "not_a_folder" / "qa");
    ASSERT_TRUE(status) << "still running after " << 120 * kTimeScale << " s\n" << log();
    EXPECT_EQ(*status, 1) << log();
    const std::string report = read_text_file(run_dir / "crash.txt");
    EXPECT_EQ(report, kFatalHead + "Not a directory") << log();
    EXPECT_NE(log().find(report), std::string::npos) << log();
    EXPECT_EQ(log().find("The headless engine is not available"), std::string::npos);
    EXPECT_TRUE(boxes_shown().empty()) << "a tool run shows no box";
    EXPECT_FALSE(game_window()) << "a tool run opens no window";
    EXPECT_TRUE(std::filesystem::exists(trace));
    EXPECT_TRUE(internet_sockets(trace).empty()) << ::testing::PrintToString(internet_sockets(trace));
    expect_no_validation_message();
    expect_user_files_untouched();
}

// The panels run as far as its world warp window, whose destinations read the warp catalog: the
// catalog's first use, which starts its fetch, opens no socket either. The next shot's file is a
// folder, so the run ends there.
TEST_F(ClientToolRun, PanelsRunDrawsTheWarpWindowWithoutASocket) {
    stage();
    ASSERT_TRUE(std::filesystem::exists(kStrace)) << "strace is one of scripts/install-deps' packages";
    const std::filesystem::path trace = dir / "sockets.trace";
    launch_prefix = {kStrace, "-f", "--seccomp-bpf", "-qq", "-e", "trace=socket", "-o", trace.string()};
    const std::filesystem::path out = dir / "panels";
    std::filesystem::create_directories(out / "10_Twin_Inventory_And_SettingsDisplay.png");
    launch({}, {"--capture-panels", out.string()});
    const auto status = wait_exit(300s * kTimeScale);
    ASSERT_TRUE(status) << "still running after " << 300 * kTimeScale << " s\n" << log();
    EXPECT_EQ(*status, 1) << log();
    EXPECT_TRUE(std::filesystem::exists(out / "09_Twin_JewelBank_And_WorldWarp.png")) << log();
    EXPECT_TRUE(boxes_shown().empty());
    EXPECT_TRUE(std::filesystem::exists(trace));
    EXPECT_TRUE(internet_sockets(trace).empty()) << ::testing::PrintToString(internet_sockets(trace));
    expect_no_validation_message();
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

// The icon bake as a web build runs it: from a folder holding SERVER/data/items, over two meshes
// of the sample packs and one that is not there.
TEST_F(ClientToolRun, IconBakeWritesTheListedIconsAndCountsTheMissingMesh) {
    stage();
    const std::filesystem::path data = run_dir / "SERVER" / "data" / "items";
    std::filesystem::create_directories(data);
    std::ofstream(data / "paths.json") << R"({"paths":[
        {"itemId":501,"codeName":"ApprenticeBook","oxmeshPath":"Items\\Books\\ApprenticeBook.oxmesh"},
        [502,"NoviceWings","items/wings/NoviceWings/NoviceWings.oxmesh"],
        [77,"Foo","Items\\Foo\\FOO.OXMESH"]]})";
    std::ofstream(data / "stats.json") << R"({"stats":[[501,1,2],[502,3,2]]})";
    const std::filesystem::path icons = dir / "icons";
    launch({}, {"--bake-web-icons", icons.string()});
    const auto status = wait_exit(120s * kTimeScale);
    ASSERT_TRUE(status) << log();
    EXPECT_EQ(*status, 0) << log();
    const std::string out = read_text_file(dir / "stdout.log");
    EXPECT_NE(out.find("[WebIconBake] Complete: baked 2 item icons (1 skipped) -> " + icons.string() + "\n"),
              std::string::npos)
        << out;
    EXPECT_TRUE(log_has("[WebIconBake] Missing mesh for item 77 (Foo): Items\\Foo\\FOO.OXMESH\n")) << log();
    int w = 0, h = 0, n = 0;
    ASSERT_TRUE(stbi_info((icons / "item_501.png").c_str(), &w, &h, &n)) << out;
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 128);
    ASSERT_TRUE(stbi_info((icons / "item_502.png").c_str(), &w, &h, &n)) << out;
    EXPECT_EQ(w, 192);
    EXPECT_EQ(h, 128);
    EXPECT_FALSE(std::filesystem::exists(icons / "item_77.png"));
    EXPECT_TRUE(boxes_shown().empty());
    expect_no_validation_message();
}

// The whole QA suite: minutes of 1080p frames on the software GPU, so it is its own ctest entry
// with the label long, left out of the every-commit run.
TEST_F(ClientToolRun, LongQaSuiteWritesItsTwelveShots) {
    if (std::getenv("ZO_LONG_TESTS") == nullptr) GTEST_SKIP() << "a long run: ctest -L long";
    stage();
    launch({}, {"--capture-qa", out_dir().string()});
    const auto status = wait_exit(1500s * kTimeScale);
    ASSERT_TRUE(status) << log();
    EXPECT_EQ(*status, 0) << log();
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out_dir())) {
        int w = 0, h = 0, n = 0;
        EXPECT_TRUE(stbi_info(entry.path().c_str(), &w, &h, &n)) << entry.path();
        EXPECT_EQ(w, 1920);
        EXPECT_EQ(h, 1080);
        ++files;
    }
    EXPECT_EQ(files, 12u);
    const std::string out = read_text_file(dir / "stdout.log");
    EXPECT_EQ(out.find("Wygenerowano: QA_00_BootSplash_LoadingScreen.png\n"), 0u) << out;
    EXPECT_LT(out.find("QA_11 wybrany brzeg rzeki: ("), out.find("QA_11_Wing_And_Plus15_Water_Grass_Reflection.png"));
    expect_no_validation_message();
}

}  // namespace
}  // namespace zo::e2e

// Start-up failures as a player meets them on a 1280 x 720 screen: the box names the cause in
// lines that fit the screen, and no second box follows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/client_fixture.h"

namespace zo::e2e {
namespace {

const std::string kLaunchErrorBox = std::string(kBoxTitlePrefix) + "Launch Error";
const std::string kEngineInitBox = std::string(kBoxTitlePrefix) + "Engine Init Error";
const std::string kClientLaunchBox = std::string(kBoxTitlePrefix) + "Client Launch Error";
// A display number no X server of this machine uses (the tests' own servers start at 99 and up).
constexpr const char* kNoServerDisplay = ":59123";
// The box font of the window library is a 12-point proportional one: at 100 dpi its letters are
// up to about 9 px wide, and the box keeps about 20 px of margin on each side of its text.
constexpr int kBoxFontAdvance = 9;
constexpr int kBoxTextMargins = 40;

std::string without_spaces(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\n') out += c;
    return out;
}

size_t code_points(std::string_view s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

struct StartFailure : ClientEndToEnd {
    // The lines of the box titled `title` that the run wrote to standard error (this X server has
    // no fonts for the boxes), as many as hold `text` once their breaks are taken out; empty when
    // the box is not there or says something else.
    std::vector<std::string> box_lines(const std::string& title, std::string_view text) const {
        const std::string all = log();
        const std::string head = title + ": ";
        const size_t at = all.find(head);
        if (at == std::string::npos) return {};
        const std::string want = without_spaces(text);
        std::vector<std::string> lines;
        std::string seen;
        size_t from = at + head.size();
        while (from <= all.size() && seen.size() < want.size()) {
            const size_t end = std::min(all.find('\n', from), all.size());
            lines.push_back(all.substr(from, end - from));
            seen += without_spaces(lines.back());
            if (want.compare(0, seen.size(), seen) != 0) return {};
            from = end + 1;
        }
        return seen == want ? lines : std::vector<std::string>{};
    }

    // The box's lines name the whole cause and fit the screen, and any box X showed did too.
    void expect_box_fits(const std::string& title, std::string_view text) {
        const std::vector<std::string> lines = box_lines(title, text);
        ASSERT_FALSE(lines.empty()) << "no box " << title << " saying\n" << text << "\n" << log();
        for (const std::string& line : lines) {
            const int width = static_cast<int>(code_points(line)) * kBoxFontAdvance + kBoxTextMargins;
            EXPECT_LE(width, static_cast<int>(screen->width)) << "a line of " << code_points(line) << " characters: "
                                                              << line;
        }
        for (const int width : box_widths) EXPECT_LE(width, static_cast<int>(screen->width));
    }

    void expect_no_second_box() {
        const std::vector<std::string> shown = boxes_shown();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), kClientLaunchBox), 0) << log();
        EXPECT_FALSE(log_has("Verify asset packs")) << log();
        EXPECT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
    }
};

TEST_F(StartFailure, MissingVulkanDriverIsNamedInOneBoxThatFitsTheScreen) {
    stage();
    launch({{"VK_ICD_FILENAMES", "/nonexistent"}});
    const auto status = wait_exit(120s * kTimeScale);
    ASSERT_TRUE(status) << log();
    EXPECT_EQ(*status, 1) << log();
    const std::string report = read_text_file(run_dir / "crash.txt");
    ASSERT_TRUE(report.starts_with("[VARDOZO ENGINE FATAL]\n\nNo compatible GPU adapter found")) << report;
    expect_box_fits(kLaunchErrorBox, report);
    expect_no_second_box();
}

TEST_F(StartFailure, MissingPacksAreNamedInOneBox) {
    const std::filesystem::path empty = dir / "no_packs";
    std::filesystem::create_directories(empty);
    stage(empty);
    launch();
    const auto status = wait_exit(120s * kTimeScale);
    ASSERT_TRUE(status) << log();
    EXPECT_EQ(*status, 1) << log();
    const std::string report = read_text_file(run_dir / "crash.txt");
    ASSERT_NE(report.find("No .zpak archives found in"), std::string::npos) << report;
    expect_box_fits(kEngineInitBox, report);
    expect_no_second_box();
}

TEST_F(StartFailure, NoXServerAtTheDisplayIsSaidSo) {
    stage();
    launch({{"DISPLAY", kNoServerDisplay}});
    const auto status = wait_exit(120s * kTimeScale);
    ASSERT_TRUE(status) << log();
    EXPECT_EQ(*status, 1) << log();
    const std::string report = read_text_file(run_dir / "crash.txt");
    EXPECT_NE(report.find(std::string("Cannot open the display \"") + kNoServerDisplay + "\""), std::string::npos)
        << report;
    EXPECT_EQ(report.find("Vulkan"), std::string::npos) << report;
    expect_box_fits(kLaunchErrorBox, report);
    expect_no_second_box();
}

}  // namespace
}  // namespace zo::e2e

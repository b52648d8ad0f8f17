// Start-up failures as a player meets them on a 1280 x 720 screen: the box names the cause in
// lines that fit the screen, and no second box follows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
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

// The lines of `all` from `from` on, as many as hold `text` once their breaks are taken out;
// empty when they say something else.
std::vector<std::string> lines_holding(const std::string& all, size_t from, std::string_view text) {
    const std::string want = without_spaces(text);
    std::vector<std::string> lines;
    std::string seen;
    while (from <= all.size() && seen.size() < want.size()) {
        const size_t end = std::min(all.find('\n', from), all.size());
        lines.push_back(all.substr(from, end - from));
        seen += without_spaces(lines.back());
        if (want.compare(0, seen.size(), seen) != 0) return {};
        from = end + 1;
    }
    return seen == want ? lines : std::vector<std::string>{};
}

// A box as the run showed it: its lines, and where it lay when it was on the screen.
struct ShownBox {
    std::vector<std::string> lines;
    std::optional<Box> place;
};

struct StartBoxes : ClientEndToEnd {
    // The box titled `title` holding `text`: on the screen, where the X server has the fonts the
    // window library draws boxes with (its text then from the client's log line of what it
    // showed), or else from the "Title: text" the client wrote to standard error instead. None
    // when the run showed no such box or it said something else.
    std::optional<ShownBox> shown_box(const std::string& title, std::string_view text) const {
        const std::string all = log();
        const auto on_screen = std::find(boxes.begin(), boxes.end(), title);
        if (on_screen != boxes.end()) {
            const std::string head = "[MessageBox] shown " + title + ": ";
            const size_t at = all.find(head);
            if (at == std::string::npos) return std::nullopt;
            std::vector<std::string> lines = lines_holding(all, at + head.size(), text);
            if (lines.empty()) return std::nullopt;
            return ShownBox{std::move(lines), box_places[static_cast<size_t>(on_screen - boxes.begin())]};
        }
        const std::string head = title + ": ";
        size_t at = all.starts_with(head) ? 0 : all.find("\n" + head);
        if (at == std::string::npos) return std::nullopt;
        if (at > 0) ++at;
        std::vector<std::string> lines = lines_holding(all, at + head.size(), text);
        if (lines.empty()) return std::nullopt;
        return ShownBox{std::move(lines), std::nullopt};
    }

    // The box names the whole cause and fits the screen: the window X showed, or, for the text on
    // standard error, its lines in the window library's box font.
    void expect_box_fits(const std::string& title, std::string_view text) {
        const std::optional<ShownBox> box = shown_box(title, text);
        ASSERT_TRUE(box) << "no box " << title << " saying\n"
                         << text << "\nboxes on the screen: " << ::testing::PrintToString(boxes) << "\n"
                         << log();
        if (box->place) {
            const Box& b = *box->place;
            EXPECT_GT(b.x1 - b.x0, 0);
            EXPECT_GT(b.y1 - b.y0, 0);
            EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= static_cast<int>(screen->width) &&
                        b.y1 <= static_cast<int>(screen->height))
                << "the box lay at (" << b.x0 << ", " << b.y0 << ") - (" << b.x1 << ", " << b.y1 << ") on a "
                << screen->width << " x " << screen->height << " screen";
            return;
        }
        for (const std::string& line : box->lines) {
            const int width = static_cast<int>(code_points(line)) * kBoxFontAdvance + kBoxTextMargins;
            EXPECT_LE(width, static_cast<int>(screen->width)) << "a line of " << code_points(line) << " characters: "
                                                              << line;
        }
    }

    void expect_no_second_box() {
        const std::vector<std::string> shown = boxes_shown();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), kClientLaunchBox), 0) << log();
        EXPECT_FALSE(log_has("Verify asset packs")) << log();
        EXPECT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
    }
};

// The X servers a player meets: one with the system's font path, which has the core fonts the
// window library draws its boxes with where the machine has them installed, and one with only the
// server's built-in fonts, where it cannot draw a box and the client writes the text instead.
enum class XFontPath { System, BuiltInsOnly };

void PrintTo(XFontPath path, std::ostream* out) {
    *out << (path == XFontPath::System ? "the system's font path" : "the built-in fonts only");
}

struct StartFailure : StartBoxes, ::testing::WithParamInterface<XFontPath> {
    StartFailure() {
        if (GetParam() == XFontPath::BuiltInsOnly) screen_args = {"-fp", "built-ins"};
    }
};

INSTANTIATE_TEST_SUITE_P(, StartFailure, ::testing::Values(XFontPath::System, XFontPath::BuiltInsOnly),
                         [](const ::testing::TestParamInfo<XFontPath>& info) {
                             return info.param == XFontPath::System ? "SystemFontPath" : "BuiltInFontsOnly";
                         });

using StartFailureWithoutX = StartBoxes;

TEST_P(StartFailure, MissingVulkanDriverIsNamedInOneBoxThatFitsTheScreen) {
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

TEST_P(StartFailure, MissingPacksAreNamedInOneBox) {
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

TEST_F(StartFailureWithoutX, NoXServerAtTheDisplayIsSaidSo) {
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

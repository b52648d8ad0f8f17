// The assembled client, started as a player starts it: staged by the script scripts/run uses, with
// a HOME of its own, on an X server of its own, with the GPU validation layer on. What it shows is
// read back from the screen; message boxes are closed the way a window manager closes windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "e2e/client_fixture.h"

namespace zo::e2e {
namespace {

// Mean colour of a box of the picture, as (r, g, b), and the share of its pixels brighter than
// `level` (mean of the three channels).
struct BoxStats {
    double r = 0, g = 0, b = 0, bright = 0;
    double luma() const { return (r + g + b) / 3.0; }
};
BoxStats box_stats(const Rgb8Image& image, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, int level = 170) {
    BoxStats s;
    size_t n = 0;
    for (uint32_t y = y0; y < std::min(y1, image.height); ++y)
        for (uint32_t x = x0; x < std::min(x1, image.width); ++x) {
            const uint8_t* p = &image.pixels[(size_t{y} * image.width + x) * 3];
            s.r += p[0], s.g += p[1], s.b += p[2];
            s.bright += (p[0] + p[1] + p[2]) / 3 > level;
            ++n;
        }
    if (n) s.r /= n, s.g /= n, s.b /= n;
    return s;
}

// What the loading screen shows a player on a full-window 16:9 screen: the gold logo in the middle
// of the night-sky wallpaper (or the clip made from it), a darkened band at the bottom, the status
// line's light text centred above the rail.
void expect_loading_screen(const Rgb8Image& shot, const std::filesystem::path& png) {
    const uint32_t w = shot.width, h = shot.height;
    ASSERT_GT(w, 200u);
    const BoxStats logo = box_stats(shot, w / 2 - w / 20, h * 508 / 1000 - h / 18, w / 2 + w / 20, h * 508 / 1000 + h / 18);
    EXPECT_GT(logo.r, 100.0) << "no gold logo in the middle; see " << png;
    EXPECT_GT(logo.r - logo.b, 30.0) << "see " << png;
    const BoxStats sky = box_stats(shot, 0, 0, w, h / 4);
    EXPECT_GT(sky.b, sky.r) << "the top is not the night sky; see " << png;
    EXPECT_LT(sky.luma(), 90.0) << "see " << png;
    EXPECT_GT(sky.luma(), 12.0) << "see " << png;
    const BoxStats ground = box_stats(shot, 0, h * 84 / 100, w, h * 94 / 100);
    EXPECT_LT(ground.luma(), sky.luma()) << "no darkened bottom band; see " << png;
    const BoxStats text = box_stats(shot, w / 3, h - h / 18, w * 2 / 3, h - h / 60);
    EXPECT_GT(text.bright, 100.0) << "no status line above the rail; see " << png;
}

// User time plus system time of a process and all its threads, in clock ticks.
uint64_t cpu_ticks(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    uint64_t utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) {
            stime = std::stoull(f);
            break;
        }
    }
    return utime + stime;
}

TEST_F(ClientEndToEnd, ShowsTheLoadingScreenKeepsPresentingAndEndsOnAWindowClose) {
    stage();
    // On one core the boot outlasts the wait below, however many cores the machine has.
    launch_prefix = one_core_prefix();
    launch();
    ASSERT_TRUE(wait_until([&] { return splash_showing(); }, 30s)) << "no splash\n" << log();
    ASSERT_TRUE(wait_until([&] { return game_window() && log().find("first frame presented") != std::string::npos; },
                           60s))
        << "no game window\n"
        << log();
    EXPECT_FALSE(splash_showing());

    // What the player sees once the window is up: the loading screen.
    std::this_thread::sleep_for(1500ms);
    const uint64_t ticks_before = cpu_ticks(client->pid);
    const auto measured_from = Clock::now();
    auto shot = capture_screen(*screen);
    ASSERT_TRUE(shot) << error_text(shot.error());
    // Kept beside the tests' own folders, to be looked at after the run.
    const auto png = dir.path.parent_path() / "e2e_shots" / "loading_screen.png";
    EXPECT_TRUE(write_png(png, *shot));
    expect_loading_screen(*shot, png);

    // Frames go on: the run's frame count below covers this stretch too.
    std::this_thread::sleep_for(2500ms);
    const double seconds = std::chrono::duration<double>(Clock::now() - measured_from).count();
    const double cpu = double(cpu_ticks(client->pid) - ticks_before) / double(sysconf(_SC_CLK_TCK)) / seconds;
    std::printf("loading screen: %.0f%% of one core\n", cpu * 100.0);

    const auto window = game_window();
    ASSERT_TRUE(window);
    const auto close_at = Clock::now();
    request_window_close(*screen, *window);
    const auto status = wait_exit(5s * kTimeScale);
    ASSERT_TRUE(status) << "still running " << 5 * kTimeScale << " s after the close\n" << log();
    EXPECT_EQ(*status, 0) << log();
    EXPECT_LT(Clock::now() - close_at, 5s * kTimeScale);

    const std::string text = log();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"((\d+) frames presented in ([0-9.]+) s \(([0-9.]+) fps\))")))
        << text;
    std::printf("%s\n", m[0].str().c_str());
    const double frames = std::stod(m[1]), span = std::stod(m[2]);
    EXPECT_GE(span, 3.5);
    // A frame loop that goes on keeps presenting, however loaded the machine (a stalled one shows
    // its first frame only); the rate itself is the machine's, not a property of the client.
    EXPECT_GE(frames, 5.0) << m[0];
    EXPECT_GE(frames / span, 1.0) << m[0];
    for (const char* line : {"[GPU] adapter ", "[ClientApp] surface configured: ", "[Boot] mounting packs: started",
                             "[Boot] mounting packs: mounted "})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // The boot builds for seconds on a software GPU: the close may come before it has ended, and
    // then stops it. The client does not wait for the boot thread, so on a slow machine (or under a
    // sanitizer) the process can end while a pipeline is still building, before the boot's last
    // line; what must never show is a failure.
    EXPECT_EQ(text.find("[Boot] boot sequence: failed"), std::string::npos) << text;
    EXPECT_EQ(text.find("[Boot] boot: failed"), std::string::npos) << text;
    expect_no_validation_message();
    EXPECT_TRUE(boxes_shown().empty());
    // A good run leaves the last report alone.
    EXPECT_EQ(read_text_file(run_dir / "crash.txt"), kOldCrashReport);
    expect_user_files_untouched();
}

// Once the boot has delivered the engine state, the client is at the account screens: the loading
// screen's chrome (logo, rail, status line) fades out and its key art, blurred and darkened, stays
// behind as the backdrop the login UI fades in over.
TEST_F(ClientEndToEnd, AfterTheBootTheLoadingScreenGivesWayToTheLoginBackdrop) {
    stage();
    launch();
    ASSERT_TRUE(wait_for_loading_screen(60s * kTimeScale)) << log();
    std::this_thread::sleep_for(1000ms);
    auto loading = capture_screen(*screen);
    ASSERT_TRUE(loading) << error_text(loading.error());
    {
        // The picture the fade is measured against must be the loading screen itself.
        const auto png = dir.path.parent_path() / "e2e_shots" / "loading_before_login.png";
        EXPECT_TRUE(write_png(png, *loading));
        expect_loading_screen(*loading, png);
        if (HasFailure()) return;
    }
    ASSERT_TRUE(wait_until([&] { return log_has("engine state installed"); }, 240s * kTimeScale))
        << "the boot never delivered the engine state\n"
        << log();
    // The login UI's reveal waits for the bar to reach its end, then takes about half a second of
    // frames (longer in wall time when the software device draws few frames a second).
    const uint32_t w = loading->width, h = loading->height;
    auto logo_box = [&](const Rgb8Image& image) {
        return box_stats(image, w / 2 - w / 20, h * 508 / 1000 - h / 18, w / 2 + w / 20, h * 508 / 1000 + h / 18);
    };
    const BoxStats before_logo = logo_box(*loading);
    auto status_box = [&](const Rgb8Image& image) {
        return box_stats(image, w / 3, h - h / 18, w * 2 / 3, h - h / 60, 120);
    };
    const BoxStats text_before = status_box(*loading);
    // The logo and the status line fade together, but the two measures cross their bounds at
    // different points of the fade: a frame caught midway can pass one and not the other. Only
    // the end of the fade is judged, so the wait is for both.
    auto logo_gone = [&](const Rgb8Image& image) {
        const BoxStats logo = logo_box(image);
        // The account panel's gold title lines now sit where the logo was: they keep the box
        // about a seventh as warm as the logo made it, so a quarter still tells them apart.
        return logo.r - logo.b < (before_logo.r - before_logo.b) / 4;
    };
    auto status_gone = [&](const Rgb8Image& image) { return status_box(image).bright < text_before.bright / 10 + 1; };
    Result<Rgb8Image> shot = make_error("no capture");
    wait_until(
        [&] {
            shot = capture_screen(*screen);
            return shot && logo_gone(*shot) && status_gone(*shot);
        },
        60s * kTimeScale);
    ASSERT_TRUE(shot) << error_text(shot.error());
    const auto png = dir.path.parent_path() / "e2e_shots" / "login_backdrop.png";
    EXPECT_TRUE(write_png(png, *shot));
    EXPECT_TRUE(logo_gone(*shot)) << "the gold logo is still there; see " << png;
    ASSERT_TRUE(game_window()) << log();
    EXPECT_TRUE(status_gone(*shot)) << "the status line is still there (" << status_box(*shot).bright << " bright pixels of "
                                    << text_before.bright << " before); see " << png;
    const BoxStats whole = box_stats(*shot, 0, 0, w, h);
    const BoxStats whole_before = box_stats(*loading, 0, 0, w, h);
    EXPECT_LT(whole.luma(), whole_before.luma()) << "the backdrop is not darkened; see " << png;
    EXPECT_GT(whole.luma(), 1.0) << "the screen is black; see " << png;

    // The game frames go on, and a close still ends the client cleanly.
    const auto window = game_window();
    ASSERT_TRUE(window);
    request_window_close(*screen, *window);
    const auto status = wait_exit(10s * kTimeScale);
    ASSERT_TRUE(status) << log();
    EXPECT_EQ(*status, 0) << log();
    const std::string log_text = log();
    EXPECT_EQ(log_text.find("[Boot] boot sequence: failed"), std::string::npos) << log_text;
    expect_no_validation_message();
    EXPECT_TRUE(boxes_shown().empty());
    EXPECT_EQ(read_text_file(run_dir / "crash.txt"), kOldCrashReport);
    expect_user_files_untouched();
}

// Start-up failures caused by the machine: a status, a message that says what to do, a new report.
struct StartupFailure {
    const char* name;
    std::vector<std::pair<std::string, std::string>> env;
    enum class Packs { Sample, Empty, Missing } packs = Packs::Sample;
    std::vector<std::string> messages;  // each on standard error and in crash.txt
    std::vector<std::string> boxes;  // the engine's one box; the launcher adds none after it
    // The loader's own words on the failure, which reach the validation messenger too.
    std::vector<std::string> expected_gpu_messages;
    bool validation = true;  // off: as a user starts the client
};

void PrintTo(const StartupFailure& c, std::ostream* os) { *os << c.name; }

struct ClientStartupFailure : ClientEndToEnd, ::testing::WithParamInterface<StartupFailure> {};

TEST_P(ClientStartupFailure, EndsWithStatusOneAMessageAndAFreshReport) {
    const StartupFailure& c = GetParam();
    std::optional<std::filesystem::path> packs;
    if (c.packs == StartupFailure::Packs::Empty) {
        packs = dir / "empty_packs";
        std::filesystem::create_directories(*packs);
    } else if (c.packs == StartupFailure::Packs::Missing) {
        packs = dir / "no_such_packs";
    }
    stage(packs);
    gpu_validation = c.validation;
    launch(c.env);
    const auto status = wait_exit(30s * kTimeScale);
    ASSERT_TRUE(status) << "still running after " << 30 * kTimeScale << " s\n" << log();
    EXPECT_EQ(*status, 1) << log();
    const std::string text = log();
    const std::string report = read_text_file(run_dir / "crash.txt");
    EXPECT_NE(report, kOldCrashReport);
    for (const auto& m : c.messages) {
        EXPECT_NE(text.find(m), std::string::npos) << m << "\n" << text;
        EXPECT_NE(report.find(m), std::string::npos) << m << "\n" << report;
    }
    EXPECT_EQ(boxes_shown(), c.boxes);
    expect_no_validation_message(c.expected_gpu_messages);
    expect_user_files_untouched();
}

const std::string kLaunchError = "VardoZo \u2014 Launch Error";
const std::string kInitError = "VardoZo \u2014 Engine Init Error";

INSTANTIATE_TEST_SUITE_P(
    Machine, ClientStartupFailure,
    ::testing::Values(
        StartupFailure{"NoVulkanDriver",
                       {{"VK_ICD_FILENAMES", "/nonexistent/icd.json"}},
                       StartupFailure::Packs::Sample,
                       {"No compatible GPU adapter found", "mesa-vulkan-drivers"},
                       {kLaunchError},
                       {"Failed to open JSON file /nonexistent/icd.json", "vkCreateInstance: Found no drivers!"}},
        StartupFailure{"NoVulkanDriverWithoutValidation",
                       {{"VK_ICD_FILENAMES", "/nonexistent/icd.json"}},
                       StartupFailure::Packs::Sample,
                       {"No compatible GPU adapter found", "mesa-vulkan-drivers"},
                       {kLaunchError},
                       {},
                       false},
        StartupFailure{"EmptyPacksFolder",
                       {},
                       StartupFailure::Packs::Empty,
                       {"No .zpak archives found in", "/run/packs\""},
                       {kInitError},
                       {}},
        StartupFailure{"NoPacksFolder",
                       {},
                       StartupFailure::Packs::Missing,
                       {"Could not locate encrypted asset archive directory", "searched \"", "/run/packs\""},
                       {kInitError},
                       {}},
        StartupFailure{"MalformedPackKey",
                       {{"VARDOZO_PACK_KEY", "not hex"}},
                       StartupFailure::Packs::Sample,
                       {"Invalid VARDOZO_PACK_KEY setting: expected 64 hex digits"},
                       {kInitError},
                       {}},
        StartupFailure{"WrongPackKey",
                       {{"VARDOZO_PACK_KEY", std::string(64, '7')}},
                       StartupFailure::Packs::Sample,
                       {"wrong pack key or damaged file", "01_shaders_ui.zpak"},
                       {kInitError},
                       {}}),
    [](const ::testing::TestParamInfo<StartupFailure>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zo::e2e

// The fixture of the end-to-end tests: an X server, a staged client with a HOME of its own, and
// waits that close the message boxes the client shows meanwhile, as a window manager would.
#pragma once

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/sanitizer_build.h"
#include "support/temp_dir.h"

namespace zo::e2e {

// Time limits are the product's for a normal build; a sanitizer build runs several times slower,
// and what it checks there is correctness, not speed.
inline constexpr int kTimeScale = test::kSanitizedBuild ? 4 : 1;

// One run of the reference workload `name` (a fixed piece of the client's kind of work, built in
// tests/): its wall time and its processor time, in seconds; none when it could not run.
struct ReferenceRun {
    double wall = 0;
    double cpu = 0;
};
inline std::optional<ReferenceRun> run_reference_work(const char* name) {
    const test::TempDir out;
    SpawnOptions o;
    o.argv = {(build_dir() / "tests" / name).string()};
    o.stdout_path = out.path / "time.txt";
    auto child = spawn_process(o);
    if (!child) return std::nullopt;
    const auto deadline = Clock::now() + 120s;
    while (!poll_exit(*child)) {
        if (Clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(5ms);
    }
    if (shell_status(*child->wait_status) != 0) return std::nullopt;
    std::istringstream text(read_text_file(o.stdout_path));
    long long wall_us = 0, cpu_us = 0;
    if (!(text >> wall_us >> cpu_us) || wall_us <= 0 || cpu_us <= 0) return std::nullopt;
    return ReferenceRun{static_cast<double>(wall_us) / 1e6, static_cast<double>(cpu_us) / 1e6};
}

// How many times longer this build takes for the client's kind of work than a build without the
// sanitizers, as measured on this machine: the best processor times of three runs of the reference
// workload built each way, taking turns (1 in an unchecked build, where the two are the same).
// Processor time, so other work on the machine meanwhile does not count. Once per test process;
// none when the workload could not run.
inline std::optional<double> checked_build_factor() {
    static const std::optional<double> factor = []() -> std::optional<double> {
        std::optional<double> checked, plain;
        for (int run = 0; run < 3; ++run) {
            const std::optional<ReferenceRun> c = run_reference_work("zo_reference_work");
            const std::optional<ReferenceRun> p = run_reference_work("zo_reference_work_plain");
            if (!c || !p) return std::nullopt;
            checked = checked ? std::min(*checked, c->cpu) : c->cpu;
            plain = plain ? std::min(*plain, p->cpu) : p->cpu;
        }
        return std::max(*checked / *plain, 1.0);
    }();
    return factor;
}

// The factor of a time target for a step that has just ended, on this machine as loaded now: the
// build's own factor times how much longer than its processor time the reference workload took on
// the wall, run twice right after the step (about as long as a quick step lasts). Other work on the
// client's processors stretches the step's wall time and this workload's alike, while a sleep or a
// wait in the step does not grow with them. Run after the step, since beside it the workload would
// slow the step and count the client's own frames as load. None when the workload could not run.
struct LoadedFactor {
    double factor = 1;  // the target's factor
    double build = 1;   // the build's own
    double load = 1;    // wall time over processor time of the workload just now
};
// A timed step still running after this many of its targets, scaled by the build's factor, has
// hung whatever the load.
inline constexpr double kHangTargets = 20;
inline std::optional<LoadedFactor> factor_under_load_now() {
    const std::optional<double> build = checked_build_factor();
    if (!build) return std::nullopt;
    double wall = 0, cpu = 0;
    for (int run = 0; run < 2; ++run) {
        const std::optional<ReferenceRun> r = run_reference_work("zo_reference_work");
        if (!r) return std::nullopt;
        wall += r->wall;
        cpu += r->cpu;
    }
    LoadedFactor f;
    f.build = *build;
    f.load = std::max(wall / cpu, 1.0);
    f.factor = f.build * f.load;
    return f;
}

// A launch prefix that keeps the client on the first processor the test may use: a machine as
// slow as the tests assume, for the waits that need a start-up phase to last a while.
inline std::vector<std::string> one_core_prefix() {
    int first = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu)
            if (CPU_ISSET(cpu, &set)) first = cpu;
    return {"/usr/bin/taskset", "-c", std::to_string(first)};
}

inline constexpr std::string_view kGameWindowTitle = "VardoZo";
inline constexpr std::string_view kSplashWindowTitle = "LauncherSplash";
inline constexpr std::string_view kBoxTitlePrefix = "VardoZo \u2014 ";
inline constexpr std::string_view kValidationTag = "Vulkan validation";
inline constexpr std::string_view kOldCrashReport = "a report of an earlier run";
// Settings as a user may have left them; no path below may rewrite them. The world's light follows
// the local clock unless the time of day is set: noon keeps the checks of what the world shows the
// same at any hour of the run.
inline constexpr std::string_view kUserSettings = "{\"vsync_mode\": 0, \"time_of_day_override\": 2}";

struct ClientEndToEnd : ::testing::Test {
    test::TempDir dir;
    std::unique_ptr<VirtualScreen> screen;
    std::filesystem::path run_dir, home;
    std::optional<ChildProcess> client;
    Clock::time_point launched_at;
    std::vector<std::string> boxes;  // titles of the message boxes closed, in order
    std::vector<Box> box_places;     // where they lay on the screen, in the same order
    std::set<std::pair<WindowHandle, std::string>> open_boxes;  // those seen on the last poll
    // Off: the client starts as a user starts it, without the validation layer.
    bool gpu_validation = true;
    // A program the launcher runs under (a tracer), with its arguments; empty: none.
    std::vector<std::string> launch_prefix;

    // Xvfb's arguments after the fixture's own.
    std::vector<std::string> screen_args;

    void SetUp() override {
        auto s = start_virtual_screen(1280, 720, screen_args);
        ASSERT_TRUE(s) << error_text(s.error());
        screen = std::move(*s);
        run_dir = dir / "run";
        home = dir / "home";
        std::filesystem::create_directories(home);
    }

    void stage(const std::optional<std::filesystem::path>& packs = std::nullopt) {
        auto staged = stage_client(run_dir, packs);
        ASSERT_TRUE(staged) << error_text(staged.error());
        // What the user already has: an old crash report and settings beside a portable install.
        std::ofstream(run_dir / "crash.txt") << kOldCrashReport;
        std::ofstream(run_dir / "settings.json") << kUserSettings;
    }

    void launch(std::vector<std::pair<std::string, std::string>> env = {}, std::vector<std::string> args = {}) {
        SpawnOptions o;
        o.argv = launch_prefix;
        o.argv.push_back((run_dir / "ZoClient").string());
        o.argv.insert(o.argv.end(), args.begin(), args.end());
        o.cwd = run_dir;
        o.env_set = {{"DISPLAY", screen->display_name}, {"HOME", home.string()}, {"SDL_AUDIODRIVER", "dummy"}};
        if (gpu_validation) {
            o.env_set.emplace_back("ZO_GPU_VALIDATION", "1");
            o.env_set.emplace_back("VK_LAYER_ENABLES", "VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT");
        }
        // A run asked to test on another driver names it apart, so that a caller's own driver
        // choice still never leaks in by accident.
        if (const char* icd = std::getenv("ZO_E2E_VK_ICD_FILENAMES"); icd && *icd)
            o.env_set.emplace_back("VK_ICD_FILENAMES", icd);
        // A case's own value of a name replaces the fixture's (DISPLAY for a display with no server).
        for (auto& e : env) {
            std::erase_if(o.env_set, [&](const auto& set) { return set.first == e.first; });
            o.env_set.push_back(std::move(e));
        }
        // The single-client lock goes under this test's HOME, and nothing of the caller's realm,
        // update server, pack key, driver choice or validation leaks in.
        o.env_unset = {"XDG_RUNTIME_DIR",    "WAYLAND_DISPLAY",   "VARDOZO_PACK_KEY", "VK_ICD_FILENAMES",
                       "VARDOZO_SERVER",     "ZO20_SERVER",       "VARDOZO_SERVER_ADDR", "ZO20_SERVER_ADDR",
                       "VARDOZO_UPDATE_URL", "ZO20_UPDATE_URL",   "VARDOZO_UPDATE_KEY", "ZO_GPU_VALIDATION",
                       "VK_LAYER_ENABLES"};
        o.stdout_path = dir / "stdout.log";
        o.stderr_path = dir / "stderr.log";
        auto c = spawn_process(o);
        ASSERT_TRUE(c) << error_text(c.error());
        client.emplace(std::move(*c));
        launched_at = Clock::now();
    }

    std::string log() const { return read_text_file(dir / "stderr.log"); }
    bool log_has(std::string_view text) const { return log().find(text) != std::string::npos; }
    size_t log_count(std::string_view text) const {
        const std::string all = log();
        size_t n = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size())) ++n;
        return n;
    }

    // Whether a new launch would get the single-client lock at once (it lives under this HOME).
    bool lock_is_free() const { return single_client_lock_free(home / ".vardozo" / "ZO20_SingleClientInstance_v1.lock"); }

    // The message boxes the run showed: the windows closed, and the boxes that could not be
    // shown (this X server has no core fonts for them), whose "Title: text" went to standard error.
    std::vector<std::string> boxes_shown() const {
        std::vector<std::string> out = boxes;
        std::istringstream lines(log());
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with(kBoxTitlePrefix)) continue;
            const size_t colon = line.find(": ");
            if (colon != std::string::npos) out.push_back(line.substr(0, colon));
        }
        return out;
    }

    // A closed box may hand its window id to the next one, so every visible box is asked to close
    // on each poll, and a box counts as new when the last poll did not see it.
    void close_message_boxes() {
        std::set<std::pair<WindowHandle, std::string>> seen;
        for (auto& [w, title] : find_windows(*screen, kBoxTitlePrefix, true)) {
            if (!window_viewable(*screen, w)) continue;
            if (!open_boxes.contains({w, title})) {
                boxes.push_back(title);
                box_places.push_back(window_box(*screen, w));
            }
            request_window_close(*screen, w);
            seen.emplace(w, std::move(title));
        }
        open_boxes = std::move(seen);
    }

    // Waits until `done` holds, closing message boxes meanwhile; false on time-out or exit.
    bool wait_until(const std::function<bool()>& done, Clock::duration timeout) {
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            if (done()) return true;
            if (poll_exit(*client)) return done();
            close_message_boxes();
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // The shell status once the client has ended within `timeout`.
    std::optional<int> wait_exit(Clock::duration timeout) {
        wait_until([&] { return poll_exit(*client); }, timeout);
        if (!client->wait_status) return std::nullopt;
        return shell_status(*client->wait_status);
    }

    std::optional<WindowHandle> game_window() {
        for (const auto& [w, title] : find_windows(*screen, kGameWindowTitle))
            if (window_viewable(*screen, w)) return w;
        return std::nullopt;
    }

    // Waits for the engine's window with its first frame on it.
    bool wait_for_loading_screen(Clock::duration timeout) {
        return wait_until([&] { return game_window() && log_has("first frame presented"); }, timeout);
    }

    bool splash_showing() {
        for (const auto& [w, title] : find_windows(*screen, kSplashWindowTitle))
            if (window_viewable(*screen, w)) return true;
        return false;
    }

    void expect_user_files_untouched() {
        EXPECT_EQ(read_text_file(run_dir / "settings.json"), kUserSettings);
        EXPECT_FALSE(std::filesystem::exists(home / ".vardozo" / "settings.json"));
    }

    // `expected`: the messages a case provokes on purpose.
    void expect_no_validation_message(const std::vector<std::string>& expected = {}) {
        std::istringstream lines(log());
        for (std::string line; std::getline(lines, line);) {
            if (line.find(kValidationTag) == std::string::npos) continue;
            bool provoked = false;
            for (const auto& e : expected) provoked = provoked || line.find(e) != std::string::npos;
            if (!provoked) ADD_FAILURE() << line;
        }
    }
};

}  // namespace zo::e2e

// A second start keeps what the first left: the client reaches the account screens twice, and the
// second run's log says which pipeline cache it loaded. How much faster it is belongs to the
// machine and is measured in bench/render_engine_screens_bench.cpp. Either start draws the login
// form whole within a few of the software device's slow frames. The two starts end as a player
// quits at the login form, by Escape and by EXIT GAME: the process ends within a second of the input,
// with status 0 and a complete log, as a signal ends it.
#include <cstdio>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/quit_checks.h"

namespace zo::e2e {
namespace {

// "[PipelineCache] pipeline cache <path>: <loaded>, <saved>" as the boot logs it once.
struct CacheLine {
    std::string path, loaded, saved;
};

std::vector<CacheLine> cache_lines(const std::string& log) {
    static const std::regex line(R"(\[PipelineCache\] pipeline cache (.+): (nothing loaded|loaded \d+ bytes[^,]*), (.+))");
    std::vector<CacheLine> out;
    std::istringstream lines(log);
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (std::regex_search(l, m, line)) out.push_back({m[1], m[2], m[3]});
    }
    return out;
}

// The login form's reveal from "login form drawn whole: revealed over <n> frames in <t> ms"; none
// without that line.
struct Reveal {
    int frames = 0;
    int ms = 0;
};
std::optional<Reveal> login_reveal(const std::string& log) {
    static const std::regex line(
        R"(\[ClientApp\] login form drawn whole: revealed over (\d+) frames in (\d+) ms, \d+ ms after)");
    std::smatch m;
    if (!std::regex_search(log, m, line)) return std::nullopt;
    return Reveal{std::stoi(m[1]), std::stoi(m[2])};
}

// The account screens' EXIT GAME on a 1280x720 screen: 148x36 at (W - 172, H - 60).
constexpr Box kLoginExit{1108, 660, 1256, 696};

struct ClientWarmStart : ClientPlay {
    // One start up to the account screens, then a quit at
    // the login form: by Escape, or (`exit_button`) by its EXIT GAME.
    std::string start_to_account_screens(bool exit_button) {
        // The driver's shader cache under this test's HOME, whatever the caller's environment says.
        launch({{"MESA_SHADER_CACHE_DIR", (home / ".cache").string()}, {"MESA_SHADER_CACHE_DISABLE", "false"}});
        EXPECT_TRUE(wait_until([&] { return log_has("engine state installed"); }, 240s * kTimeScale))
            << "the boot never delivered the engine state\n"
            << log();
        EXPECT_TRUE(wait_until([&] { return log_has("login form drawn whole"); }, 60s * kTimeScale))
            << "the login form was never drawn whole\n"
            << log();
        // The world's pipelines wait for a sign-in that never comes: the quit ends their held
        // build, which writes the cache with what the account screens' pipelines compiled.
        EXPECT_FALSE(log_has("[PipelineCache]")) << "the cache written before any sign-in\n" << log();
        EXPECT_TRUE(wait_for_screen(
            "login_form", [](const Rgb8Image& s) { return count_pixels(s, at720::kSignIn, gold) >= 11000; },
            kReactBound));
        if (exit_button) {
            EXPECT_TRUE(xdotool({"mousemove", "--sync", std::to_string(kLoginExit.cx()), std::to_string(kLoginExit.cy())}));
        } else {
            focus_game_window();
        }
        expect_quick_clean_quit(
            *this, [&] { EXPECT_TRUE(exit_button ? xdotool({"click", "1"}) : xdotool({"key", "Escape"})); },
            exit_button ? "ExitButtonOnTheLoginForm" : "EscapeOnTheLoginForm");
        return log();
    }
};

TEST_F(ClientWarmStart, TheSecondStartLoadsWhatTheFirstSaved) {
    // Offline, as scripts/run stages it: without a realm the login form lies under its notice.
    stage_offline();
    const std::string first = start_to_account_screens(false);
    const auto first_lines = cache_lines(first);
    ASSERT_EQ(first_lines.size(), 1u) << "one cache line a start\n" << first;
    EXPECT_EQ(first_lines[0].loaded, "nothing loaded") << first;
    EXPECT_TRUE(first_lines[0].saved.starts_with("saved ")) << first;
    const std::filesystem::path blob = first_lines[0].path;
    ASSERT_TRUE(std::filesystem::is_regular_file(blob)) << blob;
    const auto blob_size = std::filesystem::file_size(blob);
    // The software device compiles at first draw and keeps that code in its own shader cache,
    // under the user's cache folder.
    EXPECT_FALSE(std::filesystem::is_empty(home / ".cache" / "mesa_shader_cache"));

    const std::string second = start_to_account_screens(true);
    const auto second_lines = cache_lines(second);
    ASSERT_EQ(second_lines.size(), 1u) << second;
    EXPECT_EQ(second_lines[0].path, blob.string());
    EXPECT_TRUE(second_lines[0].loaded.starts_with("loaded " + std::to_string(blob_size) + " bytes")) << second;
    if (blob_size < 1024) {  // a device whose cache keeps no pipelines says so, and has nothing new to write
        EXPECT_NE(second_lines[0].loaded.find("this device keeps none"), std::string::npos) << second;
    }
    // A reveal stepped by at most 0.05 s a frame takes eleven frames however slow they are; one that
    // follows the clock takes fewer once the frames are slower than that (the software device's
    // login backdrop usually is; on many cores it may not be, and then both take about eleven).
    for (const std::string* run : {&first, &second}) {
        const std::optional<Reveal> reveal = login_reveal(*run);
        ASSERT_TRUE(reveal) << *run;
        std::printf("[warm start] the login form revealed over %d frames in %d ms\n", reveal->frames, reveal->ms);
        EXPECT_GE(reveal->frames, 1) << *run;
        if (reveal->ms > 70 * reveal->frames) {
            EXPECT_LE(reveal->frames, 10) << *run;
        }
    }
    expect_no_validation_message();
    EXPECT_TRUE(boxes_shown().empty());
    EXPECT_EQ(read_text_file(run_dir / "settings.json"), kPlaySettings);
    EXPECT_FALSE(std::filesystem::exists(home / ".vardozo" / "settings.json"));
}

}  // namespace
}  // namespace zo::e2e

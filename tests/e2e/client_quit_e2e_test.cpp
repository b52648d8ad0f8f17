// Quitting by the client's own menus, as a player does: Escape or EXIT GAME on the login form, EXIT
// GAME in the world's game menu. The process ends within a second of the click, with status 0 and
// a complete log, as a signal ends it.
#include <cstdio>

#include "e2e/play_fixture.h"

namespace zo::e2e {
namespace {

enum class QuitBy { EscapeOnTheLoginForm, ExitButtonOnTheLoginForm, ExitGameInTheWorldMenu };

struct QuitCase {
    const char* name;
    QuitBy by;
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

// The account screens' EXIT GAME on a 1280x720 screen: 148x36 at (W - 172, H - 60).
constexpr Box kLoginExit{1108, 660, 1256, 696};

// From the input's delivery to the X server to the process's end. The clock starts once xdotool
// has handed the event over, so its own start-up on a loaded machine is not counted.
constexpr auto kQuitBound = 1s * kTimeScale;

struct ClientQuit : ClientPlay, ::testing::WithParamInterface<QuitCase> {
    // The key or click that quits; returns when the X server has it.
    Clock::time_point deliver(QuitBy by) {
        using namespace at720;
        if (by == QuitBy::EscapeOnTheLoginForm) {
            focus_game_window();
            EXPECT_TRUE(xdotool({"key", "Escape"}));
        } else {
            const Box b = by == QuitBy::ExitGameInTheWorldMenu ? kMenuExit : kLoginExit;
            EXPECT_TRUE(xdotool({"mousemove", "--sync", std::to_string(b.cx()), std::to_string(b.cy())}));
            EXPECT_TRUE(xdotool({"click", "1"}));
        }
        return Clock::now();
    }
};

TEST_P(ClientQuit, EndsWithinASecondOfTheClickWithStatusZeroAndAWholeLog) {
    using namespace at720;
    const QuitCase& c = GetParam();
    stage_offline();
    launch_client();
    if (c.by == QuitBy::ExitGameInTheWorldMenu) {
        ASSERT_TRUE(play_into_world("quitter", "secret", "Quitter"));
        key("Escape");
        ASSERT_TRUE(wait_for_screen(
            "game_menu", [](const Rgb8Image& s) { return count_pixels(s, kMenuShop, gold) >= 8500; }, kReactBound));
    } else {
        // The world's pipelines have been built and their cache saved, as after a while at the
        // form; a quit during that build is the stop cases' business.
        ASSERT_TRUE(wait_until([&] { return log_has("[PipelineCache]"); }, kBootBound)) << log();
        ASSERT_TRUE(wait_for_screen(
            "login_form", [](const Rgb8Image& s) { return count_pixels(s, kSignIn, gold) >= 11000; }, kReactBound));
    }

    const auto delivered = deliver(c.by);
    const auto status = wait_exit(kQuitBound);
    const double seconds = std::chrono::duration<double>(Clock::now() - delivered).count();
    ASSERT_TRUE(status) << "still running " << seconds << " s after the quit\n" << log();
    std::printf("[quit] %s: ended %.3f s after the input\n", c.name, seconds);
    EXPECT_EQ(*status, 0) << log();
    EXPECT_EQ(read_text_file(run_dir / "crash.txt"), kOldCrashReport) << "a quit is no crash";
    EXPECT_TRUE(lock_is_free()) << "the single-client lock outlived the run";
    EXPECT_TRUE(boxes_shown().empty()) << log();
    // The shutdown ran in order and the log holds its last line.
    EXPECT_TRUE(log_has("frames presented in")) << log();
    expect_no_validation_message();
}

TEST_F(ClientPlay, DbgTab) {
    if (!std::getenv("QTAB")) GTEST_SKIP();
    stage_offline();
    gpu_validation = false;
    launch_client();
    ASSERT_TRUE(play_into_world("quitter", "secret", "Quitter"));
    auto perf = [&](const char* name) {
        SpawnOptions o;
        o.argv = {"/usr/bin/perf", "record", "-F", "2000", "-g", "-o", std::string("/tmp/quit/perf_") + name + ".data", "-p", std::to_string(client->pid), "--", "sleep", "8"};
        auto c = spawn_process(o);
        while (!poll_exit(*c)) std::this_thread::sleep_for(50ms);
    };
    std::this_thread::sleep_for(8s);
    perf("closed");
    key("Tab");
    std::this_thread::sleep_for(4s);
    perf("open");
    std::this_thread::sleep_for(4s);
    key("Tab");
    std::this_thread::sleep_for(8s);
    std::printf("%s", log().c_str());
}

INSTANTIATE_TEST_SUITE_P(Menus, ClientQuit,
                         ::testing::Values(QuitCase{"EscapeOnTheLoginForm", QuitBy::EscapeOnTheLoginForm},
                                           QuitCase{"ExitButtonOnTheLoginForm", QuitBy::ExitButtonOnTheLoginForm},
                                           QuitCase{"ExitGameInTheWorldMenu", QuitBy::ExitGameInTheWorldMenu}),
                         [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zo::e2e

// Ending the assembled client from outside, as a terminal, a desktop session or a service manager
// does: a signal at any phase of the start-up ends the run the way a window close does (status 0,
// no crash report, the single-client lock free at once), and a second signal while it shuts down
// ends the process at once.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "e2e/play_fixture.h"

namespace zo::e2e {
namespace {

enum class Phase { Splash, EngineStarting, LoadingScreen, AccountScreens };

struct StopCase {
    const char* name;
    int signal = SIGTERM;
    Phase phase = Phase::Splash;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

// The stop's own time, from the request to the client's last line, at every phase: 1 s in a normal
// build on a quiet machine, scaled by the build's factor and by how much other work held the
// reference workload back right after the stop.
constexpr std::chrono::duration<double> kStopTarget = 1s;

// The stop's time the client logged last ("stopped N ms after the stop request"), in seconds.
std::optional<double> logged_stop_seconds(const std::string& log) {
    constexpr std::string_view kHead = "stopped ", kTail = " ms after the stop request";
    const size_t tail = log.rfind(kTail);
    if (tail == std::string::npos) return std::nullopt;
    const size_t head = log.rfind(kHead, tail);
    if (head == std::string::npos) return std::nullopt;
    const std::string ms = log.substr(head + kHead.size(), tail - head - kHead.size());
    if (ms.empty() || ms.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stod(ms) / 1000.0;
}

struct ClientStop : ClientPlay, ::testing::WithParamInterface<StopCase> {
    // A sign-in saves the settings with the login remembered: from then on they are the client's.
    bool signed_in = false;

    // Waits until the run is in `phase`, as a user would see it.
    void reach(Phase phase) {
        ASSERT_TRUE(wait_until([&] { return splash_showing(); }, 30s)) << "no splash\n" << log();
        if (phase == Phase::Splash) return;
        if (phase == Phase::EngineStarting) {
            // The splash has just gone: the engine is loading, its window not shown yet.
            ASSERT_TRUE(wait_until([&] { return !splash_showing(); }, 30s)) << log();
            return;
        }
        ASSERT_TRUE(wait_for_loading_screen(60s)) << "no loading screen\n" << log();
        if (phase == Phase::LoadingScreen) return;
        // The world's pipelines wait on their own thread behind the login form and begin building
        // at the sign-in: the character list is up while they build.
        ASSERT_TRUE(sign_in("player1", "secret1"));
        signed_in = true;
        ASSERT_TRUE(wait_for_empty_character_list());
    }

    // Sends the signal and expects the run to end as a window close ends it, the stop itself within
    // its target.
    void stop_and_expect_clean_end(int signal) {
        const std::optional<double> build = checked_build_factor();
        ASSERT_TRUE(build) << "the reference workload did not run";
        const auto sent = Clock::now();
        send_signal(*client, signal);
        const auto status = wait_exit(std::chrono::duration_cast<Clock::duration>(kStopTarget * *build * kHangTargets));
        const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
        ASSERT_TRUE(status) << "still running " << seconds << " s after signal " << signal << "\n" << log();
        const std::optional<double> stop = logged_stop_seconds(log());
        ASSERT_TRUE(stop) << "the client did not log its stop's time\n" << log();
        const std::optional<LoadedFactor> factor = factor_under_load_now();
        ASSERT_TRUE(factor) << "the reference workload did not run";
        const std::chrono::duration<double> target = kStopTarget * factor->factor;
        std::printf("signal %d: ended %.2f s later; the stop took %.3f s of its %.2f s (1 s x %.2f: build %.2f, load %.2f)\n",
                    signal, seconds, *stop, target.count(), factor->factor, factor->build, factor->load);
        EXPECT_LE(*stop, target.count()) << log();
        EXPECT_EQ(*status, 0) << log();
        EXPECT_EQ(read_text_file(run_dir / "crash.txt"), kOldCrashReport) << "a stop is no crash";
        EXPECT_TRUE(lock_is_free()) << "the single-client lock outlived the run";
        EXPECT_TRUE(boxes_shown().empty()) << log();
        if (!signed_in) expect_user_files_untouched();
        expect_no_validation_message();
    }
};

TEST_P(ClientStop, EndsWithStatusZeroNoReportAndAFreeLock) {
    const StopCase& c = GetParam();
    if (c.phase == Phase::AccountScreens) {
        // Signed in offline, with the settings the other cases' user has.
        stage_offline();
        std::ofstream(run_dir / "settings.json") << kUserSettings;
        // On one core the world's sets still build when the character list comes up, however many
        // cores the machine has; with more, they may be done before the stop.
        launch_prefix = one_core_prefix();
    } else {
        stage();
    }
    launch();
    ASSERT_NO_FATAL_FAILURE(reach(c.phase));
    // The build logs its start, and the join logs when the world's sets are taken: not yet, so the
    // stop meets the build running.
    const bool world_sets_building = log_has("World pipelines building in the background from now") &&
                                     !log_has("World pipelines built in the background");
    ASSERT_NO_FATAL_FAILURE(stop_and_expect_clean_end(c.signal));
    if (c.phase == Phase::AccountScreens) {
        EXPECT_TRUE(world_sets_building) << "the world's sets were not building at the stop (not begun, or done)\n" << log();
        EXPECT_FALSE(log_has("World pipeline build failed")) << log();
    }
    if (c.phase == Phase::Splash) {
        // A stop during the splash loads no engine at all.
        EXPECT_FALSE(log_has("[GPU]")) << log();
    }
    if (c.phase == Phase::LoadingScreen || c.phase == Phase::AccountScreens) {
        EXPECT_TRUE(log_has("[ClientApp] stop requested by signal " + std::to_string(c.signal))) << log();
        EXPECT_TRUE(log_has("frames presented in")) << "the engine did not shut down in order\n" << log();
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, ClientStop,
                         ::testing::Values(StopCase{"TermDuringSplash", SIGTERM, Phase::Splash},
                                           StopCase{"TermWhileTheEngineStarts", SIGTERM, Phase::EngineStarting},
                                           StopCase{"TermOnTheLoadingScreen", SIGTERM, Phase::LoadingScreen},
                                           StopCase{"IntDuringSplash", SIGINT, Phase::Splash},
                                           StopCase{"IntOnTheLoadingScreen", SIGINT, Phase::LoadingScreen},
                                           StopCase{"HupOnTheLoadingScreen", SIGHUP, Phase::LoadingScreen},
                                           StopCase{"TermOnTheAccountScreensWhileTheWorldBuilds", SIGTERM,
                                                    Phase::AccountScreens}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_F(ClientStop, ANewLaunchAfterAStopGetsPastTheSingleClientCheck) {
    stage();
    launch();
    ASSERT_NO_FATAL_FAILURE(reach(Phase::LoadingScreen));
    ASSERT_NO_FATAL_FAILURE(stop_and_expect_clean_end(SIGTERM));

    // Started again at once, the client is no second client: it shows its splash, not the warning.
    launch();
    ASSERT_TRUE(wait_until([&] { return splash_showing(); }, 30s)) << log();
    EXPECT_FALSE(log_has("Single Client Policy")) << log();
    ASSERT_NO_FATAL_FAILURE(stop_and_expect_clean_end(SIGTERM));
}

TEST_F(ClientStop, ASecondSignalWhileShuttingDownEndsTheProcessAtOnce) {
    stage();
    // The test hook holds the shutdown in a slow step for half a minute.
    launch({{"ZO_TEST_SLOW_SHUTDOWN_MS", "30000"}});
    ASSERT_NO_FATAL_FAILURE(reach(Phase::LoadingScreen));
    const auto first = Clock::now();
    send_signal(*client, SIGTERM);
    ASSERT_TRUE(wait_until([&] { return log_has("test hook: shutdown held"); }, 5s * kTimeScale)) << log();
    std::this_thread::sleep_until(first + 100ms);

    const auto second = Clock::now();
    send_signal(*client, SIGTERM);
    ASSERT_TRUE(wait_until([&] { return poll_exit(*client); }, 2s * kTimeScale))
        << "the second signal was not obeyed\n"
        << log();
    std::printf("second signal: ended %.3f s later\n", std::chrono::duration<double>(Clock::now() - second).count());
    ASSERT_TRUE(WIFSIGNALED(*client->wait_status)) << "status " << shell_status(*client->wait_status);
    EXPECT_EQ(WTERMSIG(*client->wait_status), SIGTERM);
    EXPECT_EQ(read_text_file(run_dir / "crash.txt"), kOldCrashReport);
}

}  // namespace
}  // namespace zo::e2e
